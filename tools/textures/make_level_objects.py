#!/usr/bin/env python3
"""Draws the level-object sprites (flag pole and flag cloth) into
data/Sprites/LevelObjects/: python3 tools/textures/make_level_objects.py

Sprites load at 100 pixels per unit: the pole is 2 m tall, the cloth
0.8 x 0.5 m. The cloth is drawn near white so a sprite colour tints it."""
import math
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


def main():
    write_png("Sprites/LevelObjects/FlagPole.png", 14, 200, pole())
    write_png("Sprites/LevelObjects/FlagCloth.png", 80, 50, cloth())


if __name__ == "__main__":
    main()
