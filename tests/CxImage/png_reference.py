"""Writes test PNGs with Pillow and ImageMagick, and dumps how another tool reads each file.

usage: png_reference.py OUTDIR [EXTRA.png ...]
Every PNG made in OUTDIR, and every EXTRA file, gets OUTDIR/<name>.rgba: "W H\n" then W*H RGBA
bytes, top row first. Files Pillow wrote are read back by ImageMagick, all others by Pillow (ImageMagick converts files
with a gAMA chunk on reading).
"""
import os
import subprocess
import sys

from PIL import Image

W, H = 37, 23


def picture():
    """An RGBA pattern with opaque, half-transparent and fully transparent parts."""
    im = Image.new("RGBA", (W, H))
    px = im.load()
    for y in range(H):
        for x in range(W):
            a = 255
            if x < 6:
                a = 0
            elif x < 12:
                a = (x * 40 + y * 7) % 256
            px[x, y] = ((x * 7) % 256, (y * 11) % 256, (x * y * 3 + 40) % 256, a)
    return im


def pillow_files(out):
    im = picture()
    made = []

    def save(img, name, **kw):
        img.save(os.path.join(out, name), **kw)
        made.append(name)

    save(im, "pil_rgba8.png")
    save(im.convert("RGB"), "pil_rgb8.png")
    save(im.convert("LA"), "pil_la8.png")
    save(im.convert("L"), "pil_l8.png")
    save(im.convert("1"), "pil_1bit.png")
    grey16 = Image.new("I;16", (W, H))
    gp = grey16.load()
    for y in range(H):
        for x in range(W):
            gp[x, y] = (x * 1771 + y * 997) % 65536
    save(grey16, "pil_grey16.png")
    pal = im.convert("RGB").quantize(colors=200)
    save(pal, "pil_p8.png")
    # One palette entry fully transparent, and a table of partial alphas.
    save(pal, "pil_p8_trns0.png", transparency=0)
    save(pal, "pil_p8_trnsmany.png", transparency=bytes([0, 64, 128, 200, 255, 30]))
    for bits, colors in ((1, 2), (2, 4), (4, 16)):
        small = im.convert("RGB").quantize(colors=colors)
        save(small, f"pil_p{bits}.png", bits=bits)
        save(small, f"pil_p{bits}_trns.png", bits=bits, transparency=bytes([0] + [255] * (colors - 1)))
    save(im.convert("L"), "pil_l8_trns.png", transparency=40)
    save(im.convert("RGB"), "pil_rgb8_trns.png", transparency=(7, 11, 40))
    return made


def magick_files(out):
    src = os.path.join(out, "pil_rgba8.png")
    made = []
    cases = [
        ("im_g1.png", ["-colorspace", "gray", "-define", "png:bit-depth=1", "-define", "png:color-type=0"]),
        ("im_g2.png", ["-colorspace", "gray", "-define", "png:bit-depth=2", "-define", "png:color-type=0"]),
        ("im_g4.png", ["-colorspace", "gray", "-define", "png:bit-depth=4", "-define", "png:color-type=0"]),
        ("im_g8.png", ["-colorspace", "gray", "-define", "png:bit-depth=8", "-define", "png:color-type=0"]),
        ("im_g16.png", ["-colorspace", "gray", "-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=0"]),
        ("im_ga8.png", ["-colorspace", "gray", "-define", "png:bit-depth=8", "-define", "png:color-type=4"]),
        ("im_ga16.png", ["-colorspace", "gray", "-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=4"]),
        ("im_rgb16.png", ["-alpha", "off", "-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=2"]),
        ("im_rgba16.png", ["-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=6"]),
        ("im_png8.png", ["PNG8:"]),
        ("im_rgba8_adam7.png", ["-interlace", "PNG", "PNG32:"]),
        ("im_rgb8_adam7.png", ["-alpha", "off", "-interlace", "PNG", "PNG24:"]),
        ("im_png8_adam7.png", ["-interlace", "PNG", "PNG8:"]),
        ("im_g2_adam7.png", ["-colorspace", "gray", "-interlace", "PNG", "-define", "png:bit-depth=2", "-define", "png:color-type=0"]),
        ("im_rgba16_adam7.png", ["-depth", "16", "-interlace", "PNG", "-define", "png:bit-depth=16", "-define", "png:color-type=6"]),
        ("im_ga16_adam7.png", ["-colorspace", "gray", "-depth", "16", "-interlace", "PNG", "-define", "png:bit-depth=16", "-define", "png:color-type=4"]),
    ]
    for name, args in cases:
        prefix = ""
        if args and args[-1].endswith(":"):
            prefix = args[-1]
            args = args[:-1]
        subprocess.run(["/usr/bin/convert", src] + args + [prefix + os.path.join(out, name)], check=True,
                       capture_output=True)
        made.append(name)
    return made


def dump(img, path):
    w, h = img.size
    with open(path, "wb") as f:
        f.write(f"{w} {h}\n".encode())
        f.write(img.tobytes())


def read_with_pillow(path):
    im = Image.open(path)
    im.load()
    if im.mode in ("I", "I;16", "I;16B"):
        # 16-bit grey: keep the high byte, as a reader that strips to 8 bits does.
        px = im.load()
        out = Image.new("L", im.size)
        op = out.load()
        for y in range(im.size[1]):
            for x in range(im.size[0]):
                op[x, y] = (px[x, y] >> 8) & 255
        if "transparency" in im.info:
            t = im.info["transparency"]
            mask = Image.new("L", im.size)
            mp = mask.load()
            for y in range(im.size[1]):
                for x in range(im.size[0]):
                    mp[x, y] = 0 if px[x, y] == t else 255
            rgba = out.convert("RGBA")
            rgba.putalpha(mask)
            return rgba
        return out.convert("RGBA")
    if im.mode in ("L", "1") and "transparency" in im.info:
        # Pillow widens grey samples under 8 bits but leaves the tRNS level as stored.
        with open(path, "rb") as f:
            depth = f.read(25)[24]
        if depth < 8:
            t = im.info["transparency"] * 255 // ((1 << depth) - 1)
            grey = im.convert("L")
            rgba = grey.convert("RGBA")
            rgba.putalpha(grey.point(lambda v: 0 if v == t else 255))
            return rgba
    return im.convert("RGBA")


def read_with_magick(path):
    w, h = Image.open(path).size
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    return Image.frombytes("RGBA", (w, h), data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pil = pillow_files(out)
    im = magick_files(out)
    for name in pil:
        dump(read_with_magick(os.path.join(out, name)), os.path.join(out, name[:-4] + ".rgba"))
    for name in im:
        dump(read_with_pillow(os.path.join(out, name)), os.path.join(out, name[:-4] + ".rgba"))
    for path in sys.argv[2:]:
        name = os.path.basename(path)
        dump(read_with_pillow(path), os.path.join(out, name[:-4] + ".rgba"))


if __name__ == "__main__":
    main()
