#!/usr/bin/env python3
"""Authors the app icons of the browser build: a pressed scrap block and a coin over the
yard's sky and grass, in the game's palette. Pure python (zlib PNG); writes web/icons/.

    python3 art/make_icons.py [OUT_DIR]
"""

import math
import os
import struct
import sys
import zlib

# The game's palette (art/make_models.py) and the page's navy (its panels).
NAVY = (0.149, 0.192, 0.314)
NAVY_DARK = (0.086, 0.114, 0.200)
SKY = (0.32, 0.55, 0.85)
SKY_PALE = (0.62, 0.76, 0.90)
LEAF = (0.30, 0.55, 0.25)
LEAF_DARK = (0.22, 0.42, 0.20)
STEEL = (0.62, 0.65, 0.68)
STEEL_DARK = (0.36, 0.38, 0.42)
RUST = (0.55, 0.30, 0.18)
BLUE = (0.20, 0.42, 0.75)
SLATE = (0.50, 0.52, 0.58)
RIM = (0.78, 0.79, 0.80)
YELLOW = (0.96, 0.78, 0.18)
GOLD_DARK = (0.72, 0.50, 0.10)
GOLD_LIGHT = (1.0, 0.90, 0.45)

SUPERSAMPLE = 4  # samples a pixel side: edges are smoothed by averaging
CIRCLE_STEPS = 96


class Canvas:
    """A square RGBA canvas (premultiplied while drawing) filled by scanline polygons."""

    def __init__(self, size):
        self.size = size
        self.rows = [bytearray(size * 4) for _ in range(size)]

    def polygon(self, points, rgb):
        """Fills a polygon given in units of the canvas side (0..1, y down), opaque."""
        n = self.size
        pts = [(x * n, y * n) for x, y in points]
        colour = bytes(int(round(c * 255)) for c in rgb) + b"\xff"
        ys = [p[1] for p in pts]
        top, bottom = max(0, int(math.floor(min(ys)))), min(n - 1, int(math.ceil(max(ys))))
        edges = list(zip(pts, pts[1:] + pts[:1]))
        for row in range(top, bottom + 1):
            y = row + 0.5  # sample at the pixel's centre
            xs = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            line = self.rows[row]
            for a, b in zip(xs[::2], xs[1::2]):
                start = max(0, int(math.ceil(a - 0.5)))
                end = min(n, int(math.ceil(b - 0.5)))
                if end > start:
                    line[start * 4 : end * 4] = colour * (end - start)

    def downsampled(self, factor):
        """The picture at 1/factor the size: each pixel the average of its samples."""
        n = self.size // factor
        out = []
        for oy in range(n):
            sums = [0] * (n * 4)
            for sy in range(factor):
                src = self.rows[oy * factor + sy]
                for ox in range(n):
                    base = ox * factor * 4
                    r = g = b = a = 0
                    for sx in range(factor):
                        p = base + sx * 4
                        al = src[p + 3]
                        r += src[p] * al
                        g += src[p + 1] * al
                        b += src[p + 2] * al
                        a += al
                    q = ox * 4
                    sums[q] += r
                    sums[q + 1] += g
                    sums[q + 2] += b
                    sums[q + 3] += a
            line = bytearray(n * 4)
            samples = factor * factor
            for ox in range(n):
                q = ox * 4
                a = sums[q + 3]
                if a:  # colours weighted by coverage: no dark fringe at transparent edges
                    line[q] = min(255, round(sums[q] / a))
                    line[q + 1] = min(255, round(sums[q + 1] / a))
                    line[q + 2] = min(255, round(sums[q + 2] / a))
                    line[q + 3] = min(255, round(a / samples))
            out.append(line)
        return out


def write_png(path, rows):
    """Writes 8-bit RGBA rows as a PNG file."""
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def shade(rgb, k):
    return tuple(min(1.0, c * k) for c in rgb)


def circle(cx, cy, r, steps=CIRCLE_STEPS):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def rounded_square(x0, y0, x1, y1, r, steps=12):
    pts = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def lerp(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def scaled(points, k, about=(0.5, 0.5)):
    return [(about[0] + (x - about[0]) * k, about[1] + (y - about[1]) * k) for x, y in points]


def scene(art_scale):
    """The picture as (polygon, colour) in drawing order; art_scale shrinks it about the
    centre (a maskable icon keeps it inside the safe circle)."""
    shapes = []

    def add(points, rgb):
        shapes.append((scaled(points, art_scale), rgb))

    # The yard: sky over grass in a disc.
    add(circle(0.5, 0.5, 0.43), NAVY_DARK)
    add(circle(0.5, 0.5, 0.41), SKY)
    sky_low = [p for p in circle(0.5, 0.5, 0.41) if p[1] >= 0.42]
    add(sky_low, SKY_PALE)  # the pale band above the horizon
    grass = [p for p in circle(0.5, 0.5, 0.41) if p[1] >= 0.60]
    add(grass, LEAF)
    grass_low = [p for p in circle(0.5, 0.5, 0.41) if p[1] >= 0.76]
    add(grass_low, LEAF_DARK)

    # The pressed block, seen from above one corner: bands of crushed colours, a steel strap.
    cx, cy, s = 0.43, 0.42, 0.215
    h = s * 0.95
    top_p, right_p, front_p, left_p = (cx, cy - s * 0.5), (cx + s * 0.866, cy), (cx, cy + s * 0.5), (cx - s * 0.866, cy)
    down = lambda p, t: (p[0], p[1] + h * t)
    outline = [top_p, right_p, down(right_p, 1), down(front_p, 1), down(left_p, 1), left_p]
    pad = 1.08
    add(scaled(outline, pad, about=(cx, cy + h * 0.25)), NAVY_DARK)
    bands = [STEEL, RUST, SLATE, BLUE, STEEL_DARK]
    for k, rgb in enumerate(bands):
        t0, t1 = k / len(bands), (k + 1) / len(bands)
        add([down(left_p, t0), down(front_p, t0), down(front_p, t1), down(left_p, t1)], shade(rgb, 0.92))
        add([down(front_p, t0), down(right_p, t0), down(right_p, t1), down(front_p, t1)], shade(rgb, 0.68))
    add([top_p, right_p, front_p, left_p], shade(STEEL, 1.12))
    # The strap runs over the top and down both faces at the middle of the left-right edges.
    a0, a1 = 0.44, 0.56
    add([lerp(left_p, front_p, a0), lerp(left_p, front_p, a1), down(lerp(left_p, front_p, a1), 1), down(lerp(left_p, front_p, a0), 1)], shade(RIM, 0.95))
    add([lerp(top_p, right_p, a0), lerp(top_p, right_p, a1), lerp(left_p, front_p, a1), lerp(left_p, front_p, a0)], shade(RIM, 1.1))
    add([lerp(front_p, right_p, 1 - a1), lerp(front_p, right_p, 1 - a0), down(lerp(front_p, right_p, 1 - a0), 1), down(lerp(front_p, right_p, 1 - a1), 1)], shade(RIM, 0.72))

    # The coin in front of it.
    kx, ky, r = 0.655, 0.665, 0.155
    add(circle(kx, ky, r * 1.10), NAVY_DARK)
    add(circle(kx, ky, r), GOLD_DARK)
    add(circle(kx - r * 0.04, ky - r * 0.04, r * 0.90), YELLOW)
    add(circle(kx, ky, r * 0.66), GOLD_DARK)
    add(circle(kx, ky, r * 0.58), YELLOW)
    add(circle(kx - r * 0.30, ky - r * 0.30, r * 0.16), GOLD_LIGHT)
    return shapes


def icon(size, maskable):
    canvas = Canvas(size * SUPERSAMPLE)
    if maskable:  # full bleed: the launcher cuts its own shape
        canvas.polygon([(0, 0), (1, 0), (1, 1), (0, 1)], NAVY)
    else:
        canvas.polygon(rounded_square(0.02, 0.02, 0.98, 0.98, 0.2), NAVY)
    for points, rgb in scene(0.78 if maskable else 1.0):
        canvas.polygon(points, rgb)
    return canvas.downsampled(SUPERSAMPLE)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")
    os.makedirs(out, exist_ok=True)
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True)]:
        path = os.path.join(out, name)
        write_png(path, icon(size, maskable))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
