"""A 3 x 5 capital-letter pixel font of our own, for captions and signs."""

from PIL import Image, ImageDraw

GLYPHS = {
    "A": ("010", "101", "111", "101", "101"), "B": ("110", "101", "110", "101", "110"),
    "C": ("011", "100", "100", "100", "011"), "D": ("110", "101", "101", "101", "110"),
    "E": ("111", "100", "110", "100", "111"), "F": ("111", "100", "110", "100", "100"),
    "G": ("011", "100", "101", "101", "011"), "H": ("101", "101", "111", "101", "101"),
    "I": ("111", "010", "010", "010", "111"), "J": ("001", "001", "001", "101", "010"),
    "K": ("101", "101", "110", "101", "101"), "L": ("100", "100", "100", "100", "111"),
    "M": ("10001", "11011", "10101", "10001", "10001"), "N": ("1001", "1101", "1011", "1001", "1001"),
    "O": ("010", "101", "101", "101", "010"), "P": ("110", "101", "110", "100", "100"),
    "Q": ("010", "101", "101", "110", "011"), "R": ("110", "101", "110", "101", "101"),
    "S": ("011", "100", "010", "001", "110"), "T": ("111", "010", "010", "010", "010"),
    "U": ("101", "101", "101", "101", "111"), "V": ("101", "101", "101", "101", "010"),
    "W": ("10001", "10001", "10101", "11011", "10001"), "X": ("101", "101", "010", "101", "101"),
    "Y": ("101", "101", "010", "010", "010"), "Z": ("111", "001", "010", "100", "111"),
    "0": ("111", "101", "101", "101", "111"), "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"), "3": ("111", "001", "011", "001", "111"),
    "4": ("101", "101", "111", "001", "001"), "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"), "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"), "9": ("111", "101", "111", "001", "111"),
    "!": ("1", "1", "1", "0", "1"), "?": ("111", "001", "010", "000", "010"),
    ".": ("0", "0", "0", "0", "1"), ",": ("00", "00", "00", "01", "10"),
    "-": ("000", "000", "111", "000", "000"), "+": ("000", "010", "111", "010", "000"),
    "/": ("001", "001", "010", "100", "100"), ":": ("0", "1", "0", "1", "0"),
    "'": ("1", "1", "0", "0", "0"), "&": ("010", "101", "010", "101", "011"),
    "%": ("101", "001", "010", "100", "101"), "(": ("01", "10", "10", "10", "01"),
    ")": ("10", "01", "01", "01", "10"), " ": ("00", "00", "00", "00", "00"),
}


def text_width(text, scale=1):
    """Width in pixels of text drawn at scale (one pixel between glyphs)."""
    if not text:
        return 0
    return sum((len(GLYPHS.get(c, GLYPHS["?"])[0]) + 1) * scale for c in text) - scale


def draw_text(img, text, x, y, colour, scale=1, shadow=None):
    """Draws upper-cased text with its top-left at (x, y)."""
    d = ImageDraw.Draw(img)
    text = text.upper()
    for pass_colour, dx, dy in ((shadow, scale, scale), (colour, 0, 0)):
        if pass_colour is None:
            continue
        cx = x + dx
        for ch in text:
            rows = GLYPHS.get(ch, GLYPHS["?"])
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == "1":
                        px, py = cx + c * scale, y + dy + r * scale
                        d.rectangle((px, py, px + scale - 1, py + scale - 1), fill=pass_colour)
            cx += (len(rows[0]) + 1) * scale


def fit_scale(text, width, height, largest=3):
    """The largest scale (at least 1) at which text fits the box."""
    for scale in range(largest, 0, -1):
        if text_width(text.upper(), scale) <= width and 5 * scale <= height:
            return scale
    return 1


def draw_centred(img, text, box, colour, largest=3, shadow=None):
    """Draws text centred in box (x0, y0, x1, y1), shrinking to fit; a text too
    wide even at scale 1 is cut to what fits."""
    x0, y0, x1, y1 = box
    text = text.upper()
    scale = fit_scale(text, x1 - x0, y1 - y0, largest)
    while len(text) > 1 and text_width(text, scale) > x1 - x0:
        text = text[:-1]
    w = text_width(text, scale)
    draw_text(img, text, x0 + (x1 - x0 - w) // 2, y0 + (y1 - y0 - 5 * scale) // 2, colour, scale, shadow)


def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))
