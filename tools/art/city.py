"""The city's own pictures: buildings by archetype, building sites, ground,
water and road tiles, trees by kind and the wild land around the city.

Everything shares one palette (below) so the city reads as one place. A
building's look comes from its table entry: its name's words pick an
archetype (cottage, terrace, mine, bakery, civic hall, ...), its category
the rest, its footprint the size, and a hash of its name the small
variations (colours, window rows, chimneys). No building carries text: a
picture sign over its door says what it is."""

import math
import random
import re

from PIL import Image, ImageDraw, ImageFilter

from art import shapes as S
from art.pixelfont import new

HW, HH = S.HALF_W, S.HALF_H

# ---------------------------------------------------------------- palette

GRASS = (112, 170, 78, 255)
GRASS_DARK = (86, 142, 62, 255)
GRASS_LIGHT = (142, 194, 96, 255)
WILD = (122, 150, 84, 255)
EARTH = (172, 140, 98, 255)
EARTH_DARK = (140, 110, 76, 255)
PAVING = (186, 180, 166, 255)
ASPHALT = (92, 94, 104, 255)
KERB = (196, 192, 180, 255)
LINE = (240, 220, 130, 255)
WATER = (66, 134, 198, 255)
WATER_LIGHT = (136, 192, 232, 255)
WATER_DEEP = (46, 104, 170, 255)
SNOW = (240, 244, 250, 255)
SAND = (222, 202, 150, 255)
OUTLINE = (52, 44, 52, 255)

WALLS = [(236, 222, 190, 255), (226, 206, 168, 255), (214, 120, 92, 255), (196, 170, 140, 255),
         (232, 232, 224, 255), (206, 188, 150, 255), (178, 190, 200, 255), (224, 196, 150, 255)]
BRICK = (180, 96, 74, 255)
STONE = (172, 170, 162, 255)
TIMBER = (146, 102, 66, 255)
GLASS = (156, 206, 226, 255)
ROOFS = [(196, 92, 62, 255), (90, 100, 130, 255), (120, 84, 70, 255), (96, 150, 128, 255),
         (176, 70, 70, 255), (150, 110, 60, 255)]
THATCH = (206, 168, 90, 255)
WINDOW = (126, 178, 214, 255)
WINDOW_LIT = (250, 228, 140, 255)
FRAME = (246, 242, 232, 255)
DOOR = (112, 72, 46, 255)
METAL = (128, 134, 146, 255)
GOLDEN = (236, 190, 70, 255)

CATEGORY_ACCENT = {
    "Science": (86, 140, 214, 255), "Services": (86, 170, 130, 255), "Entertainment": (206, 86, 150, 255),
    "Administration": (150, 130, 96, 255), "F&B": (226, 130, 60, 255), "Business": (96, 110, 170, 255),
    "Creative": (156, 100, 200, 255), "Unique": (214, 176, 64, 255), "Residential": (196, 92, 62, 255),
}


def sh(c, f):
    return S.shade(c, f)


def rng(name):
    return random.Random(S.seed(name))


# ---------------------------------------------------------------- textures

def noise(w, h, seed_name, scale=1):
    """Deterministic grey noise, scale > 1 for softer, larger blobs."""
    r = rng(seed_name)
    sw, shh = max(1, w // scale), max(1, h // scale)
    img = Image.frombytes("L", (sw, shh), r.randbytes(sw * shh))
    if scale > 1:
        img = img.resize((w, h), Image.BILINEAR)
    return img


def textured(w, h, base, seed_name, spread=0.12, blobs=0.10):
    """A fill of base colour mottled by fine and coarse noise."""
    fine = noise(w, h, seed_name + "f")
    coarse = noise(w, h, seed_name + "c", 6)
    out = Image.new("RGBA", (w, h), base)
    dark = Image.new("RGBA", (w, h), sh(base, 1 - spread))
    light = Image.new("RGBA", (w, h), sh(base, 1 + spread))
    # Fine grain: the darkest and lightest specks only.
    out.paste(dark, (0, 0), fine.point(lambda v: 255 if v < 40 else 0))
    out.paste(light, (0, 0), fine.point(lambda v: 255 if v > 222 else 0))
    out = Image.blend(out, Image.new("RGBA", (w, h), sh(base, 1 - blobs)), 0)
    patch = coarse.point(lambda v: max(0, min(255, (v - 100) * 3)))
    out.paste(Image.new("RGBA", (w, h), sh(base, 1 - blobs)), (0, 0), patch.point(lambda v: v // 2))
    return out


def diamond_tile(fill_img, rim=None):
    """fill_img cut to the 120 x 60 diamond, with a faint rim along its front edges."""
    img = S.clip_to_diamond(fill_img)
    if rim:
        d = ImageDraw.Draw(img)
        d.line([(0, HH), (HW, S.TILE_H - 1), (S.TILE_W - 1, HH)], fill=rim)
    return img


_tile_cache = {}


def ground(kind, n=0):
    """A flat ground tile by kind: grass, lawn, earth, paving, water, snow, sand, gravel."""
    key = (kind, n)
    if key in _tile_cache:
        return _tile_cache[key].copy()
    w, h = S.TILE_W, S.TILE_H
    tufts = None
    if kind in ("grass", "lawn"):
        base = GRASS if kind == "lawn" else sh(GRASS, 0.96)
        fill = textured(w, h, base, "grass%d" % n, 0.14, 0.10)
        tufts = (GRASS_DARK, GRASS_LIGHT)
    elif kind == "earth":
        fill = textured(w, h, EARTH, "earth%d" % n, 0.12, 0.08)
        tufts = (EARTH_DARK, sh(EARTH, 1.12))
    elif kind == "gravel":
        fill = textured(w, h, (176, 168, 150, 255), "gravel%d" % n, 0.16, 0.06)
    elif kind == "paving":
        fill = textured(w, h, PAVING, "paving%d" % n, 0.06, 0.04)
        d = ImageDraw.Draw(fill)
        # Slabs: lines along both diamond axes.
        for k in range(-6, 7):
            x0 = HW + k * 20
            d.line((x0 - 60, HH - 30, x0 + 60, HH + 30), fill=sh(PAVING, 0.86))
            d.line((x0 - 60, HH + 30, x0 + 60, HH - 30), fill=sh(PAVING, 0.86))
    elif kind == "water":
        fill = textured(w, h, WATER, "water%d" % n, 0.05, 0.10)
        d = ImageDraw.Draw(fill)
        r = rng("ripple%d" % n)
        for _ in range(9):
            x, y = r.randrange(20, 100), r.randrange(12, 48)
            d.line((x, y, x + r.randrange(5, 11), y), fill=WATER_LIGHT)
    elif kind == "snow":
        fill = textured(w, h, SNOW, "snow%d" % n, 0.04, 0.05)
        tufts = (sh(SNOW, 0.9), (255, 255, 255, 255))
    else:
        fill = textured(w, h, SAND, "sand%d" % n, 0.08, 0.06)
    if tufts:
        d = ImageDraw.Draw(fill)
        r = rng("tuft%s%d" % (kind, n))
        for _ in range(14):
            x, y = r.randrange(14, 106), r.randrange(8, 52)
            d.line((x, y, x - 1, y - 2), fill=tufts[0])
            d.line((x + 1, y, x + 2, y - 2), fill=tufts[0])
            d.point((x + 1, y - 1), fill=tufts[1])
        if kind == "lawn":
            for _ in range(4):
                x, y = r.randrange(24, 96), r.randrange(14, 46)
                d.point((x, y), fill=(250, 240, 150, 255))
                d.point((x + 1, y), fill=(255, 255, 255, 255))
    img = diamond_tile(fill, rim=sh(fill.getpixel((HW, HH)), 0.82))
    _tile_cache[key] = img
    return img.copy()


def strip(base, dirs, kind):
    """A road or river over a ground tile, from the centre to each edge in dirs."""
    if kind == "road":
        band, width, edge = ASPHALT, 26, KERB
    else:
        band, width, edge = WATER, 30, (150, 126, 86, 255)
    img = S.strip_tile(base, dirs, band, width, edge=edge)
    # Texture the band: its pixels keep the band colour, so grain goes only there.
    grain = textured(S.TILE_W, S.TILE_H, band, kind + "band", 0.07 if kind == "road" else 0.04, 0.06)
    mask = S.strip_tile(new(S.TILE_W, S.TILE_H), dirs, (255, 255, 255, 255), width).getchannel("A")
    img.paste(grain, (0, 0), mask)
    d = ImageDraw.Draw(img)
    c = (HW, HH)
    if kind == "road":
        for k in dirs:
            ex, ey = S.EDGE_POINTS[k]
            for t in (0.2, 0.55, 0.9):
                x, y = c[0] + (ex - c[0]) * t, c[1] + (ey - c[1]) * t
                d.line((x, y, x + (ex - c[0]) * 0.12, y + (ey - c[1]) * 0.12), fill=LINE, width=2)
    else:
        r = rng("river" + "".join(dirs))
        for k in dirs or ["TL"]:
            ex, ey = S.EDGE_POINTS[k]
            for _ in range(3):
                t = r.uniform(0.15, 0.9)
                x, y = c[0] + (ex - c[0]) * t + r.randrange(-5, 6), c[1] + (ey - c[1]) * t
                d.line((x, y, x + 5, y), fill=WATER_LIGHT)
    return S.clip_to_diamond(img)


def wild_land(n, w=750, h=1120):
    """The land beyond the city: a soft meadow (or autumn, moor, dusk or
    snow field) behind the map's cells."""
    base = {1: WILD, 2: (110, 156, 90, 255), 3: (168, 140, 82, 255), 4: (96, 140, 110, 255),
            5: (128, 128, 108, 255), 6: (226, 232, 240, 255)}[n]
    img = textured(w, h, base, "wild%d" % n, 0.10, 0.0)
    soft = noise(w, h, "wildsoft%d" % n, 40)
    img.paste(Image.new("RGBA", (w, h), sh(base, 0.92)), (0, 0), soft.point(lambda v: max(0, (v - 120) * 2)))
    img.paste(Image.new("RGBA", (w, h), sh(base, 1.08)), (0, 0), soft.point(lambda v: max(0, (110 - v) * 2)))
    d = ImageDraw.Draw(img)
    r = rng("wildmarks%d" % n)
    mark = sh(base, 0.78)
    for _ in range(900):
        x, y = r.randrange(w), r.randrange(h)
        d.line((x, y, x - 2, y - 4), fill=mark)
        d.line((x + 2, y, x + 3, y - 4), fill=mark)
    if n != 6:
        for _ in range(70):
            x, y = r.randrange(w), r.randrange(h)
            d.ellipse((x, y, x + 3, y + 3), fill=r.choice([(246, 232, 140, 255), (250, 250, 250, 255),
                                                           (220, 150, 200, 255)]))
    return img


# ---------------------------------------------------------------- iso canvas

class Iso:
    """Drawing on a building's picture in grid coordinates: (u, v) on the
    ground, z up in pixels; cell (gx, gy) spans u, v in gx +- 0.5, gy +- 0.5."""

    def __init__(self, img, ox, oy, layers=None):
        self.img = img
        self.d = ImageDraw.Draw(img)
        self.ox, self.oy = ox, oy
        # Paint layers of residences: (roof, wall bands) drawn in white tones.
        self.layers = layers
        self.ld = [ImageDraw.Draw(l) for l in layers] if layers else None

    def p(self, u, v, z=0):
        return (self.ox + HW * (u - v), self.oy - HH * (u + v) - z)

    def poly(self, pts, fill, outline=None, paint=None):
        xy = [self.p(*q) for q in pts]
        self.d.polygon(xy, fill=fill, outline=outline)
        if self.ld:
            # What is drawn later hides the paint layers' parts under it.
            for k, layer in enumerate(self.ld):
                if paint is not None and paint[0] == k:
                    layer.polygon(xy, fill=(paint[1],) * 3 + (255,))
                else:
                    layer.polygon(xy, fill=(0, 0, 0, 0))

    def line(self, pts, fill, width=1):
        self.d.line([self.p(*q) for q in pts], fill=fill, width=width)

    def box(self, u0, v0, u1, v1, z0, z1, wall, top=None, right=None, paint_band=False):
        """A box: its two front walls and its top."""
        left_face = [(u0, v0, z0), (u0, v1, z0), (u0, v1, z1), (u0, v0, z1)]
        right_face = [(u0, v0, z0), (u1, v0, z0), (u1, v0, z1), (u0, v0, z1)]
        self.poly(left_face, wall)
        self.poly(right_face, right or sh(wall, 0.8))
        self.poly([(u0, v0, z1), (u1, v0, z1), (u1, v1, z1), (u0, v1, z1)], top or sh(wall, 1.12))
        # A dark line where the walls meet the ground and each other.
        self.line([(u0, v1, z0), (u0, v0, z0), (u1, v0, z0)], sh(wall, 0.55))
        self.line([(u0, v0, z0), (u0, v0, z1)], sh(wall, 0.9))
        if paint_band and self.ld:
            zb = z0 + (z1 - z0) * 0.55
            for face in ([(u0, v0), (u0, v1)], [(u0, v0), (u1, v0)]):
                (a, b), (c, e) = face
                pts = [(a, b, zb), (c, e, zb), (c, e, zb + 4), (a, b, zb + 4)]
                self.poly(pts, sh(wall, 0.92), paint=(1, 236))

    def face_quad(self, side, fixed, a0, a1, z0, z1):
        """A rectangle on a front wall: side 'L' (u = fixed, along v) or 'R' (v = fixed, along u)."""
        if side == "L":
            return [(fixed, a0, z0), (fixed, a1, z0), (fixed, a1, z1), (fixed, a0, z1)]
        return [(a0, fixed, z0), (a1, fixed, z0), (a1, fixed, z1), (a0, fixed, z1)]

    def windows(self, side, fixed, a0, a1, z0, z1, rows, per, colour=WINDOW, frame=FRAME, tall=0.62, skip=None):
        span = a1 - a0
        for row in range(rows):
            zr0 = z0 + (z1 - z0) * (row + 0.22) / rows
            zr1 = zr0 + (z1 - z0) / rows * tall
            for i in range(per):
                if skip and skip(row, i):
                    continue
                b0 = a0 + span * (i + 0.25) / per
                b1 = a0 + span * (i + 0.75) / per
                q = self.face_quad(side, fixed, b0, b1, zr0, zr1)
                self.poly(q, colour if side == "L" else sh(colour, 0.86), outline=frame)
                # Glazing bars on windows big enough to show them.
                if (b1 - b0) * HW >= 9 and zr1 - zr0 >= 12:
                    bm, zm = (b0 + b1) / 2, (zr0 + zr1) / 2
                    self.line(self.face_quad(side, fixed, bm, bm, zr0, zr1)[1:3], frame)
                    self.line(self.face_quad(side, fixed, b0, b1, zm, zm)[:2], frame)
                # A glint in the top corner.
                self.line([q[3], (q[3][0] + (q[2][0] - q[3][0]) * 0.35, q[3][1] + (q[2][1] - q[3][1]) * 0.35,
                                  q[3][2])], sh(colour, 1.3))

    def door(self, side, fixed, mid, width, height, colour=DOOR, arch=False):
        q = self.face_quad(side, fixed, mid - width / 2, mid + width / 2, 0, height)
        self.poly(q, sh(colour, 0.7))
        inner = self.face_quad(side, fixed, mid - width / 2 + 0.02, mid + width / 2 - 0.02, 0, height - 2)
        self.poly(inner, colour if side == "L" else sh(colour, 0.85))
        knob = self.face_quad(side, fixed, mid + width / 4, mid + width / 4 + 0.01, height * 0.45, height * 0.5)
        self.poly(knob, GOLDEN)

    def gable(self, u0, v0, u1, v1, z, rise, roof, wall, along="u", paint=False):
        """A pitched roof over the box top at z; the ridge runs along u or v.
        The gable end faces the viewer's left (along u) or right (along v)."""
        if along == "u":
            vm = (v0 + v1) / 2
            back = [(u0, vm, z + rise), (u1, vm, z + rise), (u1, v1, z), (u0, v1, z)]
            front = [(u0, v0, z), (u1, v0, z), (u1, vm, z + rise), (u0, vm, z + rise)]
            end = [(u0, v0, z), (u0, v1, z), (u0, vm, z + rise)]
            self.poly(back, sh(roof, 1.1), paint=(0, 250) if paint else None)
            self.poly(end, wall)
            self.poly(front, sh(roof, 0.82), paint=(0, 205) if paint else None)
            self.line([(u0, v0, z), (u0, vm, z + rise), (u1, vm, z + rise)], sh(roof, 0.55))
        else:
            um = (u0 + u1) / 2
            back = [(um, v0, z + rise), (um, v1, z + rise), (u1, v1, z), (u1, v0, z)]
            front = [(u0, v0, z), (u0, v1, z), (um, v1, z + rise), (um, v0, z + rise)]
            end = [(u0, v0, z), (u1, v0, z), (um, v0, z + rise)]
            self.poly(back, sh(roof, 0.8), paint=(0, 205) if paint else None)
            self.poly(front, roof, paint=(0, 250) if paint else None)
            self.poly(end, sh(wall, 0.8))
            self.line([(u0, v0, z), (um, v0, z + rise), (um, v1, z + rise)], sh(roof, 0.55))
        # Eaves: a thin dark line under the roof's front edges.
        self.line([(u0, v1, z), (u0, v0, z), (u1, v0, z)], sh(roof, 0.5))

    def hip(self, u0, v0, u1, v1, z, rise, roof, paint=False):
        """A pyramid (hip) roof to an apex over the box's middle."""
        um, vm = (u0 + u1) / 2, (v0 + v1) / 2
        apex = (um, vm, z + rise)
        self.poly([(u1, v0, z), (u1, v1, z), apex], sh(roof, 1.05), paint=(0, 240) if paint else None)
        self.poly([(u0, v1, z), (u1, v1, z), apex], sh(roof, 1.15), paint=(0, 250) if paint else None)
        self.poly([(u0, v0, z), (u0, v1, z), apex], roof, paint=(0, 230) if paint else None)
        self.poly([(u0, v0, z), (u1, v0, z), apex], sh(roof, 0.8), paint=(0, 200) if paint else None)
        self.line([(u0, v0, z), apex], sh(roof, 0.6))

    def dome(self, u, v, z, r, colour, paint=False):
        cx, cy = self.p(u, v, z)
        rx = int(r * HW * 1.05)
        box = (cx - rx, cy - rx, cx + rx, cy + rx // 2)
        self.d.pieslice(box, 180, 360, fill=colour)
        self.d.chord((cx - rx, cy - rx // 2, cx + rx, cy + rx // 2), 0, 180, fill=sh(colour, 0.85))
        self.d.arc((cx - rx + 3, cy - rx + 3, cx + rx - 3, cy + rx // 2), 200, 250, fill=sh(colour, 1.3), width=2)
        if paint and self.ld:
            self.ld[0].pieslice(box, 180, 360, fill=(245, 245, 245, 255))
            self.ld[0].chord((cx - rx, cy - rx // 2, cx + rx, cy + rx // 2), 0, 180, fill=(215, 215, 215, 255))

    def barrel(self, u0, v0, u1, v1, z, rise, roof, end, along="u"):
        """A barrel roof over the box top at z, its ridge along u or v; the
        end facing the viewer's left (along u) or right (along v)."""
        n = 8
        for i in range(n):
            a0, a1 = math.pi * i / n, math.pi * (i + 1) / n
            t0, t1 = (1 - math.cos(a0)) / 2, (1 - math.cos(a1)) / 2
            z0, z1 = z + math.sin(a0) * rise, z + math.sin(a1) * rise
            colour = sh(roof, 0.8 + 0.3 * (i / n))
            if along == "u":
                b0, b1 = v0 + (v1 - v0) * t0, v0 + (v1 - v0) * t1
                self.poly([(u0, b0, z0), (u1, b0, z0), (u1, b1, z1), (u0, b1, z1)], colour)
                self.poly([(u0, v0, z), (u0, b0, z0), (u0, b1, z1)], end)
            else:
                b0, b1 = u0 + (u1 - u0) * t0, u0 + (u1 - u0) * t1
                self.poly([(b0, v0, z0), (b0, v1, z0), (b1, v1, z1), (b1, v0, z1)], colour)
                self.poly([(u0, v0, z), (b0, v0, z0), (b1, v0, z1)], end)

    def slab(self, u0, v0, u1, v1, z, colour):
        self.poly([(u0, v0, z), (u1, v0, z), (u1, v1, z), (u0, v1, z)], colour)

    def chimney(self, u, v, z, h, colour=BRICK, smoke=False):
        self.box(u - 0.05, v - 0.05, u + 0.05, v + 0.05, z, z + h, colour)
        if smoke:
            x, y = self.p(u, v, z + h)
            for k, (dx, dy, r) in enumerate(((2, -6, 3), (6, -13, 4), (11, -21, 5))):
                self.d.ellipse((x + dx - r, y + dy - r, x + dx + r, y + dy + r), fill=(236, 236, 240, 200 - 40 * k))

    def sign(self, x, y, icon, board=(250, 244, 226, 255)):
        """A picture sign centred on (x, y) in pixels."""
        w, h = icon.width + 6, icon.height + 6
        self.d.rectangle((x - w // 2 - 1, y - h // 2 - 1, x + w // 2, y + h // 2), fill=sh(board, 0.45))
        self.d.rectangle((x - w // 2, y - h // 2, x + w // 2 - 1, y + h // 2 - 1), fill=board)
        self.img.alpha_composite(icon, (x - icon.width // 2, y - icon.height // 2))

    def sign_on(self, side, fixed, a, z, icon):
        x, y = self.p(fixed, a, z) if side == "L" else self.p(a, fixed, z)
        self.sign(int(x), int(y), icon)

    def flag(self, u, v, z, h, colour):
        x, y = self.p(u, v, z)
        self.d.line((x, y, x, y - h), fill=(80, 80, 90, 255), width=2)
        self.d.polygon([(x + 1, y - h), (x + 13, y - h + 4), (x + 1, y - h + 8)], fill=colour)


# ---------------------------------------------------------------- sign pictures

def icon(kind):
    """A 14 x 12 picture for a building's sign."""
    img = new(14, 12)
    d = ImageDraw.Draw(img)
    dark = (60, 48, 40, 255)
    if kind == "bread":
        d.ellipse((1, 3, 12, 10), fill=(206, 142, 66, 255), outline=(140, 86, 40, 255))
        for x in (4, 7, 10):
            d.line((x, 4, x - 1, 8), fill=(240, 200, 130, 255))
    elif kind == "cup":
        d.rectangle((2, 4, 9, 10), fill=(250, 250, 250, 255), outline=dark)
        d.arc((8, 5, 12, 9), 270, 90, fill=dark)
        d.line((4, 1, 4, 3), fill=(170, 170, 170, 255))
        d.line((7, 0, 7, 3), fill=(170, 170, 170, 255))
    elif kind == "cone":
        d.polygon([(4, 6), (10, 6), (7, 11)], fill=(214, 164, 90, 255))
        d.ellipse((3, 1, 11, 7), fill=(246, 180, 200, 255))
    elif kind == "mug":
        d.rectangle((2, 2, 9, 10), fill=(226, 170, 40, 255), outline=dark)
        d.rectangle((2, 2, 9, 4), fill=(250, 250, 240, 255))
        d.arc((8, 4, 12, 9), 270, 90, fill=dark)
    elif kind == "gem":
        d.polygon([(7, 1), (12, 5), (7, 11), (2, 5)], fill=(90, 220, 150, 255), outline=(30, 120, 80, 255))
        d.line((2, 5, 12, 5), fill=(30, 120, 80, 255))
    elif kind == "cross":
        d.rectangle((5, 1, 8, 10), fill=(210, 50, 50, 255))
        d.rectangle((2, 4, 11, 7), fill=(210, 50, 50, 255))
    elif kind == "book":
        d.rectangle((1, 2, 6, 10), fill=(70, 110, 190, 255))
        d.rectangle((7, 2, 12, 10), fill=(70, 110, 190, 255))
        d.line((2, 4, 5, 4), fill=(240, 240, 240, 255))
        d.line((8, 4, 11, 4), fill=(240, 240, 240, 255))
        d.line((6, 2, 6, 10), fill=dark)
    elif kind == "film":
        d.rectangle((1, 2, 12, 9), fill=(50, 50, 60, 255))
        for x in range(2, 12, 3):
            d.point((x, 3), fill=(250, 250, 250, 255))
            d.point((x, 8), fill=(250, 250, 250, 255))
        d.rectangle((4, 5, 9, 6), fill=(120, 200, 240, 255))
    elif kind == "note":
        d.line((5, 1, 5, 8), fill=dark, width=2)
        d.line((10, 0, 10, 7), fill=dark, width=2)
        d.line((5, 1, 10, 0), fill=dark, width=2)
        d.ellipse((1, 7, 5, 10), fill=dark)
        d.ellipse((6, 6, 10, 9), fill=dark)
    elif kind == "coin":
        d.ellipse((2, 1, 11, 10), fill=(240, 190, 50, 255), outline=(170, 120, 30, 255))
        d.line((6, 3, 6, 8), fill=(170, 120, 30, 255), width=2)
    elif kind == "gear":
        d.ellipse((2, 1, 11, 10), fill=(120, 126, 140, 255))
        for x, y in ((6, 0), (6, 10), (1, 5), (11, 5)):
            d.rectangle((x, y, x + 1, y + 1), fill=(120, 126, 140, 255))
        d.ellipse((5, 4, 8, 7), fill=(250, 244, 226, 255))
    elif kind == "flask":
        d.rectangle((5, 0, 8, 4), fill=(200, 220, 230, 255))
        d.polygon([(5, 4), (8, 4), (12, 11), (1, 11)], fill=(200, 220, 230, 255))
        d.polygon([(3, 8), (10, 8), (12, 11), (1, 11)], fill=(110, 210, 120, 255))
    elif kind == "star":
        img.alpha_composite(S.star(12, (236, 180, 40, 255)), (1, 0))
    elif kind == "mask":
        d.ellipse((1, 2, 12, 10), fill=(220, 70, 110, 255))
        d.ellipse((3, 4, 5, 6), fill=(250, 244, 226, 255))
        d.ellipse((8, 4, 10, 6), fill=(250, 244, 226, 255))
    elif kind == "scissors":
        d.line((2, 1, 10, 9), fill=(110, 110, 120, 255), width=2)
        d.line((10, 1, 2, 9), fill=(110, 110, 120, 255), width=2)
        d.ellipse((0, 8, 4, 11), outline=(200, 60, 60, 255))
        d.ellipse((9, 8, 13, 11), outline=(200, 60, 60, 255))
    elif kind == "palette":
        d.ellipse((1, 1, 12, 10), fill=(220, 180, 120, 255))
        for (x, y), c in zip(((3, 3), (6, 2), (9, 3), (4, 6)), ((220, 60, 60), (60, 120, 220), (80, 190, 80),
                                                                 (240, 200, 50))):
            d.rectangle((x, y, x + 1, y + 1), fill=c + (255,))
    elif kind == "paw":
        d.ellipse((4, 5, 10, 10), fill=dark)
        for x, y in ((2, 2), (5, 0), (8, 0), (11, 2)):
            d.ellipse((x - 1, y, x + 1, y + 2), fill=dark)
    elif kind == "letter":
        d.rectangle((1, 2, 12, 10), fill=(250, 250, 250, 255), outline=dark)
        d.line((1, 2, 6, 7), fill=dark)
        d.line((12, 2, 7, 7), fill=dark)
    elif kind == "leaf":
        d.ellipse((2, 1, 11, 10), fill=(80, 170, 80, 255))
        d.line((3, 10, 10, 2), fill=(40, 110, 50, 255))
    elif kind == "planet":
        d.ellipse((3, 2, 10, 9), fill=(230, 150, 80, 255))
        d.arc((0, 4, 13, 8), 0, 360, fill=(120, 90, 200, 255))
    elif kind == "scales":
        d.line((7, 1, 7, 10), fill=dark)
        d.line((2, 3, 12, 3), fill=dark)
        d.arc((0, 3, 5, 8), 0, 180, fill=dark)
        d.arc((9, 3, 14, 8), 0, 180, fill=dark)
        d.line((4, 11, 10, 11), fill=dark)
    elif kind == "heart":
        img.alpha_composite(S.heart(12, (220, 60, 90, 255)), (1, 0))
    elif kind == "bolt":
        d.polygon([(8, 0), (3, 6), (7, 6), (5, 11), (11, 4), (7, 4)], fill=(240, 200, 40, 255))
    elif kind == "clock":
        d.ellipse((2, 1, 11, 10), fill=(250, 250, 250, 255), outline=dark)
        d.line((6, 5, 6, 2), fill=dark)
        d.line((6, 5, 9, 6), fill=dark)
    elif kind == "anchor":
        d.line((7, 1, 7, 10), fill=dark, width=2)
        d.arc((2, 4, 12, 11), 0, 180, fill=dark, width=2)
        d.line((4, 3, 10, 3), fill=dark)
    elif kind == "rocket":
        d.polygon([(3, 7), (0, 11), (4, 10)], fill=(210, 60, 60, 255))
        d.polygon([(10, 7), (13, 11), (9, 10)], fill=(210, 60, 60, 255))
        d.ellipse((4, 0, 9, 11), fill=(236, 236, 244, 255), outline=dark)
        d.ellipse((5, 3, 8, 6), fill=(90, 160, 230, 255))
        d.line((6, 11, 6, 11), fill=(250, 170, 40, 255))
    elif kind == "hammer":
        d.line((3, 10, 9, 4), fill=(150, 100, 60, 255), width=2)
        d.polygon([(7, 1), (12, 6), (10, 8), (5, 3)], fill=(120, 126, 140, 255))
    elif kind == "bed":
        d.rectangle((1, 5, 12, 9), fill=(90, 130, 200, 255))
        d.rectangle((1, 3, 4, 5), fill=(250, 250, 250, 255))
        d.line((1, 2, 1, 11), fill=dark)
        d.line((12, 6, 12, 11), fill=dark)
    elif kind == "moon":
        d.ellipse((2, 1, 11, 10), fill=(240, 230, 170, 255))
        d.ellipse((5, 0, 13, 8), fill=(0, 0, 0, 0))
    else:
        d.ellipse((3, 2, 10, 9), fill=(214, 176, 64, 255))
    return img


# Words of a building's name, first match wins: its sign's picture.
SIGN_WORDS = [
    (("bakery",), "bread"), (("creamery", "ice cream"), "cone"),
    (("tea", "diner", "cafe", "hotpot", "lodge"), "cup"),
    (("tavern", "rusty comet", "crooked lantern", "brewery", "bar"), "mug"),
    (("mine", "quarry"), "gem"), (("hospital", "clinic", "pharmacy", "mercy"), "cross"),
    (("library", "press", "college", "school", "academy", "newsroom", "census", "archive", "guild"), "book"),
    (("cinema", "screen", "studios", "dreamweaver", "broadcasting"), "film"),
    (("radio", "records", "songbird", "drumline", "concert", "disco", "dance", "stage"), "note"),
    (("vault", "savings", "financial", "casino", "emporium", "bazaar", "market", "trading", "deal"), "coin"),
    (("garage", "works", "workshop", "depot", "foundry", "clockwork", "lathe", "mill", "loom"), "gear"),
    (("electrics", "sparkwire", "tech", "it", "circuitry", "telephone"), "bolt"),
    (("lab", "research", "formula", "genome", "gene", "conservatory", "hydroponic", "thinktank", "station"), "flask"),
    (("theatre", "playhouse", "hall of fame", "marionette", "stagecraft", "parlour", "arcade"), "star"),
    (("tailor", "boutique", "milliner", "cobbler", "patchwork"), "scissors"),
    (("atelier", "gallery", "design", "canvas", "kiln", "brushwork", "museum", "mirrorglass", "sculpture"), "palette"),
    (("pet", "critter", "apiary"), "paw"), (("post", "courier", "parcel"), "letter"),
    (("nursery", "green house", "petal", "garden", "harvest"), "leaf"),
    (("observatory", "orbital", "satellite", "cartographer"), "planet"),
    (("law", "court", "sheriff", "estimates", "quill", "authority", "office", "bureau", "courthouse"), "scales"),
    (("cupid", "love", "heart", "dating"), "heart"), (("clock", "clocktower", "timer"), "clock"),
    (("dock", "harbour", "shipyard", "reef"), "anchor"),
    (("space", "mission", "skyhook", "terminal", "arrival", "zeppelin", "fireworks"), "rocket"),
    (("builders", "roadworks", "yard"), "hammer"), (("hotel", "spa"), "bed"),
    (("mask", "shadow", "moonless", "gloom", "velvet", "riddle", "whisper", "crooked"), "moon"),
    (("fitness", "stadium", "speedway", "rink", "ski"), "star"),
]


def sign_icon(name):
    low = name.lower()
    for words, kind in SIGN_WORDS:
        if has_word(low, words):
            return icon(kind)
    return None


# ---------------------------------------------------------------- archetypes

# Words of a name, first match wins: the building's shape.
SHAPE_WORDS = [
    (("town hall",), "townhall"), (("arrival",), "arrival"), (("mine", "quarry"), "mine"),
    (("arch", "maypole", "gazebo", "carousel", "fountain", "monument", "starwell", "shrine", "bridge"), "landmark"),
    (("chapel", "altar", "crypt", "cathedral"), "chapel"),
    (("bakery", "creamery", "tea room", "diner", "hotpot", "cobbler", "boutique", "pharmacy", "tailor", "milliner",
      "petal", "pet shop", "kiosk", "cafe", "crooked lantern", "rusty comet", "emporium", "apiary"), "shop"),
    (("brewery", "works", "foundry", "garage", "depot", "mill", "workshop", "yard", "kiln", "lathe"), "factory"),
    (("clocktower", "lighthouse", "beacon", "spire", "radio", "spirit lantern", "tower"), "tower"),
    (("green house", "conservatory", "atelier", "studio", "gallery", "press", "newsroom"), "studio"),
    (("dome", "bubble", "igloo", "observatory", "planetarium"), "dome"),
    (("terrace", "row", "duplex"), "terrace"),
    (("park", "garden", "grounds", "funfair", "stage", "lake", "carnival", "speedway", "stadium", "rink"), "park"),
    (("port", "terminal", "mission control", "skyhook", "zeppelin", "dock", "shipyard", "harbour"), "port"),
    (("theatre", "cinema", "disco", "casino", "arcade", "concert", "playhouse", "parlour", "drumline", "pavilion",
      "attraction", "tank"), "venue"),
    (("hospital", "clinic", "hotel", "academy", "college", "bureau", "archive", "authority", "institute", "wing"),
     "block"),
    (("condos", "flats"), "flats"),
    (("mansion", "villa", "palace", "manor"), "manor"),
    (("court", "courthouse", "office", "hall", "law", "sheriff", "bank", "vault", "library", "guild"), "civic"),
    (("cottage", "cabin", "hut", "bungalow", "nest", "home", "house", "lodge", "homestead", "village", "loft"),
     "cottage"),
    (("lab", "research", "station", "base", "center", "centre", "outpost", "farm"), "lab"),
]

CATEGORY_SHAPES = {"Residential": "cottage", "F&B": "shop", "Business": "shop", "Administration": "civic",
                   "Entertainment": "venue", "Science": "lab", "Services": "block", "Creative": "studio",
                   "Unique": "chapel"}

GLASSY_WORDS = ("astroglass", "glass", "crystal", "prism", "green house", "conservatory")


def has_word(low, words):
    """Whether low holds one of words as a whole word (a plural too)."""
    return any(re.search(r"\b%s(s|es)?\b" % re.escape(w), low) for w in words)


def archetype(name, category):
    low = name.lower()
    glassy = has_word(low, GLASSY_WORDS) or "glass" in low
    for words, shape in SHAPE_WORDS:
        if has_word(low, words):
            return shape, glassy
    return CATEGORY_SHAPES.get(category, "block"), glassy


class Look:
    """What a building's pictures are drawn from."""

    def __init__(self, type_id, entry, code):
        self.type_id = type_id
        self.name = entry["Name"]
        self.category = entry.get("Category", "")
        self.code = code
        self.shape, self.glassy = archetype(entry.get("Display Name", self.name), self.category)
        r = rng(self.name)
        self.r = r
        self.wall = r.choice(WALLS)
        self.roof = r.choice(ROOFS)
        self.accent = CATEGORY_ACCENT.get(self.category, GOLDEN)
        self.variant = r.randrange(4)
        self.icon = sign_icon(entry.get("Display Name", self.name))
        if self.glassy:
            self.wall = (190, 226, 236, 255)
            self.roof = (120, 196, 220, 255)
        big = {"1": 0, "2a": 1, "2b": 1, "3a": 2, "3b": 2, "4": 3}[code]
        base = {"cottage": 34, "terrace": 38, "manor": 46, "shop": 34, "tower": 44, "dome": 30, "park": 8,
                "port": 40, "factory": 40, "block": 54, "chapel": 40, "flats": 70, "civic": 46, "venue": 44,
                "lab": 42, "studio": 40, "townhall": 60, "arrival": 46, "mine": 26, "landmark": 30}[self.shape]
        self.wall_h = base + big * 8 + r.randrange(0, 8)
        # Room above the footprint's top corner for roofs, towers and smoke.
        self.room = self.wall_h + 90

    def box(self):
        return S.footprint_box(self.code, self.room)


def block_area(code):
    """The main block's (u0, v0, u1, v1) and an annex cell or None, inset
    from the footprint's edge so a path shows round it."""
    m = 0.14
    if code == "1":
        return (-0.5 + m, -0.5 + m, 0.5 - m, 0.5 - m), None
    if code == "2a":
        return (-0.5 + m, -0.5 + m, 0.5 - m, 1.5 - m), None
    if code == "2b":
        return (-0.5 + m, -0.5 + m, 1.5 - m, 0.5 - m), None
    if code == "4":
        return (-0.5 + m, -0.5 + m, 1.5 - m, 1.5 - m), None
    if code == "3a":
        return (-0.5 + m, -0.5 + m, 1.5 - m, 0.5 - m), (1, -1)
    if code == "3b":
        return (-0.5 + m, -0.5 + m, 1.5 - m, 0.5 - m), (0, 1)
    return (-0.5 + m, -0.5 + m, 0.5 - m, 0.5 - m), None


def lot(c, code, kind="paving"):
    """The building's plot: paving (or lawn) under every cell, edged."""
    for gx, gy in S.footprint_cells(code):
        cell = [(gx - 0.5, gy - 0.5), (gx + 0.5, gy - 0.5), (gx + 0.5, gy + 0.5), (gx - 0.5, gy + 0.5)]
        fill = PAVING if kind == "paving" else GRASS if kind == "lawn" else EARTH
        c.poly([(u, v, 0) for u, v in cell], fill)
        c.line([(gx - 0.5, gy + 0.5, 0), (gx - 0.5, gy - 0.5, 0), (gx + 0.5, gy - 0.5, 0)], sh(fill, 0.8))
        if kind == "paving":
            for k in (0.25, 0.5, 0.75):
                c.line([(gx - 0.5 + k, gy - 0.5, 0), (gx - 0.5 + k, gy + 0.5, 0)], sh(fill, 0.9))
                c.line([(gx - 0.5, gy - 0.5 + k, 0), (gx + 0.5, gy - 0.5 + k, 0)], sh(fill, 0.9))


def shrub(c, u, v, colour=GRASS_DARK, r=6):
    x, y = c.p(u, v, 0)
    c.d.ellipse((x - r, y - r * 1.4, x + r, y + 2), fill=colour)
    c.d.ellipse((x - r + 2, y - r * 1.4 + 1, x + 1, y - r * 0.6), fill=sh(colour, 1.2))


def small_tree(c, u, v, h=16, colour=GRASS_DARK):
    x, y = c.p(u, v, 0)
    c.d.rectangle((x - 1, y - h // 2, x + 1, y), fill=TIMBER)
    c.d.ellipse((x - 7, y - h - 6, x + 7, y - h // 2 + 2), fill=colour)
    c.d.ellipse((x - 5, y - h - 5, x, y - h + 1), fill=sh(colour, 1.2))


def windowed_walls(c, look, u0, v0, u1, v1, z0, z1, rows=None, lit=False, door=True, shop=False, tall=0.62):
    """Windows on both front walls, a door on the right wall, the sign above it."""
    per_l = max(1, int(round((v1 - v0) * 3)))
    per_r = max(1, int(round((u1 - u0) * 3)))
    rows = rows or max(1, int((z1 - z0) // 20))
    colour = WINDOW_LIT if lit else WINDOW
    c.windows("L", u0, v0, v1, z0, z1, rows, per_l, colour, tall=tall)
    mid = (u0 + u1) / 2
    if shop:
        # A wide shop window and a striped awning over it.
        q = c.face_quad("R", v0, u0 + 0.06, mid - 0.06, 3, z0 + 20)
        c.poly(q, sh(WINDOW, 0.86), outline=FRAME)
        aw = [(u0 + 0.02, v0, z0 + 24), (u1 - 0.02, v0, z0 + 24), (u1 - 0.02, v0 - 0.12, z0 + 17),
              (u0 + 0.02, v0 - 0.12, z0 + 17)]
        c.poly(aw, look.accent)
        n = 6
        for i in range(0, n, 2):
            a = u0 + 0.02 + (u1 - u0 - 0.04) * i / n
            b = u0 + 0.02 + (u1 - u0 - 0.04) * (i + 1) / n
            c.poly([(a, v0, z0 + 24), (b, v0, z0 + 24), (b, v0 - 0.12, z0 + 17), (a, v0 - 0.12, z0 + 17)],
                   (250, 246, 236, 255))
        upper = z1 - (z0 + 26)
        if upper > 14:
            c.windows("R", v0, u0, u1, z0 + 26, z1, max(1, int(upper // 18)), per_r, colour)
    else:
        door_at = mid if per_r % 2 == 1 else u0 + (u1 - u0) * (0.5 + 0.5 / per_r)
        c.windows("R", v0, u0, u1, z0, z1, rows, per_r, colour, tall=tall,
                  skip=(lambda row, i: row == 0 and abs((u0 + (u1 - u0) * (i + 0.5) / per_r) - door_at) < 0.15)
                  if door else None)
    if door:
        dmid = (mid + u1) / 2 if shop else (mid if per_r % 2 == 1 else u0 + (u1 - u0) * (0.5 + 0.5 / per_r))
        c.door("R", v0, dmid, 0.14, min(18, (z1 - z0) * 0.5))
        if look.icon is not None:
            c.sign_on("R", v0, dmid, min(z1 - 6, 18 + 11 if not shop else z0 + 31), look.icon)


def draw_building(look, snow=False, trim=None, glow=None, layers=False):
    """The building's picture (and, with layers, its two paint layers)."""
    w, h, (ox, oy) = look.box()
    img = new(w, h)
    paint = [new(w, h), new(w, h)] if layers else None
    c = Iso(img, ox, oy, paint)
    (u0, v0, u1, v1), annex = block_area(look.code)
    zt = look.wall_h
    wall, roof = look.wall, look.roof
    if snow:
        roof = SNOW
    shape = look.shape
    lit = glow is not None
    lot(c, look.code, "lawn" if shape in ("cottage", "manor", "chapel", "terrace") else "earth" if shape == "mine" else "paving")
    if annex:
        draw_annex(c, look, annex, snow)
    if shape == "cottage" or shape == "manor":
        c.box(u0, v0, u1, v1, 0, zt, wall, paint_band=layers)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1 if zt < 44 else 2, lit=lit, tall=0.5)
        along = "u" if (u1 - u0) >= (v1 - v0) else "v"
        if look.variant % 2 and along == "u" and (u1 - u0) == (v1 - v0):
            along = "v"
        c.gable(u0 - 0.04, v0 - 0.04, u1 + 0.04, v1 + 0.04, zt, 30 if shape == "cottage" else 36,
                THATCH if (look.variant == 3 and not look.glassy and not snow) else roof, wall, along, paint=layers)
        c.chimney(u1 - 0.12, (v0 + v1) / 2 + 0.08, zt + 10, 20, smoke=look.variant == 1)
        shrub(c, u0 - 0.05, v0 + 0.05)
        if shape == "manor":
            c.flag((u0 + u1) / 2, (v0 + v1) / 2, zt + 36, 14, look.accent)
    elif shape == "terrace":
        n = max(2, int(round(max(u1 - u0, v1 - v0) / 0.45)))
        along_v = (v1 - v0) > (u1 - u0)
        span = (v1 - v0) if along_v else (u1 - u0)
        # Houses from the back of the row to the front, so the nearer overlap.
        for i in reversed(range(n)):
            a0 = (v0 if along_v else u0) + span * i / n
            a1 = a0 + span / n
            col = WALLS[(S.seed(look.name) + i) % len(WALLS)]
            hz = zt + (i % 2) * 4
            if along_v:
                box = (u0, a0, u1, a1)
            else:
                box = (a0, v0, a1, v1)
            c.box(*box, 0, hz, col, paint_band=layers)
            sub = Look.__new__(Look)
            sub.__dict__.update(look.__dict__)
            sub.icon = look.icon if i == 0 else None
            windowed_walls(c, sub, *box, 0, hz, rows=1 if hz < 44 else 2, lit=lit, door=True)
            c.gable(box[0] - 0.02, box[1] - 0.02, box[2] + 0.02, box[3] + 0.02, hz, 26, roof, col,
                    "v" if along_v else "u", paint=layers)
            c.chimney(box[2] - 0.1, box[3] - 0.12, hz + 8, 16)
    elif shape == "flats":
        c.box(u0, v0, u1, v1, 0, zt, wall, paint_band=layers)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=max(3, zt // 18), lit=lit)
        c.slab(u0 - 0.03, v0 - 0.03, u1 + 0.03, v1 + 0.03, zt + 3, sh(roof, 1.0))
        c.box(u0, v0, u1, v1, zt, zt + 4, sh(wall, 0.9), top=roof)
        c.box(u0 + 0.1, v0 + 0.25, u0 + 0.3, v0 + 0.45, zt + 4, zt + 14, METAL)
        if look.glassy or "sky" in look.name.lower():
            c.dome((u0 + u1) / 2 + 0.1, (v0 + v1) / 2 + 0.1, zt + 4, 0.18, GLASS, paint=layers)
    elif shape == "dome":
        c.box(u0, v0, u1, v1, 0, zt, wall, paint_band=layers)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1, lit=lit)
        r = min(u1 - u0, v1 - v0) / 2
        # One dome per cell of a long block, back one first.
        n = max(1, int(round(max(u1 - u0, v1 - v0) / (2 * r))))
        for k in reversed(range(n)):
            t = (k + 0.5) / n
            u = u0 + (u1 - u0) * t if u1 - u0 > v1 - v0 else (u0 + u1) / 2
            v = v0 + (v1 - v0) * t if v1 - v0 > u1 - u0 else (v0 + v1) / 2
            c.dome(u, v, zt, r * 0.95, GLASS if look.glassy else roof, paint=layers)
        if "observatory" in look.name.lower():
            cx, cy = c.p((u0 + u1) / 2, (v0 + v1) / 2, zt + r * 40)
            c.d.polygon([(cx - 3, cy + 6), (cx + 3, cy + 6), (cx + 14, cy - 12), (cx + 8, cy - 14)], fill=METAL)
    elif shape == "shop":
        c.box(u0, v0, u1, v1, 0, zt, wall)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1, lit=lit, shop=True)
        if look.variant % 2:
            c.gable(u0 - 0.03, v0 - 0.03, u1 + 0.03, v1 + 0.03, zt, 22, roof, wall, "u")
        else:
            c.box(u0, v0, u1, v1, zt, zt + 5, sh(wall, 0.92), top=sh(roof, 1.1))
        if "bakery" in look.name.lower() or "hotpot" in look.name.lower():
            c.chimney(u1 - 0.12, v1 - 0.12, zt + 8, 18, smoke=True)
    elif shape == "mine":
        draw_mine(c, look, u0, v0, u1, v1, zt, snow)
    elif shape == "tower":
        draw_tower(c, look, u0, v0, u1, v1, zt, roof, lit)
    elif shape == "park":
        draw_park(c, look, snow)
    elif shape == "arrival":
        draw_arrival(c, look, u0, v0, u1, v1, zt, lit)
    elif shape == "port":
        draw_port(c, look, u0, v0, u1, v1, zt, roof, lit)
    elif shape == "factory":
        c.box(u0, v0, u1, v1, 0, zt, sh(BRICK, 1.05) if look.variant % 2 else STONE)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1, lit=lit)
        # Saw-tooth roof: teeth along u, glazed faces towards the viewer's left.
        n = max(2, int(round((u1 - u0) / 0.3)))
        for i in range(n):
            a0 = u0 + (u1 - u0) * i / n
            a1 = a0 + (u1 - u0) / n
            c.poly([(a0, v0, zt), (a0, v1, zt), (a0, v1, zt + 16), (a0, v0, zt + 16)], sh(WINDOW, 0.9))
            c.poly([(a0, v0, zt + 16), (a1, v0, zt), (a1, v1, zt), (a0, v1, zt + 16)], roof)
            c.poly([(a0, v0, zt), (a1, v0, zt), (a0, v0, zt + 16)], sh(roof, 0.7))
        c.chimney(u1 - 0.14, v1 - 0.14, zt, 36, colour=BRICK, smoke=True)
    elif shape == "chapel":
        c.box(u0, v0, u1, v1, 0, zt, STONE if not look.glassy else wall)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1, lit=True)
        c.gable(u0 - 0.03, v0 - 0.03, u1 + 0.03, v1 + 0.03, zt, 26, roof, STONE, "v" if look.variant % 2 else "u")
        tu, tv = u0 + 0.02, v0 + 0.02
        c.box(tu, tv, tu + 0.24, tv + 0.24, 0, zt + 26, sh(STONE, 1.05))
        c.hip(tu - 0.02, tv - 0.02, tu + 0.26, tv + 0.26, zt + 26, 40, roof)
    elif shape == "landmark":
        draw_landmark(c, look, snow)
    elif shape == "townhall":
        draw_townhall(c, look, u0, v0, u1, v1, zt, SNOW if snow else None, lit, trim)
    elif shape == "civic":
        draw_civic(c, look, u0, v0, u1, v1, zt, roof, lit)
    elif shape == "venue":
        c.box(u0, v0, u1, v1, 0, zt, look.accent if look.variant % 2 else sh(wall, 0.95))
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=1, lit=True, door=True)
        c.box(u0, v0, u1, v1, zt, zt + 8, sh(look.accent, 0.7), top=sh(roof, 1.1))
        # Marquee lights along the front eaves.
        for k in range(9):
            t = k / 8.0
            x, y = c.p(u0 + (u1 - u0) * t, v0, zt + 4)
            c.d.ellipse((x - 1, y - 1, x + 1, y + 1), fill=WINDOW_LIT)
            x, y = c.p(u0, v0 + (v1 - v0) * t, zt + 4)
            c.d.ellipse((x - 1, y - 1, x + 1, y + 1), fill=WINDOW_LIT)
        c.dome((u0 + u1) / 2, (v0 + v1) / 2, zt + 8, 0.16, GOLDEN)
    elif shape == "lab":
        c.box(u0, v0, u1, v1, 0, zt, (226, 232, 236, 255) if not look.glassy else wall)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=max(1, zt // 22), lit=lit)
        c.box(u0, v0, u1, v1, zt, zt + 4, sh(look.accent, 0.9), top=(200, 206, 212, 255))
        # A dish on the roof.
        x, y = c.p(u0 + (u1 - u0) * 0.7, v0 + (v1 - v0) * 0.6, zt + 4)
        c.d.line((x, y, x, y - 10), fill=METAL, width=2)
        c.d.chord((x - 10, y - 22, x + 10, y - 6), 0, 180, fill=(236, 236, 240, 255), outline=METAL)
        c.d.line((x, y - 14, x + 5, y - 20), fill=METAL)
    elif shape == "studio":
        c.box(u0, v0, u1, v1, 0, zt, wall)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, rows=max(1, zt // 22), lit=lit)
        # A big skylight roof, slanting to the viewer's left.
        c.poly([(u0, v0, zt), (u1, v0, zt), (u1, v1, zt + 18), (u0, v1, zt + 18)], sh(GLASS, 0.95))
        c.poly([(u0, v0, zt), (u0, v1, zt), (u0, v1, zt + 18)], sh(wall, 0.9))
        c.line([(u0, (v0 + v1) / 2, zt + 9), (u1, (v0 + v1) / 2, zt + 9)], FRAME)
    else:
        c.box(u0, v0, u1, v1, 0, zt, wall, paint_band=layers)
        windowed_walls(c, look, u0, v0, u1, v1, 0, zt, lit=lit)
        c.hip(u0 - 0.03, v0 - 0.03, u1 + 0.03, v1 + 0.03, zt, 26, roof, paint=layers)
        c.flag((u0 + u1) / 2, (v0 + v1) / 2, zt + 26, 12, look.accent)
    if snow:
        # Snow on the ground round the building.
        for gx, gy in S.footprint_cells(look.code):
            for k in range(6):
                u = gx - 0.45 + (k * 0.37) % 0.9
                v = gy - 0.45 + (k * 0.61) % 0.9
                x, y = c.p(u, v, 0)
                if u < u0 or v < v0 or u > u1 or v > v1:
                    c.d.ellipse((x - 4, y - 2, x + 4, y + 2), fill=SNOW)
    if trim:
        c.line([(u0, v1, zt), (u0, v0, zt), (u1, v0, zt)], trim, width=2)
    if layers:
        return img, paint[0], paint[1]
    return img


def draw_annex(c, look, cell, snow):
    """The third cell of an L footprint: a garden with a low outbuilding."""
    gx, gy = cell
    shrub(c, gx - 0.25, gy - 0.3)
    small_tree(c, gx + 0.2, gy + 0.15)
    c.box(gx - 0.3, gy - 0.1, gx + 0.05, gy + 0.3, 0, 20, sh(look.wall, 0.95))
    c.gable(gx - 0.32, gy - 0.12, gx + 0.07, gy + 0.32, 20, 14, SNOW if snow else look.roof, look.wall, "v")


def draw_mine(c, look, u0, v0, u1, v1, zt, snow):
    """A rock mound with a timbered tunnel mouth, rails and a headframe."""
    cu, cv = (u0 + u1) / 2, (v0 + v1) / 2
    x, y = c.p(cu + 0.1, cv + 0.1, 0)
    rw = int((u1 - u0) * HW * 1.25)
    rock = (134, 124, 116, 255)
    c.d.pieslice((x - rw, y - rw * 2 + 10, x + rw, y + rw // 2), 180, 360, fill=sh(rock, 0.9))
    c.d.pieslice((x - rw + 6, y - rw * 2 + 14, x + rw // 3, y + rw // 2), 180, 360, fill=rock)
    c.d.chord((x - rw, y - rw // 2 + 2, x + rw, y + rw // 3), 0, 180, fill=sh(rock, 0.8))
    for k in range(7):
        px = x - rw + 10 + (k * 37) % (2 * rw - 20)
        py = y - 8 - (k * 13) % rw
        c.d.ellipse((px - 5, py - 3, px + 5, py + 3), fill=sh(rock, 1.15 if k % 2 else 0.75))
    if snow:
        c.d.chord((x - rw // 2, y - rw + 2, x + rw // 2, y - rw // 2), 180, 360, fill=SNOW)
    # Crystals in the rock.
    for k, (dx, dy) in enumerate(((-rw // 2, -rw // 2), (rw // 4, -rw), (rw // 2, -rw // 3), (-rw // 5, -rw + 8))):
        px, py = x + dx, y + dy
        c.d.polygon([(px, py - 8), (px + 4, py), (px, py + 3), (px - 4, py)], fill=(90, 220, 150, 255),
                    outline=(40, 130, 90, 255))
    # The tunnel mouth, framed in timber, on the right slope.
    tx, ty = c.p(u0 + (u1 - u0) * 0.55, v0, 0)
    c.d.rectangle((tx - 11, ty - 22, tx + 11, ty), fill=TIMBER)
    c.d.rectangle((tx - 8, ty - 19, tx + 8, ty), fill=(30, 24, 26, 255))
    c.d.rectangle((tx - 13, ty - 24, tx + 13, ty - 20), fill=sh(TIMBER, 0.8))
    # Rails out of the mouth, and a cart.
    c.line([(u0 + (u1 - u0) * 0.48, v0, 0), (u0 + (u1 - u0) * 0.48, v0 - 0.3, 0)], METAL)
    c.line([(u0 + (u1 - u0) * 0.62, v0, 0), (u0 + (u1 - u0) * 0.62, v0 - 0.3, 0)], METAL)
    cx, cy = c.p(u0 + (u1 - u0) * 0.55, v0 - 0.2, 0)
    c.d.polygon([(cx - 8, cy - 10), (cx + 8, cy - 10), (cx + 6, cy - 2), (cx - 6, cy - 2)], fill=(110, 90, 80, 255))
    c.d.ellipse((cx - 7, cy - 10, cx + 7, cy - 6), fill=(90, 220, 150, 255))
    # The headframe: two legs and a wheel.
    hx, hy = c.p(u0 + 0.05, v1 - 0.1, 0)
    c.d.line((hx - 8, hy, hx, hy - 50), fill=TIMBER, width=3)
    c.d.line((hx + 8, hy, hx, hy - 50), fill=TIMBER, width=3)
    c.d.line((hx - 5, hy - 20, hx + 5, hy - 20), fill=TIMBER, width=2)
    c.d.ellipse((hx - 7, hy - 58, hx + 7, hy - 44), outline=(70, 60, 60, 255), width=2)
    if look.icon is not None:
        c.sign(int(tx), int(ty - 32), look.icon)


def draw_tower(c, look, u0, v0, u1, v1, zt, roof, lit):
    """A slender tower on a low base: a clock, a lamp or a mast on top."""
    low = look.name.lower()
    c.box(u0, v0, u1, v1, 0, 22, look.wall)
    windowed_walls(c, look, u0, v0, u1, v1, 0, 22, rows=1, lit=lit)
    cu, cv = (u0 + u1) / 2 + 0.08, (v0 + v1) / 2 + 0.08
    r = min(u1 - u0, v1 - v0) * 0.28
    top = 22 + zt + 30
    stripes = "lighthouse" in low or "beacon" in low
    tw = STONE if not look.glassy else look.wall
    c.box(cu - r, cv - r, cu + r, cv + r, 22, top, tw)
    if stripes:
        for k in range(22 + 14, top - 6, 22):
            red = (200, 60, 60, 255)
            c.poly(c.face_quad("L", cu - r, cv - r, cv + r, k, k + 9), red)
            c.poly(c.face_quad("R", cv - r, cu - r, cu + r, k, k + 9), sh(red, 0.8))
    c.windows("L", cu - r, cv - r, cv + r, 30, top - 6, 3, 1, WINDOW_LIT if lit else WINDOW)
    if "clock" in low:
        x, y = c.p(cu - r, cv, top - 14)
        c.d.ellipse((x - 7, y - 7, x + 7, y + 7), fill=(250, 250, 240, 255), outline=OUTLINE)
        c.d.line((x, y, x, y - 5), fill=OUTLINE)
        c.d.line((x, y, x + 3, y + 1), fill=OUTLINE)
        c.hip(cu - r - 0.03, cv - r - 0.03, cu + r + 0.03, cv + r + 0.03, top, 28, roof)
    elif stripes or "lantern" in low:
        c.box(cu - r * 0.8, cv - r * 0.8, cu + r * 0.8, cv + r * 0.8, top, top + 12, WINDOW_LIT,
              right=sh(WINDOW_LIT, 0.85), top=WINDOW_LIT)
        c.hip(cu - r, cv - r, cu + r, cv + r, top + 12, 14, roof)
    else:
        c.hip(cu - r - 0.03, cv - r - 0.03, cu + r + 0.03, cv + r + 0.03, top, 20, roof)
        x, y = c.p(cu, cv, top + 20)
        c.d.line((x, y, x, y - 24), fill=METAL, width=2)
        c.d.ellipse((x - 2, y - 27, x + 2, y - 23), fill=(240, 80, 80, 255))


def draw_park(c, look, snow):
    """Lawns with paths, trees, a pond or a stage: the footprint stays open."""
    cells = S.footprint_cells(look.code)
    for gx, gy in cells:
        c.poly([(gx - 0.5, gy - 0.5, 0), (gx + 0.5, gy - 0.5, 0), (gx + 0.5, gy + 0.5, 0), (gx - 0.5, gy + 0.5, 0)],
               SNOW if snow else GRASS)
    us = [g[0] for g in cells]
    vs = [g[1] for g in cells]
    u0, u1, v0, v1 = min(us) - 0.5, max(us) + 0.5, min(vs) - 0.5, max(vs) + 0.5
    um, vm = (u0 + u1) / 2, (v0 + v1) / 2
    path = (214, 196, 150, 255)
    c.poly([(u0, vm - 0.07, 0), (u1, vm - 0.07, 0), (u1, vm + 0.07, 0), (u0, vm + 0.07, 0)], path)
    c.poly([(um - 0.07, v0, 0), (um + 0.07, v0, 0), (um + 0.07, v1, 0), (um - 0.07, v1, 0)], path)
    low = look.name.lower()
    if any(k in low for k in ("lake", "park", "garden", "beach")):
        x, y = c.p(um - (u1 - u0) * 0.22, vm + (v1 - v0) * 0.22, 0)
        rw = int((u1 - u0) * 22)
        c.d.ellipse((x - rw, y - rw // 2, x + rw, y + rw // 2), fill=WATER if not snow else (200, 226, 246, 255),
                    outline=sh(WATER, 0.7))
        c.d.line((x - rw // 2, y, x - rw // 4, y), fill=WATER_LIGHT)
    if any(k in low for k in ("stage", "stadium", "speedway", "rink", "funfair", "carnival", "attraction", "grounds")):
        # A ring of stands (or a track) round the middle.
        x, y = c.p(um, vm, 0)
        rw = int((u1 - u0) * 46)
        c.d.ellipse((x - rw, y - rw // 2 - 8, x + rw, y + rw // 2 - 8), fill=look.accent)
        c.d.ellipse((x - rw + 8, y - rw // 2 - 4, x + rw - 8, y + rw // 2 - 10),
                    fill=SNOW if snow or "rink" in low else (150, 110, 80, 255) if "speedway" in low else GRASS)
        c.d.ellipse((x - rw + 8, y - rw // 2 - 4, x + rw - 8, y + rw // 2 - 10), outline=(250, 250, 250, 255))
        if "funfair" in low or "carnival" in low or "attraction" in low:
            fx, fy = c.p(u1 - 0.4, v1 - 0.4, 0)
            c.d.line((fx - 10, fy, fx, fy - 40), fill=METAL, width=2)
            c.d.line((fx + 10, fy, fx, fy - 40), fill=METAL, width=2)
            c.d.ellipse((fx - 22, fy - 62, fx + 22, fy - 18), outline=(220, 70, 110, 255), width=3)
            for k in range(8):
                a = k * math.pi / 4
                c.d.rectangle((fx + 22 * math.cos(a) - 2, fy - 40 + 22 * math.sin(a) - 2,
                               fx + 22 * math.cos(a) + 2, fy - 40 + 22 * math.sin(a) + 2), fill=GOLDEN)
    r = rng(look.name + "trees")
    for k in range(3 + 2 * len(cells)):
        u, v = r.uniform(u0 + 0.15, u1 - 0.15), r.uniform(v0 + 0.15, v1 - 0.15)
        if abs(u - um) < 0.15 or abs(v - vm) < 0.15:
            continue
        small_tree(c, u, v, 14 + r.randrange(10), SNOW if snow else r.choice([GRASS_DARK, (70, 130, 70, 255),
                                                                            (96, 150, 70, 255)]))
    if look.icon is not None:
        x, y = c.p(u0 + 0.1, v0 + 0.1, 0)
        c.d.line((x, y, x, y - 14), fill=TIMBER, width=2)
        c.sign(int(x), int(y - 20), look.icon)


# Where a new clone steps out on the Arrival Center (its light show stands
# there) and the door it walks off into, in the picture's grid coordinates:
# the show's places on the holder, (-25, 28) and (0, 49) pixels from the
# main cell's middle, unmirrored.
ARRIVAL_PAD = (0.26, 0.68)
ARRIVAL_DOOR_V = 0.82


def draw_arrival(c, look, u0, v0, u1, v1, zt, lit):
    """The Arrival Center: a terminal along the right of its plot with a
    glowing door, facing a landing ring on the plaza where the new clones
    step out and walk in."""
    hu0 = 0.72
    wall = (214, 220, 228, 255)
    cyan = (120, 230, 255, 255)
    # The landing ring on the plaza, in a frame of two posts and an arch.
    pu, pv = ARRIVAL_PAD
    x, y = c.p(pu, pv, 0)
    c.d.ellipse((x - 28, y - 14, x + 28, y + 14), fill=(96, 100, 116, 255), outline=sh(METAL, 0.7))
    c.d.ellipse((x - 22, y - 11, x + 22, y + 11), fill=(70, 86, 110, 255), outline=cyan)
    c.d.ellipse((x - 12, y - 6, x + 12, y + 6), outline=(220, 250, 255, 255))
    # A guide line of studs from the ring to the door.
    for k in range(1, 4):
        t = k / 4.0
        sx, sy = c.p(pu + (hu0 - pu) * t, pv + (ARRIVAL_DOOR_V - pv) * t, 0)
        c.d.ellipse((sx - 2, sy - 1, sx + 2, sy + 1), fill=cyan)
    # The terminal, door facing the ring.
    c.box(hu0, v0, u1, v1, 0, zt, wall)
    c.windows("L", hu0, v0, v1, 0, zt, max(1, zt // 22), 4, WINDOW_LIT if lit else WINDOW,
              skip=lambda row, i: row == 0 and i in (1, 2))
    c.windows("R", v0, hu0, u1, 0, zt, max(1, zt // 22), 2, WINDOW_LIT if lit else WINDOW)
    dv0, dv1 = ARRIVAL_DOOR_V - 0.2, ARRIVAL_DOOR_V + 0.2
    c.poly(c.face_quad("L", hu0, dv0 - 0.04, dv1 + 0.04, 0, 34), sh(METAL, 0.8))
    c.poly(c.face_quad("L", hu0, dv0, dv1, 0, 30), (40, 60, 90, 255))
    c.poly(c.face_quad("L", hu0, dv0 + 0.04, dv1 - 0.04, 0, 26), sh(cyan, 0.75))
    c.line([(hu0, dv0, 32), (hu0, dv1, 32)], cyan, width=2)
    # A barrel roof along v and a mast with a cyan beacon.
    c.barrel(hu0, v0, u1, v1, zt, (u1 - hu0) * 40, (96, 160, 210, 255), sh(wall, 0.78), along="v")
    mx, my = c.p(u1 - 0.15, v1 - 0.15, zt + 10)
    c.d.line((mx, my, mx, my - 40), fill=METAL, width=2)
    c.d.ellipse((mx - 3, my - 44, mx + 3, my - 38), fill=cyan)
    # The frame round the ring: posts either side, an arch over it.
    for side in (-1, 1):
        fx = x + side * 30
        c.d.line((fx, y, fx, y - 70), fill=sh(METAL, 0.8), width=3)
        c.d.line((fx - side, y, fx - side, y - 70), fill=sh(METAL, 1.2), width=1)
    c.d.arc((x - 30, y - 96, x + 30, y - 44), 180, 360, fill=cyan, width=4)
    c.d.arc((x - 26, y - 92, x + 26, y - 48), 180, 360, fill=(220, 250, 255, 255), width=1)
    if look.icon is not None:
        c.sign_on("R", v0, (hu0 + u1) / 2, zt * 0.7 + 6, look.icon)


def draw_port(c, look, u0, v0, u1, v1, zt, roof, lit):
    """A hangar with a great door, a landing pad and a mast: ports, docks
    and terminals."""
    pad_u = u0 + (u1 - u0) * 0.55
    # The landing pad in front (low v side).
    x, y = c.p((pad_u + u1) / 2, v0 + 0.2, 0)
    c.d.ellipse((x - 30, y - 13, x + 30, y + 13), fill=(110, 112, 124, 255), outline=GOLDEN)
    c.d.ellipse((x - 20, y - 8, x + 20, y + 8), outline=(250, 250, 250, 255))
    c.d.line((x - 6, y - 3, x - 6, y + 3), fill=(250, 250, 250, 255), width=2)
    c.d.line((x + 6, y - 3, x + 6, y + 3), fill=(250, 250, 250, 255), width=2)
    c.d.line((x - 6, y, x + 6, y), fill=(250, 250, 250, 255), width=2)
    hv0 = v0 + (v1 - v0) * 0.45
    wall = look.wall
    c.box(u0, hv0, u1, v1, 0, zt, wall)
    c.windows("L", u0, hv0, v1, 0, zt, max(1, zt // 22), max(1, int((v1 - hv0) * 3)), WINDOW_LIT if lit else WINDOW)
    # The great door on the front wall, striped.
    q = c.face_quad("R", hv0, u0 + (u1 - u0) * 0.2, u0 + (u1 - u0) * 0.8, 0, zt * 0.7)
    c.poly(q, sh(METAL, 0.9))
    for k in range(1, 5):
        z = zt * 0.7 * k / 5
        c.line([(u0 + (u1 - u0) * 0.2, hv0, z), (u0 + (u1 - u0) * 0.8, hv0, z)], sh(METAL, 0.7))
    c.barrel(u0, hv0, u1, v1, zt, (v1 - hv0) * 30, roof, sh(wall, 0.92))
    # A mast with a beacon.
    x, y = c.p(u1 - 0.1, v1 - 0.1, zt)
    c.d.line((x, y, x, y - 40), fill=METAL, width=2)
    c.d.ellipse((x - 3, y - 44, x + 3, y - 38), fill=(240, 80, 80, 255))
    if look.icon is not None:
        c.sign_on("R", hv0, u0 + (u1 - u0) * 0.5, zt * 0.7 + 10, look.icon)


def draw_townhall(c, look, u0, v0, u1, v1, zt, roof, lit, trim):
    """Steps, a columned front, a hip roof and a clock tower with a flag."""
    wall = (238, 228, 204, 255)
    roof = roof or (120, 86, 150, 255)
    c.box(u0, v0, u1, v1, 0, 6, sh(STONE, 1.1))
    c.box(u0 + 0.04, v0 + 0.04, u1 - 0.04, v1 - 0.04, 6, zt, wall)
    c.windows("L", u0 + 0.04, v0 + 0.04, v1 - 0.04, 6, zt, 2, 5, WINDOW_LIT if lit else WINDOW)
    c.windows("R", v0 + 0.04, u0 + 0.04, u1 - 0.04, 6, zt, 2, 5, WINDOW_LIT if lit else WINDOW,
              skip=lambda row, i: i == 2)
    # The portico: columns and a pediment on the right wall's middle.
    um = (u0 + u1) / 2
    pv = v0 - 0.08
    for k in range(4):
        cu = um - 0.3 + k * 0.2
        x, y = c.p(cu, pv, 6)
        c.d.rectangle((x - 2, y - (zt - 10), x + 2, y), fill=(250, 246, 236, 255))
        c.d.line((x + 2, y - (zt - 10), x + 2, y), fill=sh(wall, 0.8))
    c.poly([(um - 0.38, pv, zt - 4), (um + 0.38, pv, zt - 4), (um + 0.38, pv, zt + 4), (um - 0.38, pv, zt + 4)],
           (250, 246, 236, 255))
    c.poly([(um - 0.4, pv, zt + 4), (um + 0.4, pv, zt + 4), (um, pv, zt + 24)], sh(wall, 0.9))
    c.door("R", v0 + 0.04, um, 0.16, 20, colour=(120, 70, 50, 255))
    c.hip(u0, v0, u1, v1, zt, 30, roof)
    # The clock tower over the middle.
    cu, cv = (u0 + u1) / 2 + 0.15, (v0 + v1) / 2 + 0.15
    r = 0.2
    c.box(cu - r, cv - r, cu + r, cv + r, zt, zt + 54, wall)
    x, y = c.p(cu - r, cv, zt + 38)
    c.d.ellipse((x - 8, y - 8, x + 8, y + 8), fill=(250, 250, 240, 255), outline=OUTLINE)
    c.d.line((x, y, x, y - 6), fill=OUTLINE)
    c.d.line((x, y, x + 4, y + 1), fill=OUTLINE)
    x, y = c.p(cu, cv - r, zt + 38)
    c.d.ellipse((x - 7, y - 7, x + 7, y + 7), fill=(230, 230, 220, 255), outline=OUTLINE)
    c.hip(cu - r - 0.04, cv - r - 0.04, cu + r + 0.04, cv + r + 0.04, zt + 54, 30, roof)
    c.flag(cu, cv, zt + 84, 18, (220, 60, 60, 255) if not trim else trim)
    if look.icon is None:
        look.icon = icon("star")
    c.sign_on("R", pv, um, zt + 12, icon("star"))


def draw_civic(c, look, u0, v0, u1, v1, zt, roof, lit):
    """A stone hall with columns on its front and a low pediment."""
    wall = STONE if look.variant % 2 else (226, 216, 196, 255)
    c.box(u0, v0, u1, v1, 0, 5, sh(STONE, 1.08))
    c.box(u0 + 0.03, v0 + 0.03, u1 - 0.03, v1 - 0.03, 5, zt, wall)
    per_l = max(2, int(round((v1 - v0) * 3)))
    c.windows("L", u0 + 0.03, v0 + 0.03, v1 - 0.03, 5, zt, max(1, zt // 24), per_l, WINDOW_LIT if lit else WINDOW)
    um = (u0 + u1) / 2
    pv = v0 - 0.05
    n = 4 if (u1 - u0) < 1 else 6
    width = (u1 - u0) * 0.8
    for k in range(n):
        cu = um - width / 2 + width * k / (n - 1)
        x, y = c.p(cu, pv, 5)
        c.d.rectangle((x - 2, y - (zt - 12), x + 1, y), fill=(248, 244, 234, 255))
    c.poly([(um - width / 2 - 0.05, pv, zt - 7), (um + width / 2 + 0.05, pv, zt - 7),
            (um + width / 2 + 0.05, pv, zt), (um - width / 2 - 0.05, pv, zt)], (248, 244, 234, 255))
    c.door("R", v0 + 0.03, um, 0.12, 16)
    c.gable(u0, v0, u1, v1, zt, 18, roof, wall, "v")
    c.poly([(um - width / 2 - 0.05, pv, zt), (um + width / 2 + 0.05, pv, zt), (um, pv, zt + 16)],
           sh(wall, 1.05))
    if look.icon is not None:
        c.sign_on("R", pv, um, zt + 6, look.icon)


def draw_landmark(c, look, snow):
    """A paved plaza round one feature: a fountain, an arch, a gazebo or
    carousel, a maypole, a well, a bridge, a shrine's great tree or an obelisk."""
    low = look.name.lower()
    x, y = c.p(0, 0, 0)
    accent = look.accent if not look.glassy else GLASS
    if "fountain" in low or "starwell" in low:
        c.d.ellipse((x - 34, y - 16, x + 34, y + 16), fill=STONE, outline=sh(STONE, 0.6))
        c.d.ellipse((x - 28, y - 12, x + 28, y + 12), fill=WATER if not snow else (210, 230, 246, 255))
        if "starwell" in low:
            c.d.rectangle((x - 14, y - 30, x - 12, y), fill=TIMBER)
            c.d.rectangle((x + 12, y - 30, x + 14, y), fill=TIMBER)
            c.d.polygon([(x - 20, y - 30), (x + 20, y - 30), (x, y - 44)], fill=look.roof)
            img = S.star(12, (250, 230, 120, 255))
            c.img.alpha_composite(img, (x - 6, y - 10))
        else:
            c.d.rectangle((x - 3, y - 30, x + 3, y), fill=STONE)
            c.d.ellipse((x - 12, y - 36, x + 12, y - 26), fill=STONE)
            for dx in (-9, -4, 0, 4, 9):
                c.d.line((x, y - 44, x + dx, y - 30), fill=WATER_LIGHT)
            c.d.ellipse((x - 3, y - 48, x + 3, y - 42), fill=WATER_LIGHT)
    elif "arch" in low:
        c.d.rectangle((x - 30, y - 50, x - 20, y), fill=sh(accent, 0.8))
        c.d.rectangle((x + 20, y - 50, x + 30, y), fill=accent)
        c.d.arc((x - 30, y - 80, x + 30, y - 20), 180, 360, fill=accent, width=10)
        for k, col in enumerate(((240, 90, 120), (250, 200, 80), (110, 220, 160), (110, 160, 250))):
            c.d.arc((x - 26 + k * 2, y - 76 + k * 2, x + 26 - k * 2, y - 24 - k * 2), 190, 350, fill=col + (255,))
    elif "gazebo" in low or "carousel" in low:
        c.d.ellipse((x - 32, y - 16, x + 32, y + 16), fill=sh(STONE, 1.1), outline=sh(STONE, 0.7))
        for k in range(6):
            a = math.pi * (k / 3.0)
            px, py = x + 26 * math.cos(a), y + 12 * math.sin(a) - 4
            c.d.line((px, py, px, py - 30), fill=(250, 246, 236, 255), width=2)
        if "carousel" in low:
            for k in range(4):
                px = x - 18 + k * 12
                c.d.rectangle((px - 4, y - 14, px + 4, y - 8), fill=(240, 240, 250, 255))
                c.d.line((px, y - 34, px, y - 8), fill=GOLDEN)
        c.d.polygon([(x - 36, y - 34), (x + 36, y - 34), (x, y - 60)], fill=accent)
        c.d.polygon([(x, y - 34), (x + 36, y - 34), (x, y - 60)], fill=sh(accent, 0.8))
        c.d.ellipse((x - 36, y - 40, x + 36, y - 28), fill=sh(accent, 0.9))
        c.d.ellipse((x - 3, y - 66, x + 3, y - 60), fill=GOLDEN)
    elif "maypole" in low:
        c.d.ellipse((x - 30, y - 14, x + 30, y + 14), fill=GRASS_LIGHT)
        c.d.line((x, y, x, y - 80), fill=(250, 246, 236, 255), width=3)
        for k, col in enumerate(((230, 70, 90), (250, 200, 60), (90, 160, 240), (120, 210, 120))):
            dx = (-26, -10, 12, 28)[k]
            c.d.line((x, y - 76, x + dx, y + 6 - k * 3), fill=col + (255,), width=2)
        c.d.ellipse((x - 6, y - 86, x + 6, y - 76), fill=(250, 200, 60, 255))
    elif "bridge" in low:
        c.d.polygon([(x - 50, y + 4), (x + 50, y + 4), (x + 30, y - 14), (x - 30, y - 14)], fill=WATER)
        c.d.arc((x - 44, y - 30, x + 44, y + 20), 180, 360, fill=STONE, width=8)
        for px in (x - 30, x, x + 30):
            py = y - 24 if px == x else y - 18
            c.d.line((px, py, px, py - 16), fill=(60, 60, 70, 255), width=2)
            c.d.ellipse((px - 4, py - 22, px + 4, py - 14), fill=WINDOW_LIT)
    elif "tree" in low:
        c.d.ellipse((x - 28, y - 12, x + 28, y + 12), fill=GRASS_LIGHT)
        c.d.rectangle((x - 4, y - 40, x + 4, y), fill=TIMBER)
        c.d.ellipse((x - 34, y - 90, x + 34, y - 30), fill=GRASS_DARK)
        c.d.ellipse((x - 28, y - 88, x + 26, y - 40), fill=GRASS)
        for k in range(7):
            px, py = x - 22 + (k * 17) % 44, y - 80 + (k * 11) % 40
            c.d.rectangle((px, py, px + 2, py + 6), fill=(240, 90, 110, 255) if k % 2 else (250, 220, 90, 255))
        c.box(0.12, -0.38, 0.34, -0.16, 0, 18, (200, 70, 60, 255))
        c.hip(0.1, -0.4, 0.36, -0.14, 18, 12, (60, 60, 70, 255))
    else:
        c.d.polygon([(x - 22, y), (x, y + 10), (x + 22, y), (x, y - 10)], fill=sh(STONE, 0.9))
        c.d.polygon([(x - 8, y - 4), (x + 8, y - 4), (x + 4, y - 80), (x - 4, y - 80)], fill=STONE)
        c.d.polygon([(x, y - 4), (x + 8, y - 4), (x + 4, y - 80), (x, y - 80)], fill=sh(STONE, 0.8))
        c.d.polygon([(x - 4, y - 80), (x + 4, y - 80), (x, y - 92)], fill=GOLDEN)
        c.d.ellipse((x - 8, y - 104, x + 8, y - 88), fill=(240, 230, 170, 255))
    for u, v in ((-0.4, 0.3), (0.3, -0.4), (-0.35, -0.35)):
        shrub(c, u, v, (90, 150, 70, 255) if not snow else SNOW, 5)


def idle_overlay(look, frame, count, colour, kind):
    """An idle-animation frame laid over the building (same picture size and
    anchor): kind 0 lights chasing along the block's front eaves, 1 a puff
    rising from its roof, 2 a glow blinking at its door."""
    w, h, (ox, oy) = look.box()
    img = new(w, h)
    c = Iso(img, ox, oy)
    (u0, v0, u1, v1), _ = block_area(look.code)
    zt = 12 if look.shape in ("park", "landmark", "mine") else look.wall_h
    if look.shape == "arrival":
        # The landing ring breathes and a light runs round it.
        x, y = c.p(*ARRIVAL_PAD, 0)
        glow = S.glow(60, 30, (120, 230, 255, 255), strength=60 + 50 * (frame % 2))
        img.alpha_composite(glow, (int(x) - 30, int(y) - 15))
        a = math.pi * 2 * (frame % max(1, count)) / max(1, count)
        lx, ly = x + 22 * math.cos(a), y + 11 * math.sin(a)
        c.d.ellipse((lx - 3, ly - 2, lx + 3, ly + 2), fill=(240, 255, 255, 255))
        return img
    if kind == 0:
        n = 12
        for i in range(n):
            t = i / (n - 1.0)
            # Along the left wall's top edge to the corner, then the right wall's.
            if t < 0.5:
                x, y = c.p(u0, v1 - (v1 - v0) * t * 2, zt)
            else:
                x, y = c.p(u0 + (u1 - u0) * (t - 0.5) * 2, v0, zt)
            on = (i + frame) % 3 == 0
            c.d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=colour if on else sh(colour, 0.45))
    elif kind == 1:
        step = frame % max(1, count)
        x, y = c.p((u0 + u1) / 2 + 0.1, (v0 + v1) / 2 + 0.1, zt + 24 + step * 5)
        r = 3 + step
        c.d.ellipse((x - r, y - r, x + r, y + r), fill=S.rgba((236, 236, 240), max(60, 200 - 22 * step)))
        c.d.ellipse((x - r // 2, y - r // 2 - 1, x + 1, y), fill=S.rgba((255, 255, 255), max(60, 200 - 22 * step)))
    else:
        x, y = c.p((u0 + u1) / 2, v0, 10)
        a = 90 + 120 * (frame % 2)
        glow = S.glow(34, 26, colour, strength=a)
        img.alpha_composite(glow, (int(x) - 17, int(y) - 13))
    return img


# ---------------------------------------------------------------- decor

def decor(name, n, snow=False):
    """A decoration of the landscape table: the kinds the shared drawing
    does not know get their own picture here (64 x 72, standing on its foot
    at the bottom middle), the rest go to it."""
    low = name.lower()
    img = new(64, 72)
    d = ImageDraw.Draw(img)
    base = S.hue(S.seed(name) % 360, 0.5, 0.85)
    glassy = "astroglass" in low
    if glassy:
        base = GLASS

    def shadow(w=18):
        d.ellipse((32 - w, 60, 32 + w, 70), fill=(0, 0, 0, 50))

    def roof_on_posts(roof, w=24, top=30, posts=4):
        shadow(w)
        d.ellipse((32 - w, 56, 32 + w, 68), fill=sh(STONE, 1.1), outline=sh(STONE, 0.7))
        for k in range(posts):
            x = 32 - w + 4 + k * (2 * w - 8) // max(1, posts - 1)
            d.line((x, 62, x, top + 6), fill=(250, 246, 236, 255), width=2)
        d.polygon([(32 - w - 4, top + 6), (32 + w + 4, top + 6), (32, top - 14)], fill=roof)
        d.polygon([(32, top + 6), (32 + w + 4, top + 6), (32, top - 14)], fill=sh(roof, 0.8))

    if ("edge" in low or "corner" in low) and "maze" not in low:
        # Shore pieces are whole tiles: the shared drawing makes them.
        return S.object_decor(name, n, snow=snow)
    if "maze" in low:
        hedge = (64, 130, 60, 255)
        S.iso_box(d, 32, 58, 10, hedge, sh(hedge, 1.15), hw=30, hh=15)
        d.polygon(S.diamond(32, 48, 24, 12), fill=(214, 196, 150, 255))
        S.iso_box(d, 32, 48, 8, hedge, sh(hedge, 1.15), hw=16, hh=8)
        d.polygon(S.diamond(32, 40, 9, 4), fill=(214, 196, 150, 255))
        d.rectangle((31, 30, 33, 40), fill=STONE)
        d.ellipse((29, 27, 35, 32), fill=GOLDEN)
    elif "sundial" in low:
        shadow()
        d.ellipse((14, 54, 50, 66), fill=STONE, outline=sh(STONE, 0.6))
        d.rectangle((26, 40, 38, 60), fill=sh(STONE, 1.1))
        d.ellipse((18, 34, 46, 44), fill=(236, 220, 170, 255), outline=sh(STONE, 0.6))
        d.polygon([(32, 39), (40, 39), (32, 28)], fill=(120, 100, 60, 255))
    elif "gazebo" in low or "bandstand" in low:
        roof_on_posts(base if not glassy else GLASS, 24, 30, 5)
        if "bandstand" in low:
            d.rectangle((24, 46, 40, 50), fill=GOLDEN)
    elif "shelter" in low:
        shadow(20)
        d.rectangle((12, 34, 14, 64), fill=METAL)
        d.rectangle((50, 34, 52, 64), fill=METAL)
        d.rectangle((12, 38, 52, 60), fill=S.rgba(GLASS, 160))
        d.polygon([(8, 34), (56, 34), (52, 28), (12, 28)], fill=(200, 70, 60, 255))
        d.rectangle((16, 52, 48, 55), fill=TIMBER)
    elif "telescope" in low:
        shadow(14)
        d.line((32, 64, 22, 44), fill=METAL, width=2)
        d.line((32, 64, 42, 44), fill=METAL, width=2)
        d.line((32, 64, 32, 44), fill=METAL, width=2)
        d.polygon([(18, 40), (46, 24), (50, 32), (22, 46)], fill=(90, 100, 150, 255))
        d.ellipse((44, 22, 54, 34), fill=(200, 220, 240, 255), outline=METAL)
    elif "windchime" in low:
        shadow()
        d.rectangle((30, 30, 34, 66), fill=TIMBER)
        d.ellipse((12, 6, 52, 40), fill=GRASS_DARK)
        d.ellipse((16, 6, 48, 34), fill=GRASS)
        for x in (18, 26, 38, 46):
            d.line((x, 30, x, 44), fill=(200, 200, 210, 255))
            d.rectangle((x - 1, 44, x + 1, 49), fill=GOLDEN)
    elif "rock" in low or "islet" in low:
        shadow(22)
        rock = (130, 120, 114, 255)
        if "islet" in low:
            d.ellipse((2, 50, 62, 70), fill=WATER, outline=WATER_LIGHT)
        d.polygon([(10, 62), (16, 40), (30, 30), (46, 36), (54, 62)], fill=rock)
        d.polygon([(30, 30), (46, 36), (54, 62), (34, 62)], fill=sh(rock, 0.8))
        d.line((18, 50, 26, 44), fill=sh(rock, 1.25))
        if "meteor" in low:
            d.ellipse((22, 40, 30, 48), fill=(240, 140, 60, 255))
            d.ellipse((36, 46, 42, 52), fill=(240, 180, 80, 255))
        if "lighthouse" in low:
            d.rectangle((28, 8, 36, 34), fill=(250, 250, 250, 255))
            d.rectangle((28, 16, 36, 22), fill=(200, 60, 60, 255))
            d.rectangle((27, 4, 37, 9), fill=WINDOW_LIT)
    elif "mosaic" in low or "hopscotch" in low or "plaza" in low:
        d.polygon(S.diamond(32, 60, 30, 12), fill=PAVING, outline=sh(PAVING, 0.7))
        if "hopscotch" in low:
            for k in range(4):
                x, y = 20 + k * 6, 64 - k * 3
                d.polygon(S.diamond(x, y, 5, 2), outline=(250, 250, 250, 255))
        else:
            for k in range(12):
                x, y = 14 + (k * 13) % 36, 56 + (k * 5) % 8
                d.rectangle((x, y, x + 3, y + 1), fill=S.hue(k * 47, 0.6, 0.9))
    elif "butterfly" in low:
        shadow(20)
        d.rectangle((14, 36, 50, 64), fill=S.rgba(GLASS, 190), outline=FRAME)
        d.pieslice((14, 20, 50, 52), 180, 360, fill=S.rgba(GLASS, 210), outline=FRAME)
        for x, y, c in ((22, 44, (240, 140, 60)), (38, 38, (120, 160, 240)), (30, 52, (240, 90, 160))):
            d.polygon([(x, y), (x - 4, y - 3), (x - 4, y + 3)], fill=c + (255,))
            d.polygon([(x, y), (x + 4, y - 3), (x + 4, y + 3)], fill=c + (255,))
    elif "island" in low:
        d.ellipse((14, 58, 50, 68), fill=(0, 0, 0, 40))
        d.polygon([(8, 34), (56, 34), (40, 52), (32, 58), (24, 52)], fill=EARTH_DARK)
        d.ellipse((8, 26, 56, 40), fill=GRASS)
        d.rectangle((30, 14, 33, 32), fill=TIMBER)
        d.ellipse((22, 4, 42, 20), fill=GRASS_DARK)
    elif "scarecrow" in low:
        shadow(12)
        d.line((32, 66, 32, 22), fill=TIMBER, width=3)
        d.line((16, 32, 48, 32), fill=TIMBER, width=3)
        d.rectangle((26, 30, 38, 48), fill=(110, 140, 190, 255))
        d.ellipse((26, 16, 38, 28), fill=(230, 200, 130, 255))
        d.polygon([(22, 18), (42, 18), (32, 8)], fill=(150, 100, 50, 255))
    elif "bollard" in low:
        for k in range(3):
            x, y = 14 + k * 16, 60 - k * 6
            d.ellipse((x - 5, y + 2, x + 5, y + 6), fill=(0, 0, 0, 50))
            d.rectangle((x - 3, y - 14, x + 3, y + 4), fill=(60, 60, 70, 255))
            d.rectangle((x - 3, y - 10, x + 3, y - 7), fill=(240, 200, 60, 255))
    elif "buoy" in low:
        d.ellipse((14, 56, 50, 68), fill=WATER_LIGHT)
        d.polygon([(24, 60), (40, 60), (36, 30), (28, 30)], fill=(220, 70, 60, 255))
        d.rectangle((27, 42, 37, 48), fill=(250, 250, 250, 255))
        d.ellipse((28, 22, 36, 30), fill=WINDOW_LIT)
    elif "sailboat" in low:
        d.ellipse((6, 58, 58, 70), fill=WATER_LIGHT)
        d.polygon([(8, 56), (56, 56), (48, 64), (16, 64)], fill=(150, 100, 60, 255))
        d.line((32, 56, 32, 8), fill=TIMBER, width=2)
        d.polygon([(34, 10), (34, 52), (56, 52)], fill=(250, 250, 246, 255))
        d.polygon([(30, 16), (30, 52), (12, 52)], fill=(230, 120, 90, 255))
    elif "dock" in low:
        d.polygon(S.diamond(32, 60, 30, 12), fill=TIMBER)
        for k in range(-24, 28, 6):
            d.line((32 + k - 6, 60 - (k // 2) - 3, 32 + k + 6, 60 - (k // 2) + 3), fill=sh(TIMBER, 0.7))
        for x in (6, 58):
            d.rectangle((x - 2, 52, x + 2, 64), fill=sh(TIMBER, 0.6))
    elif "snowman" in low:
        shadow(14)
        d.ellipse((18, 42, 46, 66), fill=SNOW, outline=(200, 210, 226, 255))
        d.ellipse((22, 26, 42, 46), fill=SNOW, outline=(200, 210, 226, 255))
        d.ellipse((25, 12, 39, 28), fill=SNOW, outline=(200, 210, 226, 255))
        d.point((29, 18), fill=OUTLINE)
        d.point((35, 18), fill=OUTLINE)
        d.polygon([(32, 21), (40, 23), (32, 23)], fill=(240, 140, 40, 255))
        d.rectangle((24, 28, 40, 31), fill=(200, 50, 50, 255))
        d.rectangle((26, 4, 38, 12), fill=(40, 40, 50, 255))
        d.rectangle((23, 11, 41, 13), fill=(40, 40, 50, 255))
    elif "fort" in low:
        shadow(24)
        for k in range(5):
            x = 10 + k * 10
            d.rectangle((x, 42, x + 9, 64), fill=SNOW, outline=(196, 208, 226, 255))
            if k % 2 == 0:
                d.rectangle((x, 34, x + 9, 42), fill=SNOW, outline=(196, 208, 226, 255))
        d.rectangle((30, 24, 31, 34), fill=TIMBER)
        d.polygon([(32, 24), (42, 27), (32, 30)], fill=(220, 60, 60, 255))
    else:
        return S.object_decor(name, n, snow=snow)
    if snow and "snow" not in low:
        d.ellipse((18, 2, 46, 12), fill=(250, 252, 255, 230))
    return img


# ---------------------------------------------------------------- sites

def construction_site(frame):
    """A one-cell building site: a dug plot, a slab, a rising frame in
    scaffolding and a small crane whose jib swings over five frames. The
    picture's bottom centre is the cell's bottom corner."""
    w, h, (ox, oy) = S.footprint_box("1", 100)
    img = new(w, h)
    c = Iso(img, ox, oy)
    c.poly([(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0)], EARTH)
    for k in range(10):
        u, v = -0.45 + (k * 0.37) % 0.9, -0.45 + (k * 0.53) % 0.9
        x, y = c.p(u, v, 0)
        c.d.point((x, y), fill=EARTH_DARK)
        c.d.point((x + 1, y), fill=EARTH_DARK)
    # Fence posts along the front edges.
    for k in range(6):
        t = -0.5 + k / 5.0
        for u, v in ((t, -0.5), (-0.5, t)):
            x, y = c.p(u, v, 0)
            c.d.line((x, y, x, y - 6), fill=(240, 150, 40, 255), width=2)
    c.line([(-0.5, 0.5, 5), (-0.5, -0.5, 5), (0.5, -0.5, 5)], (240, 150, 40, 255))
    a, b = -0.34, 0.34
    c.box(a, a, b, b, 0, 4, (170, 168, 160, 255))
    # A half-built wall rising in the frame.
    rise = 14 + (frame % 5) * 2
    c.box(a + 0.04, a + 0.04, b - 0.04, b - 0.04, 4, 4 + rise, (200, 150, 110, 255), top=(216, 170, 130, 255))
    pole = (226, 190, 60, 255)
    plank = (150, 108, 66, 255)
    top = 62
    for u, v in ((a, a), (a, b), (b, a), (a, (a + b) / 2), ((a + b) / 2, a)):
        c.line([(u, v, 0), (u, v, top)], pole, 2)
    for z in (20, 40, 60):
        c.line([(a, b, z), (a, a, z), (b, a, z)], plank, 3)
    c.line([(a, a, 0), (a, (a + b) / 2, 40)], pole)
    c.line([((a + b) / 2, a, 0), (b, a, 40)], pole)
    # Crates and a brick pile by the fence.
    x, y = c.p(0.38, -0.2, 0)
    c.d.rectangle((x - 6, y - 8, x + 4, y), fill=plank, outline=sh(plank, 0.6))
    x, y = c.p(-0.2, 0.4, 0)
    for k in range(3):
        c.d.rectangle((x - 6 + k * 2, y - 4 - k * 3, x + 6 - k * 2, y - k * 3), fill=BRICK, outline=sh(BRICK, 0.7))
    # The crane: a lattice mast at the back corner, its jib swinging.
    mx, my = c.p(0.36, 0.36, 0)
    c.d.line((mx, my, mx, my - 96), fill=(240, 180, 40, 255), width=3)
    for k in range(0, 90, 10):
        c.d.line((mx - 1, my - k, mx + 1, my - k - 10), fill=(190, 140, 30, 255))
    swing = (-44, -30, -10, -30, -44)[frame % 5]
    jy = my - 94
    c.d.line((mx + 10, jy, mx + swing, jy), fill=(240, 180, 40, 255), width=2)
    c.d.line((mx, jy - 8, mx + swing, jy), fill=(190, 140, 30, 255))
    c.d.line((mx, jy - 8, mx + 10, jy), fill=(190, 140, 30, 255))
    c.d.rectangle((mx + 8, jy - 2, mx + 13, jy + 4), fill=(90, 90, 100, 255))
    hook = 30 + (frame % 5) * 4
    c.d.line((mx + swing, jy, mx + swing, jy + hook), fill=(60, 60, 60, 255))
    c.d.rectangle((mx + swing - 4, jy + hook, mx + swing + 4, jy + hook + 5), fill=(200, 150, 110, 255),
                  outline=(120, 80, 60, 255))
    return img


def outlined(img, colour=(40, 34, 44, 255)):
    """The picture with a one-pixel dark edge round its shape, its size kept."""
    edge = img.getchannel("A").filter(ImageFilter.MaxFilter(3)).point(lambda v: 255 if v > 100 else 0)
    out = new(img.width, img.height)
    out.paste(Image.new("RGBA", img.size, colour), (0, 0), edge)
    out.alpha_composite(img)
    return out


# ---------------------------------------------------------------- trees

# Tree kinds by the words of their names.
TREE_WORDS = [
    ("oak", "oak"), ("birch", "birch"), ("pine", "pine"), ("willow", "willow"), ("maple", "maple"),
    ("cherry", "cherry"), ("palm", "palm"), ("fig", "fig"), ("cypress", "cypress"), ("baobab", "baobab"),
    ("cedar", "cedar"), ("fern", "fern"), ("ginkgo", "ginkgo"), ("starfruit", "fruit"), ("elm", "elm"),
    ("acacia", "acacia"), ("magnolia", "magnolia"), ("jacaranda", "jacaranda"),
]

EVERGREEN = {"pine", "cypress", "cedar", "palm", "fern"}

CROWNS = {
    "oak": (74, 140, 64), "birch": (140, 186, 90), "pine": (46, 110, 70), "willow": (110, 170, 150),
    "maple": (196, 58, 48), "cherry": (244, 170, 200), "palm": (86, 160, 70), "fig": (64, 124, 60),
    "cypress": (50, 130, 120), "baobab": (110, 150, 70), "cedar": (60, 116, 90), "fern": (96, 170, 80),
    "ginkgo": (236, 196, 60), "fruit": (70, 150, 80), "elm": (90, 156, 100), "acacia": (226, 120, 50),
    "magnolia": (60, 120, 70), "jacaranda": (150, 110, 210),
}


def tree_kind(name):
    low = name.lower()
    for word, kind in TREE_WORDS:
        if word in low:
            return kind
    return "oak"


def tree(kind, season, glass=False):
    """A tree for one cell, 64 x 96, its trunk foot at the bottom centre."""
    w, h = 64, 96
    img = new(w, h)
    d = ImageDraw.Draw(img)
    crown = CROWNS[kind] + (255,)
    if season == "autumn" and kind not in EVERGREEN:
        crown = {"maple": (220, 90, 40, 255), "ginkgo": (246, 210, 70, 255)}.get(kind, (214, 140, 50, 255))
    elif season == "spring" and kind not in EVERGREEN:
        crown = S.mix(crown, (160, 210, 110, 255), 0.35)
    elif season == "winter" and kind not in EVERGREEN:
        crown = S.mix(crown, (140, 140, 130, 255), 0.55)
    trunk = (118, 80, 50, 255)
    if kind == "birch":
        trunk = (236, 234, 226, 255)
    if glass:
        crown = S.rgba(S.hue(180 + (S.seed(kind) % 60), 0.40, 0.98), 210)
        trunk = (190, 226, 240, 230)
    dark, light = sh(crown, 0.72), sh(crown, 1.2)
    d.ellipse((18, 88, 46, 95), fill=(0, 0, 0, 60))

    def blob(x0, y0, x1, y1, c=crown):
        d.ellipse((x0, y0, x1, y1), fill=c)

    if kind == "oak":
        d.polygon([(28, 93), (36, 93), (35, 56), (29, 56)], fill=trunk)
        d.line((32, 62, 22, 50), fill=trunk, width=3)
        d.line((32, 60, 44, 48), fill=trunk, width=3)
        for box in ((4, 24, 36, 56), (26, 20, 60, 54), (14, 8, 50, 40), (10, 34, 54, 64)):
            blob(*box, c=dark)
        for box in ((6, 22, 34, 52), (28, 18, 58, 50), (16, 6, 48, 36)):
            blob(*box)
        blob(18, 10, 32, 22, light)
        blob(34, 22, 46, 32, light)
    elif kind == "birch":
        d.rectangle((30, 40, 33, 93), fill=trunk)
        for y in range(46, 92, 7):
            d.line((30, y, 32, y), fill=(40, 40, 40, 255))
        d.line((32, 56, 24, 44), fill=trunk, width=2)
        for k, (x, y) in enumerate(((22, 14), (34, 8), (40, 22), (20, 30), (32, 28), (26, 44), (40, 38))):
            blob(x - 9, y - 8, x + 9, y + 8, dark if k % 2 else crown)
            d.point((x - 3, y - 3), fill=light)
    elif kind == "pine":
        d.rectangle((30, 70, 34, 93), fill=trunk)
        for k, (y, r) in enumerate(((4, 10), (18, 16), (34, 22), (50, 27))):
            d.polygon([(32, y), (32 + r, y + 24), (32 - r, y + 24)], fill=dark)
            d.polygon([(32, y), (32, y + 24), (32 - r, y + 24)], fill=crown)
            if season == "winter":
                d.polygon([(32, y), (32 + r // 2, y + 10), (32 - r // 2, y + 10)], fill=SNOW)
    elif kind == "willow":
        d.polygon([(29, 93), (35, 93), (34, 40), (30, 40)], fill=trunk)
        blob(6, 8, 58, 46, dark)
        blob(10, 6, 54, 40)
        for x in range(8, 58, 4):
            length = 40 + (x * 7) % 14
            d.line((x, 26, x + (1 if x > 32 else -1), length + 20), fill=dark if x % 8 else crown, width=2)
        blob(18, 10, 34, 22, light)
    elif kind == "maple" or kind == "jacaranda" or kind == "elm":
        d.polygon([(29, 93), (35, 93), (34, 54), (30, 54)], fill=trunk)
        if kind == "elm":
            # Vase-shaped: branches spread to a wide top.
            d.line((32, 60, 16, 34), fill=trunk, width=3)
            d.line((32, 60, 48, 34), fill=trunk, width=3)
            blob(2, 8, 62, 44, dark)
            blob(6, 6, 58, 38)
            blob(14, 10, 30, 20, light)
        else:
            blob(6, 16, 58, 66, dark)
            blob(8, 12, 56, 60)
            # Maple: lobed edge; jacaranda: fine blossom.
            for x, y in ((8, 30), (54, 30), (20, 12), (44, 12), (32, 6)):
                blob(x - 7, y - 7, x + 7, y + 7)
            blob(16, 18, 32, 32, light)
            if kind == "jacaranda":
                for k in range(16):
                    d.point((12 + (k * 29) % 40, 16 + (k * 17) % 40), fill=(220, 190, 250, 255))
    elif kind == "cherry" or kind == "magnolia":
        d.polygon([(29, 93), (35, 93), (34, 56), (30, 56)], fill=trunk)
        d.line((32, 64, 20, 50), fill=trunk, width=3)
        d.line((32, 62, 46, 52), fill=trunk, width=3)
        for box in ((4, 22, 34, 56), (30, 22, 60, 56), (14, 6, 50, 40)):
            blob(*box, c=dark)
            blob(box[0] + 2, box[1] - 1, box[2] - 2, box[3] - 4)
        petals = (255, 250, 252, 255) if kind == "magnolia" else (255, 226, 236, 255)
        for k in range(14):
            x, y = 10 + (k * 31) % 44, 12 + (k * 19) % 38
            if kind == "magnolia":
                d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=petals)
                d.point((x, y), fill=(236, 150, 190, 255))
            else:
                d.point((x, y), fill=petals)
                d.point((x + 1, y), fill=petals)
    elif kind == "palm":
        for k in range(10):
            y = 92 - k * 7
            x = 32 + int(6 * (k / 10.0) ** 2 * 2)
            d.ellipse((x - 3, y - 4, x + 3, y + 2), fill=trunk if k % 2 else sh(trunk, 1.2))
        tx, ty = 44, 24
        for dx, dy in ((-26, 8), (-18, -12), (4, -18), (20, -4), (18, 14), (-8, 14)):
            d.line((tx, ty, tx + dx, ty + dy), fill=dark, width=5)
            d.line((tx, ty, tx + dx, ty + dy), fill=crown, width=3)
        blob(tx - 4, ty - 2, tx + 4, ty + 6, (120, 80, 40, 255))
    elif kind == "fig" or kind == "fruit":
        d.polygon([(28, 93), (36, 93), (34, 58), (30, 58)], fill=trunk)
        blob(2, 18, 62, 62, dark)
        blob(4, 14, 60, 56)
        blob(14, 6, 50, 36)
        blob(16, 10, 30, 22, light)
        for k in range(7):
            x, y = 10 + (k * 23) % 44, 22 + (k * 13) % 30
            if kind == "fig":
                d.ellipse((x - 2, y - 3, x + 2, y + 3), fill=(255, 210, 90, 255), outline=(200, 120, 40, 255))
            else:
                d.polygon([(x, y - 3), (x + 3, y), (x, y + 3), (x - 3, y)], fill=(250, 220, 60, 255))
    elif kind == "cypress":
        d.rectangle((30, 82, 34, 93), fill=trunk)
        d.ellipse((18, 2, 46, 88), fill=dark)
        d.ellipse((20, 2, 40, 84), fill=crown)
        d.ellipse((23, 8, 31, 40), fill=light)
    elif kind == "baobab":
        d.polygon([(22, 93), (42, 93), (38, 40), (26, 40)], fill=trunk)
        d.line((30, 42, 16, 28), fill=trunk, width=4)
        d.line((34, 42, 50, 28), fill=trunk, width=4)
        d.line((32, 40, 32, 24), fill=trunk, width=4)
        for x, y in ((14, 26), (32, 20), (50, 26)):
            blob(x - 12, y - 7, x + 12, y + 5, dark)
            blob(x - 10, y - 8, x + 10, y + 2)
    elif kind == "cedar":
        d.rectangle((30, 40, 34, 93), fill=trunk)
        for y, r in ((10, 14), (26, 22), (42, 28), (58, 30)):
            d.ellipse((32 - r, y, 32 + r, y + 12), fill=dark)
            d.ellipse((32 - r + 2, y - 2, 32 + r - 4, y + 8), fill=crown)
            if season == "winter":
                d.ellipse((32 - r + 4, y - 2, 32 + r - 6, y + 4), fill=SNOW)
    elif kind == "fern":
        d.rectangle((29, 50, 35, 93), fill=sh(trunk, 0.8))
        for y in range(56, 92, 5):
            d.line((29, y, 35, y + 2), fill=sh(trunk, 0.6))
        for dx, dy in ((-28, 10), (-22, -10), (-6, -22), (10, -20), (24, -8), (28, 12)):
            x1, y1 = 32 + dx, 48 + dy
            d.line((32, 48, x1, y1), fill=dark, width=2)
            for t in (0.3, 0.5, 0.7, 0.9):
                px, py = 32 + dx * t, 48 + dy * t
                d.line((px, py, px + dy * 0.15, py - dx * 0.15 + 3), fill=crown)
                d.line((px, py, px - dy * 0.15, py + dx * 0.15 + 3), fill=crown)
    elif kind == "ginkgo":
        d.polygon([(29, 93), (35, 93), (34, 40), (30, 40)], fill=trunk)
        for x, y, r in ((20, 26, 13), (44, 24, 13), (32, 12, 12), (32, 40, 14)):
            d.pieslice((x - r, y - r, x + r, y + r), 200, 340, fill=dark)
            d.pieslice((x - r + 2, y - r + 2, x + r - 2, y + r - 2), 200, 340, fill=crown)
        blob(22, 16, 40, 44, crown)
    elif kind == "acacia":
        d.line((32, 93, 32, 52), fill=trunk, width=4)
        d.line((32, 56, 16, 36), fill=trunk, width=3)
        d.line((32, 56, 48, 34), fill=trunk, width=3)
        blob(0, 22, 64, 40, dark)
        blob(4, 18, 60, 34)
        blob(12, 20, 30, 26, light)
    if season == "winter" and kind not in ("pine", "cedar"):
        # Snow settles on the crown's top, wherever that is.
        left, top, right, _ = img.getchannel("A").getbbox()
        cx, half = (left + right) // 2, max(6, (right - left) // 3)
        d.ellipse((cx - half, top, cx + half, top + 10), fill=(245, 248, 255, 255))
    if season == "spring" and kind in ("oak", "elm", "fig", "maple", "birch") and not glass:
        for k in range(8):
            d.point((14 + (k * 37) % 36, 20 + (k * 23) % 36), fill=(255, 255, 255, 255))
    # A dark edge round the crown and trunk, so trees stand out on grass.
    alpha = img.getchannel("A")
    edge = alpha.filter(ImageFilter.MaxFilter(3))
    ring = Image.new("RGBA", img.size, (40, 56, 40, 150) if not glass else (60, 110, 140, 150))
    out = new(w, h)
    out.paste(ring, (0, 0), edge.point(lambda v: 255 if v > 128 else 0))
    out.alpha_composite(img)
    return out
