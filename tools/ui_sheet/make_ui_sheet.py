#!/usr/bin/env python3
"""Draws the flat UI sheet: white panels and buttons (tinted in the game),
coloured buttons and simple icons, packed into one PNG with a JSON of named
sprites (rect, slice borders).

    python3 tools/ui_sheet/make_ui_sheet.py data/Sprites/ui_tex_0
"""
import json
import math
import struct
import sys
import zlib

SIZE = 512


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def rounded_box(px, py, hw, hh, r):
    """Signed distance to a rounded box centred at the origin."""
    qx, qy = abs(px) - hw + r, abs(py) - hh + r
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def seg(px, py, ax, ay, bx, by):
    pax, pay, bax, bay = px - ax, py - ay, bx - ax, by - ay
    h = clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay))
    return math.hypot(pax - bax * h, pay - bay * h)


def cover(d):
    """Antialiased coverage of a distance (negative inside)."""
    return clamp01(0.5 - d)


class Sheet:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
        self.sprites = {}
        self.x = 2
        self.y = 2
        self.row = 0

    def place(self, w, h):
        if self.x + w + 2 > SIZE:
            self.x = 2
            self.y += self.row + 2
            self.row = 0
        x, y = self.x, self.y
        self.x += w + 2
        self.row = max(self.row, h)
        return x, y

    def add(self, name, w, h, shade, border=None):
        """shade(x, y) -> (r, g, b, a) in 0..1, x/y from the sprite centre, y up."""
        ox, oy = self.place(w, h)
        for j in range(h):
            for i in range(w):
                x = i + 0.5 - w / 2
                y = h / 2 - (j + 0.5)
                r, g, b, a = shade(x, y)
                self.px[oy + j][ox + i] = tuple(int(round(clamp01(c) * 255)) for c in (r, g, b, a))
        entry = {"rect": [ox, oy, w, h]}
        if border:
            entry["border"] = list(border)
        self.sprites[name] = entry

    def save(self, stem):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(stem + ".png", "wb") as f:
            f.write(png)
        name = stem.replace("\\", "/").split("data/", 1)[-1]
        with open(stem + ".json", "w") as f:
            json.dump({"texture": name, "pixelsPerUnit": 100, "sprites": self.sprites}, f, indent=1, sort_keys=True)
            f.write("\n")


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def panel(w, h, r, fill, edge, edge_w):
    def shade(x, y):
        d = rounded_box(x, y, w / 2 - 1, h / 2 - 1, r)
        a = cover(d)
        inner = cover(d + edge_w)
        c = mix(edge, fill, inner)
        return c + (a,)
    return shade


def button(w, h, r, top, bottom):
    """A flat button with a darker lip along the bottom."""
    lip = 6

    def shade(x, y):
        body = rounded_box(x, y - lip / 2, w / 2 - 1, h / 2 - 1 - lip / 2, r)
        whole = rounded_box(x, y, w / 2 - 1, h / 2 - 1, r)
        a = cover(whole)
        c = mix(bottom, top, cover(body))
        return c + (a,)
    return shade


def icon(dist, colour):
    def shade(x, y):
        return colour + (cover(dist(x, y)),)
    return shade


def star(x, y, r_out, r_in):
    ang = math.atan2(y, x) - math.pi / 2
    k = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
    rr = r_in + (r_out - r_in) * abs(1 - 2 * k) ** 1.5
    return math.hypot(x, y) - rr


def main():
    stem = sys.argv[1] if len(sys.argv) > 1 else "data/Sprites/ui_tex_0"
    s = Sheet()
    white, light = (1, 1, 1), (0.86, 0.88, 0.91)
    s.add("panel", 96, 96, panel(96, 96, 28, white, light, 4), border=(36, 36, 36, 36))
    s.add("panel_dark", 96, 96, panel(96, 96, 28, (0.16, 0.18, 0.22), (0.09, 0.10, 0.13), 4), border=(36, 36, 36, 36))
    s.add("btn", 96, 96, button(96, 96, 26, white, (0.78, 0.78, 0.78)), border=(34, 38, 34, 34))
    s.add("btn_green", 96, 96, button(96, 96, 26, (0.30, 0.69, 0.31), (0.20, 0.52, 0.22)), border=(34, 38, 34, 34))
    s.add("btn_red", 96, 96, button(96, 96, 26, (0.90, 0.33, 0.24), (0.70, 0.22, 0.16)), border=(34, 38, 34, 34))
    s.add("btn_blue", 96, 96, button(96, 96, 26, (0.26, 0.55, 0.89), (0.17, 0.40, 0.70)), border=(34, 38, 34, 34))
    s.add("circle", 64, 64, icon(lambda x, y: math.hypot(x, y) - 30, white))
    s.add("white", 8, 8, lambda x, y: (1, 1, 1, 1), border=(3, 3, 3, 3))
    gold, dark = (1.0, 0.78, 0.18), (0.2, 0.2, 0.24)

    def coin(x, y):
        d = math.hypot(x, y)
        a = cover(d - 28)
        ring = cover(abs(d - 20) - 2.5)
        return mix(gold, (0.85, 0.58, 0.08), ring) + (a,)
    s.add("icon_coin", 64, 64, coin)
    s.add("icon_close", 64, 64, icon(lambda x, y: min(seg(x, y, -18, -18, 18, 18), seg(x, y, -18, 18, 18, -18)) - 5, white))
    s.add("icon_check", 64, 64, icon(lambda x, y: min(seg(x, y, -20, 0, -6, -14), seg(x, y, -6, -14, 22, 16)) - 5, white))
    s.add("icon_play", 64, 64, icon(lambda x, y: max(-x - 16, (x * 0.5 + abs(y) * 0.866) - 12), white))
    s.add("icon_back", 64, 64, icon(lambda x, y: min(seg(x, y, -18, 0, 20, 0), seg(x, y, -18, 0, -2, 16),
                                                    seg(x, y, -18, 0, -2, -16)) - 5, white))
    s.add("icon_star", 64, 64, icon(lambda x, y: star(x, y, 29, 13), gold))

    def lock(x, y):
        body = rounded_box(x, y + 8, 18, 14, 4)
        shackle = abs(math.hypot(x, max(y - 6, 0) if y > 6 else 0) - 12) - 4 if y > 6 else abs(abs(x) - 12) - 4
        shackle = max(shackle, -(y - 2))
        hole = math.hypot(x, y + 8) - 4
        d = min(body, shackle)
        return white + (cover(d) * (1 - cover(hole)),)
    s.add("icon_lock", 64, 64, lock)

    def gear(x, y):
        ang = math.atan2(y, x)
        r = 22 + 6 * (1 if math.cos(ang * 8) > 0.2 else 0)
        d = math.hypot(x, y) - r
        hole = math.hypot(x, y) - 9
        return white + (cover(d) * (1 - cover(hole)),)
    s.add("icon_settings", 64, 64, gear)

    def sound(x, y):
        cone = max(rounded_box(x + 12, y, 8, 9, 2), -1)
        horn = max(abs(y) - (x + 22) * 0.9, x - 2, -x - 14)
        waves = min(max(abs(math.hypot(x + 4, y) - 14) - 2.5, -x), max(abs(math.hypot(x + 4, y) - 24) - 2.5, -x))
        return white + (cover(min(cone, horn, waves)),)
    s.add("icon_sound", 64, 64, sound)
    # Level menu: tab, best-time clock and the tag icons.
    s.add("tab", 96, 64, panel(96, 64, 20, white, light, 3), border=(24, 24, 24, 24))

    def timer(x, y):
        ring = abs(math.hypot(x, y + 2) - 20) - 4
        hands = min(seg(x, y + 2, 0, 0, 0, 13), seg(x, y + 2, 0, 0, 9, 0)) - 3
        knob = rounded_box(x, y - 25, 5, 4, 1)
        return white + (cover(min(ring, hands, knob)),)
    s.add("icon_timer", 64, 64, timer)

    def gun(x, y):
        barrel = rounded_box(x - 2, y - 8, 22, 6, 2)
        grip = max(rounded_box(x + 12, y + 8, 6, 14, 2), -(y - 4) - 30)
        return white + (cover(min(barrel, grip)),)
    s.add("icon_weapon", 64, 64, gun)

    def no_weapon(x, y):
        ring = abs(math.hypot(x, y) - 24) - 4
        slash = seg(x, y, -17, -17, 17, 17) - 4
        return white + (cover(min(ring, slash, rounded_box(x, y, 12, 4, 1) + 2)),)
    s.add("icon_no_weapon", 64, 64, no_weapon)

    def jetpack(x, y):
        tanks = min(rounded_box(x - 10, y - 2, 8, 18, 6), rounded_box(x + 10, y - 2, 8, 18, 6))
        flames = min(seg(x, y, -10, -22, -10, -28), seg(x, y, 10, -22, 10, -28)) - 3
        return white + (cover(min(tanks, flames)),)
    s.add("icon_jetpack", 64, 64, jetpack)

    def hook(x, y):
        shank = seg(x, y, 8, 4, 8, 26) - 4
        bend = abs(math.hypot(x, y + 6) - 10) - 4 if y < -6 else 99
        tip = seg(x, y, -10, -6, -10, 2) - 4
        return white + (cover(min(shank, bend, tip)),)
    s.add("icon_hook", 64, 64, hook)

    def parachute(x, y):
        canopy = max(math.hypot(x, y - 4) - 24, -(y - 4))
        lines = min(seg(x, y, -22, 4, 0, -22), seg(x, y, 22, 4, 0, -22), seg(x, y, 0, 4, 0, -22)) - 1.5
        return white + (cover(min(canopy, lines)),)
    s.add("icon_parachute", 64, 64, parachute)
    s.add("shadow", 64, 64, lambda x, y: (0, 0, 0, 0.45 * clamp01(1 - math.hypot(x, y) / 32) ** 2), border=(24, 24, 24, 24))
    # Ladder controls: let go (an arrow down to the ground) and hang (a hand
    # closed round a bar).
    s.add("icon_drop", 64, 64, icon(lambda x, y: min(seg(x, y, 0, 20, 0, -8), seg(x, y, 0, -10, -12, 2),
                                                    seg(x, y, 0, -10, 12, 2), seg(x, y, -20, -22, 20, -22)) - 5, white))

    def hang(x, y):
        bar = seg(x, y, -24, 16, 24, 16) - 4
        hook = abs(math.hypot(x, y - 8) - 13) - 4.5 if y < 8 else abs(abs(x) - 13) - 4.5
        arm = seg(x, y, 0, -5, 0, -24) - 4.5
        return white + (cover(min(bar, max(hook, y - 16), arm)),)
    s.add("icon_hang", 64, 64, hang)

    # In-game controls: turn the figure either way, and restart from the stage.
    def arc_arrow(clockwise):
        def shade(x, y):
            ang = math.atan2(y, x)
            # A three-quarter ring open at the top right, with its head there.
            a = ang if ang > -math.pi / 4 else ang + 2 * math.pi
            ring = abs(math.hypot(x, y) - 18) - 4.5 if math.pi / 4 < a < 2 * math.pi - math.pi / 4 else 99
            if clockwise:
                head = min(seg(x, y, 6, 18, 20, 26) - 4.5, seg(x, y, 6, 18, 14, 4) - 4.5)
            else:
                head = min(seg(x, y, 18, 6, 26, 20) - 4.5, seg(x, y, 18, 6, 4, 14) - 4.5)
            return white + (cover(min(ring, head)),)
        return shade
    s.add("icon_rotate_right", 64, 64, arc_arrow(True))
    s.add("icon_rotate_left", 64, 64, lambda x, y: arc_arrow(True)(-x, y))
    s.add("icon_restart", 64, 64, arc_arrow(False))
    s.save(stem)


if __name__ == "__main__":
    main()
