#!/usr/bin/env python3
"""Draws the game's art into a Resources folder.

Writes every sheet of art/catalogue.py as "<sheet>.png" with its frame file
"<sheet>.plist" (frames -> name -> frame/offset/rotated/sourceSize, metadata
-> textureFileName; frames are trimmed to their opaque part), the loose
pictures, and "art-manifest.txt": one line per drawn picture, its name, a tab
and the sheet holding it ("-" for a picture file of its own). Also the demo
scene's sheet demo_sheet.png/.plist, button images, a white "blank.png" and a
pixel number font (fonts/digits.fnt with its page fonts/digits.png).
Output is deterministic: the same script always writes the same bytes, so
builds don't churn.

Usage: gen_art.py --out DIR --tables DIR (the data tables' .plist files)
"""

import argparse
import os
import sys

# Run from the build, the generator must leave no bytecode in the sources.
sys.dont_write_bytecode = True

from PIL import Image, ImageDraw  # noqa: E402

from art import catalogue  # noqa: E402
from art.sheets import frame_file, pack, png_bytes, shelf_pack, write_if_changed  # noqa: E402

SHEET_WIDTH = 256


def iso_tile(top, side, w=64, h=32, depth=6):
    """An isometric diamond with a darker rim below it."""
    img = Image.new("RGBA", (w, h + depth), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    hw, hh = w // 2, h // 2
    d.polygon([(0, hh), (hw, h), (hw, h + depth), (0, hh + depth)], fill=side)
    d.polygon([(w - 1, hh), (hw, h), (hw, h + depth), (w - 1, hh + depth)], fill=tuple(max(0, c - 30) for c in side[:3]) + (255,))
    d.polygon([(hw, 0), (w - 1, hh), (hw, h), (0, hh)], fill=top)
    return img


def grass():
    img = iso_tile((92, 170, 70, 255), (110, 80, 50, 255))
    d = ImageDraw.Draw(img)
    for x, y in ((20, 14), (38, 10), (30, 20), (44, 18), (26, 8)):
        d.point((x, y), fill=(60, 130, 50, 255))
    return img


def water():
    img = iso_tile((60, 120, 210, 255), (40, 80, 150, 255))
    d = ImageDraw.Draw(img)
    for x, y in ((22, 15), (36, 12), (40, 20)):
        d.line((x, y, x + 4, y), fill=(170, 210, 250, 255))
    return img


def road():
    img = iso_tile((120, 120, 128, 255), (80, 80, 86, 255))
    d = ImageDraw.Draw(img)
    for i in range(3):
        x, y = 20 + i * 8, 10 + i * 4
        d.line((x, y, x + 3, y + 1), fill=(240, 220, 90, 255))
    return img


def sand():
    return iso_tile((222, 200, 140, 255), (170, 140, 90, 255))


def button(fill, rim, w=96, h=32):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=6, fill=rim)
    d.rounded_rectangle((2, 2, w - 3, h - 5), radius=5, fill=fill)
    d.line((6, 4, w - 7, 4), fill=tuple(min(255, c + 50) for c in fill[:3]) + (255,))
    return img


def coin():
    img = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, 23, 23), fill=(170, 120, 20, 255))
    d.ellipse((2, 2, 21, 21), fill=(250, 200, 50, 255))
    d.rectangle((10, 6, 13, 17), fill=(200, 150, 30, 255))
    return img


def glimmer(step):
    """A four-frame sparkle whose arms grow and shrink."""
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    arm = (2, 4, 6, 4)[step]
    colour = (255, 250, 200, 255)
    d.line((8 - arm, 8, 8 + arm, 8), fill=colour)
    d.line((8, 8 - arm, 8, 8 + arm), fill=colour)
    d.point((8, 8), fill=(255, 255, 255, 255))
    return img


# A 3 x 5 pixel font of our own for numbers (counters, prices), drawn at
# twice its size. Each glyph is five rows of three bits, top row first.
DIGIT_GLYPHS = {
    "0": ("111", "101", "101", "101", "111"),
    "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"),
    "3": ("111", "001", "011", "001", "111"),
    "4": ("101", "101", "111", "001", "001"),
    "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"),
    "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"),
    "9": ("111", "101", "111", "001", "111"),
    "+": ("000", "010", "111", "010", "000"),
    "-": ("000", "000", "111", "000", "000"),
    ":": ("000", "010", "000", "010", "000"),
    "/": ("001", "001", "010", "100", "100"),
    "%": ("101", "001", "010", "100", "101"),
    "x": ("000", "101", "010", "101", "000"),
}
DIGIT_SCALE = 2


def digit_font():
    """Returns (page image, .fnt text) for the pixel number font."""
    cell_w, cell_h = 3 * DIGIT_SCALE, 5 * DIGIT_SCALE
    names = sorted(DIGIT_GLYPHS)
    page = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    lines = ['info face="glimmer digits" size=%d' % cell_h,
             "common lineHeight=%d base=%d scaleW=64 scaleH=64 pages=1" % (cell_h + 2, cell_h),
             'page id=0 file="digits.png"',
             "chars count=%d" % (len(names) + 1)]
    x = y = 1
    for ch in names:
        if x + cell_w + 1 > 64:
            x = 1
            y += cell_h + 1
        for row, bits in enumerate(DIGIT_GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    px, py = x + col * DIGIT_SCALE, y + row * DIGIT_SCALE
                    d.rectangle((px, py, px + DIGIT_SCALE - 1, py + DIGIT_SCALE - 1), fill=(255, 255, 255, 255))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=1 xadvance=%d page=0"
                     % (ord(ch), x, y, cell_w, cell_h, cell_w + DIGIT_SCALE))
        x += cell_w + 1
    lines.append("char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0" % (cell_w + DIGIT_SCALE))
    return page, "\n".join(lines) + "\n"


def frames():
    yield "tile_grass.png", grass()
    yield "tile_water.png", water()
    yield "tile_road.png", road()
    yield "tile_sand.png", sand()
    yield "button_normal.png", button((70, 130, 200, 255), (30, 60, 110, 255))
    yield "button_selected.png", button((110, 170, 240, 255), (30, 60, 110, 255))
    yield "button_disabled.png", button((130, 130, 130, 255), (70, 70, 70, 255))
    yield "icon_coin.png", coin()
    for i in range(4):
        yield "glimmer_%d.png" % i, glimmer(i)


def write_demo(out):
    """The demo scene's sheet; returns its manifest lines."""
    items = list(frames())
    pos, height = shelf_pack([img.size for _, img in items], SHEET_WIDTH)
    height = 1 << (height - 1).bit_length()
    sheet = Image.new("RGBA", (SHEET_WIDTH, height), (0, 0, 0, 0))
    entries = []
    for (name, img), (x, y) in zip(items, pos):
        sheet.paste(img, (x, y))
        entries.append((name, x, y, img.width, img.height, (0, 0), img.size))
    write_if_changed(os.path.join(out, "demo_sheet.png"), png_bytes(sheet))
    write_if_changed(os.path.join(out, "demo_sheet.plist"),
                     frame_file(entries, "demo_sheet.png", (SHEET_WIDTH, height)).encode("utf-8"))
    return ["%s\tdemo_sheet" % name for name, _ in items]


def write_game_art(out, tables, manifest):
    """Every sheet and loose picture; fails on a name drawn twice."""
    owner = {line.split("\t")[0]: line.split("\t")[1] for line in manifest}
    for sheet, source in catalogue.SHEETS:
        drawn = []
        for name, draw in source(tables):
            if name in owner:
                raise ValueError("%s is drawn for both %s and %s" % (name, owner[name], sheet))
            owner[name] = sheet
            drawn.append((name, draw()))
        texture, entries = pack(drawn)
        write_if_changed(os.path.join(out, sheet + ".png"), png_bytes(texture, fast=True))
        write_if_changed(os.path.join(out, sheet + ".plist"),
                         frame_file(entries, sheet + ".png", texture.size).encode("utf-8"))
        manifest += ["%s\t%s" % (name, sheet) for name, _ in drawn]
    for name, draw in catalogue.loose_pictures(tables):
        if name in owner:
            raise ValueError("%s is drawn for both %s and a file" % (name, owner[name]))
        owner[name] = "-"
        write_if_changed(os.path.join(out, name), png_bytes(draw(), fast=True))
        manifest.append("%s\t-" % name)
    write_if_changed(os.path.join(out, "art-manifest.txt"), ("\n".join(sorted(manifest)) + "\n").encode("utf-8"))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the Resources folder to write into")
    parser.add_argument("--tables", help="the folder of the data tables (Building.plist, ...); "
                        "without it only the demo art is drawn")
    parser.add_argument("--stamp", help="a file touched once everything is written")
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)

    manifest = write_demo(args.out) + ["%s\t-" % name for name in ("button.png", "button_pressed.png", "blank.png")]
    write_if_changed(os.path.join(args.out, "button.png"), png_bytes(button((70, 130, 200, 255), (30, 60, 110, 255))))
    write_if_changed(os.path.join(args.out, "button_pressed.png"),
                     png_bytes(button((110, 170, 240, 255), (30, 60, 110, 255))))
    os.makedirs(os.path.join(args.out, "fonts"), exist_ok=True)
    page, fnt = digit_font()
    write_if_changed(os.path.join(args.out, "fonts", "digits.png"), png_bytes(page))
    write_if_changed(os.path.join(args.out, "fonts", "digits.fnt"), fnt.encode("utf-8"))
    write_if_changed(os.path.join(args.out, "blank.png"), png_bytes(Image.new("RGBA", (8, 8), (255, 255, 255, 255))))
    if args.tables:
        write_game_art(args.out, args.tables, manifest)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("drawn\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
