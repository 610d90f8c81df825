"""Packing drawn frames into sheet textures and writing their frame files."""

import io
import os

from PIL import Image

PADDING = 2
MAX_SIDE = 2048


def trim(img):
    """The opaque part of a picture and its offset from the picture's centre
    (y up, as the frame file wants it)."""
    box = img.getchannel("A").getbbox()
    if box is None:
        box = (0, 0, 1, 1)
    left, top, right, bottom = box
    w, h = img.size
    offset = ((left + right) / 2.0 - w / 2.0, h / 2.0 - (top + bottom) / 2.0)
    return img.crop(box), offset


def shelf_pack(sizes, width):
    """Places rectangles (tallest first) on shelves; returns the positions in
    input order and the height used."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    pos = [None] * len(sizes)
    x = y = PADDING
    shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + PADDING > width:
            x = PADDING
            y += shelf + PADDING
            shelf = 0
        pos[i] = (x, y)
        x += w + PADDING
        shelf = max(shelf, h)
    return pos, y + shelf + PADDING


def pow2(n):
    p = 1
    while p < n:
        p *= 2
    return p


def pack(frames):
    """frames: list of (name, image). Returns (texture, entries) where each
    entry is (name, x, y, w, h, offset, source size)."""
    trimmed = [(name, img.size) + trim(img) for name, img in frames]
    sizes = [t[2].size for t in trimmed]
    area = sum((w + PADDING) * (h + PADDING) for w, h in sizes)
    widest = max(w for w, _ in sizes) + 2 * PADDING
    width = max(64, pow2(widest), pow2(int((area * 1.2) ** 0.5)))
    while True:
        width = min(width, MAX_SIDE)
        pos, height = shelf_pack(sizes, width)
        if height <= width or width == MAX_SIDE:
            break
        width *= 2
    # Heights need not be powers of two; a multiple of eight wastes less.
    height = (height + 7) // 8 * 8
    if width > MAX_SIDE or height > MAX_SIDE:
        raise ValueError("sheet would be %d x %d, over %d" % (width, height, MAX_SIDE))
    texture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    entries = []
    for (name, source, part, offset), (x, y) in zip(trimmed, pos):
        texture.paste(part, (x, y))
        entries.append((name, x, y, part.width, part.height, offset, source))
    return texture, entries


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def number(v):
    return ("%d" % v) if float(v).is_integer() else ("%g" % v)


def frame_file(entries, texture_name, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>",
           "    <key>frames</key>", "    <dict>"]
    for name, x, y, w, h, (ox, oy), (sw, sh) in sorted(entries):
        out += [
            "        <key>%s</key>" % xml_escape(name),
            "        <dict>",
            "            <key>frame</key>",
            "            <string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
            "            <key>offset</key>",
            "            <string>{%s,%s}</string>" % (number(ox), number(oy)),
            "            <key>rotated</key>",
            "            <false/>",
            "            <key>sourceSize</key>",
            "            <string>{%d,%d}</string>" % (sw, sh),
            "        </dict>",
        ]
    out += ["    </dict>", "    <key>metadata</key>", "    <dict>",
            "        <key>format</key>", "        <integer>2</integer>",
            "        <key>size</key>", "        <string>{%d,%d}</string>" % size,
            "        <key>textureFileName</key>", "        <string>%s</string>" % xml_escape(texture_name),
            "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


def png_bytes(img, fast=False):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=1 if fast else 6)
    return buf.getvalue()


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
