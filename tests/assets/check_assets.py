#!/usr/bin/python3
"""Reads every generated picture and sound of the program folder and checks the layout facts the
game relies on: sizes, grids, frame counts, the colour key, file formats and sound levels."""
import functools
import math
import os
import struct
import sys
import unittest
import zlib

from PIL import Image, ImageChops, ImageFilter

ROOT = None
ICON = None
KEY = (255, 0, 255)


@functools.lru_cache(maxsize=None)
def resolve(game_path):
    """The file a game path names, found without regard to case, as the game's path mapper does."""
    cur = ROOT
    for part in game_path.split("\\"):
        matches = [e for e in os.listdir(cur) if e.lower() == part.lower()] if os.path.isdir(cur) else []
        if len(matches) != 1:
            raise AssertionError("%s: %d matches for %r" % (game_path, len(matches), part))
        cur = os.path.join(cur, matches[0])
    return cur


# ------------------------------------------------------------------ readers
def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"BM", path
    size, off = struct.unpack_from("<I", data, 2)[0], struct.unpack_from("<I", data, 10)[0]
    hs, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", data, 14)
    assert size == len(data), "%s: size field %d, file %d" % (path, size, len(data))
    assert hs == 40 and planes == 1 and comp == 0, path
    assert h > 0, "%s: not bottom-up" % path
    assert bpp in (24, 8), path
    row = ((w * bpp + 31) // 32) * 4
    assert off + row * h <= len(data), path
    return w, h, bpp


def read_png(path):
    with open(path, "rb") as f:
        data = f.read(33)
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", path
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    return w, h, depth, ctype


def read_jpeg(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"\xff\xd8", path
    i = 2
    while i < len(data):
        assert data[i] == 0xFF, path
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            h, w, comps = struct.unpack(">HHB", data[i + 5:i + 10])
            return w, h, marker, comps
        i += 2 + length
    raise AssertionError("%s: no frame header" % path)


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path
    assert struct.unpack_from("<I", data, 4)[0] + 8 == len(data), path
    i, fmt, pcm = 12, None, None
    while i + 8 <= len(data):
        cid, n = data[i:i + 4], struct.unpack_from("<I", data, i + 4)[0]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, i + 8)
        elif cid == b"data":
            pcm = data[i + 8:i + 8 + n]
        i += 8 + n + (n & 1)
    assert fmt and pcm is not None, path
    return fmt, pcm


def read_reslib():
    """The resource library's bytes, its entries by upper-case name, and where its last entry ends
    (its checksum follows)."""
    with open(resolve("ViVev.dll"), "rb") as f:
        data = f.read()
    count = struct.unpack_from("<I", data, 8)[0]
    i, names = 12, {}
    for _ in range(count):
        n = struct.unpack_from("<H", data, i)[0]
        name = data[i + 2:i + 2 + n].decode("ascii")
        size = struct.unpack_from("<I", data, i + 2 + n)[0]
        names[name.upper()] = data[i + 6 + n:i + 6 + n + size]
        i += 6 + n + size
    return data, names, i


# ------------------------------------------------------------------ the inventory
def bmp(path, **facts):
    return (path, "bmp", facts)


def inventory():
    I = []
    strip = dict(frames=5)
    # table: rooms, tiles, walls, flat tiles, desk
    for n in range(1, 7):
        I.append(("Graphic\\NewStyle\\room%d.jpg" % n, "jpg", dict(size=(800, 600))))
    I.append(bmp("Graphic\\NewStyle\\table.bmp", max=(798, 336)))
    I.append(("Graphic\\Logo.jpg", "jpg", dict(max=(800, 600))))
    I.append(bmp("Graphic\\pai.bmp", size=(714, 60)))
    I.append(bmp("Graphic\\mj.bmp", grid=(9, 5), max_cell=(49, 47)))
    I.append(bmp("Graphic\\NewStyle\\mj.bmp", grid=(9, 5), key_at_origin=True))
    for n in ("LeftMj", "RightMj", "UpMj"):
        I.append(bmp("Graphic\\NewStyle\\%s.bmp" % n))
    I.append(bmp("Graphic\\下家牌背.bmp", cell=(40, 52), min_cells=(14, 1)))
    I.append(bmp("Graphic\\对家牌背.bmp", cell=(24, 32), min_cells=(14, 1)))
    I.append(bmp("Graphic\\上家牌背.bmp", cell=(40, 52), min_cells=(14, 1)))
    I.append(bmp("Graphic\\自家长城.bmp", cell=(35, 28), min_cells=(14, 2)))
    I.append(bmp("Graphic\\下家长城.bmp", cell=(49, 26), min_cells=(13, 2)))
    I.append(bmp("Graphic\\对家长城.bmp", cell=(19, 14), min_cells=(14, 2)))
    I.append(bmp("Graphic\\上家长城.bmp", cell=(49, 26), min_cells=(13, 2)))
    for n in range(1, 15):
        for stem in ("自己倒牌", "right", "侧面倒牌"):
            I.append(bmp("Graphic\\pai\\%s%d.bmp" % (stem, n), grid=(9, 4), distinct_tiles=True))
    for n in range(1, 6):
        I.append(bmp("Graphic\\pai\\对家倒牌%d.bmp" % n, grid=(9, 4), distinct_tiles=True))
    I.append(bmp("Graphic\\pai\\tablemj.bmp", grid=(14, 6)))
    I.append(bmp("Graphic\\pai\\tablemjback.bmp", grid=(14, 6), same_as="Graphic\\pai\\tablemj.bmp"))
    for n in range(1, 15):
        I.append(("Graphic\\pai\\1-%d.png" % n, "png", dict(grid=(9, 4))))
        I.append(("Graphic\\pai\\4-%d.png" % n, "png", dict(grid=(9, 4))))
    for n in range(1, 19):
        for folder, max_w in (("Right", 198), ("Up", 548), ("Left", 800)):
            I.append(bmp("Graphic\\Avatar\\%d\\%s\\role.bmp" % (n, folder), frames=5, max_frame=(max_w, 264)))
            I.append(bmp("Graphic\\Avatar\\%d\\%s\\出牌.bmp" % (n, folder), frames=3, max_frame=(max_w, 264)))
    I.append(bmp("Graphic\\newstyle\\pan.bmp", max=(222, 38)))
    I.append(bmp("Graphic\\NewStyle\\banker.bmp", max=(25, 38)))
    I.append(bmp("Graphic\\NewStyle\\num.bmp", cell=(12, 13), min_cells=(10, 1)))
    for name in ("碰", "杠", "胡", "点炮"):
        I.append(bmp("Graphic\\%s.bmp" % name, same_as="Graphic\\碰.bmp"))
    I.append(bmp("Graphic\\chouma.bmp", max=(37, 42)))
    I.append(bmp("Graphic\\色子动画.bmp", cell=(132, 75), min_cells=(15, 1)))
    I.append(bmp("Graphic\\色子点数.bmp", size=(240, 40)))
    I.append(bmp("Graphic\\ganghint.bmp", max=(800, 160)))
    I.append(bmp("Graphic\\下雨.bmp"))
    I.append(bmp("Graphic\\刮风.bmp"))
    I.append(("graphic\\dingzhang\\bg.png", "png", dict(holds=("Graphic\\dingzhang\\wan.bmp", 178, 35))))
    for p in ("MainForm\\ccpw", "MainForm\\ccpe", "MainForm\\ccps", "MainForm\\ccpn", "hu0", "hu1", "hu2", "桌面牌",
              "NewStyle\\桌面牌", "level", "md01", "md02", "avatarnone", "offline", "userpiao", "听牌_唱歌", "听牌_跳舞",
              "kaishi", "shuzi", "DeskMj", "cursor", "pan", "NewStyle\\弹出", "sparkling"):
        I.append(bmp("Graphic\\%s.bmp" % p))
    # table buttons
    for p in ("peng", "gang", "hu", "guo"):
        I.append(bmp("Graphic\\NewStyle\\%s.bmp" % p, max_frame=(43, 80), **strip))
    for p in ("MainForm\\newgame", "MainForm\\Close", "MainForm\\help", "chi", "NewStyle\\start", "NewStyle\\send",
              "NewStyle\\btn_invite", "ti", "tang", "piao", "piaono"):
        I.append(bmp("Graphic\\%s.bmp" % p, **strip))
    I.append(bmp("Graphic\\newstyle\\daoju.bmp", max_frame=(48, 35), **strip))
    I.append(bmp("Graphic\\NewStyle\\MainMenu.bmp", max_frame=(162, 33), **strip))
    for p in ("设置", "网站", "帮助", "离开"):
        I.append(bmp("Graphic\\NewStyle\\%s.bmp" % p, max_frame=(164, 33), **strip))
    for p in ("wan", "tiao", "tong"):
        I.append(bmp("Graphic\\dingzhang\\%s.bmp" % p, max_frame=(84, 80), **strip))
    I.append(bmp("Graphic\\input.bmp"))
    # title menu
    I.append(("graphic\\ModeForm\\background.jpg", "jpg", dict(size=(800, 600))))
    I.append(("Graphic\\ModeForm\\logo.jpg", "jpg", dict(size=(631 * 3, 321 * 4))))
    I.append(("Graphic\\ModeForm\\renwu.jpg", "jpg", dict(size=(438 * 4, 366 * 3))))
    I.append(("Graphic\\ModeForm\\about.jpg", "jpg", dict(size=(800, 600))))
    for p in ("btgame", "moregame", "bthome", "btnet", "btexit", "Tessiv"):
        I.append(bmp("Graphic\\ModeForm\\%s.bmp" % p, max_frame=(184, 37), **strip))
    # save slots and the new-game question
    I.append(("graphic\\LoadForm\\background.jpg", "jpg", dict(size=(800, 600))))
    I.append(bmp("Graphic\\LoadForm\\newgame.bmp", max_frame=(200, 22), **strip))
    I.append(bmp("Graphic\\LoadForm\\load.bmp", max_frame=(179, 22), **strip))
    I.append(bmp("Graphic\\LoadForm\\close.bmp", **strip))
    I.append(bmp("Graphic\\MessageBox\\background.bmp", pair="graphic\\MessageBox\\background.png",
                 buttons=[("Graphic\\MessageBox\\queding.bmp", 41, 76), ("Graphic\\MessageBox\\quxiao.bmp", 135, 76)]))
    I.append(("graphic\\MessageBox\\background.png", "png", {}))
    I.append(bmp("Graphic\\MessageBox\\queding.bmp", **strip))
    I.append(bmp("Graphic\\MessageBox\\quxiao.bmp", **strip))
    # name and opponent choice
    I.append(("graphic\\InputName\\background.jpg", "jpg", dict(size=(800, 600))))
    for kind, cell in (("me", (267, 317)), ("right", (171, 294)), ("up", (175, 228)), ("left", (159, 292))):
        I.append(("Graphic\\InputName\\%s.jpg" % kind, "jpg", dict(size=(cell[0] * 6, cell[1] * 3))))
    I.append(bmp("Graphic\\InputName\\input.bmp"))
    I.append(bmp("Graphic\\InputName\\Edit.bmp", min=(11, 1)))
    I.append(bmp("Graphic\\InputName\\checkbox1.bmp", max=(60, 27)))
    I.append(bmp("Graphic\\InputName\\checkbox2.bmp", max=(60, 27), same_as="Graphic\\InputName\\checkbox1.bmp"))
    for n in range(1, 19):
        I.append(bmp("graphic\\inputname\\face%d.bmp" % n, max_frame=(89, 115), **strip))
    I.append(bmp("Graphic\\InputName\\queding.bmp", **strip))
    I.append(bmp("Graphic\\InputName\\左移动.bmp", **strip))
    I.append(bmp("Graphic\\InputName\\右移动.bmp", **strip))
    I.append(bmp("Graphic\\InputName\\Forbid.bmp"))
    # settings
    o = "Graphic\\NewStyle\\OptionForm\\"
    I.append(bmp(o + "background.bmp", max=(800, 600),
                 buttons=[(o + "Restart.bmp", 20, 239), (o + "Exit.bmp", 179, 239)], min=(251, 224)))
    I.append(bmp(o + "checkbox1.bmp"))
    I.append(bmp(o + "checkbox2.bmp", same_as=o + "checkbox1.bmp"))
    I.append(bmp(o + "key.bmp", max=(82, 600)))
    I.append(bmp(o + "Restart.bmp", **strip))
    I.append(bmp(o + "Exit.bmp", **strip))
    # score sheet
    s = "Graphic\\NewStyle\\ScoreForm\\"
    I.append(bmp(s + "background.bmp", pair="graphic\\newstyle\\scoreform\\background.png", min=(450, 305),
                 buttons=[(s + "replay.bmp", 316, 341), (s + "exit.bmp", 398, 341)]))
    I.append(("graphic\\newstyle\\scoreform\\background.png", "png", {}))
    I.append(bmp(s + "replay.bmp", **strip))
    I.append(bmp(s + "exit.bmp", **strip))
    # item window
    I.append(bmp("Graphic\\itemwin\\bgrnd.bmp", pair="graphic\\itemwin\\bg.png", max=(800, 500),
                 buttons=[("Graphic\\itemwin\\huanpai.bmp", 10, 35), ("Graphic\\itemwin\\qianliyan.bmp", 94, 35),
                          ("Graphic\\itemwin\\yinxingpai.bmp", 178, 35)]))
    I.append(("graphic\\itemwin\\bg.png", "png", {}))
    for p in ("huanpai", "qianliyan", "yinxingpai"):
        I.append(bmp("Graphic\\itemwin\\%s.bmp" % p, max_frame=(84, 200), **strip))
    # message overlay
    I.append(bmp("Graphic\\ShowMessage\\background.bmp", pair="graphic\\ShowMessage\\background.png",
                 min=(240, 70), buttons=[("Graphic\\ShowMessage\\queding.bmp", 80, 76)]))
    I.append(("graphic\\ShowMessage\\background.png", "png", {}))
    I.append(bmp("Graphic\\ShowMessage\\queding.bmp", **strip))
    return I


EFFECTS = ["sezi", "DaPai", "Menu", "TinyGame", "action", "Empire", "Click", "move", "givemj", "win", "select",
           "changemj", "chouma", "showmj", "hidemj", "check"]
VOICES = (["c%s%d" % (s, n) for s in "wst" for n in range(1, 10)] + ["peng", "gang", "hu", "zimo", "dianpao", "dian2"])


def sounds():
    S = ["Wave\\%s.wav" % e for e in EFFECTS]
    for folder in ("男声", "女声"):
        S += ["Wave\\四川话\\%s\\%s.wav" % (folder, v) for v in VOICES]
    return S


# ------------------------------------------------------------------ tests
def key_mask(img):
    """255 where a picture shows the key colour, 0 elsewhere (outside the picture counts as key)."""
    r, g, b = img.convert("RGB").split()
    m = ImageChops.logical_and(r.point(lambda v: 255 if v == 255 else 0).convert("1"),
                               g.point(lambda v: 255 if v == 0 else 0).convert("1"))
    m = ImageChops.logical_and(m, b.point(lambda v: 255 if v == 255 else 0).convert("1")).convert("L")
    return m


def bmp_size(game_path):
    w, h, _ = read_bmp(resolve(game_path))
    return w, h


def keyed_rgb(game_path):
    return Image.open(resolve(game_path)).convert("RGB")


class Inventory(unittest.TestCase):
    def test_counts(self):
        pictures = inventory()
        self.assertEqual(len(pictures), 336)
        self.assertEqual(len(set(p.lower() for p, _, _ in pictures)), 336)
        self.assertEqual(len(sounds()), 82)

    def test_every_picture_has_its_format_and_layout(self):
        for path, kind, facts in inventory():
            with self.subTest(path=path):
                real = resolve(path)
                if kind == "bmp":
                    w, h, bpp = read_bmp(real)
                    self.assertEqual(bpp, 24)
                elif kind == "png":
                    w, h, depth, ctype = read_png(real)
                    self.assertEqual((depth, ctype), (8, 6), "8-bit RGBA")
                else:
                    w, h, marker, comps = read_jpeg(real)
                    self.assertEqual(marker, 0xC0, "baseline")
                    self.assertEqual(comps, 3)
                self.check_facts(path, w, h, facts)

    def check_facts(self, path, w, h, f):
        if "size" in f:
            self.assertEqual((w, h), f["size"])
        if "max" in f:
            self.assertLessEqual(w, f["max"][0])
            self.assertLessEqual(h, f["max"][1])
        if "min" in f:
            self.assertGreaterEqual(w, f["min"][0])
            self.assertGreaterEqual(h, f["min"][1])
        if "grid" in f:
            cols, rows = f["grid"]
            self.assertEqual(w % cols, 0, "columns")
            self.assertEqual(h % rows, 0, "rows")
            if "max_cell" in f:
                self.assertLessEqual(w // cols, f["max_cell"][0])
                self.assertLessEqual(h // rows, f["max_cell"][1])
        if "cell" in f:
            cw, ch = f["cell"]
            cols, rows = f["min_cells"]
            self.assertEqual(h, ch * rows)
            self.assertGreaterEqual(w, cw * cols)
        if "frames" in f:
            n = f["frames"]
            self.assertEqual(w % n, 0, "equal frames")
            if "max_frame" in f:
                self.assertLessEqual(w // n, f["max_frame"][0])
                self.assertLessEqual(h, f["max_frame"][1])
        if "same_as" in f:
            self.assertEqual((w, h), bmp_size(f["same_as"]))
        if "pair" in f:
            pw, ph, _, _ = read_png(resolve(f["pair"]))
            self.assertEqual((w, h), (pw, ph), "the drawn PNG has the size the BMP fixes")
        if "buttons" in f:
            for btn, bx, by in f["buttons"]:
                bw, bh = bmp_size(btn)
                self.assertLessEqual(bx + bw // 5, w, btn)
                self.assertLessEqual(by + bh, h, btn)
        if "holds" in f:
            btn, bx, by = f["holds"]
            bw, bh = bmp_size(btn)
            self.assertLessEqual(bx + bw // 5, w)
            self.assertLessEqual(by + bh, h)
        if f.get("key_at_origin"):
            self.assertEqual(keyed_rgb(path).getpixel((0, 0)), KEY)
        if f.get("distinct_tiles"):
            img = keyed_rgb(path)
            cw, ch = w // 9, h // 4
            cells = [img.crop((cw * r, ch * s, cw * r + cw, ch * s + ch)).tobytes() for s in range(3) for r in range(9)]
            self.assertEqual(len(set(cells)), 27, "every tile looks different")

    def test_visible_pixels_never_fall_on_the_key_in_16_bits(self):
        for path, kind, _ in inventory():
            if kind == "png":
                continue
            with self.subTest(path=path):
                img = Image.open(resolve(path)).convert("RGB")
                r, g, b = img.split()
                near = ImageChops.logical_and(r.point(lambda v: 255 if v >= 248 else 0).convert("1"),
                                              g.point(lambda v: 255 if v <= 3 else 0).convert("1"))
                near = ImageChops.logical_and(near, b.point(lambda v: 255 if v >= 248 else 0).convert("1"))
                exact = key_mask(img).convert("1")
                self.assertIsNone(ImageChops.logical_xor(near, exact).getbbox(),
                                  "a visible colour that RGB565 turns into the key")
                if kind == "jpg":
                    self.assertIsNone(exact.getbbox(), "a JPEG pixel on the key")

    def test_human_tile_boxes_hold_the_faces(self):
        w, h = bmp_size("Graphic\\mj.bmp")
        fw, fh = w // 9, h // 5
        pai = keyed_rgb("Graphic\\pai.bmp")
        for k in range(14):
            x = 51 * k + (4 if k == 13 else 2)
            self.assertLessEqual(x + fw, 51 * k + 51 + 2)
            self.assertLessEqual(13 + fh, 60)
            self.assertIsNone(key_mask(pai.crop((x, 13, x + fw, 13 + fh))).getbbox(), "box %d" % k)

    def test_desk_faces_stay_on_their_tiles(self):
        sheet = keyed_rgb("Graphic\\pai\\tablemj.bmp")
        cw, ch = sheet.width // 14, sheet.height // 6
        for c in range(14):
            for group in (0, 1):
                png = Image.open(resolve("Graphic\\pai\\%d-%d.png" % (1 + 3 * group, c + 1))).convert("RGBA")
                fcw, fch = png.width // 9, png.height // 4
                for r in range(3 * group, 3 * group + 3):
                    shift = (0, 2, 4)[r % 3]
                    cell = sheet.crop((cw * c, ch * r, cw * c + cw, ch * r + ch))
                    # the face is clipped to its own cell size: what passes the tile's cell would land
                    # on the next cell of the sheet, so it counts as off the tile too
                    on_key = Image.new("L", (fcw, fch), 255)
                    on_key.paste(key_mask(cell).crop((shift, 0, min(cw, shift + fcw), min(ch, fch))), (0, 0))
                    for suit in range(3):
                        for rank in range(1, 10):
                            face = png.crop((fcw * (rank - 1), fch * suit, fcw * rank, fch * (suit + 1)))
                            alpha = face.getchannel("A")
                            self.assertIsNotNone(alpha.getbbox(), "an empty face")
                            seen = alpha.point(lambda v: 255 if v > 8 else 0)
                            spill = ImageChops.logical_and(seen.convert("1"), on_key.convert("1"))
                            self.assertIsNone(spill.getbbox(), "column %d row %d tile %d/%d drawn off its tile"
                                              % (c, r, rank, suit))

    def test_desk_backs_lie_where_their_faces_would(self):
        # a hidden discard's back covers exactly the pixels of the same cell's face-up body, and
        # looks different in most of them
        bodies = keyed_rgb("Graphic\\pai\\tablemj.bmp")
        backs = keyed_rgb("Graphic\\pai\\tablemjback.bmp")
        self.assertIsNone(ImageChops.logical_xor(key_mask(bodies).convert("1"), key_mask(backs).convert("1")).getbbox())
        cw, ch = bodies.width // 14, bodies.height // 6
        for c in range(14):
            for r in range(6):
                box = (cw * c, ch * r, cw * c + cw, ch * r + ch)
                diff = ImageChops.difference(bodies.crop(box), backs.crop(box)).convert("L")
                changed = sum(1 for v in diff.getdata() if v > 40)
                shown = sum(1 for v in ImageChops.invert(key_mask(bodies.crop(box))).getdata() if v)
                self.assertGreater(changed, shown * 0.7, "cell %d,%d" % (c, r))

    def test_slider_tracks_run_as_far_as_the_thumb_goes(self):
        # the thumb moves in whole steps of (right - left - thumb width) / 20 from the track's left
        o = "Graphic\\NewStyle\\OptionForm\\"
        tw, th = bmp_size(o + "key.bmp")
        px = keyed_rgb(o + "background.bmp").load()
        y = 68 + th // 2
        for left, right in ((18, 120), (143, 250)):
            reach = left + (right - left - tw) // 20 * 20 + tw
            panel = luminance(px[left - 8, y])
            track = [x for x in range(left - 6, right + 6) if luminance(px[x, y]) < panel / 2]
            self.assertLessEqual(abs(min(track) - left), 1, "track %d..%d starts at %d" % (left, right, min(track)))
            self.assertLessEqual(abs(max(track) + 1 - reach), 1, "track %d..%d ends at %d, the thumb at %d"
                                 % (left, right, max(track) + 1, reach))

    def test_wall_and_back_cells_are_not_empty(self):
        for path, (cw, ch), cols, rows in (("Graphic\\自家长城.bmp", (35, 28), 14, 2), ("Graphic\\下家长城.bmp", (49, 26), 13, 2),
                                           ("Graphic\\对家长城.bmp", (19, 14), 14, 2), ("Graphic\\上家长城.bmp", (49, 26), 13, 2),
                                           ("Graphic\\下家牌背.bmp", (40, 52), 14, 1), ("Graphic\\上家牌背.bmp", (40, 52), 14, 1),
                                           ("Graphic\\对家牌背.bmp", (24, 32), 14, 1)):
            img = keyed_rgb(path)
            for r in range(rows):
                for c in range(cols):
                    cell = img.crop((cw * c, ch * r, cw * c + cw, ch * r + ch))
                    shown = ImageChops.invert(key_mask(cell))
                    self.assertIsNotNone(shown.getbbox(), "%s cell %d,%d" % (path, c, r))


# ------------------------------------------------------------------ the name screen
# The game's fixed points there: each seat's portrait cell (x, y, w, h), drawn from the atlas named
# beside it, and each opponent's pair of arrows (x down, x up, y). The seats' colours are the look's.
NAME_PORTRAITS = ((172, 155, 267, 317), (620, 171, 171, 294), (442, 112, 175, 228), (11, 173, 159, 292))
NAME_ATLASES = ("me", "right", "up", "left")
NAME_PAIRS = {1: (363, 437, 175), 2: (217, 291, 148), 3: (78, 152, 175)}
SEAT_COLOURS = ((236, 196, 92), (110, 176, 255), (120, 214, 130), (250, 140, 96))


def name_screen_covers():
    """What the game draws over the portraits, as (what, x0, y0, x1, y1), exclusive."""
    d = "Graphic\\InputName\\"
    aw, ah = bmp_size(d + "左移动.bmp")
    aw //= 5
    covers = [("seat %d's arrow at x %d" % (seat, x), x, y, x + aw, y + ah)
              for seat, (down_x, up_x, y) in NAME_PAIRS.items() for x in (down_x, up_x)]
    covers += [("a face strip arrow", x, 510, x + aw, 510 + ah) for x in (35, 735)]
    fw, fh = bmp_size("graphic\\inputname\\face1.bmp")
    covers += [("a face button", x, 485, x + fw // 5, 485 + fh) for x in (90, 179, 268, 357, 446, 535, 625)]
    cw, ch = bmp_size(d + "checkbox1.bmp")
    covers += [("a rule box", x, y, x + cw, y + ch) for x in (590, 733) for y in (28, 55, 83)]
    for what, name, x, y, frames in (("the name panel", "input.bmp", 447, 428, 1),
                                     ("the OK button", "queding.bmp", 651, 427, 5),
                                     ("the name box", "Edit.bmp", 550, 440, 1)):
        w, h = bmp_size(d + name)
        covers.append((what, x, y, x + w // frames, y + h))
    return covers


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def ink(img):
    """The plates' dark lettering as a mask."""
    return img.convert("L").point(lambda v: 255 if v < 70 else 0)


def count(mask):
    return mask.histogram()[255]


class NameScreen(unittest.TestCase):
    """The portraits are drawn opaque over the background, except the seat being edited, which is
    blended over it; so each cell must repeat the background wherever it is not the character."""

    @classmethod
    def setUpClass(cls):
        cls.background = Image.open(resolve("graphic\\InputName\\background.jpg")).convert("RGB")
        cls.cells, cls.parts = {}, {}
        for seat, kind in enumerate(NAME_ATLASES):
            atlas = Image.open(resolve("Graphic\\InputName\\%s.jpg" % kind)).convert("RGB")
            x, y, w, h = NAME_PORTRAITS[seat]
            under = cls.background.crop((x, y, x + w, y + h)).filter(ImageFilter.BoxBlur(1))
            for c in range(18):
                cell = atlas.crop((w * (c % 6), h * (c // 6), w * (c % 6 + 1), h * (c // 6 + 1)))
                cls.cells[seat, c] = cell
                # what the character adds: past the JPEG noise, which a 3x3 mean keeps under 20
                diff = ImageChops.difference(cell.filter(ImageFilter.BoxBlur(1)), under)
                r, g, b = diff.split()
                most = ImageChops.lighter(ImageChops.lighter(r, g), b)
                cls.parts[seat, c] = most.point(lambda v: 255 if v > 40 else 0)

    def plate(self, seat):
        """The longest band of rows of the seat's cell that its colour crosses from side to side in
        the background, as (x0, y0, x1, y1) on the screen."""
        x, y, w, h = NAME_PORTRAITS[seat]
        px = self.background.load()
        col = SEAT_COLOURS[seat]
        rows = {}
        for j in range(y, y + h):
            xs = [i for i in range(x, x + w) if max(abs(a - b) for a, b in zip(px[i, j], col)) <= 40]
            if len(xs) >= w * 0.55:
                rows[j] = (min(xs), max(xs) + 1)
        runs = [[]]
        for j in sorted(rows):
            if runs[-1] and runs[-1][-1] != j - 1:
                runs.append([])
            runs[-1].append(j)
        best = max(runs, key=len)
        self.assertGreaterEqual(len(best), 18, "seat %d: no plate of its colour" % seat)
        return (max(rows[j][0] for j in best), best[0], min(rows[j][1] for j in best), best[-1] + 1)

    def test_each_portrait_adds_only_what_nothing_covers(self):
        # and so its control strips and frame look the same whether the seat is edited or not
        covers = name_screen_covers()
        for seat in range(4):
            x, y, w, h = NAME_PORTRAITS[seat]
            others = [("seat %d's portrait" % o, p[0], p[1], p[0] + p[2], p[1] + p[3])
                      for o, p in enumerate(NAME_PORTRAITS) if o != seat]
            for c in range(18):
                box = self.parts[seat, c].getbbox()
                self.assertIsNotNone(box, "seat %d character %d" % (seat, c))
                self.assertGreater((box[2] - box[0]) * (box[3] - box[1]), w * h * 0.6,
                                   "seat %d character %d: the picture fills most of its cell" % (seat, c))
                box = (box[0] + x, box[1] + y, box[2] + x, box[3] + y)
                for what, *rect in covers + others:
                    self.assertFalse(overlaps(box, rect),
                                     "seat %d character %d at %s: under %s" % (seat, c, box, what))

    def test_each_seat_and_character_are_named_on_a_plate_that_nothing_covers(self):
        covers = name_screen_covers()
        for seat in range(4):
            plate = self.plate(seat)
            x, y, w, h = NAME_PORTRAITS[seat]
            self.assertTrue(x <= plate[0] and plate[2] <= x + w and y <= plate[1] and plate[3] <= y + h,
                            "seat %d: the plate %s lies on its portrait" % (seat, plate))
            others = [("seat %d's portrait" % o, p[0], p[1], p[0] + p[2], p[1] + p[3])
                      for o, p in enumerate(NAME_PORTRAITS) if o != seat]
            for what, *rect in covers + others:
                self.assertFalse(overlaps(plate, rect), "seat %d: the plate %s is under %s" % (seat, plate, what))
            # the seat's label is in the background, the character's name in each cell
            self.assertGreater(count(ink(self.background.crop(plate))), 40, "seat %d: no label on the plate" % seat)
            inside = (plate[0] - x, plate[1] - y, plate[2] - x, plate[3] - y)
            names = set()
            for c in range(18):
                self.assertGreater(count(self.parts[seat, c].crop(inside)), 40,
                                   "seat %d character %d: no name" % (seat, c))
                names.add(ink(self.cells[seat, c].crop(inside)).tobytes())
            self.assertEqual(len(names), 18, "seat %d: each character's own name" % seat)

    def test_each_pair_of_arrows_carries_its_seats_colour_and_label(self):
        # between the arrows: the colour of the seat's plate, not another's, and the label it bears
        aw, ah = bmp_size("Graphic\\InputName\\左移动.bmp")
        aw //= 5
        plates = {seat: self.plate(seat) for seat in range(4)}

        def colour(box):
            px = [p for p in self.background.crop(box).getdata() if luminance(p) > 0.15]
            return tuple(sorted(p[i] for p in px)[len(px) // 2] for i in range(3))

        def label(box):
            m = ink(self.background.crop(box))
            return m.crop(m.getbbox())

        def likeness(a, b):  # the best overlap of two masks aligned by their top-left corners, give or take 2
            a, best = a.convert("1"), 0
            for dx in range(-2, 3):
                for dy in range(-2, 3):
                    c = b.crop((dx, dy, dx + a.width, dy + a.height)).convert("1")
                    both = count(ImageChops.logical_and(a, c).convert("L"))
                    best = max(best, both / max(1, count(ImageChops.logical_or(a, c).convert("L"))))
            return best

        for seat, (down_x, up_x, y) in NAME_PAIRS.items():
            gap = (down_x + aw, y, up_x, y + ah)
            got = colour(gap)
            near = {s: sum(abs(a - b) for a, b in zip(got, colour(plates[s]))) for s in range(4)}
            self.assertEqual(min(near, key=near.get), seat, "seat %d: %s between its arrows, %s" % (seat, got, near))
            self.assertLessEqual(near[seat], 30, "seat %d: %s between its arrows" % (seat, got))
            between = label(gap)
            alike = {s: likeness(between, label(plates[s])) for s in NAME_PAIRS}
            self.assertEqual(max(alike, key=alike.get), seat,
                             "seat %d: the label between its arrows, %s" % (seat, alike))
            self.assertGreater(alike[seat], 0.8, "seat %d" % seat)


# ------------------------------------------------------------------ caption contrast
def luminance(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def caption_contrast(img):
    """For the normal, hover and pressed frames of a button strip: the caption's colour and its lowest
    contrast against the button body beside it, on every row the caption covers. Caption pixels are
    those the other frames leave as they are (the body changes shade, the caption does not; the
    pressed frame has its caption one pixel down and right); the caption's colour is that of its
    strongest quarter, the glyphs' solid cores rather than their softened edges."""
    w, h = img.width // 5, img.height
    frames = [img.crop((w * f, 0, w * f + w, h)).load() for f in range(3)]

    def same(p, q):
        return max(abs(p[i] - q[i]) for i in range(3)) <= 6
    out = []
    for f in range(3):
        px = frames[f]
        refs = [(frames[1], 0)] if f == 0 else [(frames[0], 0)] if f == 1 else [(frames[0], 1), (frames[1], 1)]
        cap = [(x, y, px[x, y]) for y in range(2, h - 2) for x in range(2, w - 2)
               if px[x, y] != KEY and all(same(px[x, y], r[x - k, y - k]) for r, k in refs)]
        if not cap:
            out.append(None)
            continue
        x0, x1 = max(2, min(c[0] for c in cap) - 3), min(w - 3, max(c[0] for c in cap) + 3)

        def body(y):
            return [px[x, y] for x in (x0, x1) if px[x, y] != KEY]
        strength = sorted(((min([contrast(p, b) for b in body(y)] or [0]), p) for x, y, p in cap), reverse=True)
        core = sorted(p for _, p in strength[:max(1, len(strength) // 4)])
        colour = core[len(core) // 2]
        rows = sorted(set(y for _, y, _ in cap))
        out.append((colour, min(contrast(colour, b) for y in rows for b in body(y))))
    return out


# Strips whose labels are painted into them (normal, hover and pressed frames are checked).
PAINTED_CAPTIONS = (
    ["Graphic\\NewStyle\\%s.bmp" % p for p in ("peng", "gang", "hu", "guo", "start", "MainMenu", "设置", "网站", "帮助",
                                                "离开")]
    + ["Graphic\\%s.bmp" % p for p in ("MainForm\\newgame", "MainForm\\Close", "MainForm\\help", "chi", "ti", "tang",
                                        "piao", "piaono", "newstyle\\daoju", "NewStyle\\send", "NewStyle\\btn_invite")]
    + ["Graphic\\dingzhang\\%s.bmp" % p for p in ("wan", "tiao", "tong")]
    + ["Graphic\\ModeForm\\%s.bmp" % p for p in ("btgame", "moregame", "bthome", "btnet", "btexit", "Tessiv")]
    + ["Graphic\\LoadForm\\newgame.bmp", "Graphic\\LoadForm\\close.bmp", "Graphic\\MessageBox\\queding.bmp",
       "Graphic\\MessageBox\\quxiao.bmp", "Graphic\\ShowMessage\\queding.bmp", "Graphic\\InputName\\queding.bmp",
       "Graphic\\InputName\\左移动.bmp", "Graphic\\InputName\\右移动.bmp", "Graphic\\NewStyle\\OptionForm\\Restart.bmp",
       "Graphic\\NewStyle\\OptionForm\\Exit.bmp", "Graphic\\NewStyle\\ScoreForm\\replay.bmp",
       "Graphic\\NewStyle\\ScoreForm\\exit.bmp"]
    + ["Graphic\\itemwin\\%s.bmp" % p for p in ("huanpai", "qianliyan", "yinxingpai")])


class Captions(unittest.TestCase):
    def test_painted_captions_stand_out_from_their_buttons(self):
        import io
        queding = Image.open(io.BytesIO(read_reslib()[1]["IDB_BUTTON_QUEDING"])).convert("RGB")
        for path in PAINTED_CAPTIONS + ["IDB_BUTTON_QUEDING"]:
            with self.subTest(path=path):
                img = queding if path == "IDB_BUTTON_QUEDING" else keyed_rgb(path)
                for state, found in zip(("normal", "hover", "pressed"), caption_contrast(img)):
                    self.assertIsNotNone(found, "%s frame: no caption" % state)
                    self.assertGreaterEqual(found[1], 4.5, "%s frame: caption %s" % (state, found[0]))

    def test_buttons_behind_the_programs_white_captions_are_dark(self):
        # the save slots' load buttons get "进度" + n in white, 12 px high, at (8, 1) of the frame
        img = keyed_rgb("Graphic\\LoadForm\\load.bmp")
        w = img.width // 5
        px = img.load()
        for f in range(3):
            worst = min(contrast(px[w * f + x, y], (255, 255, 255)) for y in range(1, 14) for x in range(8, 8 + 48)
                        if px[w * f + x, y] != KEY)
            self.assertGreaterEqual(worst, 4.5, "frame %d" % f)

    def test_the_measure_sees_a_faint_caption(self):
        # pink on red, as the buttons once were, must fail; white on the same red must not
        from PIL import ImageDraw
        for fg, ok in (((255, 226, 160), False), ((255, 255, 255), True)):
            img = Image.new("RGB", (5 * 40, 20), KEY)
            d = ImageDraw.Draw(img)
            for f, body in enumerate(((150, 30, 24), (200, 60, 50), (120, 20, 16), (90, 90, 90), (150, 30, 24))):
                d.rectangle((40 * f + 1, 1, 40 * f + 38, 18), fill=body)
                o = 1 if f == 2 else 0
                d.rectangle((40 * f + 12 + o, 6 + o, 40 * f + 27 + o, 12 + o), fill=fg)
            worst = min(c for _, c in caption_contrast(img))
            self.assertEqual(worst >= 4.5, ok, (fg, worst))


def rms_db(samples):
    """Loudness as RMS over the whole clip in dB of full scale (sox stats' "RMS lev dB")."""
    rms = math.sqrt(sum(v * v for v in samples) / len(samples)) / 32768.0
    return 20 * math.log10(rms) if rms > 0 else -math.inf


# The pointer's blips: hover, click, check box and tile marking, heard over and over.
BLIPS = ["Wave\\move.wav", "Wave\\Click.wav", "Wave\\check.wav", "Wave\\select.wav"]


class Sounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.samples = {}
        for path in sounds():
            fmt, pcm = read_wav(resolve(path))
            cls.samples[path] = (fmt, struct.unpack("<%dh" % (len(pcm) // 2), pcm))

    def test_every_sound_is_pcm_and_clear(self):
        for path in sounds():
            with self.subTest(path=path):
                (tag, channels, rate, _, align, bits), samples = self.samples[path]
                self.assertEqual(tag, 1, "PCM")
                self.assertEqual((channels, bits, align), (1, 16, 2))
                self.assertIn(rate, (22050, 44100))
                self.assertGreater(len(samples), rate // 50)
                self.assertLess(max(abs(v) for v in samples), 32700, "not clipped")
                if path == "Wave\\Click.wav":
                    self.assertLessEqual(len(samples), rate // 10, "at most 100 ms: it fires every 100 ms")

    def test_order_of_loudness(self):
        level = {path: rms_db(samples) for path, (_, samples) in self.samples.items()}
        voices = {p: v for p, v in level.items() if "四川话" in p}
        effects = {p: v for p, v in level.items() if p not in voices and p not in BLIPS}
        quiet_voice, loud_voice = min(voices.values()), max(voices.values())
        self.assertLessEqual(loud_voice - quiet_voice, 3.0, "the voices at one loudness: %s to %s" % (
            min(voices, key=voices.get), max(voices, key=voices.get)))
        for path, db in effects.items():
            self.assertLessEqual(db, quiet_voice - 2.0, "%s (%.1f dB) under the voices (%.1f dB)" % (path, db, quiet_voice))
        quiet_effect = min(effects.values())
        for path in BLIPS:
            db = level[path]
            self.assertLessEqual(db, quiet_voice - 10.0, "%s (%.1f dB) far under the voices" % (path, db))
            self.assertLessEqual(db, quiet_effect - 4.0, "%s (%.1f dB) under every other effect" % (path, db))
            self.assertGreaterEqual(db, -42.0, "%s still heard" % path)


class Resources(unittest.TestCase):
    def test_resource_library_holds_the_button_bitmaps(self):
        data, names, i = read_reslib()
        self.assertEqual(data[:8], b"VVRESLIB")
        self.assertEqual(i + 4, len(data), "only the checksum after the last entry")
        self.assertEqual(struct.unpack_from("<I", data, i)[0], zlib.crc32(data[:i]))
        for name in ("IDB_BUTTON", "IDB_BUTTON_QUEDING"):
            bmp_data = names[name]
            self.assertEqual(bmp_data[:2], b"BM")
            self.assertEqual(struct.unpack_from("<I", bmp_data, 2)[0], len(bmp_data))
            w, h, bpp, comp = struct.unpack_from("<iiHxxI", bmp_data, 18)[0:2] + struct.unpack_from("<HI", bmp_data, 28)
            self.assertIn(bpp, (8, 24))
            self.assertEqual(comp, 0)
            self.assertEqual(w % 5, 0, "five equal frames")
        bw, bh = struct.unpack_from("<ii", names["IDB_BUTTON_QUEDING"], 18)
        self.assertLessEqual(294 + bw // 5, 800)
        self.assertLessEqual(437 + bh, 600)

    def test_cursor_is_a_windows_cursor(self):
        with open(resolve("Cursor.cur"), "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind), (0, 2))
        self.assertGreaterEqual(count, 1)
        w, h, _, _, hx, hy, size, off = struct.unpack_from("<BBBBHHII", data, 6)
        self.assertEqual((w, h), (32, 32))
        self.assertLess(hx, 32)
        self.assertLess(hy, 32)
        self.assertEqual(off + size, len(data))
        hs, dw, dh, planes, bpp = struct.unpack_from("<IiiHH", data, off)
        self.assertEqual((hs, dw, dh, planes), (40, 32, 64, 1))
        row = ((32 * bpp + 31) // 32) * 4
        self.assertEqual(size, 40 + row * 32 + 4 * 32, "colour bits and the AND mask")

    def test_window_icon(self):
        w, h, bpp = read_bmp(ICON)
        self.assertEqual((w, h, bpp), (32, 32, 24))


if __name__ == "__main__":
    ROOT = sys.argv[1]
    ICON = sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=1)
