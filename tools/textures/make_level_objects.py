#!/usr/bin/env python3
"""Draws the level-object sprites (flag pole, flag cloth, aim arrow, ground,
ladder, ledge, grab handle, vehicle bodies and wheel) into
data/Sprites/LevelObjects/: python3 tools/textures/make_level_objects.py

Sprites load at 100 pixels per unit: the pole is 2 m tall, the cloth
0.8 x 0.5 m, the arrow 1.6 x 0.4 m pointing along +x. The ladder is one
rung span (0.6 x 0.75 m) that tiles upwards; the ledge 1 x 0.3 m tiles
sideways; the handle is a 0.3 m ring. The cloth is drawn near white so a
sprite colour tints it. The buggy body is 2.4 x 0.6 m, the cart's bed
3.2 x 0.5 m, the wheel 0.7 m across with spokes that show it turn; bodies
are drawn light so a sprite colour tints them. Hazards: the barrel
0.6 x 0.9 m, the crate 1 m, the saw blade 1 m across, the cannonball
0.4 m, the cannon's base 1 x 0.6 m and barrel 1.2 x 0.3 m along +x, the
mine 0.4 x 0.2 m, the zapper 0.6 x 0.3 m, a 1 x 0.3 m bed of embers and a
0.4 x 0.6 m flame. Props: a rope link 0.15 x 0.5 m, a swing seat
1 x 0.15 m, a steel bar 0.1 x 1 m (pull-up posts and grab rods), a girder
1 x 0.3 m (beams), a platform plate 2 x 0.3 m, the piston's base 0.8 x 0.4 m,
rod 1 x 0.16 m along +x and head 0.8 x 0.25 m, a razor 1.2 x 0.16 m, a
booster chevron 0.5 m pointing along +x (drawn white, tinted by the booster)
and the spring's plate 1.2 x 0.15 m and coil 0.5 x 0.5 m. The pull-up post
(0.1 m wide, a 0.2 m foot and a 0.2 m cap) and the girder (0.06 m flanges)
are sliced: their sheets give the borders, the post's pivot at its foot.
Ziplines: a 0.2 m wide pole whose 0.2 m cap and foot stay their size when the pole is stretched (its sheet names the borders, pivot
at the foot), a 1 x 0.06 m cable piece stretched along +x from its left end,
and a 0.3 x 0.2 m trolley. Glass: a 1 m pane drawn near white and half clear
so its sprite colour tints it. Water: a 1 m square that only marks the
water's size in the editor."""
import math
import random
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import canvas, write_png  # noqa: E402


def pole(w=14, h=200):
    img = canvas(w, h)
    for y in range(h):
        for x in range(3, w - 3):
            shade = 70 + int(40 * (1 - abs(x - w / 2) / (w / 2)))
            img[y][x] = (shade, shade, shade + 8, 255)
    # A round knob on top (row 0 is the top row).
    r = w / 2
    for y in range(w):
        for x in range(w):
            if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r:
                img[y][x] = (200, 170, 60, 255)
    return img


def cloth(w=80, h=50):
    img = canvas(w, h)
    for x in range(w):
        wave = 3 * math.sin(x / w * 2 * math.pi)
        top, bottom = 3 + wave, h - 4 + wave
        light = 255 - int(30 * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi + 1.2)))
        for y in range(h):
            if top <= y <= bottom:
                edge = x < 2 or y < top + 2 or y > bottom - 2
                v = light - 40 if edge else light
                img[y][x] = (v, v, v, 255)
    return img


def arrow(w=160, h=40):
    img = canvas(w, h)
    head = 44  # length of the head in pixels
    for x in range(w):
        for y in range(h):
            d = abs(y + 0.5 - h / 2)
            if x < w - head:
                inside, edge = d <= 6, d > 4
            else:
                half = (w - x) / head * (h / 2)
                inside, edge = d <= half, d > half - 2.5
            if not inside:
                continue
            fade = 150 + int(105 * min(1.0, x / (w * 0.6)))
            img[y][x] = (255, 255, 255, 255) if not edge else (60, 60, 60, fade)
            if not edge:
                img[y][x] = (255, 236, 120, fade)
    return img


def dirt(w=100, h=100):
    img = canvas(w, h, (112, 84, 60, 255))
    rng = random.Random(7)
    for _ in range(18 * h // 100):
        cx, cy, r = rng.randrange(w), rng.randrange(h), rng.choice((2, 3, 3, 4))
        shade = rng.choice(((92, 68, 48, 255), (126, 96, 70, 255)))
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    img[y % h][x % w] = shade  # wraps, so the tile repeats seamlessly
    return img


def grass(w=100, h=24):
    img = canvas(w, h)
    for x in range(w):
        blade = 3 + int(2 * math.sin(x * 0.9) + 1.5 * math.sin(x * 0.37))
        for y in range(h):
            if y < blade:
                continue
            if y < h - 6:
                img[y][x] = (98, 176, 82, 255)
            elif y < h - 3:
                img[y][x] = (76, 140, 64, 255)
            else:
                img[y][x] = (112, 84, 60, 255)
    return img


def ground_column(w=100, h=1000):
    """One metre of ground, ten deep: the grass edge on top, dirt below that
    darkens with depth. Tiled sideways; a ground block is ten metres deep."""
    img = dirt(w, h)
    edge = grass(w, 24)
    for y in range(h):
        k = 1 - 0.45 * min(1.0, y / h)
        for x in range(w):
            r, g, b, a = img[y][x]
            img[y][x] = (int(r * k), int(g * k), int(b * k), a)
    for y in range(24):
        for x in range(w):
            if edge[y][x][3]:
                img[y][x] = edge[y][x]
    return img


def rounded_box(w, h, radius, fill, edge, img=None, x0=0, y0=0):
    img = img or canvas(w, h)
    for y in range(h):
        for x in range(w):
            dx = max(radius - x - 0.5, x + 0.5 - (w - radius), 0)
            dy = max(radius - y - 0.5, y + 0.5 - (h - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius:
                continue
            border = d > radius - 3 or x < 3 or x >= w - 3 or y < 3 or y >= h - 3
            img[y0 + y][x0 + x] = edge if border else fill
    return img


def buggy_body(w=240, h=60):
    img = rounded_box(w, h, 14, (236, 236, 236, 255), (70, 70, 76, 255))
    # A dark stripe along the sill and a seat back at the rear.
    for y in range(h - 16, h - 10):
        for x in range(8, w - 8):
            img[y][x] = (150, 150, 156, 255)
    for y in range(6, 22):
        for x in range(40, 70):
            img[y][x] = (120, 120, 128, 255)
    return img


def cart_bed(w=320, h=50):
    img = rounded_box(w, h, 8, (230, 226, 214, 255), (80, 70, 60, 255))
    # Planks.
    for x in range(0, w, 40):
        for y in range(4, h - 4):
            img[y][min(w - 1, x)] = (150, 136, 116, 255)
    return img


def wheel(d=70):
    img = canvas(d, d)
    r = d / 2
    for y in range(d):
        for x in range(d):
            dx, dy = x + 0.5 - r, y + 0.5 - r
            q = math.hypot(dx, dy)
            if q > r:
                continue
            if q > r - 9:
                img[y][x] = (40, 40, 44, 255)  # tyre
            elif q < 6:
                img[y][x] = (210, 190, 90, 255)  # hub
            else:
                a = math.atan2(dy, dx)
                spoke = min(abs(math.sin(a * 2.5 - k * 0)) for k in (0,)) < 0.18
                img[y][x] = (200, 200, 206, 255) if spoke else (120, 120, 128, 255)
    return img


def ladder(w=60, h=75):
    img = canvas(w, h)
    wood = (150, 95, 45, 255)
    dark = (95, 58, 25, 255)
    for y in range(h):
        for x in range(w):
            rail = x < 8 or x >= w - 8
            rung = 33 <= y < 42 and 8 <= x < w - 8
            if rail or rung:
                edge = x in (0, 7, w - 8, w - 1) or (rung and y in (33, 41))
                img[y][x] = dark if edge else wood
    return img


def ledge(w=100, h=30):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            v = 120 + int(25 * math.sin(x / 7.0)) if y > 5 else 205
            edge = y in (0, h - 1)
            img[y][x] = (60, 60, 66, 255) if edge else (v, v, v + 10, 255)
    return img


def handle(w=30, h=30):
    img = canvas(w, h)
    r = w / 2
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            if r - 5 <= d <= r - 0.5:
                img[y][x] = (230, 200, 60, 255)
    return img


def disc(size, fill, rim, teeth=0):
    img = canvas(size, size)
    r = size / 2
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - r, y + 0.5 - r
            d = math.hypot(dx, dy)
            edge = r - 0.5
            if teeth:
                a = math.atan2(dy, dx)
                edge = r - 0.5 - (r * 0.12) * (0.5 + 0.5 * math.copysign(1, math.sin(a * teeth)))
            if d <= edge:
                img[y][x] = rim if d > edge - max(2, size // 14) or d < size * 0.08 else fill
    return img


def barrel(w=60, h=90):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            shade = int(60 * (1 - abs(x - w / 2) / (w / 2)))
            band = y in range(10, 16) or y in range(h - 16, h - 10)
            img[y][x] = (120, 120, 120, 255) if band else (150 + shade, 30 + shade // 3, 25, 255)
    # A light hazard mark in the middle.
    for y in range(h // 2 - 10, h // 2 + 10):
        for x in range(w // 2 - 10, w // 2 + 10):
            if abs(x - w / 2) + abs(y - h / 2) < 10:
                img[y][x] = (240, 210, 60, 255)
    return img


def crate(w=100, h=100):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            frame = x < 8 or x >= w - 8 or y < 8 or y >= h - 8 or abs(x - y) < 6 or abs(x - (h - 1 - y)) < 6
            grain = int(10 * math.sin(y / 3.0 + x / 40.0))
            img[y][x] = (150 + grain, 105 + grain, 60, 255) if frame else (200 + grain, 155 + grain, 95, 255)
    return img


def box(w, h, fill, edge):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            img[y][x] = edge if x < 3 or y < 3 or x >= w - 3 or y >= h - 3 else fill
    return img


def zipline_pole(w=20, h=100, cap=20):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            end = y < cap or y >= h - cap
            shade = int(40 * (1 - abs(x + 0.5 - w / 2) / (w / 2)))
            if end:
                img[y][x] = (60 + shade, 60 + shade, 70 + shade, 255)
            elif 5 <= x < w - 5:
                img[y][x] = (150 + shade, 120 + shade, 70, 255)
    return img


def cable(w=100, h=6):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            v = 40 + (20 if (x // 4 + y) % 2 else 0)
            img[y][x] = (v, v, v + 5, 255)
    return img


def trolley(w=30, h=20):
    img = box(w, h, (170, 60, 50, 255), (60, 25, 20, 255))
    for x in (8, w - 9):
        for y in range(3):
            img[y][x - 2:x + 3] = [(30, 30, 30, 255)] * 5
    return img


def glass_pane(w=100, h=100):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            rim = x < 3 or y < 3 or x >= w - 3 or y >= h - 3
            shine = abs((x - y) - 20) < 6 or abs((x - y) - 34) < 3
            a = 230 if rim else (190 if shine else 110)
            v = 235 if rim or shine else 215
            img[y][x] = (v, v + 10, 255, a)
    return img


def water_preview(w=100, h=100):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            edge = x < 2 or y < 2 or x >= w - 2 or y >= h - 2
            img[y][x] = (20, 60, 120, 255) if edge else (60, 140, 210, 160)
    return img


def write_sheet(path, texture, frames):
    import json
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "data", path)
    with open(out, "w") as f:
        json.dump({"pixelsPerUnit": 100, "texture": texture, "sprites": frames}, f, indent=1, sort_keys=True)
        f.write("\n")


def embers(w=100, h=30, seed=7):
    rng = random.Random(seed)
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            heat = rng.random() * (y / h)
            img[y][x] = (90 + int(160 * heat), 30 + int(120 * heat * heat), 20, 255)
    return img


def flame(w=40, h=60):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            t = y / h  # 0 top, 1 bottom
            half = (w / 2) * math.sin(math.pi * min(1, t * 1.1)) ** 0.7
            if abs(x + 0.5 - w / 2) <= half:
                core = 1 - abs(x + 0.5 - w / 2) / max(half, 1)
                img[y][x] = (255, int(120 + 120 * core * t), int(40 * core), 255)
    return img


def rope_link(w=15, h=50):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            twist = (y // 5 + (x > w // 2)) % 2
            img[y][x] = (170, 130, 70, 255) if twist else (135, 100, 50, 255)
    return img


def girder(w=100, h=30):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            flange = y < 6 or y >= h - 6
            web = abs((x % 30) - (y * 30 // h)) < 3 or abs((x % 30) - (30 - y * 30 // h)) < 3
            if flange:
                img[y][x] = (150, 70, 55, 255)
            elif web:
                img[y][x] = (125, 55, 45, 255)
    return img


def chevron(w=50, h=50):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            d = abs(y + 0.5 - h / 2)
            # A thick ">" whose tip sits at the right edge.
            tip = w - 4 - d
            if tip - 14 <= x <= tip:
                img[y][x] = (255, 255, 255, 255)
    return img


def coil(w=50, h=50):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            if (y // 6) % 2 == 0 and 4 <= x < w - 4:
                img[y][x] = (170, 175, 185, 255)
            elif x < 6 or x >= w - 6:
                img[y][x] = (110, 115, 125, 255)
    return img


def post(w=10, h=100):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            cap = y < 20 or y >= h - 20
            img[y][x] = (90, 94, 102, 255) if cap else (170, 175, 185, 255)
    return img


def main():
    write_png("Sprites/LevelObjects/FlagPole.png", 14, 200, pole())
    write_png("Sprites/LevelObjects/FlagCloth.png", 80, 50, cloth())
    write_png("Sprites/LevelObjects/AimArrow.png", 160, 40, arrow())
    write_png("Sprites/LevelObjects/GroundColumn.png", 100, 1000, ground_column())
    write_png("Sprites/LevelObjects/BuggyBody.png", 240, 60, buggy_body())
    write_png("Sprites/LevelObjects/CartBed.png", 320, 50, cart_bed())
    write_png("Sprites/LevelObjects/VehicleWheel.png", 70, 70, wheel())
    write_png("Sprites/LevelObjects/Ladder.png", 60, 75, ladder())
    write_png("Sprites/LevelObjects/Ledge.png", 100, 30, ledge())
    write_png("Sprites/LevelObjects/GrabHandle.png", 30, 30, handle())
    write_png("Sprites/LevelObjects/Barrel.png", 60, 90, barrel())
    write_png("Sprites/LevelObjects/Crate.png", 100, 100, crate())
    write_png("Sprites/LevelObjects/SawBlade.png", 100, 100, disc(100, (190, 195, 205, 255), (90, 95, 105, 255), teeth=24))
    write_png("Sprites/LevelObjects/CannonBall.png", 40, 40, disc(40, (45, 45, 50, 255), (20, 20, 24, 255)))
    write_png("Sprites/LevelObjects/CannonBase.png", 100, 60, box(100, 60, (80, 85, 95, 255), (40, 42, 48, 255)))
    write_png("Sprites/LevelObjects/CannonBarrel.png", 120, 30, box(120, 30, (60, 62, 70, 255), (30, 30, 34, 255)))
    write_png("Sprites/LevelObjects/Mine.png", 40, 20, box(40, 20, (70, 90, 60, 255), (35, 45, 30, 255)))
    write_png("Sprites/LevelObjects/Zapper.png", 60, 30, box(60, 30, (200, 190, 60, 255), (60, 60, 60, 255)))
    write_png("Sprites/LevelObjects/Embers.png", 100, 30, embers())
    write_png("Sprites/LevelObjects/Flame.png", 40, 60, flame())
    steel, steel_edge = (150, 155, 165, 255), (70, 74, 82, 255)
    write_png("Sprites/LevelObjects/RopeLink.png", 15, 50, rope_link())
    write_png("Sprites/LevelObjects/SwingSeat.png", 100, 15, box(100, 15, (160, 110, 60, 255), (90, 60, 30, 255)))
    write_png("Sprites/LevelObjects/SteelBar.png", 10, 100, box(10, 100, steel, steel_edge))
    write_png("Sprites/LevelObjects/Girder.png", 100, 30, girder())
    write_png("Sprites/LevelObjects/PlatformPlate.png", 200, 30, box(200, 30, (90, 140, 180, 255), (40, 70, 95, 255)))
    write_png("Sprites/LevelObjects/PistonBase.png", 80, 40, box(80, 40, (80, 85, 95, 255), (40, 42, 48, 255)))
    write_png("Sprites/LevelObjects/PistonRod.png", 100, 16, box(100, 16, (200, 205, 215, 255), steel_edge))
    write_png("Sprites/LevelObjects/PistonHead.png", 80, 25, box(80, 25, (210, 90, 40, 255), (110, 45, 20, 255)))
    write_png("Sprites/LevelObjects/Razor.png", 120, 16, box(120, 16, (215, 220, 230, 255), (120, 20, 20, 255)))
    write_png("Sprites/LevelObjects/BoosterArrow.png", 50, 50, chevron())
    write_png("Sprites/LevelObjects/SpringPlate.png", 120, 15, box(120, 15, (230, 190, 40, 255), (120, 95, 20, 255)))
    write_png("Sprites/LevelObjects/SpringCoil.png", 50, 50, coil())
    write_png("Sprites/LevelObjects/PullUpPost.png", 10, 100, post())
    write_sheet("Sprites/LevelObjects/PullUpPost.json", "Sprites/LevelObjects/PullUpPost",
                {"post": {"rect": [0, 0, 10, 100], "border": [0, 20, 0, 20], "pivot": [0.5, 0]}})
    write_sheet("Sprites/LevelObjects/Girder.json", "Sprites/LevelObjects/Girder",
                {"girder": {"rect": [0, 0, 100, 30], "border": [0, 6, 0, 6], "pivot": [0.5, 0.5]}})
    write_png("Sprites/LevelObjects/ZiplinePole.png", 20, 100, zipline_pole())
    write_sheet("Sprites/LevelObjects/ZiplinePole.json", "Sprites/LevelObjects/ZiplinePole",
                {"pole": {"rect": [0, 0, 20, 100], "border": [0, 20, 0, 20], "pivot": [0.5, 0]}})
    write_png("Sprites/LevelObjects/ZiplineCable.png", 100, 6, cable())
    write_sheet("Sprites/LevelObjects/ZiplineCable.json", "Sprites/LevelObjects/ZiplineCable",
                {"cable": {"rect": [0, 0, 100, 6], "pivot": [0, 0.5]}})
    write_png("Sprites/LevelObjects/ZiplineTrolley.png", 30, 20, trolley())
    write_png("Sprites/LevelObjects/GlassPane.png", 100, 100, glass_pane())
    write_png("Sprites/LevelObjects/WaterPreview.png", 100, 100, water_preview())


if __name__ == "__main__":
    main()
