#!/usr/bin/env python3
"""Draws the special-equipment sprites into data/Sprites/Equipment/:
python3 tools/textures/make_equipment.py

Sprites load at 100 pixels per unit: the jetpack body is 0.36 x 0.6 m with
two nozzles at the bottom, its fuel bar 0.3 x 0.06 m (white, tinted by the
gauge colour), a canopy piece 0.5 x 0.2 m (light, tinted per piece), a rope
piece 1 x 0.03 m (white, scaled along x to its length) and the hook handle a
0.24 m grip."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import canvas, write_png  # noqa: E402


def jetpack(w=36, h=60):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            tank = 2 <= x < w - 2 and y < h - 10
            nozzle = y >= h - 10 and (4 <= x < 14 or w - 14 <= x < w - 4)
            if tank:
                edge = x < 4 or x >= w - 4 or y < 2
                img[y][x] = (90, 95, 110, 255) if edge else (150, 160, 175, 255)
            elif nozzle:
                img[y][x] = (60, 60, 66, 255)
    return img


def solid(w, h, rgb):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            img[y][x] = rgb + (255,)
    return img


def canopy(w=50, h=20):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            edge = y < 2 or y >= h - 2 or x < 1 or x >= w - 1
            img[y][x] = (200, 200, 200, 255) if edge else (245, 245, 245, 255)
    return img


def grip(w=24, h=24):
    img = canvas(w, h)
    for y in range(h):
        for x in range(w):
            d = ((x + 0.5 - w / 2) ** 2 + (y + 0.5 - h / 2) ** 2) ** 0.5
            if d <= w / 2:
                img[y][x] = (70, 70, 76, 255) if d > w / 2 - 4 else (180, 140, 60, 255)
    return img


def main():
    write_png("Sprites/Equipment/JetpackBody.png", 36, 60, jetpack())
    write_png("Sprites/Equipment/FuelBar.png", 30, 6, solid(30, 6, (255, 255, 255)))
    write_png("Sprites/Equipment/Canopy.png", 50, 20, canopy())
    write_png("Sprites/Equipment/Rope.png", 100, 3, solid(100, 3, (255, 255, 255)))
    write_png("Sprites/Equipment/HookHandle.png", 24, 24, grip())


if __name__ == "__main__":
    main()
