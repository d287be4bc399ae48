"""The resource library ViVev.dll (our own archive of named bitmaps), the cursor file and the
window icon."""
import struct
import zlib

from PIL import Image, ImageDraw

from .common import SS, UKAI, KEY, bmp_bytes, canvas, down, draw_text_centered, font, keyed
from . import widgets as W

MAGIC = b"VVRESLIB"


def library(entries):
    """entries: [(name, bmp bytes)] -> the archive's bytes, ending in the CRC-32 of all before it."""
    out = bytearray(MAGIC)
    out += struct.pack("<I", len(entries))
    for name, data in entries:
        n = name.encode("ascii")
        out += struct.pack("<H", len(n)) + n + struct.pack("<I", len(data)) + data
    out += struct.pack("<I", zlib.crc32(out))
    return bytes(out)


def back_s():
    img, d = canvas(20, 28)
    d.rounded_rectangle((0, 0, 20 * SS - 1, 28 * SS - 1), 3 * SS, fill=(22, 120, 78), outline=(6, 52, 32), width=SS)
    return keyed(down(img))


def vivev():
    entries = [
        ("IDB_BUTTON", bmp_bytes(W.strip(40, 24, "", "wood"))),
        ("IDB_BUTTON_QUEDING", bmp_bytes(W.strip(80, 30, "确定换牌", "red"))),
        ("IDB_BACK_S", bmp_bytes(back_s())),
    ]
    return library(entries)


def _arrow_image():
    """A 32 x 32 RGBA arrow pointer: gold with a dark rim, its tip at (1, 1)."""
    big = Image.new("RGBA", (32 * SS, 32 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    pts = [(1, 1), (1, 23), (7, 18), (11, 28), (15, 26), (11, 17), (19, 17)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(250, 214, 90), outline=(60, 20, 0))
    d.line([(x * SS, y * SS) for x, y in pts + [pts[0]]], fill=(60, 20, 0), width=int(1.5 * SS))
    img = big.resize((32, 32), Image.LANCZOS)
    a = img.getchannel("A").point(lambda v: 255 if v >= 100 else 0)
    img.putalpha(a)
    return img


def cursor():
    """A Windows .cur: ICONDIR (type 2), one entry with the hotspot, a 32-bit DIB plus AND mask."""
    img = _arrow_image()
    w, h = img.size
    px = img.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a)) if a else b"\0\0\0\0"
    mask_row = 4  # 32 bits, already a multiple of four bytes
    andm = bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            if px[x, y][3] == 0:
                bits |= 1 << (31 - x)
        andm += struct.pack(">I", bits)
    assert len(andm) == mask_row * h
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
    dib = header + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 1, len(dib), 6 + 16)
    return icondir + entry + dib


def main_icon():
    img, d = canvas(32, 32)
    d.rounded_rectangle((2 * SS, 1 * SS, 30 * SS, 31 * SS), 5 * SS, fill=(22, 120, 78))
    d.rounded_rectangle((2 * SS, 1 * SS, 30 * SS, 27 * SS), 5 * SS, fill=(250, 244, 226), outline=(120, 100, 70),
                        width=SS)
    draw_text_centered(d, 16 * SS, 14 * SS, "麻", font(UKAI, 22 * SS), (190, 22, 30))
    out = Image.new("RGB", (32, 32), (28, 110, 62))
    small = down(img)
    out.paste(small, (0, 0), small)
    return out


def jobs():
    return [
        ("ViVev.dll", vivev),
        ("Cursor.cur", cursor),
    ]
