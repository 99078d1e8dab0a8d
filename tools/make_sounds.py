#!/usr/bin/env python3
"""Synthesises the game's sound clips into data/sounds/ (mono 16-bit WAV).

Every clip is made here from oscillators, noise and envelopes, with a fixed
seed so a rerun gives the same bytes. Run: python3 tools/make_sounds.py
"""
import json
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
PEAK = 0.8  # normalised peak, about -2 dBFS


def silence(sec):
    return [0.0] * int(sec * RATE)


def env_adsr(n, a=0.005, d=0.05, s=0.6, r=0.1):
    out = []
    na, nd, nr = int(a * RATE), int(d * RATE), int(r * RATE)
    for i in range(n):
        if i < na:
            e = i / max(1, na)
        elif i < na + nd:
            e = 1 - (1 - s) * (i - na) / max(1, nd)
        else:
            e = s
        if i > n - nr:
            e *= max(0.0, (n - i) / max(1, nr))
        out.append(e)
    return out


def env_exp(n, decay):
    return [math.exp(-i / (decay * RATE)) for i in range(n)]


def tone(freq, sec, shape="sine", f_end=None, vib=0.0, vib_rate=5.0):
    n = int(sec * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / n
        f = freq if f_end is None else freq * (f_end / freq) ** t
        f *= 1 + vib * math.sin(2 * math.pi * vib_rate * i / RATE)
        ph += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(ph)
        elif shape == "square":
            v = 0.6 if math.sin(ph) >= 0 else -0.6
        elif shape == "saw":
            v = ((ph / math.pi) % 2) - 1
        else:  # soft triangle
            v = 2 * abs(((ph / math.pi) % 2) - 1) - 1
        out.append(v)
    return out


def noise(sec, rng):
    return [rng.uniform(-1, 1) for _ in range(int(sec * RATE))]


def lowpass(x, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for p, g in parts:
        for i, v in enumerate(p):
            out[i] += v * g
    return out


def at(x, sec):
    return silence(sec) + x


def concat(*parts):
    out = []
    for p in parts:
        out += p
    return out


def note(freq, sec, shape="tri", decay=None):
    t = tone(freq, sec, shape)
    e = env_exp(len(t), decay) if decay else env_adsr(len(t), 0.005, 0.08, 0.5, min(0.1, sec / 3))
    return mul(t, e)


def chord(freqs, sec, shape="tri", decay=None):
    return mix(*[(note(f, sec, shape, decay), 1.0 / len(freqs)) for f in freqs])


def finish(x):
    fade = int(0.004 * RATE)
    x = list(x)
    for i in range(min(fade, len(x))):
        x[i] *= i / fade
        x[-1 - i] *= i / fade
    peak = max(1e-9, max(abs(v) for v in x))
    return [v * PEAK / peak for v in x]


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# ---- the clips ----
def make(rng):
    c = {}
    c["click"] = mul(mix((tone(1800, 0.03), 0.7), (noise(0.03, rng), 0.3)), env_exp(int(0.03 * RATE), 0.006))
    c["switch"] = concat(c["click"], silence(0.04), mul(tone(1200, 0.03), env_exp(int(0.03 * RATE), 0.006)))
    c["purchase"] = concat(note(midi(84), 0.08, "sine", 0.05), note(midi(88), 0.08, "sine", 0.05),
                           note(midi(91), 0.3, "sine", 0.12))
    boom = lowpass(noise(1.4, rng), 300)
    c["explosion"] = mix((mul(boom, env_exp(len(boom), 0.35)), 1.0),
                         (mul(tone(70, 1.0, f_end=30), env_exp(int(RATE), 0.25)), 0.8))
    for i, (f, dec) in {"impact_1": (90, 0.06), "impact_3": (120, 0.05), "impact_4": (70, 0.08),
                        "impact_5": (150, 0.04)}.items():
        thud = mul(tone(f, 0.25, f_end=f * 0.6), env_exp(int(0.25 * RATE), dec))
        tick = mul(lowpass(noise(0.25, rng), 1500), env_exp(int(0.25 * RATE), dec / 3))
        c[i] = mix((thud, 1.0), (tick, 0.5))
    snap = highpass(noise(0.18, rng), 1200)
    c["bone-crack"] = concat(mul(snap[:800], env_exp(800, 0.01)), mul(snap[800:], env_exp(len(snap) - 800, 0.02)))
    for name, (f0, f1, sec) in {"scream_0": (520, 380, 0.7), "scream_1": (600, 420, 0.6),
                                "scream_2": (480, 300, 0.8), "scream_3": (650, 500, 0.5),
                                "scream_5": (560, 340, 0.75)}.items():
        v = tone(f0, sec, "saw", f_end=f1, vib=0.03, vib_rate=7)
        v = lowpass(mix((v, 0.8), (tone(f0 * 2, sec, "sine", f_end=f1 * 2), 0.3)), 2200)
        c[name] = mul(v, env_adsr(len(v), 0.03, 0.1, 0.8, 0.2))
    c["death"] = mul(lowpass(tone(300, 1.0, "saw", f_end=90), 900), env_adsr(int(RATE), 0.01, 0.2, 0.6, 0.5))
    for name, (f0, f1, sec) in {"swoosh": (400, 2500, 0.3), "ui_swoosh": (800, 3000, 0.22)}.items():
        w = noise(sec, rng)
        n = len(w)
        sweep = [0.0] * n
        y = 0.0
        for i in range(n):
            cut = f0 * (f1 / f0) ** (i / n)
            a = 1 - math.exp(-2 * math.pi * cut / RATE)
            y += a * (w[i] - y)
            sweep[i] = y
        c[name] = mul(sweep, [math.sin(math.pi * i / n) ** 2 for i in range(n)])
    c["ui_smash"] = mix((mul(lowpass(noise(0.4, rng), 2500), env_exp(int(0.4 * RATE), 0.08)), 1.0),
                        (mul(tone(110, 0.4, f_end=60), env_exp(int(0.4 * RATE), 0.1)), 0.7))
    c["ui_pop_1"] = mul(tone(500, 0.09, "sine", f_end=1400), env_exp(int(0.09 * RATE), 0.03))
    c["error"] = concat(note(midi(50), 0.14, "square"), silence(0.03), note(midi(46), 0.22, "square"))
    c["error_0"] = note(midi(48), 0.2, "square")
    c["error_1"] = concat(note(midi(52), 0.1, "square"), note(midi(47), 0.18, "square"))
    c["success_0"] = concat(note(midi(72), 0.1, "tri"), note(midi(76), 0.1, "tri"), note(midi(79), 0.25, "tri"))
    c["success_beep_0"] = note(midi(84), 0.15, "sine", 0.08)
    # The hazards draw on their own generator so the clips after them stay as they were.
    hz = random.Random(2424)
    c["beep"] = mul(tone(2400, 0.08, "square"), env_exp(int(0.08 * RATE), 0.03))
    saw = mix((tone(180, 1.0, "saw", vib=0.01, vib_rate=40), 0.5), (highpass(noise(1.0, hz), 3000), 0.2))
    c["saw_loop"] = mul(saw, env_adsr(len(saw), 0.01, 0.01, 1.0, 0.01))
    c["zap"] = mul(mix((highpass(noise(0.35, hz), 1500), 0.6), (tone(90, 0.35, "square", vib=0.3, vib_rate=60), 0.3)),
                   env_adsr(int(0.35 * RATE), 0.005, 0.05, 0.7, 0.1))
    # The jetpack's engine on its own generator too: a low roar that loops.
    jp = random.Random(3131)
    roar = mix((lowpass(noise(1.0, jp), 900), 0.6), (tone(70, 1.0, "saw", vib=0.02, vib_rate=25), 0.25))
    c["jetpack_loop"] = mul(roar, env_adsr(len(roar), 0.01, 0.01, 1.0, 0.01))
    c["flag_collect"] = concat(*[note(midi(m), 0.07, "tri", 0.05) for m in (79, 83, 86, 91)], note(midi(95), 0.3, "sine", 0.15))
    c["equip_0"] = mix((mul(tone(900, 0.12, "sine", f_end=600), env_exp(int(0.12 * RATE), 0.03)), 0.7),
                       (mul(highpass(noise(0.12, rng), 3000), env_exp(int(0.12 * RATE), 0.01)), 0.5))
    for name, sec, pieces in (("glass_break", 0.7, 14), ("glass_break_0", 0.6, 11), ("glass_break_1", 0.65, 12),
                              ("glass_break_long", 1.6, 30)):
        parts = [(mul(highpass(noise(sec, rng), 2500), env_exp(int(sec * RATE), 0.05)), 0.6)]
        for _ in range(pieces):
            f = rng.uniform(2500, 6000)
            t0 = rng.uniform(0, sec * 0.8)
            parts.append((at(mul(tone(f, 0.12), env_exp(int(0.12 * RATE), 0.03)), t0), 0.35))
        c[name] = mix(*parts)
    c["glass_no_break"] = mix((mul(tone(2200, 0.4), env_exp(int(0.4 * RATE), 0.08)), 0.6),
                              (mul(tone(3300, 0.4), env_exp(int(0.4 * RATE), 0.05)), 0.3),
                              (mul(lowpass(noise(0.4, rng), 1200), env_exp(int(0.4 * RATE), 0.01)), 0.4))
    z = mul(lowpass(noise(1.0, rng), 1800), env_adsr(int(RATE), 0.05, 0.1, 0.8, 0.3))
    c["zipline_0"] = mix((z, 0.7), (mul(tone(330, 1.0, "saw", vib=0.02, vib_rate=30), env_adsr(int(RATE), 0.05, 0.1, 0.6, 0.3)), 0.2))
    c["SlowmotionIn"] = mul(lowpass(tone(600, 0.6, "saw", f_end=120), 1200), env_adsr(int(0.6 * RATE), 0.02, 0.1, 0.8, 0.2))
    c["SlowmotionOut"] = mul(lowpass(tone(120, 0.5, "saw", f_end=600), 1200), env_adsr(int(0.5 * RATE), 0.02, 0.1, 0.8, 0.15))
    for i in range(4):
        s = lowpass(noise(0.25, rng), 600 + 150 * i)
        c["blood_%d" % i] = mul(s, env_exp(len(s), 0.04 + 0.01 * i))
    c["rifle_reload"] = concat(mul(highpass(noise(0.05, rng), 2000), env_exp(int(0.05 * RATE), 0.01)), silence(0.12),
                               mul(highpass(noise(0.07, rng), 1500), env_exp(int(0.07 * RATE), 0.015)))
    c["dry_fire"] = mul(highpass(noise(0.06, rng), 3000), env_exp(int(0.06 * RATE), 0.008))
    shot = mix((mul(lowpass(noise(0.35, rng), 4000), env_exp(int(0.35 * RATE), 0.04)), 1.0),
               (mul(tone(140, 0.35, f_end=60), env_exp(int(0.35 * RATE), 0.05)), 0.6))
    c["shot_0"] = shot
    # Music: gentle loops built from chords over a bass line.
    def progression(chords, beat, bars_per_chord=1, melody=None):
        out = []
        for ci, ch in enumerate(chords):
            for b in range(4 * bars_per_chord):
                pad = chord([midi(m) for m in ch], beat, "tri", decay=beat * 0.9)
                bass = note(midi(ch[0] - 12), beat, "sine", beat * 0.6)
                part = mix((pad, 0.5), (bass, 0.6))
                if melody:
                    m = melody[(ci * 4 * bars_per_chord + b) % len(melody)]
                    if m:
                        part = mix((part, 1.0), (note(midi(m), beat, "sine", beat * 0.5), 0.35))
                out += part
        return out
    c["background-music"] = progression([(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)], 0.5,
                                        melody=[76, 0, 72, 74, 72, 0, 69, 0, 67, 0, 69, 72, 74, 0, 71, 0])
    c["win_music"] = concat(progression([(60, 64, 67), (65, 69, 72)], 0.2, melody=[72, 76, 79, 84]),
                            chord([midi(60), midi(64), midi(67), midi(72)], 1.2, "tri", 0.6))
    c["lose_music"] = concat(progression([(57, 60, 64), (53, 56, 60)], 0.3, melody=[69, 68, 67, 66]),
                             chord([midi(45), midi(48), midi(52)], 1.2, "tri", 0.6))
    # Weapons: a sharp rifle crack, a wider shotgun boom, a long sniper report,
    # a launcher's whoosh and the flamethrower's roaring loop.
    c["rifle_shot"] = mix((mul(highpass(noise(0.18, rng), 1200), env_exp(int(0.18 * RATE), 0.02)), 1.0),
                          (mul(tone(220, 0.18, f_end=90), env_exp(int(0.18 * RATE), 0.03)), 0.5))
    c["shotgun_shot"] = mix((mul(lowpass(noise(0.45, rng), 2500), env_exp(int(0.45 * RATE), 0.07)), 1.0),
                            (mul(tone(90, 0.45, f_end=45), env_exp(int(0.45 * RATE), 0.08)), 0.8))
    c["sniper_shot"] = mix((mul(highpass(noise(0.7, rng), 800), env_exp(int(0.7 * RATE), 0.09)), 0.9),
                           (mul(tone(160, 0.7, f_end=50), env_exp(int(0.7 * RATE), 0.12)), 0.6))
    c["bazooka_shot"] = mix((mul(lowpass(noise(0.8, rng), 900), env_adsr(int(0.8 * RATE), 0.05, 0.2, 0.5, 0.4)), 1.0),
                            (mul(tone(70, 0.8, "saw", f_end=140), env_exp(int(0.8 * RATE), 0.3)), 0.3))
    c["flamethrower_loop"] = mix((lowpass(noise(1.0, rng), 700), 0.8),
                                 (mul(tone(55, 1.0, "saw", vib=0.05, vib_rate=9), env_adsr(int(RATE), 0.02, 0.1, 1.0, 0.02)), 0.2))
    return c


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in samples))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    clips = make(random.Random(20240611))
    for name in sorted(clips):
        write(os.path.join(out_dir, name + ".wav"), finish(clips[name]))
    # The game's sound list, in load order.
    listing = {"clips": ["sounds/" + name for name in sorted(clips)]}
    with open(os.path.join(os.path.dirname(out_dir), "Sounds.json"), "w") as f:
        json.dump(listing, f, indent=1)
        f.write("\n")
    print("wrote %d clips to %s" % (len(clips), out_dir))


if __name__ == "__main__":
    main()
