"""Drawing primitives: isometric tiles and blocks, panels, buttons, badges,
figures and creatures. Everything is plain pixel art on transparent RGBA."""

import zlib

from PIL import Image, ImageDraw

from art.pixelfont import draw_centred, new

TILE_W, TILE_H = 120, 60
HALF_W, HALF_H = TILE_W // 2, TILE_H // 2


def seed(name):
    """A stable number for a name, to vary art deterministically."""
    return zlib.crc32(name.encode("utf-8"))


def shade(colour, factor):
    r, g, b = colour[:3]
    a = colour[3] if len(colour) > 3 else 255
    return (min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)), a)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,)


def rgba(colour, alpha=255):
    return tuple(colour[:3]) + (alpha,)


def hue(n, sat=0.55, val=0.85):
    """One of a spread of pleasant colours, picked by n."""
    import colorsys
    r, g, b = colorsys.hsv_to_rgb((n % 360) / 360.0, sat, val)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


# ---------------------------------------------------------------- tiles

def diamond(cx, cy, hw=HALF_W, hh=HALF_H):
    return [(cx, cy - hh), (cx + hw - 1, cy), (cx, cy + hh - 1), (cx - hw, cy)]


def diamond_mask(w=TILE_W, h=TILE_H):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).polygon(diamond(w // 2, h // 2, w // 2, h // 2), fill=255)
    return mask


def clip_to_diamond(img):
    out = new(img.width, img.height)
    out.paste(img, (0, 0), diamond_mask(img.width, img.height))
    return out


def ground_tile(top, rim=None, speckle=None, n=0):
    """A flat 120 x 60 diamond, with a darker rim and a scatter of specks."""
    img = new(TILE_W, TILE_H)
    d = ImageDraw.Draw(img)
    d.polygon(diamond(HALF_W, HALF_H), fill=top, outline=rim or shade(top, 0.8))
    if speckle:
        s = seed("speck%d" % n)
        for i in range(22):
            s = (s * 1103515245 + 12345) & 0x7FFFFFFF
            x = 20 + s % 80
            y = 12 + (s >> 8) % 36
            if abs(x - HALF_W) / HALF_W + abs(y - HALF_H) / HALF_H < 0.85:
                d.point((x, y), fill=speckle)
                d.point((x + 1, y), fill=speckle)
    return img


# Edge midpoints of the diamond, where a road or river leaves the tile.
EDGE_POINTS = {"TL": (30, 15), "TR": (90, 15), "BL": (30, 45), "BR": (90, 45)}


def strip_tile(base, dirs, band, width, centre_line=None, edge=None):
    """A tile with a band (road or water) from the centre to each edge in dirs."""
    img = base.copy()
    layer = new(TILE_W, TILE_H)
    d = ImageDraw.Draw(layer)
    c = (HALF_W, HALF_H)
    # The joint in the middle: a plaza for a lone piece, else just enough to
    # round the corner between bands.
    rx, ry = (width, width // 2) if not dirs else (int(width * 0.7), int(width * 0.4))
    # Bands run past the edge and the diamond cuts them, so they meet the
    # next tile's band along the whole edge.
    beyond = {k: (2 * x - c[0], 2 * y - c[1]) for k, (x, y) in EDGE_POINTS.items()}
    if edge:
        for k in dirs:
            d.line((c, beyond[k]), fill=edge, width=width + 6)
        d.ellipse((c[0] - rx - 3, c[1] - ry - 2, c[0] + rx + 3, c[1] + ry + 2), fill=edge)
    for k in dirs:
        d.line((c, beyond[k]), fill=band, width=width)
    d.ellipse((c[0] - rx, c[1] - ry, c[0] + rx, c[1] + ry), fill=band)
    if centre_line:
        for k in dirs:
            ex, ey = EDGE_POINTS[k]
            for t in (0.25, 0.6):
                x, y = c[0] + (ex - c[0]) * t, c[1] + (ey - c[1]) * t
                d.line((x, y, x + (ex - c[0]) * 0.15, y + (ey - c[1]) * 0.15), fill=centre_line, width=2)
    layer = clip_to_diamond(layer)
    img.alpha_composite(layer)
    return img


def overlay_along(dirs, colour, n, spots=10, radius=2, across=14):
    """Small marks (flowers, snow, glints) along the bands of a tile, on
    transparent ground: the overlay frames of rivers."""
    img = new(TILE_W, TILE_H)
    d = ImageDraw.Draw(img)
    c = (HALF_W, HALF_H)
    s = seed("ov%d" % n)
    for k in dirs or ["TL", "BR"]:
        ex, ey = EDGE_POINTS[k]
        # Across the band: a quarter turn of its direction, squashed to the
        # isometric view.
        px, py = (1.0, -0.5) if k in ("TL", "BR") else (1.0, 0.5)
        for i in range(spots // max(1, len(dirs or [1]))):
            s = (s * 1103515245 + 12345) & 0x7FFFFFFF
            t = 0.15 + (s % 70) / 100.0
            side = 1 if (s >> 9) & 1 else -1
            x = c[0] + (ex - c[0]) * t + side * across * px
            y = c[1] + (ey - c[1]) * t + side * across * py
            d.ellipse((x - radius, y - radius // 2 - 1, x + radius, y + radius // 2 + 1), fill=colour)
    return clip_to_diamond(img)


# ---------------------------------------------------------------- blocks

def footprint_cells(code):
    """Cell offsets of a footprint code, as on the map."""
    return {
        "1": [(0, 0)], "2a": [(0, 0), (0, 1)], "2b": [(0, 0), (1, 0)],
        "3a": [(0, 0), (1, 0), (1, -1)], "3b": [(0, 0), (1, 0), (0, 1)],
        "4": [(0, 0), (1, 0), (0, 1), (1, 1)],
    }.get(code, [(0, 0)])


# Where the map stands a building's image (its bottom centre), from the main
# cell's centre, y up, by footprint code. Larger footprints stand lower, so
# their pictures keep a margin below the ground.
ANCHORS = {"1": (0, -30), "2a": (0, -71), "2b": (0, -71), "3b": (0, -71), "4": (0, -71), "3a": (60, -101)}


def footprint_box(code, height):
    """(width, image height, centre of the main cell in the image) of a
    building, laid out so the image's bottom centre is the map's anchor."""
    cells = footprint_cells(code)
    xs = [HALF_W * (gx - gy) for gx, gy in cells]
    ys = [-HALF_H * (gx + gy) for gx, gy in cells]
    ax, ay = ANCHORS.get(code, ANCHORS["1"])
    half = max(ax - (min(xs) - HALF_W), max(xs) + HALF_W - ax)
    oy = HALF_H + height - min(ys)
    return 2 * half, oy - ay, (half - ax, oy)


def iso_box(d, cx, cy, height, wall, top, hw=HALF_W, hh=HALF_H):
    """A box standing on the diamond centred at (cx, cy), drawn back to front."""
    l, b, r, t = (cx - hw, cy), (cx, cy + hh), (cx + hw, cy), (cx, cy - hh)
    up = lambda p: (p[0], p[1] - height)
    # No outlines: the boxes of a many-celled building join without seams.
    d.polygon([l, b, up(b), up(l)], fill=wall)
    d.polygon([b, r, up(r), up(b)], fill=shade(wall, 0.78))
    d.polygon([up(t), up(r), up(b), up(l)], fill=top)


# ---------------------------------------------------------------- UI

def panel(w, h, fill, rim, radius=8, inner=None):
    img = new(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=rim)
    d.rounded_rectangle((3, 3, w - 4, h - 4), radius=max(2, radius - 3), fill=fill)
    if inner:
        d.rounded_rectangle((8, 8, w - 9, h - 9), radius=max(2, radius - 5), outline=inner)
    d.line((radius, 4, w - radius, 4), fill=shade(fill, 1.12))
    return img


def frame_only(w, h, rim, width=4, radius=8):
    img = new(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, outline=rim, width=width)
    d.rounded_rectangle((width + 1, width + 1, w - width - 2, h - width - 2), radius=max(2, radius - width),
                        outline=shade(rim, 0.6))
    return img


def button(w, h, fill, caption=None, ink=(255, 255, 255, 255), pressed=False, radius=None):
    """A rounded button with a bevel and an optional caption; pressed is darker
    and sunk by a pixel."""
    if pressed:
        fill = shade(fill, 0.7)
    img = new(w, h)
    d = ImageDraw.Draw(img)
    r = radius if radius is not None else min(8, h // 3)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=shade(fill, 0.55))
    d.rounded_rectangle((1, 1 + pressed, w - 2, h - 3 + pressed), radius=max(1, r - 1), fill=fill)
    if not pressed:
        d.line((r, 3, w - r - 1, 3), fill=shade(fill, 1.3))
    if caption:
        draw_centred(img, caption, (4, 2 + pressed, w - 4, h - 3 + pressed), ink, largest=3,
                     shadow=shade(fill, 0.45))
    return img


def bar(w, h, fill, rim):
    img = new(w, h)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w - 1, h - 1), fill=fill)
    d.rectangle((0, h - 3, w - 1, h - 1), fill=rim)
    d.line((0, 1, w - 1, 1), fill=shade(fill, 1.2))
    return img


def badge(w, h, fill, text=None, ring=True, ink=(255, 255, 255, 255)):
    """A round badge (event icons, notification bubbles) with a short mark."""
    img = new(w, h)
    d = ImageDraw.Draw(img)
    if ring:
        d.ellipse((0, 0, w - 1, h - 1), fill=(250, 250, 250, 255))
        d.ellipse((2, 2, w - 3, h - 3), fill=fill)
    else:
        d.ellipse((1, 1, w - 2, h - 2), fill=fill)
    if text:
        draw_centred(img, text, (3, 3, w - 3, h - 3), ink, largest=2, shadow=shade(fill, 0.5))
    return img


def arrow(w, h, fill, pressed=False):
    if pressed:
        fill = shade(fill, 0.7)
    img = new(w, h)
    d = ImageDraw.Draw(img)
    d.polygon([(2, 2), (w - 2, h // 2), (2, h - 3)], fill=shade(fill, 0.5))
    d.polygon([(3, 4), (w - 5, h // 2), (3, h - 5)], fill=fill)
    return img


def cross_button(w, fill, pressed=False):
    img = badge(w, w, shade(fill, 0.7) if pressed else fill)
    d = ImageDraw.Draw(img)
    m = w // 3
    d.line((m, m, w - m - 1, w - m - 1), fill=(255, 255, 255, 255), width=max(2, w // 9))
    d.line((m, w - m - 1, w - m - 1, m), fill=(255, 255, 255, 255), width=max(2, w // 9))
    return img


def back_button(w, h, fill, pressed=False):
    img = button(w, h, fill, pressed=pressed)
    d = ImageDraw.Draw(img)
    cy = h // 2
    d.polygon([(8, cy), (20, cy - 8), (20, cy + 8)], fill=(255, 255, 255, 255))
    draw_centred(img, "BACK", (22, 2, w - 4, h - 3), (255, 255, 255, 255), largest=2)
    return img


def coin(size, face=(250, 200, 50, 255), mark="C"):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, size - 1, size - 1), fill=shade(face, 0.68))
    d.ellipse((1, 1, size - 3, size - 3), fill=face)
    d.ellipse((size // 4, size // 4, size - size // 4 - 2, size - size // 4 - 2), outline=shade(face, 0.8))
    if mark and size >= 10:
        draw_centred(img, mark, (2, 2, size - 3, size - 3), shade(face, 0.6), largest=max(1, size // 10))
    return img


def crystal(size, colour):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    c = size // 2
    d.polygon([(c, 0), (size - 2, c - 2), (c, size - 1), (1, c - 2)], fill=shade(colour, 0.7))
    d.polygon([(c, 0), (size - 2, c - 2), (c, c + 2)], fill=shade(colour, 1.25))
    d.polygon([(c, 0), (1, c - 2), (c, c + 2)], fill=colour)
    return img


def heart(size, colour, outline_only=False, mark=None):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    r = size // 4
    pts = [(size // 2, size - 2), (1, size // 2 - 1), (size - 2, size // 2 - 1)]
    if outline_only:
        d.ellipse((1, 2, 2 * r + 1, 2 * r + 2), outline=colour, width=2)
        d.ellipse((size - 2 * r - 2, 2, size - 2, 2 * r + 2), outline=colour, width=2)
        d.line((pts[1], pts[0], pts[2]), fill=colour, width=2)
    else:
        d.ellipse((1, 2, 2 * r + 2, 2 * r + 3), fill=colour)
        d.ellipse((size - 2 * r - 3, 2, size - 2, 2 * r + 3), fill=colour)
        d.polygon(pts, fill=colour)
        d.point((r, r), fill=(255, 255, 255, 255))
    if mark:
        draw_centred(img, mark, (2, 3, size - 2, size - 5), (255, 255, 255, 255), largest=1)
    return img


def star(size, colour, points=5, inner=0.45):
    import math
    img = new(size, size)
    d = ImageDraw.Draw(img)
    c = (size - 1) / 2.0
    pts = []
    for i in range(points * 2):
        r = c if i % 2 == 0 else c * inner
        a = math.pi * i / points - math.pi / 2
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d.polygon(pts, fill=colour)
    return img


def sparkle(size, colour, arm):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    c = size // 2
    d.line((c - arm, c, c + arm, c), fill=colour)
    d.line((c, c - arm, c, c + arm), fill=colour)
    d.point((c, c), fill=(255, 255, 255, 255))
    return img


def glow(w, h, colour, strength=200):
    """A soft oval glow (beams, lights)."""
    img = new(w, h)
    d = ImageDraw.Draw(img)
    steps = 6
    for i in range(steps):
        a = int(strength * (i + 1) / steps / 2)
        mx, my = w * i // (2 * steps), h * i // (2 * steps)
        d.ellipse((mx, my, w - 1 - mx, h - 1 - my), fill=rgba(colour, a))
    return img


def beam(w, h, colour):
    img = new(w, h)
    d = ImageDraw.Draw(img)
    for x in range(w):
        a = int(200 * (1 - abs(x - (w - 1) / 2.0) / (w / 2.0)))
        d.line((x, 0, x, h - 1), fill=rgba(colour, max(0, a)))
    return img


def spinner(size, colour):
    import math
    img = new(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2.0
    for i in range(12):
        a = 2 * math.pi * i / 12
        r0, r1 = size * 0.25, size * 0.46
        alpha = 60 + 195 * i // 11
        d.line((c + r0 * math.cos(a), c + r0 * math.sin(a), c + r1 * math.cos(a), c + r1 * math.sin(a)),
               fill=rgba(colour, alpha), width=max(2, size // 14))
    return img


# ---------------------------------------------------------------- figures

CLONE_W, CLONE_H = 16, 26
SKIN = (240, 200, 160, 255)


def clone_body(female=False, neutral=False):
    """The bare clone: head, neck and arms; clothes and legs are separate frames."""
    img = new(CLONE_W, CLONE_H)
    d = ImageDraw.Draw(img)
    hair = (90, 60, 40, 255)
    d.rectangle((5, 2, 10, 8), fill=SKIN)
    d.rectangle((5, 1, 10, 3), fill=hair)
    if female and not neutral:
        d.rectangle((4, 2, 4, 10), fill=hair)
        d.rectangle((11, 2, 11, 10), fill=hair)
    d.point((6, 5), fill=(30, 30, 40, 255))
    d.point((9, 5), fill=(30, 30, 40, 255))
    d.rectangle((7, 9, 8, 9), fill=SKIN)
    d.rectangle((4, 10, 11, 17), fill=(225, 225, 230, 255))
    d.rectangle((2, 11, 3, 16), fill=SKIN)
    d.rectangle((12, 11, 13, 16), fill=SKIN)
    return img


def clone_outfit(colour, level_colour, female, accent):
    """Clothes over the body: a tunic in the job's colour with a collar in the
    level's colour; a skirt for the female outfit."""
    img = new(CLONE_W, CLONE_H)
    d = ImageDraw.Draw(img)
    d.rectangle((4, 10, 11, 17), fill=colour)
    d.rectangle((2, 11, 3, 13), fill=colour)
    d.rectangle((12, 11, 13, 13), fill=colour)
    # Collar, belt and cuffs in the level's colour, so a clone's level shows.
    d.rectangle((5, 10, 10, 10), fill=level_colour)
    d.rectangle((4, 16, 11, 16), fill=level_colour)
    d.rectangle((2, 13, 3, 13), fill=level_colour)
    d.rectangle((12, 13, 13, 13), fill=level_colour)
    d.rectangle((7, 11, 8, 14), fill=accent)
    if female:
        d.polygon([(3, 17), (12, 17), (13, 20), (2, 20)], fill=shade(colour, 0.8))
    hat = accent
    d.rectangle((5, 0, 10, 1), fill=hat)
    return img


def clone_leg(colour, shoe=(50, 40, 40, 255)):
    """One leg, left of centre; drawn twice, once mirrored, it makes a pair."""
    img = new(CLONE_W, CLONE_H)
    d = ImageDraw.Draw(img)
    d.rectangle((5, 18, 7, 24), fill=colour)
    d.rectangle((4, 24, 7, 25), fill=shoe)
    return img


def special_outfit(colour, accent, n):
    """A special gene's full costume: cape and headgear."""
    img = new(CLONE_W, CLONE_H)
    d = ImageDraw.Draw(img)
    d.polygon([(3, 10), (12, 10), (14, 22), (1, 22)], fill=shade(colour, 0.7))
    d.rectangle((4, 10, 11, 17), fill=colour)
    d.rectangle((5, 18, 7, 24), fill=shade(colour, 0.6))
    d.rectangle((8, 18, 10, 24), fill=shade(colour, 0.6))
    kind = n % 3
    if kind == 0:
        d.polygon([(4, 2), (7, -1), (8, -1), (11, 2)], fill=accent)
        d.rectangle((4, 0, 11, 2), fill=accent)
    elif kind == 1:
        d.rectangle((4, 0, 11, 2), fill=accent)
        d.point((7, 0), fill=(255, 255, 255, 255))
    else:
        d.rectangle((3, 3, 12, 4), fill=accent)
    d.rectangle((7, 12, 8, 13), fill=accent)
    return img


def animal(kind, colour, tier, n):
    """A small creature, 24 x 20: kind is 'swim', 'fly', 'crawl' or 'walk'."""
    w, h = 24, 20
    img = new(w, h)
    d = ImageDraw.Draw(img)
    dark = shade(colour, 0.65)
    eye = (20, 20, 30, 255)
    if kind == "swim":
        d.ellipse((3, 6, 19, 15), fill=colour)
        d.polygon([(3, 10), (0, 6), (0, 15)], fill=dark)
        d.polygon([(9, 6), (13, 2), (14, 7)], fill=dark)
        d.point((16, 9), fill=eye)
    elif kind == "fly":
        d.ellipse((6, 7, 17, 16), fill=colour)
        d.ellipse((14, 3, 21, 10), fill=colour)
        d.polygon([(8, 9), (2, 3 + n % 4), (12, 8)], fill=dark)
        d.polygon([(21, 6), (23, 7), (21, 8)], fill=(240, 170, 40, 255))
        d.point((18, 6), fill=eye)
        d.line((10, 16, 10, 19), fill=dark)
        d.line((13, 16, 13, 19), fill=dark)
    elif kind == "crawl":
        d.ellipse((3, 9, 20, 17), fill=colour)
        d.ellipse((16, 7, 22, 13), fill=colour)
        for x in (6, 10, 14):
            d.line((x, 17, x - 1, 19), fill=dark)
        d.point((20, 9), fill=eye)
    else:
        # Four-legged: body length, leg length and a mark (horns, ears, mane,
        # spots, stripes or trunk) vary with the animal.
        v = seed("animal%d" % n)
        body = 11 + v % 6
        legs = 3 + (v >> 3) % 3
        top = 19 - legs - 7
        d.ellipse((2, top, 2 + body, top + 8), fill=colour)
        hx = 2 + body - 3
        hy = top - 4 - (v >> 5) % 3
        d.ellipse((hx, hy, hx + 7, hy + 7), fill=colour)
        for x in (3, 5, body - 3, body - 1):
            d.rectangle((x, top + 7, x + 1, 19), fill=dark)
        d.line((2, top + 2, 0, top - 1), fill=dark)
        d.point((hx + 5, hy + 3), fill=eye)
        mark = (v >> 7) % 6
        if mark == 0:
            d.line((hx + 2, hy, hx + 1, hy - 3), fill=(240, 235, 220, 255))
            d.line((hx + 5, hy, hx + 6, hy - 3), fill=(240, 235, 220, 255))
        elif mark == 1:
            d.rectangle((hx + 1, hy - 4, hx + 2, hy), fill=dark)
            d.rectangle((hx + 4, hy - 4, hx + 5, hy), fill=dark)
        elif mark == 2:
            d.ellipse((hx - 2, hy - 2, hx + 5, hy + 8), fill=dark)
            d.ellipse((hx, hy, hx + 7, hy + 7), fill=colour)
            d.point((hx + 5, hy + 3), fill=eye)
        elif mark == 3:
            for i in range(3):
                d.point((5 + i * 4, top + 3 + i % 2), fill=dark)
                d.point((6 + i * 4, top + 3 + i % 2), fill=dark)
        elif mark == 4:
            for i in range(3):
                d.line((5 + i * 3, top + 1, 5 + i * 3, top + 6), fill=dark)
        else:
            d.line((hx + 7, hy + 4, hx + 8, hy + 9), fill=colour, width=2)
    for i in range(max(0, tier - 1)):
        d.point((2 + i * 2, 1), fill=(255, 220, 60, 255))
        d.point((2 + i * 2, 2), fill=(255, 220, 60, 255))
    return img


def object_decor(name, n, snow=False):
    """A decoration drawn from the kind its name suggests."""
    low = name.lower()
    base = hue(seed(name) % 360, 0.5, 0.85)
    edge_piece = "edge" in low or "corner" in low
    if edge_piece:
        icy = snow or any(k in low for k in ("frozen", "ice", "snow", "glacier"))
        land = (236, 242, 250, 255) if icy else (225, 205, 150, 255)
        img = ground_tile((80, 150, 220, 255), speckle=(160, 200, 240, 255), n=n)
        d = ImageDraw.Draw(img)
        if "corner" in low:
            d.polygon([(60, 0), (119, 30), (60, 30)], fill=land)
            d.polygon([(60, 0), (60, 30), (0, 30)], fill=shade(land, 0.95))
        else:
            d.polygon([(60, 0), (119, 30), (90, 45), (30, 15)], fill=land)
        d.line((30, 15, 90, 45), fill=shade(base, 0.8), width=3)
        img = clip_to_diamond(img)
    else:
        img = new(64, 72)
        d = ImageDraw.Draw(img)
        d.ellipse((14, 60, 50, 70), fill=(0, 0, 0, 50))
        if any(k in low for k in ("fountain", "pond", "well", "bath", "pool")):
            d.ellipse((10, 46, 54, 66), fill=(170, 170, 180, 255))
            d.ellipse((14, 48, 50, 62), fill=(90, 160, 230, 255))
            d.rectangle((30, 30, 34, 54), fill=(170, 170, 180, 255))
            d.ellipse((24, 24, 40, 34), fill=(140, 200, 250, 255))
        elif any(k in low for k in ("lamp", "lantern", "light")):
            d.rectangle((30, 20, 33, 66), fill=(60, 60, 70, 255))
            d.ellipse((24, 8, 39, 24), fill=(255, 230, 120, 255))
        elif any(k in low for k in ("statue", "monument", "obelisk", "spire", "sculpture", "arch", "rocket")):
            d.rectangle((20, 54, 44, 66), fill=(150, 150, 160, 255))
            d.polygon([(26, 54), (38, 54), (34, 6), (30, 6)], fill=base)
            d.polygon([(32, 54), (38, 54), (34, 6), (32, 6)], fill=shade(base, 0.8))
        elif any(k in low for k in ("bench", "table", "rack", "hammock", "swing", "sled", "board")):
            d.rectangle((12, 44, 52, 50), fill=base)
            d.rectangle((14, 50, 17, 62), fill=shade(base, 0.6))
            d.rectangle((47, 50, 50, 62), fill=shade(base, 0.6))
            d.rectangle((12, 34, 52, 38), fill=shade(base, 0.85))
        elif any(k in low for k in ("flower", "planter", "garden", "tub", "mushroom", "lily", "maze", "topiary")):
            d.ellipse((10, 40, 54, 66), fill=(70, 150, 70, 255))
            for i in range(7):
                x, y = 16 + (i * 13) % 32, 44 + (i * 7) % 14
                d.ellipse((x, y, x + 5, y + 5), fill=hue(seed(name) + i * 50, 0.6, 1.0))
        elif any(k in low for k in ("sign", "post", "mailbox", "clock")):
            # A post with a board: a house on the welcome sign, else an emblem.
            d.rectangle((30, 30, 33, 66), fill=(130, 90, 56, 255))
            d.rectangle((12, 18, 52, 42), fill=(150, 104, 64, 255))
            d.rectangle((14, 20, 50, 40), fill=(236, 214, 160, 255))
            d.polygon([(22, 30), (32, 22), (42, 30)], fill=(196, 92, 62, 255))
            d.rectangle((25, 30, 39, 38), fill=(250, 246, 236, 255))
            d.rectangle((30, 33, 34, 38), fill=(112, 72, 46, 255))
        else:
            d.polygon(diamond(32, 58, 26, 12), fill=shade(base, 0.7))
            iso_box(d, 32, 58, 24 + n % 20, base, shade(base, 1.2), hw=20, hh=10)
            top = 58 - (24 + n % 20)
            d.ellipse((24, top + 14, 40, top + 28), fill=shade(base, 1.35), outline=shade(base, 0.6))
            d.ellipse((28, top + 18, 36, top + 24), fill=shade(base, 0.7))
    if snow and not edge_piece:
        d = ImageDraw.Draw(img)
        w = img.width
        d.ellipse((w // 2 - 18, 2, w // 2 + 18, 14), fill=(250, 252, 255, 230))
    return img


def portrait(w, h, bg, n, label=None):
    """A framed portrait of a person (credits, hints): head and shoulders."""
    img = panel(w, h, bg, shade(bg, 0.6), radius=6)
    d = ImageDraw.Draw(img)
    cx = w // 2
    skin = mix(SKIN, (150, 100, 70, 255), (n % 4) / 4.0)
    d.ellipse((cx - w // 3, h * 2 // 3, cx + w // 3, h + h // 3), fill=hue(n * 47, 0.5, 0.7))
    d.ellipse((cx - w // 6, h // 4, cx + w // 6, h // 4 + w // 3), fill=skin)
    d.rectangle((cx - w // 6, h // 4 - 2, cx + w // 6, h // 4 + 4), fill=hue(n * 91 + 20, 0.4, 0.4))
    if label:
        draw_centred(img, label, (4, h - 14, w - 4, h - 4), (255, 255, 255, 255), largest=1)
    return img
