#!/usr/bin/env python3
"""Draws the outfit pieces and writes their templates.

Four kinds in shop order: helmets, chests, arms, legs; five pieces each.
Every piece is a sprite laid on a limb's sprite holder (the limb's first
child, whose +y runs along the limb on both skeletons), so one template fits
the animated skeleton and the ragdoll.

    python3 tools/textures/make_outfits.py
writes data/Sprites/Outfits.png, data/Sprites/Outfits.json and
data/templates/Outfits/*.json.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import ROOT, canvas, clamp, write_png  # noqa: E402

PPU = 200
# Limb lengths along the sprite holder's +y (world units) and sorting orders.
LIMB_LEN = {"spine0": 0.22, "spine1": 0.22, "spine2": 0.22, "head": 0.3, "rarm1": 0.32, "rarm2": 0.32,
            "larm1": 0.32, "larm2": 0.32, "rleg1": 0.42, "rleg2": 0.42, "rleg3": 0.16, "lleg1": 0.42,
            "lleg2": 0.42, "lleg3": 0.16}
LIMB_ORDER = {"spine0": 0, "spine1": 15, "spine2": 30, "head": 45, "rarm1": 60, "rarm2": 75, "larm1": -30,
              "larm2": -45, "rleg1": 15, "rleg2": 30, "rleg3": 45, "lleg1": -15, "lleg2": -30, "lleg3": -45}

# Each kind: item class, main limb, sub-piece fields (table order) with limbs.
KINDS = [
    ("Helmet", "HelmetItem", "head", []),
    ("Chest", "ChestItem", "spine0", [("spine1Item", "spine1"), ("spine2Item", "spine2")]),
    ("Arms", "ArmsItem", "rarm1", [("rarm2Item", "rarm2"), ("larm1Item", "larm1"), ("larm2Item", "larm2")]),
    ("Foots", "FootsItem", "rleg1", [("rleg2Item", "rleg2"), ("rleg3Item", "rleg3"), ("lleg1Item", "lleg1"),
                                     ("lleg2Item", "lleg2"), ("lleg3Item", "lleg3")]),
]

# Five looks per kind: name, main colour, trim colour, pattern.
LOOKS = {
    "Helmet": [("Cap", (214, 52, 52), (250, 250, 250), "cap"), ("Bike helmet", (40, 110, 220), (255, 210, 40), "stripe"),
               ("Knight helm", (160, 168, 180), (60, 64, 72), "visor"), ("Crown", (240, 190, 40), (200, 30, 60), "crown"),
               ("Hard hat", (250, 200, 30), (120, 90, 20), "stripe")],
    "Chest": [("T-shirt", (214, 52, 52), (250, 250, 250), "plain"), ("Hoodie", (50, 150, 80), (30, 90, 50), "stripe"),
              ("Armor", (160, 168, 180), (80, 84, 94), "plates"), ("Tuxedo", (30, 30, 38), (250, 250, 250), "tux"),
              ("Gold vest", (240, 190, 40), (150, 100, 20), "plates")],
    "Arms": [("Sleeves", (214, 52, 52), (250, 250, 250), "plain"), ("Bandages", (236, 230, 214), (180, 170, 150), "bands"),
             ("Armguards", (160, 168, 180), (80, 84, 94), "plates"), ("Boxer", (40, 110, 220), (250, 250, 250), "stripe"),
             ("Gold arms", (240, 190, 40), (150, 100, 20), "plates")],
    "Foots": [("Jeans", (50, 80, 150), (30, 50, 100), "plain"), ("Track pants", (30, 30, 38), (250, 250, 250), "stripe"),
              ("Greaves", (160, 168, 180), (80, 84, 94), "plates"), ("Camo", (90, 110, 60), (60, 70, 40), "camo"),
              ("Gold legs", (240, 190, 40), (150, 100, 20), "plates")],
}

# Prices: (purchase type 0 money / 1 rewarded, price, ads).
SHOP = [(0, 500, 0), (1, 0, 2), (0, 1500, 0), (1, 0, 3), (0, 5000, 0)]
# bulletProtection, protection, weight, agility per look index.
PROPS = [(0.1, 0.2, 0.1, 0.9), (0.2, 0.3, 0.2, 0.8), (0.6, 0.7, 0.8, 0.3), (0.3, 0.4, 0.3, 0.6), (0.8, 0.9, 1.0, 0.2)]


def piece_size(limb):
    """Pixels (w, h) and local y of the piece's centre."""
    if limb == "head":
        return 70, 44, 0.24
    length = LIMB_LEN[limb]
    h = int(round(length * PPU)) + 10
    w = 30 if limb.startswith("spine") else 27
    return w, h, length / 2


def draw_piece(w, h, main, trim, pattern, limb, rng_seed):
    img = canvas(w, h)
    r = min(w, h) * 0.45 if limb == "head" else w * 0.45
    for y in range(h):
        for x in range(w):
            u = (x + 0.5) / w
            v = 1 - (y + 0.5) / h  # 0 bottom, 1 top
            if limb == "head":
                # A dome over the top of the head.
                cx, cy = w / 2, h * 0.95
                d = math.hypot((x + 0.5 - cx) / (w / 2), (y + 0.5 - cy) / (h * 0.95))
                inside = d < 1 and v > 0.0
                edge = d > 0.86
            else:
                # A rounded sleeve along the limb.
                cx = w / 2
                ry = h / 2
                dy = max(0.0, abs(y + 0.5 - ry) - (ry - r))
                d = math.hypot((x + 0.5 - cx) / (w / 2), dy / r)
                inside = d < 1
                edge = d > 0.78
            if not inside:
                continue
            c = main
            if pattern == "stripe" and abs(u - 0.5) < 0.12:
                c = trim
            elif pattern == "bands" and int(v * 8) % 2 == 0:
                c = trim
            elif pattern == "plates" and (int(v * 5) % 2 == 0):
                c = tuple(clamp(k * 0.85) for k in main)
            elif pattern == "tux" and abs(u - 0.5) < 0.16:
                c = trim
            elif pattern == "camo":
                n = math.sin(x * 0.9 + rng_seed) * math.cos(y * 0.6 + rng_seed * 2)
                if n > 0.3:
                    c = trim
            elif pattern == "visor" and 0.25 < v < 0.42:
                c = trim
            elif pattern == "cap" and v < 0.22:
                c = trim
            elif pattern == "crown" and v > 0.55 and int(u * 5) % 2 == 1:
                continue
            if edge:
                c = tuple(clamp(k * 0.55) for k in c)
            img[y][x] = (c[0], c[1], c[2], 255)
    if pattern == "cap":
        # The brim sticks out in front.
        for y in range(int(h * 0.78), h):
            for x in range(int(w * 0.5), w):
                img[y][x] = (trim[0], trim[1], trim[2], 255) if y < h - 1 else (90, 90, 90, 255)
    return img


def main():
    sprites = {}
    tiles = []
    for kind, cls, main_limb, subs in KINDS:
        limbs = [main_limb] + [l for _, l in subs]
        for li, look in enumerate(LOOKS[kind]):
            name, main_c, trim_c, pattern = look
            for limb in limbs:
                w, h, cy = piece_size(limb)
                tiles.append((f"{kind.lower()}_{li + 1}_{limb}", draw_piece(w, h, main_c, trim_c, pattern, limb, li)))
    # Shelf packing into one sheet.
    sheet_w = 512
    x = y = shelf = 0
    placed = []
    for key, img in tiles:
        h, w = len(img), len(img[0])
        if x + w > sheet_w:
            x, y, shelf = 0, y + shelf + 2, 0
        placed.append((key, x, y, w, h, img))
        x += w + 2
        shelf = max(shelf, h)
    sheet_h = y + shelf
    sheet_h = 1 << (sheet_h - 1).bit_length()
    px = canvas(sheet_w, sheet_h)
    for key, ox, oy, w, h, img in placed:
        for yy in range(h):
            px[oy + yy][ox:ox + w] = img[yy]
        sprites[key] = {"rect": [ox, oy, w, h], "pivot": [0.5, 0.5]}
    write_png("Sprites/Outfits.png", sheet_w, sheet_h, px)
    with open(os.path.join(ROOT, "Sprites/Outfits.json"), "w") as f:
        json.dump({"texture": "Sprites/Outfits", "pixelsPerUnit": PPU, "sprites": sprites}, f, indent=1)
        f.write("\n")

    out = os.path.join(ROOT, "templates", "Outfits")
    os.makedirs(out, exist_ok=True)
    catalogue = []
    for ti, (kind, cls, main_limb, subs) in enumerate(KINDS):
        items = []
        for li, look in enumerate(LOOKS[kind]):
            name = look[0]
            tname = f"{kind}_{li + 1}"

            def piece(limb, comp_type, extra):
                w, h, cy = piece_size(limb)
                c = {"type": comp_type, "targetLimbName": limb, "localPosition": [0, cy, 0],
                     "showParentGraphics": limb == "head", "positionModifier": PPU}
                c.update(extra)
                sr = {"type": "SpriteRenderer", "sprite": f"Sprites/Outfits#{kind.lower()}_{li + 1}_{limb}",
                      "sortingOrder": LIMB_ORDER[limb] + 5}
                return [c, sr], cy

            extra = {f: f for f, _ in subs}
            comps, main_cy = piece(main_limb, cls, extra)
            children = []
            # The pieces laid out as on a standing figure, relative to the main one.
            layout = {"spine0": (0, 0), "spine1": (0, 0.22), "spine2": (0, 0.44), "head": (0, 0),
                      "rarm1": (0.07, 0), "rarm2": (0.07, 0.32), "larm1": (-0.07, 0), "larm2": (-0.07, 0.32),
                      "rleg1": (0.06, 0), "rleg2": (0.06, 0.42), "rleg3": (0.06, 0.84), "lleg1": (-0.06, 0),
                      "lleg2": (-0.06, 0.42), "lleg3": (-0.06, 0.84)}
            mx, my = layout[main_limb]
            for field, limb in subs:
                sc, cy = piece(limb, "OutfitItem", {})
                lx, ly = layout[limb]
                children.append({"name": field, "position": [lx - mx, (ly + cy) - (my + main_cy), 0], "components": sc})
            tpl = {"name": tname, "components": comps}
            if children:
                tpl["children"] = children
            with open(os.path.join(out, tname + ".json"), "w") as f:
                json.dump(tpl, f, indent=1)
                f.write("\n")
            items.append({"name": name, "template": "Outfits/" + tname, "shop": SHOP[li], "properties": PROPS[li]})
        catalogue.append({"typeName": kind, "items": items})
    return catalogue


if __name__ == "__main__":
    main()
