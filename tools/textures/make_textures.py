#!/usr/bin/env python3
"""Draws the game's own sprites and textures into data/ as PNG files.

Everything here is generated from simple shapes and seeded noise, so the
pictures can be remade at any time: python3 tools/textures/make_textures.py
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def write_png(path, w, h, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(w)] for _ in range(h)]


def clamp(v):
    return max(0, min(255, int(round(v))))


def soft_disc(size, hardness=0.5):
    img = canvas(size, size)
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            a = 0 if d >= 1 else (1 - d) ** (1 + (1 - hardness) * 2)
            img[y][x] = (255, 255, 255, clamp(a * 255))
    return img


def blob(size, rng, lobes=7):
    """White splat with ragged edges (tinted by the renderer)."""
    img = canvas(size, size)
    c = size / 2
    radii = [0.55 + rng.random() * 0.35 for _ in range(lobes)]
    drops = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.7, 0.95), rng.uniform(0.05, 0.12)) for _ in range(5)]
    for y in range(size):
        for x in range(size):
            dx, dy = (x + 0.5 - c) / c, (y + 0.5 - c) / c
            ang = math.atan2(dy, dx)
            f = ang / (2 * math.pi) * lobes
            i = int(math.floor(f)) % lobes
            t = f - math.floor(f)
            r = radii[i] * (1 - t) + radii[(i + 1) % lobes] * t
            inside = math.hypot(dx, dy) < r * 0.8
            for da, dd, dr in drops:
                if math.hypot(dx - math.cos(da) * dd, dy - math.sin(da) * dd) < dr:
                    inside = True
            if inside:
                img[y][x] = (255, 255, 255, 255)
    return img


def building(w, h, rng):
    img = canvas(w, h)
    top = int(h * rng.uniform(0.0, 0.25))
    for y in range(top, h):
        for x in range(w):
            img[y][x] = (255, 255, 255, 255)
    # windows as lighter-than-transparent holes in rows
    for wy in range(top + 6, h - 6, 10):
        for wx in range(4, w - 6, 9):
            if rng.random() < 0.6:
                for y in range(wy, wy + 5):
                    for x in range(wx, wx + 4):
                        img[y][x] = (255, 255, 255, 120)
    return img


def cloud(w, h, rng):
    img = canvas(w, h)
    puffs = [(rng.uniform(0.2, 0.8) * w, rng.uniform(0.45, 0.6) * h, rng.uniform(0.18, 0.3) * w) for _ in range(5)]
    for y in range(h):
        for x in range(w):
            a = 0
            for px, py, r in puffs:
                d = math.hypot(x - px, (y - py) * 1.6) / r
                if d < 1:
                    a = max(a, 1 - d * d)
            if a > 0:
                img[y][x] = (255, 255, 255, clamp(min(1, a * 2.5) * 255))
    return img


def noise(size, rng):
    grid = [[rng.random() for _ in range(9)] for _ in range(9)]
    img = canvas(size, size)
    for y in range(size):
        for x in range(size):
            gx, gy = x / size * 8, y / size * 8
            ix, iy = int(gx), int(gy)
            fx, fy = gx - ix, gy - iy
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            a = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
            b = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
            v = clamp((a * (1 - fy) + b * fy) * 255)
            img[y][x] = (v, v, v, 255)
    return img


def snow(size, rng):
    img = canvas(size, size)
    for _ in range(size * 2):
        cx, cy, r = rng.randrange(size), rng.randrange(size), rng.uniform(0.6, 1.8)
        for y in range(int(cy - 3), int(cy + 4)):
            for x in range(int(cx - 3), int(cx + 4)):
                d = math.hypot(x - cx, y - cy)
                if d < r:
                    img[y % size][x % size] = (255, 255, 255, clamp((1 - d / r) * 255))
    return img


def test_sprite(size):
    """A framed orange square with a dark diagonal: easy to spot and to check pixels of."""
    img = canvas(size, size, (255, 140, 40, 255))
    for y in range(size):
        for x in range(size):
            if x < 4 or y < 4 or x >= size - 4 or y >= size - 4:
                img[y][x] = (40, 30, 30, 255)
            elif abs(x - y) < 3:
                img[y][x] = (90, 40, 20, 255)
    return img


def main():
    rng = random.Random(20240611)
    write_png("Sprites/test_sprite.png", 64, 64, test_sprite(64))
    write_png("Textures/particle_soft.png", 32, 32, soft_disc(32, 0.3))
    write_png("Textures/particle_hard.png", 16, 16, soft_disc(16, 1.0))
    write_png("Textures/noise.png", 128, 128, noise(128, rng))
    write_png("Textures/snow.png", 128, 128, snow(128, rng))
    for i in range(3):
        write_png(f"Sprites/Decals/blood_{i}.png", 64, 64, blob(64, rng))
        write_png(f"Sprites/Parallax/building_{i}.png", 48, 96, building(48, 96, rng))
        write_png(f"Sprites/Parallax/cloud_{i}.png", 96, 48, cloud(96, 48, rng))


if __name__ == "__main__":
    main()
