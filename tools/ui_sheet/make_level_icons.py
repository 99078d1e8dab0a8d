#!/usr/bin/env python3
"""Draws a small picture for every catalogue level, shown on its button in the
level menu: the sky of its group (tutorial day, streets dusk, rooftops night),
roofs or ground below, and a white motif for what the level holds. Writes the
sheet and sets each record's "levelIcon".

    python3 tools/ui_sheet/make_level_icons.py
"""
import glob
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_sheet import Sheet, clamp01, cover, mix, rounded_box, seg  # noqa: E402

STEM = "data/Sprites/level_icons"
W = 96
WHITE = (1.0, 1.0, 1.0)

# What each scene is about.
MOTIFS = {
    "level_0": "run", "level_1": "gap", "level_2": "long_jump", "level_20": "ladder", "level_21": "hook",
    "level_3": "target", "level_4": "run", "level_5": "fire", "level_6": "target", "level_7": "hook",
    "level_8": "target", "level_9": "parachute", "level_10": "target", "level_11": "wheels",
    "level_12": "gap", "level_13": "target", "level_14": "jetpack", "level_15": "target",
    "level_16": "jetpack", "level_17": "target", "level_18": "parachute", "level_19": "hook",
}


def figure(x, y, cx, cy, s=1.0):
    """A stickman mid-leap centred at (cx, cy)."""
    px, py = (x - cx) / s, (y - cy) / s
    head = math.hypot(px - 4, py - 15) - 5
    body = seg(px, py, 2, 9, -2, -5) - 2.4
    arms = min(seg(px, py, 1, 6, 11, 11), seg(px, py, 1, 6, -9, 2)) - 2
    legs = min(seg(px, py, -2, -5, 8, -12), seg(px, py, 8, -12, 8, -20), seg(px, py, -2, -5, -12, -9),
               seg(px, py, -12, -9, -14, -18)) - 2.2
    return min(head, body, arms, legs) * s


def motif(kind, x, y):
    """Signed distance of the white drawing."""
    if kind == "run":
        return min(figure(x, y, 0, 2), seg(x, y, -30, -20, -10, -20) - 1.5, seg(x, y, -34, -12, -16, -12) - 1.5)
    if kind == "gap":
        arc = abs(math.hypot(x, y + 30) - 34) - 1.5 if y > -6 else 99
        dots = arc if int((math.atan2(y + 30, x) * 10) % 2) == 0 else 99
        return min(figure(x, y, 0, 10, 0.8), dots)
    if kind == "long_jump":
        return min(figure(x, y, -6, 8, 0.8), seg(x, y, 8, -4, 30, -4) - 2, seg(x, y, 22, -10, 30, -4) - 2,
                   seg(x, y, 22, 2, 30, -4) - 2)
    if kind == "ladder":
        rails = min(abs(x + 12) - 2.5, abs(x - 12) - 2.5)
        rungs = abs(((y + 40) % 14) - 7) - 2 if abs(x) < 12 else 99
        return max(min(rails, rungs), abs(y) - 34)
    if kind == "hook":
        rope = seg(x, y, -30, 34, 6, -2) - 1.6
        return min(figure(x, y, 10, -12, 0.8), rope, math.hypot(x + 30, y - 34) - 5)
    if kind == "target":
        ring = abs(math.hypot(x, y) - 22) - 3
        cross = min(max(abs(x) - 2, abs(y) - 32), max(abs(y) - 2, abs(x) - 32))
        hole = 8 - max(abs(x), abs(y))
        return min(ring, max(cross, hole), math.hypot(x, y) - 3)
    if kind == "fire":
        t = clamp01((y + 26) / 52)
        width = 20 * (1 - t) ** 0.7 * (1 + 0.25 * math.sin(y * 0.45))
        flame = abs(x + 6 * math.sin(t * 3)) - width if -26 < y < 26 else 99
        return min(flame, max(abs(y + 30) - 3, abs(x) - 26))
    if kind == "parachute":
        canopy = max(math.hypot(x, y - 14) - 26, -(y - 14))
        lines = min(seg(x, y, -24, 14, 0, -12), seg(x, y, 24, 14, 0, -12)) - 1.2
        return min(canopy, lines, figure(x, y, 0, -20, 0.6))
    if kind == "jetpack":
        flame = max(abs(x + 10) - 5 * clamp01((y + 40) / 20), -(y + 40), y + 20)
        return min(figure(x, y, 0, 4, 0.9), rounded_box(x + 10, y + 6, 5, 9, 2), flame)
    if kind == "wheels":
        body = rounded_box(x, y + 2, 30, 8, 4)
        cab = rounded_box(x - 4, y - 10, 14, 7, 3)
        wheels = min(abs(math.hypot(x + 18, y + 14) - 7) - 3, abs(math.hypot(x - 18, y + 14) - 7) - 3)
        return min(max(body, -wheels - 3), cab, wheels)
    return 99


def icon(record):
    kind = MOTIFS.get(record["sceneName"], "run")
    if record["levelType"] == 1:
        top, bottom, ground = (0.45, 0.76, 0.95), (0.78, 0.92, 0.98), (0.34, 0.62, 0.30)
    elif record["worldType"] == 1:
        top, bottom, ground = (0.10, 0.12, 0.30), (0.30, 0.26, 0.52), (0.08, 0.08, 0.14)
    else:
        top, bottom, ground = (0.95, 0.52, 0.30), (0.99, 0.80, 0.50), (0.24, 0.18, 0.26)

    def shade(x, y):
        frame = rounded_box(x, y, W / 2 - 1, W / 2 - 1, 14)
        sky = mix(bottom, top, clamp01((y + 48) / 96))
        if record["worldType"] == 1 and record["levelType"] != 1:
            # A roof line with lit windows.
            roof = y + 30 + 8 * (int((x + 48) / 18) % 3)
            lit = 0.0
            if roof < 0 and int((x + 48) / 6) % 2 == 0 and int((y + 48) / 7) % 2 == 0:
                lit = 0.6
            c = mix(sky, mix(ground, (0.95, 0.85, 0.45), lit), cover(roof))
        else:
            c = mix(sky, ground, cover(y + 34))
        c = mix(c, WHITE, cover(motif(kind, x, y)))
        return c + (cover(frame),)
    return shade


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    os.chdir(root)
    records = []
    for path in sorted(glob.glob("data/Levels/*.json")):
        with open(path) as f:
            records.append((path, json.load(f)))
    records.sort(key=lambda r: int(r[1]["sceneName"].split("_")[1]))
    s = Sheet()
    for _, record in records:
        s.add(record["sceneName"], W, W, icon(record))
    s.save(STEM)
    for path, record in records:
        name = "Sprites/level_icons#" + record["sceneName"]
        if record.get("levelIcon") == name:
            continue
        # Keep the record's own layout: the icon goes last.
        with open(path) as f:
            text = f.read().rstrip()
        if '"levelIcon"' in text:
            continue
        text = text[:-1].rstrip() + ',\n  "levelIcon": "' + name + '"\n}\n'
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
