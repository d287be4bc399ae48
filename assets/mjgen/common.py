"""Drawing helpers shared by every picture: supersampled canvases, fonts and file writers."""
import io
import os
import struct

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # pictures are drawn at four times their size and scaled down
KEY = (255, 0, 255)

UKAI = "/usr/share/fonts/truetype/arphic/ukai.ttc"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

# Palette of the game's look.
IVORY = (250, 244, 226)
IVORY_SHADE = (226, 214, 186)
IVORY_EDGE = (196, 182, 150)
BACK_GREEN = (22, 120, 78)
BACK_GREEN_DARK = (12, 82, 52)
BACK_GREEN_LIGHT = (52, 158, 104)
CLOTH = (28, 110, 62)
CLOTH_DARK = (16, 74, 40)
WOOD = (122, 72, 36)
WOOD_DARK = (78, 42, 18)
GOLD = (236, 196, 92)
RED = (196, 28, 36)
INK = (24, 24, 28)
TILE_GREEN = (18, 128, 64)
TILE_BLUE = (28, 66, 160)


_font_cache = {}


def font(path, size, index=0):
    key = (path, int(size), index)
    f = _font_cache.get(key)
    if f is None:
        f = ImageFont.truetype(path, max(1, int(size)), index=index)
        _font_cache[key] = f
    return f


def cjk(size):
    return font(UKAI, size)


def canvas(w, h, fill=(0, 0, 0, 0)):
    """An RGBA canvas SS times the size (w, h), with its drawer."""
    img = Image.new("RGBA", (w * SS, h * SS), fill)
    return img, ImageDraw.Draw(img)


def down(img, w=None, h=None):
    """Scales a supersampled canvas back to its real size."""
    if w is None:
        w, h = img.width // SS, img.height // SS
    return img.resize((w, h), Image.LANCZOS)


def s(v):
    """A length in real pixels as supersampled pixels."""
    if isinstance(v, (tuple, list)):
        return type(v)(x * SS for x in v)
    return v * SS


def text_size(draw, txt, fnt):
    b = draw.textbbox((0, 0), txt, font=fnt)
    return b[2] - b[0], b[3] - b[1], b[0], b[1]


def draw_text_centered(draw, cx, cy, txt, fnt, fill, stroke=0, stroke_fill=None):
    b = draw.textbbox((0, 0), txt, font=fnt, stroke_width=stroke)
    w, h = b[2] - b[0], b[3] - b[1]
    draw.text((cx - w / 2 - b[0], cy - h / 2 - b[1]), txt, font=fnt, fill=fill,
              stroke_width=stroke, stroke_fill=stroke_fill)


def fit_font(draw, txt, path, max_w, max_h, start):
    size = int(start)
    while size > 4:
        f = font(path, size)
        b = draw.textbbox((0, 0), txt, font=f)
        if b[2] - b[0] <= max_w and b[3] - b[1] <= max_h:
            return f
        size -= 1
    return font(path, 4)


def vgradient(w, h, top, bottom):
    """An RGBA vertical gradient image."""
    col = Image.new("RGBA", (1, 256))
    for y in range(256):
        t = y / 255.0
        col.putpixel((0, y), tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,))
    return col.resize((w, h), Image.BILINEAR)


def rgba_mask_paste(dst, src, mask_img):
    dst.paste(src, (0, 0), mask_img)


def rounded_gradient(w, h, r, top, bottom, outline=None, width=1):
    """A supersampled rounded rectangle filled with a vertical gradient (already SS-sized inputs)."""
    grad = vgradient(w, h, top, bottom)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), r, fill=255)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.paste(grad, (0, 0), mask)
    if outline:
        ImageDraw.Draw(out).rounded_rectangle((0, 0, w - 1, h - 1), r, outline=outline, width=width)
    return out


def keyed(img, threshold=110):
    """Flattens an RGBA picture for a colour-keyed BMP: transparent pixels become magenta, and no
    visible pixel may fall on the key once the game converts it to 16 bits."""
    img = img.convert("RGBA")
    r, g, b, a = img.split()
    rgb = Image.merge("RGB", (r, g, b))
    rgb = avoid_key(rgb)
    solid = a.point(lambda v: 255 if v >= threshold else 0)
    out = Image.new("RGB", img.size, KEY)
    out.paste(rgb, (0, 0), solid)
    return out


def avoid_key(rgb):
    """Moves every pixel that RGB565 would turn into the key colour off it."""
    r, g, b = rgb.split()
    bad = Image.eval(r, lambda v: 255 if v >= 248 else 0)
    bad = Image.composite(bad, Image.new("L", rgb.size, 0), Image.eval(g, lambda v: 255 if v <= 3 else 0))
    bad = Image.composite(bad, Image.new("L", rgb.size, 0), Image.eval(b, lambda v: 255 if v >= 248 else 0))
    if bad.getbbox() is None:
        return rgb
    fixed = Image.merge("RGB", (r, Image.eval(g, lambda v: max(v, 8)), b))
    return Image.composite(fixed, rgb, bad)


def opaque(img, background=(0, 0, 0)):
    img = img.convert("RGBA")
    bg = Image.new("RGBA", img.size, background + (255,))
    bg.alpha_composite(img)
    return bg.convert("RGB")


def ensure_dir(path):
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)


def bmp_bytes(img):
    """An uncompressed bottom-up 24-bit BMP (BITMAPFILEHEADER + BITMAPINFOHEADER)."""
    img = img.convert("RGB")
    w, h = img.size
    row = (w * 3 + 3) & ~3
    pad = b"\0" * (row - w * 3)
    raw = img.tobytes("raw", "BGR")
    body = bytearray()
    for y in range(h - 1, -1, -1):
        body += raw[y * w * 3:(y + 1) * w * 3]
        body += pad
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 14 + 40)
    return head + info + bytes(body)


def save_bmp(img, path):
    ensure_dir(path)
    with open(path, "wb") as f:
        f.write(bmp_bytes(img))


def save_jpeg(img, path, quality=90):
    ensure_dir(path)
    rgb = avoid_key(img.convert("RGB"))
    rgb.save(path, "JPEG", quality=quality, optimize=False, progressive=False, subsampling=0)


def save_png(img, path):
    ensure_dir(path)
    img.convert("RGBA").save(path, "PNG", optimize=False, compress_level=6)


# One spelling on disk for each folder; the game finds it whatever case its paths use.
FOLDERS = {"graphic": "Graphic", "newstyle": "NewStyle", "inputname": "InputName", "scoreform": "ScoreForm"}


def disk_path(game_path):
    parts = game_path.split("\\")
    return "\\".join([FOLDERS.get(p.lower(), p) for p in parts[:-1]] + parts[-1:])


def out_path(root, game_path):
    """A game path (Windows separators) as a file under the program folder."""
    return os.path.join(root, *disk_path(game_path).split("\\"))


def noise_texture(w, h, seed, base, amount):
    """A deterministic mottled texture (cloth, wood) of size (w, h)."""
    import random
    rnd = random.Random(seed)
    small = Image.new("L", (max(1, w // 8), max(1, h // 8)))
    small.putdata([rnd.randint(0, 255) for _ in range(small.width * small.height)])
    n = small.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(2))
    fine = Image.new("L", (w, h))
    fine.putdata([rnd.randint(0, 255) for _ in range(w * h)])
    n = Image.blend(n, fine, 0.35)
    out = Image.new("RGB", (w, h), base)
    lo = tuple(max(0, c - amount) for c in base)
    hi = tuple(min(255, c + amount) for c in base)
    return Image.composite(Image.new("RGB", (w, h), hi), Image.new("RGB", (w, h), lo), n) if n else out
