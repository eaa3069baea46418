#!/usr/bin/env python3
"""Draws the program's icon, a transmitter with its screen and two sticks, in
the colours of the shipped theme (tools/images.py), as RGBA PNG files at the
sizes the desktop asks for:

    python3 tools/icon.py [output-folder]     # default: packaging/icons

writes corvantis-48.png, corvantis-128.png and corvantis-256.png. Every shape
is described once on a 256-unit square and drawn at each size from its
distance function, so edges are smooth (anti-aliased by their distance) and
small sizes are drawn, not shrunk. Output is deterministic.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 128, 256)
UNITS = 256.0

COLOUR = {
    "body":   0x243C5C,   # the case (the theme's field colour)
    "rim":    0x3A5A80,   # its edge and the gimbal rings (separator lines)
    "well":   0x101C2C,   # screen and gimbal wells (page background)
    "glass":  0x5AA0E6,   # screen frame and a channel bar (splash)
    "bar":    0x58C858,   # channel bars (transmit power bars)
    "metal":  0xD8E4F0,   # sticks, switches and the antenna (pictograms)
}


# ---------------------------------------------------------------- distance functions
# Each returns the signed distance (in units) from point (x, y) to the shape's edge,
# negative inside.
def rounded_box(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d, (x0, y0, x1, y1)


def disc(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r, t):
    return (lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - t / 2.0), \
        (cx - r - t, cy - r - t, cx + r + t, cy + r + t)


def capsule(ax, ay, bx, by, t):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy

    def d(x, y):
        s = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
        return math.hypot(x - (ax + s * dx), y - (ay + s * dy)) - t / 2.0
    h = t / 2.0
    return d, (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h)


def outline(shape, t):
    d, (x0, y0, x1, y1) = shape
    h = t / 2.0
    return (lambda x, y: abs(d(x, y)) - h), (x0 - h, y0 - h, x1 + h, y1 + h)


# ---------------------------------------------------------------- the picture
def gimbal(cx, cy, tip):
    """A stick well: the well, its ring, the stick and its knob at tip."""
    return [
        ("well", disc(cx, cy, 33)),
        ("rim", ring(cx, cy, 33, 6)),
        ("metal", capsule(cx, cy, tip[0], tip[1], 10)),
        ("metal", disc(tip[0], tip[1], 14)),
    ]


def picture():
    """The shapes, back to front, as (colour, (distance, bounds))."""
    body = rounded_box(26, 62, 230, 238, 38)
    shapes = [
        ("metal", capsule(194, 70, 220, 16, 10)),          # antenna
        ("metal", disc(220, 16, 10)),
        ("metal", capsule(58, 68, 50, 40, 10)),            # two switches on the top
        ("metal", capsule(198, 68, 206, 40, 10)),
        ("body", body),
        ("rim", outline(body, 6)),
        ("well", rounded_box(74, 80, 182, 144, 10)),       # the screen
        ("glass", outline(rounded_box(74, 80, 182, 144, 10), 5)),
        ("bar", rounded_box(88, 94, 160, 104, 3)),         # channel bars
        ("glass", rounded_box(88, 108, 136, 118, 3)),
        ("bar", rounded_box(88, 122, 168, 132, 3)),
    ]
    shapes += gimbal(78, 190, (66, 172))                   # left stick, pushed up and left
    shapes += gimbal(178, 190, (192, 200))                 # right stick, pulled down and right
    return shapes


def render(size):
    """size x size RGBA pixels, rows of bytes."""
    unit = UNITS / size                 # units per pixel
    rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]   # premultiplied
    for colour, (dist, (x0, y0, x1, y1)) in picture():
        r = ((COLOUR[colour] >> 16) & 0xFF) / 255.0
        g = ((COLOUR[colour] >> 8) & 0xFF) / 255.0
        b = (COLOUR[colour] & 0xFF) / 255.0
        i0 = max(0, int(x0 / unit) - 1)
        i1 = min(size, int(x1 / unit) + 2)
        j0 = max(0, int(y0 / unit) - 1)
        j1 = min(size, int(y1 / unit) + 2)
        for j in range(j0, j1):
            y = (j + 0.5) * unit
            for i in range(i0, i1):
                a = 0.5 - dist((i + 0.5) * unit, y) / unit
                if a <= 0.0:
                    continue
                a = min(a, 1.0)
                p = rgba[j * size + i]
                keep = 1.0 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            pr, pg, pb, pa = rgba[j * size + i]
            if pa <= 0.0:
                row += b"\0\0\0\0"
                continue
            row += bytes(min(255, int(c / pa * 255.0 + 0.5)) for c in (pr, pg, pb))
            row.append(min(255, int(pa * 255.0 + 0.5)))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)     # filter 0 on every row
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, "corvantis-%d.png" % size)
        with open(path, "wb") as f:
            f.write(png(size, render(size)))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
