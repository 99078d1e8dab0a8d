#!/usr/bin/env python3
"""Writes the stunt catalogue (data/Stunts/*.json) and its icon sheet.

Prices follow the economy's stunt table (GameData); "stunt_stretch_0" and
"stunt_flip_0" are free from the start. Icons are the poses themselves,
rendered headless by the built clip_strip tool, one cell per stunt:

    python3 tools/stunts/make_stunts.py build/release/tools/clip_strip
"""
import json
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
STUNTS = [("stunt_flip_0", 250), ("stunt_stretch_0", 500), ("stunt_star_0", 10000), ("stunt_half_0", 1000),
          ("stunt_caterpillar_0", 5000), ("stunt_ninja_0", 20000), ("stunt_parachute_0", 1000),
          ("stunt_parachute_1", 2500), ("stunt_rock_0", 2000), ("stunt_rock_1", 2000), ("stunt_solider_0", 2000),
          ("stunt_solider_1", 2000), ("stunt_student_0", 5000), ("stunt_student_1", 1500),
          ("stunt_stunned_0", 150000), ("stunt_superman_0", 50000), ("stunt_twine_0", 8000), ("stunt_yoga_0", 3500),
          ("stunt_climb_0", 15000)]
FREE = {"stunt_stretch_0", "stunt_flip_0"}
CELL = 128  # icon cell height; width is 3/4 of it


def main():
    names = [n for n, _ in STUNTS]
    if len(sys.argv) > 1:
        png = os.path.join(ROOT, "Sprites", "StuntIcons.png")
        subprocess.run([sys.argv[1], "--out", png, "--frames", "1", "--cell", str(CELL)] + names, check=True)
    w = CELL * 3 // 4
    sheet = {"texture": "Sprites/StuntIcons", "pixelsPerUnit": 100,
             "sprites": {n: {"rect": [0, i * CELL, w, CELL], "pivot": [0.5, 0.5]} for i, n in enumerate(names)}}
    with open(os.path.join(ROOT, "Sprites", "StuntIcons.json"), "w") as f:
        json.dump(sheet, f, indent=1)
        f.write("\n")
    out = os.path.join(ROOT, "Stunts")
    os.makedirs(out, exist_ok=True)
    for n, price in STUNTS:
        with open(os.path.join(out, n + ".json"), "w") as f:
            json.dump({"type": "SO_StuntInfo", "price": price, "icon": "Sprites/StuntIcons#" + n,
                       "unlockedByDefault": n in FREE}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
