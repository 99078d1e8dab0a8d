#!/usr/bin/env python3
"""Draws the map-object sprites (ground tile, stick figure, cannon, flag, box)
into data/Sprites/MapObjects/: python3 tools/textures/make_map_objects.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import canvas, write_png  # noqa: E402

S = 64


def put(img, x, y, c):
    if 0 <= x < S and 0 <= y < S:
        img[S - 1 - y][x] = c  # y up


def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1):
        for x in range(x0, x1):
            put(img, x, y, c)


def disc(img, cx, cy, r, c):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                put(img, x, y, c)


def line(img, x0, y0, x1, y1, w, c):
    n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(n + 1):
        t = i / n
        disc(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, c)


def ground():
    img = canvas(S, S, (112, 84, 60, 255))
    rect(img, 0, 52, S, S, (98, 176, 82, 255))
    rect(img, 0, 50, S, 52, (76, 140, 64, 255))
    for i, (x, y) in enumerate([(8, 12), (30, 30), (48, 16), (20, 40), (52, 38)]):
        disc(img, x, y, 3 + i % 2, (92, 68, 48, 255))
    return img


def stick():
    img = canvas(S, S)
    ink = (40, 44, 52, 255)
    disc(img, 32, 52, 7, ink)
    line(img, 32, 45, 32, 24, 5, ink)
    line(img, 32, 40, 20, 30, 4, ink)
    line(img, 32, 40, 44, 30, 4, ink)
    line(img, 32, 24, 24, 6, 4, ink)
    line(img, 32, 24, 40, 6, 4, ink)
    return img


def cannon():
    img = canvas(S, S)
    dark = (52, 56, 64, 255)
    line(img, 18, 22, 50, 42, 14, dark)
    disc(img, 50, 42, 7, (70, 74, 84, 255))
    disc(img, 50, 42, 4, (20, 20, 24, 255))
    rect(img, 8, 4, 36, 16, (120, 80, 44, 255))
    disc(img, 14, 8, 6, (90, 60, 34, 255))
    disc(img, 30, 8, 6, (90, 60, 34, 255))
    return img


def flag():
    img = canvas(S, S)
    rect(img, 14, 2, 18, 62, (80, 80, 88, 255))
    for y in range(36, 60):
        wave = int(3 * math.sin((y - 36) / 24 * math.pi))
        rect(img, 18, y, 52 + wave, y + 1, (230, 60, 60, 255))
    return img


def box():
    img = canvas(S, S, (196, 142, 80, 255))
    edge = (132, 88, 44, 255)
    rect(img, 0, 0, S, 5, edge)
    rect(img, 0, S - 5, S, S, edge)
    rect(img, 0, 0, 5, S, edge)
    rect(img, S - 5, 0, S, S, edge)
    line(img, 5, 5, S - 6, S - 6, 5, edge)
    return img


def main():
    for name, fn in [("Ground_0", ground), ("Stick", stick), ("Cannon", cannon), ("Flag", flag), ("Box", box)]:
        write_png(f"Sprites/MapObjects/{name}.png", S, S, fn())


if __name__ == "__main__":
    main()
