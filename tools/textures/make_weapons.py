#!/usr/bin/env python3
"""Draws the weapon sprites into data/Sprites/Weapons/:
python3 tools/textures/make_weapons.py

Side views pointing along +x at 100 pixels per unit: rifle 0.9 x 0.22 m,
shotgun 0.8 x 0.2 m, sniper rifle 1.2 x 0.2 m, bazooka 1.1 x 0.26 m,
flamethrower 0.9 x 0.26 m, the rocket 0.3 x 0.1 m, and a soft puff for
muzzle flash and smoke."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import canvas, soft_disc, write_png  # noqa: E402


def rect(img, x0, y0, x1, y1, fill, edge=None):
    h, w = len(img), len(img[0])
    for y in range(max(0, y0), min(h, y1)):
        for x in range(max(0, x0), min(w, x1)):
            border = edge and (x in (x0, x1 - 1) or y in (y0, y1 - 1))
            img[y][x] = edge if border else fill


def gun(w, h, parts):
    img = canvas(w, h)
    for p in parts:
        rect(img, *p)
    return img


DARK = (40, 42, 46, 255)
STEEL = (95, 100, 110, 255)
WOOD = (120, 78, 40, 255)
OLIVE = (85, 100, 55, 255)
RED = (170, 40, 30, 255)


def rifle():
    return gun(90, 22, [(0, 8, 28, 16, WOOD, DARK), (26, 6, 70, 14, STEEL, DARK), (68, 8, 90, 11, DARK),
                        (40, 14, 48, 22, DARK), (30, 2, 46, 6, DARK)])


def shotgun():
    return gun(80, 20, [(0, 7, 24, 15, WOOD, DARK), (22, 5, 80, 10, STEEL, DARK), (30, 10, 64, 14, WOOD, DARK),
                        (34, 14, 40, 20, DARK)])


def sniper():
    return gun(120, 20, [(0, 8, 30, 16, OLIVE, DARK), (28, 7, 80, 13, STEEL, DARK), (78, 9, 120, 11, DARK),
                         (40, 1, 70, 6, DARK), (44, 13, 50, 20, DARK)])


def bazooka():
    return gun(110, 26, [(0, 6, 110, 18, OLIVE, DARK), (96, 4, 110, 20, DARK), (0, 4, 8, 20, DARK),
                         (40, 18, 48, 26, DARK), (60, 18, 66, 24, DARK), (44, 0, 60, 6, DARK)])


def flamethrower():
    return gun(90, 26, [(0, 8, 60, 18, STEEL, DARK), (58, 10, 90, 15, DARK), (10, 0, 34, 8, RED, DARK),
                        (30, 18, 38, 26, DARK), (84, 8, 90, 17, (200, 120, 40, 255))])


def rocket():
    img = gun(30, 10, [(4, 2, 24, 8, OLIVE, DARK), (0, 0, 5, 10, DARK)])
    for y in range(10):
        for x in range(24, 30):
            if abs(y - 4.5) <= (30 - x) * 0.8:
                img[y][x] = RED
    return img


def main():
    write_png("Sprites/Weapons/Rifle.png", 90, 22, rifle())
    write_png("Sprites/Weapons/Shotgun.png", 80, 20, shotgun())
    write_png("Sprites/Weapons/Sniper.png", 120, 20, sniper())
    write_png("Sprites/Weapons/Bazooka.png", 110, 26, bazooka())
    write_png("Sprites/Weapons/Flamethrower.png", 90, 26, flamethrower())
    write_png("Sprites/Weapons/Rocket.png", 30, 10, rocket())
    write_png("Sprites/Weapons/Puff.png", 32, 32, soft_disc(32))


if __name__ == "__main__":
    main()
