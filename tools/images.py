#!/usr/bin/env python3
"""Draws every picture of the shipped file system as a two-colour PBM file
(P4 with the colour line "#RRGGBB RRGGBB": first the colour of 1-bits, then
the colour of 0-bits).

The look is set by STYLE below; the pictures are described in PICTURES as
short lists of shapes. Change the style once and rerun:

    python3 tools/images.py [output-root]     # default: filesystem/at9

Output is deterministic: the same description always gives the same bytes.
"""
import math
import os
import sys

# ---------------------------------------------------------------- style
STYLE = {
    "screen":      0x101C2C,   # background of the pages
    "band":        0x1E3450,   # header band of the background
    "line":        0x3A5A80,   # separator lines of the background
    "button":      0x2F6DB5,   # face of buttons and arrows
    "field":       0x243C5C,   # face of value selectors
    "field_press": 0x2F6DB5,   # face of value selectors that can be pressed
    "icon":        0xD8E4F0,   # pictograms (toggles, battery, power)
    "power":       0x58C858,   # transmit power bars
    "model":       0xD8E4F0,   # model icons
    "model_bg":    0x182840,
    "splash":      0x5AA0E6,
    "radius":      4,          # corner radius of buttons
}


# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def set(self, x, y, v=1):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v

    def rect(self, x, y, w, h, v=1):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, v)

    def frame(self, x, y, w, h, t=1, v=1):
        self.rect(x, y, w, t, v)
        self.rect(x, y + h - t, w, t, v)
        self.rect(x, y, t, h, v)
        self.rect(x + w - t, y, t, h, v)

    def round_rect(self, x, y, w, h, r, v=1):
        for j in range(h):
            for i in range(w):
                cx = r if i < r else (w - 1 - r if i > w - 1 - r else i)
                cy = r if j < r else (h - 1 - r if j > h - 1 - r else j)
                if (i - cx) ** 2 + (j - cy) ** 2 <= r * r + r * 0.6:
                    self.set(x + i, y + j, v)

    def round_frame(self, x, y, w, h, r, t, v=1):
        inner = Canvas(w, h)
        inner.round_rect(t, t, w - 2 * t, h - 2 * t, max(0, r - t))
        outer = Canvas(w, h)
        outer.round_rect(0, 0, w, h, r)
        for j in range(h):
            for i in range(w):
                if outer.px[j][i] and not inner.px[j][i]:
                    self.set(x + i, y + j, v)

    def disc(self, cx, cy, r, v=1):
        for j in range(int(cy - r) - 1, int(cy + r) + 2):
            for i in range(int(cx - r) - 1, int(cx + r) + 2):
                if (i - cx) ** 2 + (j - cy) ** 2 <= r * r:
                    self.set(i, j, v)

    def ring(self, cx, cy, r, t, v=1):
        for j in range(int(cy - r) - 1, int(cy + r) + 2):
            for i in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(i - cx, j - cy)
                if r - t < d <= r:
                    self.set(i, j, v)

    def ellipse(self, cx, cy, rx, ry, v=1):
        for j in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for i in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((i - cx) / rx) ** 2 + ((j - cy) / ry) ** 2 <= 1.0:
                    self.set(i, j, v)

    def line(self, x0, y0, x1, y1, t=1.0, v=1):
        half = t / 2.0
        dx, dy = x1 - x0, y1 - y0
        l2 = dx * dx + dy * dy
        for j in range(int(min(y0, y1) - half) - 1, int(max(y0, y1) + half) + 2):
            for i in range(int(min(x0, x1) - half) - 1, int(max(x0, x1) + half) + 2):
                s = 0.0 if l2 == 0 else max(0.0, min(1.0, ((i - x0) * dx + (j - y0) * dy) / l2))
                if math.hypot(i - (x0 + s * dx), j - (y0 + s * dy)) <= half:
                    self.set(i, j, v)

    def polyline(self, pts, t=1.0, v=1):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], t, v)

    def polygon(self, pts, v=1):
        ys = [p[1] for p in pts]
        for j in range(int(min(ys)), int(max(ys)) + 1):
            yc = j + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for i in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(i, j, v)

    def text(self, s, x, y, scale, t, v=1):
        """Stroke letters of STROKE_FONT on a 4 x 6 grid, `scale` pixels a unit."""
        for ch in s:
            for stroke in STROKE_FONT.get(ch, []):
                self.polyline([(x + px * scale, y + py * scale) for px, py in stroke], t, v)
            x += 6 * scale

    def blit(self, other, x, y):
        for j in range(other.h):
            for i in range(other.w):
                if other.px[j][i]:
                    self.set(x + i, y + j, 1)

    def pbm(self, one, zero):
        out = bytearray(b"P4\n#%06X %06X\n%d %d\n" % (one, zero, self.w, self.h))
        for row in self.px:
            bits = row + [0] * (-len(row) % 8)
            for i in range(0, len(bits), 8):
                b = 0
                for k in range(8):
                    b = (b << 1) | bits[i + k]
                out.append(b)
        return bytes(out)


# Letters and digits as strokes on a 4 wide, 6 high grid.
STROKE_FONT = {
    "0": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(4, 0), (0, 6)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 0), (4, 0), (4, 3), (0, 3), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (4, 6), (0, 6)], [(1, 3), (4, 3)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "5": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "6": [[(4, 0), (0, 0), (0, 6), (4, 6), (4, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1, 6)]],
    "8": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 3), (4, 3)]],
    "9": [[(4, 3), (0, 3), (0, 0), (4, 0), (4, 6), (0, 6)]],
    "A": [[(0, 6), (0, 1), (1, 0), (3, 0), (4, 1), (4, 6)], [(0, 3), (4, 3)]],
    "C": [[(4, 0), (0, 0), (0, 6), (4, 6)]],
    "D": [[(0, 0), (3, 0), (4, 1), (4, 5), (3, 6), (0, 6), (0, 0)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(2, 0), (2, 6)], [(1, 0), (3, 0)], [(1, 6), (3, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "P": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)]],
    "R": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3), (4, 6)]],
    "S": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "?": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (2, 3), (2, 4)], [(2, 5.6), (2, 6)]],
}


# ---------------------------------------------------------------- pieces
def button_strip(w, h, face):
    """Frame 0 the plain face, frame 1 pressed: the face with an inner ring."""
    c = Canvas(w, 2 * h)
    r = min(STYLE["radius"], h // 3)
    c.round_rect(0, 0, w, h, r)
    c.round_rect(0, h, w, h, r)
    c.round_frame(2, h + 2, w - 4, h - 4, max(0, r - 2), 1, v=0)
    return c, face, STYLE["screen"]


def spin_strip(w, face):
    c = Canvas(w, 32)
    for f in range(2):
        c.rect(0, 16 * f + 1, w, 14)
        c.rect(0, 16 * f + 15, w, 1, v=0)
        if f:
            c.frame(1, 16 + 2, w - 2, 12, v=0)
    return c, face, STYLE["screen"]


def arrows():
    """Up, down, right, left; normal in the top row, pressed below."""
    c = Canvas(64, 32)
    shapes = [
        [(8, 3), (13, 11), (3, 11)],
        [(3, 5), (13, 5), (8, 13)],
        [(5, 3), (13, 8), (5, 13)],
        [(11, 3), (11, 13), (3, 8)],
    ]
    for k, tri in enumerate(shapes):
        x = 16 * k
        c.round_rect(x, 0, 16, 16, 3)
        c.polygon([(x + px, py) for px, py in tri], v=0)
        c.round_frame(x, 16, 16, 16, 3, 1)
        c.polygon([(x + px, 16 + py) for px, py in tri])
    return c, STYLE["button"], STYLE["screen"]


def background():
    c = Canvas(320, 240)
    c.rect(0, 0, 320, 32)                   # header band
    c.rect(0, 32, 320, 1, v=0)
    for y in range(36, 240, 4):             # a faint dot grid below it
        for x in range(2 + (y // 4) % 2 * 2, 320, 8):
            c.set(x, y)
    return c, STYLE["band"], STYLE["screen"]


def battery():
    c = Canvas(48, 22)
    c.round_frame(2, 3, 40, 16, 2, 2)
    c.rect(42, 8, 4, 6)
    for k in range(4):
        c.rect(6 + 9 * k, 7, 7, 8)
    return c, STYLE["icon"], STYLE["band"]


def txpower():
    """One 48 x 24 picture per power level 0..7: an antenna and 1..8 bars."""
    c = Canvas(384, 24)
    for level in range(8):
        x0 = 48 * level
        c.polyline([(x0 + 4, 3), (x0 + 8, 9), (x0 + 12, 3)], 1.6)
        c.line(x0 + 8, 9, x0 + 8, 21, 1.6)
        for b in range(8):
            bh = 3 + 2 * b
            x = x0 + 15 + 4 * b
            if b <= level:
                c.rect(x, 22 - bh, 3, bh)
            else:
                c.rect(x, 21, 3, 1)
    return c, STYLE["power"], STYLE["band"]


def model_frame():
    c = Canvas(96, 96)
    c.round_frame(0, 0, 96, 96, 8, 2)
    return c


def heli():
    c = model_frame()
    c.line(14, 22, 82, 22, 3)               # main rotor
    c.rect(46, 22, 4, 12)                   # mast
    c.ellipse(44, 46, 20, 13)               # cabin
    c.polygon([(58, 40), (86, 44), (86, 48), (58, 54)])   # tail boom
    c.line(86, 36, 86, 56, 2.5)             # tail rotor
    c.ellipse(36, 44, 7, 6, v=0)            # window
    c.line(34, 58, 32, 68, 2)
    c.line(54, 58, 56, 68, 2)
    c.polyline([(18, 66), (24, 70), (68, 70), (72, 66)], 2.5)   # skids
    return c, STYLE["model"], STYLE["model_bg"]


def plane():
    c = model_frame()
    c.ellipse(48, 48, 6, 34)                # fuselage, nose up
    c.polygon([(44, 36), (52, 36), (86, 48), (86, 54), (52, 50), (44, 50), (10, 54), (10, 48)])  # wing
    c.polygon([(46, 70), (50, 70), (64, 78), (64, 82), (50, 80), (46, 80), (32, 82), (32, 78)])  # tail
    c.line(40, 13, 56, 13, 2)               # propeller
    return c, STYLE["model"], STYLE["model_bg"]


def multi():
    c = model_frame()
    for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        c.line(48, 48, 48 + 26 * dx, 48 + 26 * dy, 5)
        c.ring(48 + 26 * dx, 48 + 26 * dy, 14, 2.5)
        c.disc(48 + 26 * dx, 48 + 26 * dy, 3)
    c.round_rect(38, 38, 21, 21, 5)
    c.polygon([(48, 40), (53, 47), (43, 47)], v=0)   # heading mark
    return c, STYLE["model"], STYLE["model_bg"]


def glider():
    c = model_frame()
    c.polygon([(46, 12), (50, 12), (51, 20), (50, 82), (46, 82), (45, 20)])   # slim fuselage
    c.polygon([(8, 38), (46, 32), (50, 32), (88, 38), (88, 42), (50, 40), (46, 40), (8, 42)])  # long thin wing
    c.polygon([(34, 76), (62, 76), (62, 80), (34, 80)])   # tailplane
    c.line(48, 70, 48, 86, 2)                           # fin seen from above
    return c, STYLE["model"], STYLE["model_bg"]


def quad():
    c = model_frame()
    c.round_rect(40, 30, 16, 38, 4)                     # body, nose up
    for y in (28, 68):
        c.line(20, y, 76, y, 5)                         # the two arms of the H frame
    for x, y in ((20, 28), (76, 28), (20, 68), (76, 68)):
        c.ring(x, y, 13, 2.5)                           # props
        c.disc(x, y, 3.5)                               # motors
    c.ring(48, 34, 4, 2, v=0)                           # camera lens
    return c, STYLE["model"], STYLE["model_bg"]


def delta():
    c = model_frame()
    c.polygon([(48, 12), (88, 74), (80, 80), (48, 70), (16, 80), (8, 74)])   # the wing
    c.line(30, 70, 44, 66, 1.5, v=0)                    # elevon hinge lines
    c.line(66, 70, 52, 66, 1.5, v=0)
    c.line(48, 28, 48, 64, 2, v=0)                      # fin
    c.line(40, 84, 56, 84, 2)                           # pusher prop
    return c, STYLE["model"], STYLE["model_bg"]


def car():
    c = model_frame()
    c.polygon([(10, 60), (14, 48), (30, 46), (40, 34), (66, 34), (76, 46), (88, 50), (88, 62), (10, 62)])  # body
    c.polygon([(43, 38), (53, 38), (53, 46), (36, 46)], v=0)       # windows
    c.polygon([(57, 38), (64, 38), (71, 46), (57, 46)], v=0)
    for x in (28, 70):
        c.disc(x, 64, 10, v=0)                          # wheel arches
        c.ring(x, 64, 9, 3)                             # tyres
        c.disc(x, 64, 3)                                # hubs
    return c, STYLE["model"], STYLE["model_bg"]


def boat():
    c = model_frame()
    c.polygon([(8, 50), (88, 50), (76, 66), (20, 66)])  # hull
    c.polygon([(34, 38), (62, 38), (68, 50), (30, 50)]) # cabin
    c.rect(40, 42, 6, 4, v=0)                           # windows
    c.rect(50, 42, 6, 4, v=0)
    c.line(48, 22, 48, 38, 2)                           # mast
    for x in (12, 36, 60):
        c.polyline([(x, 76), (x + 6, 72), (x + 12, 76), (x + 18, 72), (x + 24, 76)], 2)   # waves
    return c, STYLE["model"], STYLE["model_bg"]


def noicon():
    c = model_frame()
    c.text("?", 36, 22, 6, 5)
    return c, STYLE["model"], STYLE["model_bg"]


def splash():
    c = Canvas(256, 96)
    c.round_frame(0, 0, 256, 96, 10, 3)
    c.text("CORVANTIS", 17, 26, 4.2, 3.2)
    c.line(20, 70, 236, 70, 2)
    c.text("AT9", 110, 76, 1.8, 1.6)
    return c, STYLE["splash"], STYLE["screen"]


# Toggle icons, 32 x 31 each, drawn centred on (16, 15). Icon 0 of strip 0
# stands for "no icon": a Toggle element showing it is hidden.
TOGGLE_LETTERS = {
    "B": [[(0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(3, 3), (4, 4), (4, 5), (3, 6), (0, 6), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (4, 0), (0, 0), (0, 6), (4, 6), (4, 3), (2, 3)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 4)], [(1.5, 2.5), (4, 6)]],
    "U": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
}


def ic_none(c):
    """An empty slot: a dotted square."""
    for k in range(6, 26, 3):
        for a, b in ((k, 5), (k, 25), (6, k), (25, k)):
            c.rect(a, b, 2, 2)


def ic_text(s):
    def draw(c):
        n = len(s)
        scale = {1: 3.0, 2: 2.3, 3: 1.65}.get(n, 1.25)
        t = 0.75 * scale + 0.2
        w = (6 * n - 2) * scale
        font = dict(STROKE_FONT)
        font.update(TOGGLE_LETTERS)
        x, y = 16 - w / 2, 15 - 3 * scale
        for ch in s:
            for stroke in font.get(ch, []):
                c.polyline([(x + px * scale, y + py * scale) for px, py in stroke], t)
            x += 6 * scale
    return draw


def ic_lever(pos, positions):
    """A switch as a slot with its knob at the top, middle or bottom."""
    def draw(c):
        c.round_frame(10, 1, 12, 29, 5, 2)
        y = {0: 4, 1: 12, 2: 20}[pos if positions == 3 else 2 * pos]
        c.round_rect(13, y, 6, 7, 2)
    return draw


def ic_circle(c):
    c.ring(16, 15, 10, 2.5)


def ic_dot(c):
    c.disc(16, 15, 10)


def ic_arrow(direction):
    def draw(c):
        if direction == "up":
            c.polygon([(16, 3), (28, 16), (4, 16)])
            c.rect(12, 16, 8, 12)
        elif direction == "down":
            c.polygon([(4, 15), (28, 15), (16, 28)])
            c.rect(12, 3, 8, 12)
        else:
            c.rect(4, 12, 24, 7)
    return draw


def ic_lock(closed):
    def draw(c):
        c.round_rect(7, 14, 18, 14, 2)
        if closed:
            c.polyline([(11, 14), (11, 8), (13, 5), (19, 5), (21, 8), (21, 14)], 3)
        else:
            c.polyline([(11, 14), (11, 8), (13, 5), (19, 5), (21, 8), (21, 10)], 3)
        c.rect(15, 18, 2, 6, v=0)
    return draw


def ic_bulb(on):
    def draw(c):
        if on:
            c.disc(16, 12, 8)
            for a in range(0, 360, 45):
                if 100 < a < 260:
                    continue
                r = math.radians(a)
                c.line(16 + 10 * math.cos(r), 12 - 10 * math.sin(r), 16 + 14 * math.cos(r), 12 - 14 * math.sin(r), 1.8)
        else:
            c.ring(16, 12, 8, 2)
        c.rect(12, 21, 8, 3)
        c.rect(13, 25, 6, 2)
    return draw


def ic_gear(down):
    """Landing gear: a leg and wheel folded up under the wing line, or down."""
    def draw(c):
        c.rect(3, 3, 26, 3)
        if down:
            c.line(16, 6, 16, 16, 3)
            c.ring(16, 21, 7, 3)
            c.disc(16, 21, 1.5)
        else:
            c.line(8, 6, 16, 10, 3)
            c.ring(21, 11, 5, 2.5)
            c.polyline([(9, 26), (16, 19), (23, 26)], 3)
    return draw


def ic_flap(angle):
    """A wing section with its flap down by angle degrees."""
    def draw(c):
        c.polygon([(2, 14), (6, 10), (12, 9), (20, 11), (20, 18), (6, 18)])
        r = math.radians(angle)
        c.line(21, 14.5, 21 + 9 * math.cos(r), 14.5 + 9 * math.sin(r), 3.5)
    return draw


def ic_motor(on):
    def draw(c):
        c.ring(16, 15, 11, 2.5)
        c.disc(16, 15, 3)
        for a in (90, 210, 330):
            r = math.radians(a)
            c.line(16, 15, 16 + 9 * math.cos(r), 15 - 9 * math.sin(r), 3)
        if not on:
            c.line(5, 4, 27, 26, 3)
    return draw


def ic_timer(running):
    def draw(c):
        c.ring(16, 17, 11, 2.5)
        c.rect(13, 2, 6, 3)
        c.line(16, 17, 16, 10, 2.5)
        if running:
            c.line(16, 17, 22, 20, 2.5)
    return draw


def ic_camera(recording):
    def draw(c):
        c.round_rect(3, 9, 19, 14, 2)
        c.polygon([(22, 16), (29, 10), (29, 22)])
        if recording:
            c.disc(12, 16, 3, v=0)
    return draw


def ic_bars(level):
    def draw(c):
        for b in range(3):
            h = 6 + 7 * b
            if b < level:
                c.rect(6 + 8 * b, 27 - h, 5, h)
            else:
                c.frame(6 + 8 * b, 27 - h, 5, h)
    return draw


def ic_speaker(on):
    def draw(c):
        body = [(4, 11), (10, 11), (17, 5), (17, 26), (10, 20), (4, 20)]
        if on:
            c.ring(16, 15.5, 8, 2)
            c.rect(8, 4, 8, 24, v=0)
            c.polygon(body)
            c.ring(16, 15.5, 13, 2)
            c.rect(4, 0, 13, 31, v=0)
        else:
            c.line(21, 10, 29, 21, 2.5)
            c.line(29, 10, 21, 21, 2.5)
        c.polygon(body)
    return draw


def ic_home(c):
    """Return to home: a house."""
    c.polygon([(16, 3), (29, 15), (3, 15)])
    c.rect(7, 15, 18, 12)
    c.rect(14, 19, 5, 8, v=0)


def ic_turtle(c):
    """Slow: a shell on four legs."""
    c.ellipse(15, 16, 10, 7)
    c.disc(27, 15, 3)
    for x in (8, 21):
        c.rect(x - 1, 21, 4, 5)


def toggles(icons):
    c = Canvas(32 * len(icons), 31)
    for k, draw in enumerate(icons):
        tile = Canvas(32, 31)
        draw(tile)
        c.blit(tile, 32 * k, 0)
    return c, STYLE["icon"], STYLE["screen"]


# At most 12 icons a strip: pictures are at most 384 pixels wide.
TOGGLE_SETS = [
    # 0: switch states and numbers (icon 0: no icon)
    [ic_none, ic_lever(0, 3), ic_lever(1, 3), ic_lever(2, 3), ic_text("ON"), ic_text("OFF"),
     ic_arrow("up"), ic_arrow("mid"), ic_arrow("down"), ic_text("1"), ic_text("2"), ic_text("3")],
    # 1: airframe: gear, flaps, motor, throttle hold and idle up
    [ic_gear(False), ic_gear(True), ic_flap(0), ic_flap(25), ic_flap(50), ic_motor(True), ic_motor(False),
     ic_text("HOLD"), ic_lock(True), ic_text("NOR"), ic_text("ID1"), ic_text("ID2")],
    # 2: helpers: lights, timer, camera, sound, home, slow, on and off
    [ic_bulb(False), ic_bulb(True), ic_timer(False), ic_timer(True), ic_camera(False), ic_camera(True),
     ic_speaker(False), ic_speaker(True), ic_home, ic_turtle, ic_dot, ic_circle],
    # 3: flight modes and rates
    [ic_text("M1"), ic_text("M2"), ic_text("M3"), ic_text("ACRO"), ic_text("ANG"), ic_text("HOR"),
     ic_text("GPS"), ic_text("LOW"), ic_text("MID"), ic_text("HI"), ic_text("DR"), ic_bars(3)],
]
assert all(len(icons) <= 12 for icons in TOGGLE_SETS)


# Header icons, 32 x 32 each, side by side in one strip: the normal look in
# the top row, the pressed look (inverted) below it. The order is the
# firmware's icon table (src/pages/320x240x16/icons.cpp).
def hd_exit(c):
    c.polyline([(23, 9), (23, 21), (10, 21)], 3)
    c.polygon([(4, 21), (12, 14), (12, 28)])


def hd_prev(c):
    c.polyline([(20, 6), (10, 16), (20, 26)], 4)


def hd_next(c):
    c.polyline([(12, 6), (22, 16), (12, 26)], 4)


def hd_model(c):
    c.ellipse(16, 16, 2.5, 12)                                   # fuselage
    c.polygon([(14, 12), (18, 12), (29, 16), (29, 18), (18, 17), (14, 17), (3, 18), (3, 16)])   # wing
    c.polygon([(15, 24), (17, 24), (22, 26), (22, 28), (17, 27), (15, 27), (10, 28), (10, 26)])  # tail


def hd_layout_add(c):
    c.frame(4, 6, 17, 13, 2)
    c.rect(7, 9, 5, 3)
    c.rect(14, 9, 4, 7)
    c.rect(22, 20, 3, 9)
    c.rect(19, 23, 9, 3)


def hd_layout_cfg(c):
    c.disc(16, 16, 9)
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.line(16 + 8 * math.cos(r), 16 - 8 * math.sin(r), 16 + 12.5 * math.cos(r), 16 - 12.5 * math.sin(r), 4.5)
    c.disc(16, 16, 3.5, v=0)


def hd_chantest(c):
    c.rect(4, 27, 24, 2)
    for k, h in enumerate((10, 18, 7, 14)):
        c.rect(5 + 6 * k, 26 - h, 4, h)


def hd_order(c):
    c.polygon([(9, 4), (15, 11), (11, 11), (11, 27), (7, 27), (7, 11), (3, 11)])
    c.polygon([(23, 28), (29, 21), (25, 21), (25, 5), (21, 5), (21, 21), (17, 21)])


HEADER_ICONS = [hd_exit, hd_prev, hd_next, hd_model, hd_layout_add, hd_layout_cfg, hd_chantest, hd_order]


def header_icons():
    c = Canvas(32 * len(HEADER_ICONS), 64)
    for k, draw in enumerate(HEADER_ICONS):
        tile = Canvas(32, 32)
        draw(tile)
        c.blit(tile, 32 * k, 0)
        c.round_rect(32 * k + 1, 33, 30, 30, 5)
        for j in range(32):
            for i in range(32):
                if tile.px[j][i]:
                    c.set(32 * k + i, 32 + j, 0)
    return c, STYLE["icon"], STYLE["band"]


PICTURES = {
    "media/icons.pbm": header_icons,
    "media/btn_menu.pbm": lambda: button_strip(280, 24, STYLE["button"]),
    "media/btn96_24.pbm": lambda: button_strip(96, 24, STYLE["button"]),
    "media/btn48_24.pbm": lambda: button_strip(48, 24, STYLE["button"]),
    "media/btn96_16.pbm": lambda: button_strip(96, 16, STYLE["button"]),
    "media/btn64_16.pbm": lambda: button_strip(64, 16, STYLE["button"]),
    "media/btn48_16.pbm": lambda: button_strip(48, 16, STYLE["button"]),
    "media/btn32_16.pbm": lambda: button_strip(32, 16, STYLE["button"]),
    "media/spin192.pbm": lambda: spin_strip(192, STYLE["field"]),
    "media/spin96.pbm": lambda: spin_strip(96, STYLE["field"]),
    "media/spin64.pbm": lambda: spin_strip(64, STYLE["field"]),
    "media/spin32.pbm": lambda: spin_strip(32, STYLE["field"]),
    "media/spinp96.pbm": lambda: spin_strip(96, STYLE["field_press"]),
    "media/spinp64.pbm": lambda: spin_strip(64, STYLE["field_press"]),
    "media/spinp32.pbm": lambda: spin_strip(32, STYLE["field_press"]),
    "media/arrows16.pbm": arrows,
    "media/backgrnd.pbm": background,
    "media/bat.pbm": battery,
    "media/txpower.pbm": txpower,
    "media/noicon.pbm": noicon,
    "media/splash.pbm": splash,
    "modelico/heli.pbm": heli,
    "modelico/plane.pbm": plane,
    "modelico/multi.pbm": multi,
    "modelico/glider.pbm": glider,
    "modelico/quad.pbm": quad,
    "modelico/delta.pbm": delta,
    "modelico/car.pbm": car,
    "modelico/boat.pbm": boat,
}
for _i, _set in enumerate(TOGGLE_SETS):
    PICTURES["media/toggle%d.pbm" % _i] = (lambda s: lambda: toggles(s))(_set)


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "filesystem", "at9")
    for name, make in sorted(PICTURES.items()):
        canvas, one, zero = make()
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(canvas.pbm(one, zero))
    print("images: %d pictures written under %s" % (len(PICTURES), root))


if __name__ == "__main__":
    main()
