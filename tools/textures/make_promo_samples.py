#!/usr/bin/env python3
"""Draws the sample cross-promotion pictures the tests serve:
python3 tools/textures/make_promo_samples.py"""
import os

from make_textures import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "online", "crosspromo", "files")


def icon(w, h):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (w * 0.4) ** 2
            row.append((250, 190, 30, 255) if inside else (40, 90, 200, 255))
        rows.append(row)
    return rows


def poster(w, h):
    return [[(30 + 200 * y // h, 60, 160 - 120 * y // h, 255) for x in range(w)] for y in range(h)]


def main():
    write_png(os.path.abspath(os.path.join(OUT, "icon.png")), 96, 96, icon(96, 96))
    write_png(os.path.abspath(os.path.join(OUT, "interstitial.png")), 180, 320, poster(180, 320))


if __name__ == "__main__":
    main()
