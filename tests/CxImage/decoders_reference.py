"""Writes pictures of every format the image decoders read, with Pillow, ImageMagick and by hand,
and dumps how another tool reads each one.

usage: decoders_reference.py OUTDIR
OUTDIR/manifest.txt gets one line per file: "name type tolerance alpha", where type is the image
type the file is asked for as, tolerance the largest difference allowed per channel (-1: only the
size is compared) and alpha 1 when transparency is compared. OUTDIR/<name>.rgba holds "W H\n" and
W*H RGBA bytes, top row first.
"""
import os
import struct
import subprocess
import sys

from PIL import Image

W, H = 37, 23
BMP, GIF, JPG, ICO, TIF, TGA, PCX, WBMP, JP2, JPC, PGX, PNM, RAS = 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15


def picture():
    im = Image.new("RGBA", (W, H))
    px = im.load()
    for y in range(H):
        for x in range(W):
            a = 0 if x < 5 else 255
            px[x, y] = ((x * 7) % 256, (y * 11) % 256, (x * y * 3 + 40) % 256, a)
    return im


def magick(src, out, args, prefix=""):
    subprocess.run(["/usr/bin/convert", src] + args + [prefix + out], check=True, capture_output=True)


def read_pillow(path, high_byte=False):
    im = Image.open(path)
    im.load()
    if im.mode in ("I;16", "I;16B", "I;16L", "I") and high_byte:
        px = im.load()
        out = Image.new("L", im.size)
        op = out.load()
        for y in range(im.size[1]):
            for x in range(im.size[0]):
                op[x, y] = (px[x, y] >> 8) & 255
        im = out
    return im.convert("RGBA")


def read_magick(path, frame=0):
    source = f"{path}[{frame}]"
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", source], check=True,
                          capture_output=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    data = subprocess.run(["/usr/bin/convert", source, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    return Image.frombytes("RGBA", (w, h), data)


def dump(img, path):
    with open(path, "wb") as f:
        f.write(f"{img.size[0]} {img.size[1]}\n".encode())
        f.write(img.tobytes())


def bmp16(path, im, r565):
    """A bottom-up 16-bit BMP: 5-5-5 without compression, or 5-6-5 as bit fields."""
    w, h = im.size
    stride = (w * 2 + 3) // 4 * 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = im.getpixel((x, y))
            v = ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3) if r565 else ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
            row += struct.pack("<H", v)
        rows.append(bytes(row) + b"\0" * (stride - len(row)))
    masks = struct.pack("<3I", 0xF800, 0x07E0, 0x001F) if r565 else b""
    offset = 14 + 40 + len(masks)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 16, 3 if r565 else 0, stride * h, 2835, 2835, 0, 0)
    data = b"".join(rows)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + masks + data)


def sun_raster(path, im, depth):
    """A standard (type 1) Sun raster without colour map, rows padded to 16 bits."""
    rows = []
    for y in range(im.size[1]):
        row = bytearray()
        for x in range(im.size[0]):
            if depth == 8:
                row.append(im.getpixel((x, y)))
            else:
                r, g, b = im.getpixel((x, y))[:3]
                row += bytes([b, g, r])
        if len(row) % 2:
            row.append(0)
        rows.append(bytes(row))
    data = b"".join(rows)
    head = struct.pack(">8I", 0x59A66A95, im.size[0], im.size[1], depth, len(data), 1, 0, 0)
    with open(path, "wb") as f:
        f.write(head + data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    im = picture()
    rgb = im.convert("RGB")
    src = os.path.join(out, "src.png")
    im.save(src)
    rgb_src = os.path.join(out, "src_rgb.png")
    rgb.save(rgb_src)
    manifest = []

    def add(name, itype, tol, alpha, ref):
        dump(ref, os.path.join(out, name + ".rgba"))
        manifest.append(f"{name} {itype} {tol} {alpha}")

    def p(name):
        return os.path.join(out, name)

    # BMP: Pillow's are read by ImageMagick, ImageMagick's by Pillow.
    for mode, name in (("RGB", "pil_24.bmp"), ("P", "pil_8.bmp"), ("L", "pil_grey.bmp"), ("1", "pil_1.bmp")):
        img = rgb.quantize(colors=200) if mode == "P" else rgb.convert(mode)
        img.save(p(name))
        add(name, BMP, 0, 0, read_magick(p(name)))
    pal16 = p("pal16.png")
    rgb.quantize(colors=16).save(pal16)
    pal256 = p("pal256.png")
    rgb.quantize(colors=200).save(pal256)
    for name, srcf, args, prefix in (("im_24.bmp", rgb_src, [], "BMP3:"),
                                     ("im_rle8.bmp", pal256, ["-compress", "RLE"], "BMP3:"),
                                     ("im_os2.bmp", rgb_src, [], "BMP2:"),
                                     ("im_4.bmp", pal16, ["-type", "Palette"], "BMP3:")):
        magick(srcf, p(name), args, prefix)
        add(name, BMP, 0, 0, read_pillow(p(name)))
    # 16-bit pixels, written here: 5-5-5 plain and 5-6-5 with its masks. Each channel keeps its
    # top bits, which the source gives directly.
    for name, masks in (("py_555.bmp", (0xF8, 0xF8, 0xF8)), ("py_565.bmp", (0xF8, 0xFC, 0xF8))):
        bmp16(p(name), rgb, masks[1] == 0xFC)
        add(name, BMP, 0, 0,
            Image.merge("RGB", [c.point(lambda v, m=m: v & m) for c, m in zip(rgb.split(), masks)]).convert("RGBA"))

    # JPEG: Pillow reads ImageMagick's and the other way round; the same libjpeg decodes both.
    for mode, name in (("RGB", "pil.jpg"), ("L", "pil_grey.jpg")):
        rgb.convert(mode).save(p(name), quality=90)
        add(name, JPG, 2, 0, read_magick(p(name)))
    magick(rgb_src, p("im_progressive.jpg"), ["-interlace", "JPEG"])
    add("im_progressive.jpg", JPG, 2, 0, read_pillow(p("im_progressive.jpg")))
    # Both take each channel as (255 - C)(255 - K) / 255; Pillow rounds it, the decoder truncates.
    magick(rgb_src, p("im_cmyk.jpg"), ["-colorspace", "CMYK"])
    add("im_cmyk.jpg", JPG, 1, 0, read_pillow(p("im_cmyk.jpg")))

    # GIF: still, transparent, interlaced at awkward heights, animated (first frame).
    rgb.quantize(colors=64).save(p("pil.gif"))
    add("pil.gif", GIF, 0, 0, read_magick(p("pil.gif")))
    rgb.quantize(colors=2).save(p("pil_2.gif"))
    add("pil_2.gif", GIF, 0, 0, read_magick(p("pil_2.gif")))
    q = rgb.quantize(colors=100)
    q.save(p("pil_trans.gif"), transparency=3)
    add("pil_trans.gif", GIF, 0, 0, read_magick(p("pil_trans.gif")).convert("RGB").convert("RGBA"))
    for h in (1, 2, 3, 9, 23):
        name = f"im_interlaced_{h}.gif"
        magick(rgb_src, p(name), ["-crop", f"{W}x{h}+0+0", "+repage", "-colors", "32", "-interlace", "GIF"])
        add(name, GIF, 0, 0, read_pillow(p(name)).convert("RGB").convert("RGBA"))
    frames = [rgb.quantize(colors=16), Image.new("RGB", (W, H), (200, 10, 10)).quantize(colors=2)]
    frames[0].save(p("pil_anim.gif"), save_all=True, append_images=frames[1:], duration=100, loop=0)
    add("pil_anim.gif", GIF, 0, 0, read_magick(p("pil_anim.gif"), 0).convert("RGB").convert("RGBA"))

    # ICO: ImageMagick writes bitmap entries (Pillow would write PNG ones).
    magick(src, p("im_32.ico"), ["-define", "icon:auto-resize=32"])
    add("im_32.ico", ICO, 0, 1, read_pillow(p("im_32.ico")))
    # A 4-bit entry: 15 colours and the transparent left columns in its mask.
    magick(src, p("im_4.ico"), ["-resize", "32x32!", "-colors", "15"])
    add("im_4.ico", ICO, 0, 1, read_pillow(p("im_4.ico")))

    # TIFF: striped, compressed, tiled, 16-bit grey, RGBA, bilevel, palette, several pages.
    for mode, name, kw in (("RGB", "pil_rgb.tif", {}), ("RGBA", "pil_rgba.tif", {}),
                           ("L", "pil_grey.tif", {}), ("1", "pil_1.tif", {}),
                           ("RGB", "pil_lzw.tif", {"compression": "tiff_lzw"}),
                           ("L", "pil_deflate.tif", {"compression": "tiff_adobe_deflate"}),
                           ("P", "pil_pal.tif", {})):
        img = rgb.quantize(colors=50) if mode == "P" else (im if mode == "RGBA" else rgb.convert(mode))
        img.save(p(name), **kw)
        add(name, TIF, 0, 1 if mode == "RGBA" else 0, read_magick(p(name)))
    for name, srcf, args in (("im_grey16.tif", rgb_src, ["-colorspace", "gray", "-depth", "16"]),
                             ("im_tiled.tif", rgb_src, ["-colorspace", "gray", "-depth", "8",
                                                        "-define", "tiff:tile-geometry=16x16"]),
                             ("im_strips.tif", rgb_src, ["-colorspace", "gray", "-depth", "8",
                                                         "-define", "tiff:rows-per-strip=5"]),
                             ("im_4bit.tif", rgb_src, ["-colorspace", "gray", "-depth", "4"])):
        magick(srcf, p(name), args)
        add(name, TIF, 1, 0, read_pillow(p(name), high_byte=True))

    # TGA: plain and run-length, bottom-up and top-down.
    for mode, name, kw in (("RGB", "pil.tga", {}), ("RGBA", "pil_rgba.tga", {}),
                           ("L", "pil_grey.tga", {}), ("P", "pil_pal.tga", {}),
                           ("RGB", "pil_rle.tga", {"compression": "tga_rle"}),
                           ("RGBA", "pil_rle_rgba.tga", {"compression": "tga_rle"})):
        img = rgb.quantize(colors=40) if mode == "P" else (im if mode == "RGBA" else rgb.convert(mode))
        img.save(p(name), **kw)
        # ImageMagick 6 reads Pillow's TGA rows upside down; Pillow's reading agrees with the
        # picture it wrote.
        add(name, TGA, 0, 1 if mode == "RGBA" else 0, read_pillow(p(name)))
    magick(rgb_src, p("im_rle.tga"), ["-compress", "RLE"])
    add("im_rle.tga", TGA, 0, 0, read_pillow(p("im_rle.tga")))

    # PCX.
    for mode, name in (("RGB", "pil_24.pcx"), ("P", "pil_8.pcx"), ("L", "pil_grey.pcx"), ("1", "pil_1.pcx")):
        img = rgb.quantize(colors=90) if mode == "P" else rgb.convert(mode)
        img.save(p(name))
        # ImageMagick takes a one-bit file's colours from its header map, which Pillow leaves black.
        add(name, PCX, 0, 0, read_pillow(p(name)) if mode == "1" else read_magick(p(name)))
    magick(pal16, p("im_16.pcx"), ["-type", "Palette"])
    add("im_16.pcx", PCX, 0, 0, read_pillow(p("im_16.pcx")))

    # WBMP: only ImageMagick knows it.
    magick(rgb_src, p("im.wbmp"), ["-threshold", "40%"], "wbmp:")
    add("im.wbmp", WBMP, 0, 0, read_magick("wbmp:" + p("im.wbmp")))

    # JPEG 2000 (lossless), PNM, PGX, Sun raster.
    rgb.save(p("pil.jp2"), irreversible=False)
    add("pil.jp2", JP2, 0, 0, read_magick(p("pil.jp2")))
    rgb.convert("L").save(p("pil_grey.j2k"), irreversible=False)
    add("pil_grey.j2k", JPC, 0, 0, read_magick(p("pil_grey.j2k")))
    for mode, name in (("RGB", "pil.ppm"), ("L", "pil.pgm"), ("1", "pil.pbm")):
        rgb.convert(mode).save(p(name))
        add(name, PNM, 0, 0, read_magick(p(name)))
    magick(rgb_src, p("im_plain.ppm"), ["-compress", "none"])
    add("im_plain.ppm", PNM, 0, 0, read_pillow(p("im_plain.ppm")))
    magick(rgb_src, p("im_plain.pbm"), ["-compress", "none", "-threshold", "40%"])
    add("im_plain.pbm", PNM, 0, 0, read_pillow(p("im_plain.pbm")))
    magick(rgb_src, p("im.pgx"), ["-colorspace", "gray", "-depth", "8"])
    add("im.pgx", PGX, 0, 0, read_magick(p("im.pgx")))
    sun_raster(p("py_24.ras"), rgb, 24)
    add("py_24.ras", RAS, 0, 0, read_pillow(p("py_24.ras")))
    sun_raster(p("py_8.ras"), rgb.convert("L"), 8)
    add("py_8.ras", RAS, 0, 0, read_pillow(p("py_8.ras")))

    # Files for single behaviours, outside the manifest.
    exif = Image.Exif()
    exif[0x011A] = 100.0  # X resolution
    exif[0x011B] = 100.0
    exif[0x0128] = 3  # centimetres
    exif[0x0112] = 9  # no such orientation
    rgb.save(p("exif_cm.jpg"), exif=exif.tobytes())
    rgb.save(p("jfif_300.jpg"), dpi=(300, 300))
    pages = [Image.new("RGB", (8 + 4 * i, 6), (60 * i, 0, 0)) for i in range(3)]
    pages[0].save(p("pages.tif"), save_all=True, append_images=pages[1:])
    for i, page in enumerate(pages):
        page.save(p(f"page{i}.png"))
    magick(p("page0.png"), p("three.ico"), [p("page1.png"), p("page2.png")])

    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
