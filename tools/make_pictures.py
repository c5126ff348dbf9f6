#!/usr/bin/env python3
"""Draws the program's two pictures and writes them in the system's bitmap
file format (12-byte info headers, BGR colour tables, bottom-up rows padded to
4 bytes), together with the C++ arrays the resource table binds in:

  resources/sun.bmp, resources/sun_bitmap.cpp   bitmap 4000, 64 x 48, 8 bpp
  resources/icon.ico, resources/icon.cpp        pointer 5000, 64 x 64 colour icon

Usage: make_pictures.py [--out DIR] [--preview DIR] [--icon-png FILE] [--docs KALDOVIR]
--preview also writes the pictures as PNGs scaled 4x for looking at them;
--icon-png writes the icon at its size as the desktop's icon
(packaging/kaldovir.png); --docs has the program KALDOVIR write the README's
pictures of the test images into docs/ with --render, at 1024x768.
"""
import argparse
import math
import os
import struct
import subprocess
import zlib

SUN_W, SUN_H = 64, 48
SUN_COLOURS = 123
ICON_SIZE = 64
HEADER_SIZE = 14 + 12  # file header + 12-byte info header


# ---- the sun -------------------------------------------------------------

def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


BACKGROUND = (62, 54, 14)      # dark golden olive
GLOW = (196, 160, 44)          # warm light around the sun
RAY_EDGE = (236, 150, 16)      # orange tips
RAY_ROOT = (255, 214, 40)
DISK_RIM = (250, 196, 24)
DISK_CENTRE = (255, 246, 120)
FACE = (120, 58, 8)            # eyes and mouth
CHEEK = (250, 150, 70)

CX, CY = 31.5, 23.5            # centre, in pel centres, y downward
DISK_R = 11.5
RAY_R = 21.5                   # tip of the long rays
SHORT_RAY_R = 18.0             # tip of the diagonal rays


def star_radius(angle):
    """Outer edge of the eight-pointed star at this angle."""
    sector = math.pi / 4
    k = round(angle / sector)
    d = abs(angle - k * sector) / (sector / 2)  # 0 at a tip, 1 between tips
    tip = RAY_R if k % 2 == 0 else SHORT_RAY_R
    valley = DISK_R + 1.0
    return tip + (valley - tip) * min(d, 1.0)


def face_ink(x, y):
    """Coverage 0..1 of the face's dark strokes at (x, y), relative to the centre."""
    ink = 0.0
    # half-closed eyes: a lid line with the lower half of the eye below it
    for ex in (-4.5, 4.5):
        dx, dy = x - ex, y + 2.5
        lid = abs(dy) < 0.65 and abs(dx) < 3.0
        lower = dy >= 0 and (dx / 2.6) ** 2 + (dy / 1.6) ** 2 <= 1.0
        if lid or lower:
            ink = 1.0
    # the smile: a lower arc
    r = math.hypot(x, y + 1.5)
    if y > 1.8 and abs(r - 6.2) < 0.75 and abs(x) < 5.6:
        ink = 1.0
    return ink


def cheek(x, y):
    return any((x - cx) ** 2 + (y - 2.4) ** 2 < 2.4 ** 2 for cx in (-7.2, 7.2))


def sun_colour(px, py):
    x, y = px - CX, py - CY
    r = math.hypot(x, y)
    angle = math.atan2(y, x)
    # background: olive brightening into a glow near the sun
    glow = math.exp(-max(r - DISK_R, 0) / 9.0)
    col = mix(BACKGROUND, GLOW, glow)
    edge = star_radius(angle)
    if r <= edge:
        t = smooth(DISK_R, edge, r)
        col = mix(RAY_ROOT, RAY_EDGE, t)
    if r <= DISK_R:
        col = mix(DISK_CENTRE, DISK_RIM, (r / DISK_R) ** 1.6)
        if cheek(x, y):
            col = mix(col, CHEEK, 0.55)
        if face_ink(x, y):
            col = FACE
    return col


def render_sun():
    """Supersampled rendering: 4 x 4 samples a pel, averaged."""
    n = 4
    pels = []
    for py in range(SUN_H):
        row = []
        for px in range(SUN_W):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = sun_colour(px + (sx + 0.5) / n - 0.5, py + (sy + 0.5) / n - 0.5)
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(int(round(a / (n * n))) for a in acc))
        pels.append(row)
    return pels  # top row first


def quantise(pels, count):
    """Merges the closest colours (weighted by pel count) until `count` remain.
    Returns the palette (darkest first) and the index of every pel."""
    weights = {}
    for row in pels:
        for c in row:
            weights[c] = weights.get(c, 0) + 1
    # clusters: [sum r, sum g, sum b, weight, members]
    clusters = [[c[0] * w, c[1] * w, c[2] * w, w, [c]] for c, w in weights.items()]
    if len(clusters) < count:
        raise SystemExit(f"the drawing has only {len(clusters)} colours, {count} wanted")

    def centre(k):
        return (k[0] / k[3], k[1] / k[3], k[2] / k[3])

    while len(clusters) > count:
        best = None
        cs = [centre(k) for k in clusters]
        for i in range(len(clusters)):
            ci, wi = cs[i], clusters[i][3]
            for j in range(i + 1, len(clusters)):
                cj, wj = cs[j], clusters[j][3]
                d = ((ci[0] - cj[0]) ** 2 + (ci[1] - cj[1]) ** 2 + (ci[2] - cj[2]) ** 2) * wi * wj / (wi + wj)
                if best is None or d < best[0]:
                    best = (d, i, j)
        _, i, j = best
        a, b = clusters[i], clusters[j]
        clusters[i] = [a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3], a[4] + b[4]]
        del clusters[j]

    palette = [tuple(int(round(v)) for v in centre(k)) for k in clusters]
    order = sorted(range(len(palette)), key=lambda i: (sum(palette[i]), palette[i]))
    index_of = {}
    for new, old in enumerate(order):
        for c in clusters[old][4]:
            index_of[c] = new
    palette = [palette[i] for i in order]
    if len(set(palette)) != len(palette):
        raise SystemExit("two merged colours came out equal")
    return palette, [[index_of[c] for c in row] for row in pels]


# ---- the icon ------------------------------------------------------------

def icon_indices():
    """Black-and-white checkerboard: 8-pel pitch, black cells 7 x 7 pels with
    one-pel white lines between cells, the top-left cell white."""
    rows = []
    for y in range(ICON_SIZE):
        row = []
        for x in range(ICON_SIZE):
            black_cell = (x // 8 + y // 8) % 2 == 1
            line = x % 8 == 7 or y % 8 == 7
            row.append(0 if black_cell and not line else 255)
        rows.append(row)
    return rows  # top row first


# ---- the file format -----------------------------------------------------

def packed_rows(indices, bits):
    """Bottom-up rows of `bits`-per-pel indices, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(indices):
        line = bytearray()
        acc, n = 0, 0
        for v in row:
            acc = (acc << bits) | v
            n += bits
            if n == 8:
                line.append(acc)
                acc, n = 0, 0
        if n:
            line.append(acc << (8 - n))
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def file_header(kind, hotspot, off_bits):
    return struct.pack("<2sIhhI", kind, HEADER_SIZE, hotspot[0], hotspot[1], off_bits)


def info_header(cx, cy, bits):
    return struct.pack("<IHHHH", 12, cx, cy, 1, bits)


def colour_table(palette, entries):
    table = bytearray()
    for i in range(entries):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r))
    return bytes(table)


def sun_file(palette, indices):
    table = colour_table(palette, 256)
    off = HEADER_SIZE + len(table)
    return file_header(b"BM", (0, 0), off) + info_header(SUN_W, SUN_H, 8) + table + packed_rows(indices, 8)


def icon_file(indices):
    mask = packed_rows([[0] * ICON_SIZE for _ in range(2 * ICON_SIZE)], 1)
    mask_table = colour_table([(0, 0, 0), (255, 255, 255)], 2)
    colours = [(0, 0, 0)] * 255 + [(255, 255, 255)]
    colour_tab = colour_table(colours, 256)
    headers = 2 * HEADER_SIZE + len(mask_table) + len(colour_tab)
    hotspot = (ICON_SIZE // 2, ICON_SIZE // 2)
    out = file_header(b"CI", hotspot, headers) + info_header(ICON_SIZE, 2 * ICON_SIZE, 1) + mask_table
    out += file_header(b"CI", hotspot, headers + len(mask)) + info_header(ICON_SIZE, ICON_SIZE, 8) + colour_tab
    return out + mask + packed_rows(indices, 8)


def cpp_array(name, data, source):
    lines = [
        f"// Generated by tools/make_pictures.py from the drawing of {source}; do not edit.",
        '#include "resources/pictures.h"',
        "",
        f"const unsigned char {name}[] = {{",
    ]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
    lines += ["};", f"const size_t {name}Size = sizeof {name};", ""]
    return "\n".join(lines)


# ---- previews ------------------------------------------------------------

def png(path, rgb_rows, scale):
    raw = bytearray()
    for row in rgb_rows:
        line = bytearray([0])
        for c in row:
            line += bytes(c) * scale
        raw += bytes(line) * scale
    w, h = len(rgb_rows[0]) * scale, len(rgb_rows) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---- the README's pictures of the test images -----------------------------

# File, background, pattern, line colour, each by the number --render takes.
TEST_IMAGES = [
    ("pattern-fine-black.png", 0, 1, 0),
    ("pattern-coarse-red.png", 2, 2, 0),
    ("pattern-circles-blue.png", 4, 3, 0),
    ("pattern-ramps.png", 0, 4, 0),
    ("pattern-lines-black.png", 0, 5, 0),
    ("pattern-checkerboard-white.png", 1, 6, 0),
    ("pattern-bars.png", 0, 7, 0),
    ("pattern-levels.png", 0, 8, 0),
    ("pattern-text-black.png", 0, 9, 0),
    ("pattern-geometry-black.png", 0, 10, 0),
    ("pattern-geometry-grey-red.png", 5, 10, 3),
    ("pattern-gamma.png", 0, 11, 0),
    ("pattern-broadcast-bars.png", 0, 12, 0),
    ("pattern-flicker-black.png", 0, 13, 0),
    ("pattern-motion-black.png", 0, 14, 0),
]


def test_image_pictures(kaldovir, docs):
    for name, background, pattern, line_colour in TEST_IMAGES:
        subprocess.run([kaldovir, "--render", os.path.join(docs, name), "--size", "1024x768",
                        "--background", str(background), "--pattern", str(pattern),
                        "--line-colour", str(line_colour)], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "resources"))
    ap.add_argument("--preview")
    ap.add_argument("--icon-png")
    ap.add_argument("--docs", metavar="KALDOVIR")
    args = ap.parse_args()

    palette, sun = quantise(render_sun(), SUN_COLOURS)
    icon = icon_indices()
    sun_bytes, icon_bytes = sun_file(palette, sun), icon_file(icon)

    for name, data in (("sun.bmp", sun_bytes), ("icon.ico", icon_bytes)):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    with open(os.path.join(args.out, "sun_bitmap.cpp"), "w") as f:
        f.write(cpp_array("kSunBitmap", sun_bytes, "sun.bmp"))
    with open(os.path.join(args.out, "icon.cpp"), "w") as f:
        f.write(cpp_array("kIconPointer", icon_bytes, "icon.ico"))

    icon_rgb = [[(0, 0, 0) if i == 0 else (255, 255, 255) for i in row] for row in icon]
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        png(os.path.join(args.preview, "sun.png"), [[palette[i] for i in row] for row in sun], 4)
        png(os.path.join(args.preview, "icon.png"), icon_rgb, 4)
    if args.icon_png:
        png(args.icon_png, icon_rgb, 1)
    if args.docs:
        test_image_pictures(args.docs, os.path.join(here, "..", "docs"))


if __name__ == "__main__":
    main()
