"""The contact sheet: every tile sheet at the size the game draws it, enlarged beside it, and a
mock table frame, so a person can judge them side by side."""
from PIL import Image, ImageDraw

from .common import UKAI, font, out_path
from .preview import Sheets, table_frame

SHEETS = [
    ("Graphic\\pai.bmp", "standing boxes 51x60"),
    ("Graphic\\mj.bmp", "faces 9x5"),
    ("Graphic\\pai\\自己倒牌1.bmp", "flat, own"),
    ("Graphic\\pai\\对家倒牌3.bmp", "flat, opposite"),
    ("Graphic\\pai\\right1.bmp", "flat, right, far end"),
    ("Graphic\\pai\\right14.bmp", "flat, right, near end"),
    ("Graphic\\pai\\侧面倒牌1.bmp", "flat, left, far end"),
    ("Graphic\\pai\\侧面倒牌14.bmp", "flat, left, near end"),
    ("Graphic\\下家牌背.bmp", "backs right"),
    ("Graphic\\上家牌背.bmp", "backs left"),
    ("Graphic\\对家牌背.bmp", "backs top"),
    ("Graphic\\自家长城.bmp", "wall bottom"),
    ("Graphic\\对家长城.bmp", "wall top"),
    ("Graphic\\下家长城.bmp", "wall right"),
    ("Graphic\\上家长城.bmp", "wall left"),
    ("Graphic\\pai\\tablemj.bmp", "desk bodies"),
    ("Graphic\\pai\\tablemjback.bmp", "desk backs (hidden discards)"),
]


def _standing(S):
    """The 27 standing tiles of the human's hand: a box of pai.bmp with its face of mj.bmp."""
    pai, mj = S.get("Graphic\\pai.bmp"), S.get("Graphic\\mj.bmp")
    fw, fh = mj.width // 9, mj.height // 5
    out = Image.new("RGBA", (9 * 53, 3 * 62), (0, 0, 0, 0))
    for k in range(27):
        rank, suit = k % 9 + 1, k // 9
        cell = pai.crop((0, 0, 51, 60))
        cell.alpha_composite(mj.crop((fw * (rank - 1), fh * suit, fw * rank, fh * (suit + 1))), (2, 13))
        out.alpha_composite(cell, ((rank - 1) * 53, suit * 62))
    return out


def _desk_faces(S, c, r):
    """The 27 tiles as they lie on desk cell (c, r): the body of tablemj.bmp with the face image."""
    tm = S.get("Graphic\\pai\\tablemj.bmp")
    cw, ch = tm.width // 14, tm.height // 6
    png = S.get("Graphic\\pai\\%d-%d.png" % (1 if r < 3 else 4, c + 1))
    fcw, fch = png.width // 9, png.height // 4
    shift = (0, 2, 4, 0, 2, 4)[r]
    out = Image.new("RGBA", (9 * (cw + 2), 3 * (ch + 2)), (0, 0, 0, 0))
    for k in range(27):
        rank, suit = k % 9 + 1, k // 9
        cell = tm.crop((cw * c, ch * r, cw * c + cw, ch * r + ch))
        clip = png.crop((fcw * (rank - 1), fch * suit, fcw * rank, fch * (suit + 1)))
        cell.alpha_composite(clip.crop((0, 0, min(fcw, cw - shift), min(fch, ch))), (shift, 0))
        out.alpha_composite(cell, ((rank - 1) * (cw + 2), suit * (ch + 2)))
    return out


def build(root, path):
    S = Sheets(root)
    blocks = [("standing tiles of the hand (pai.bmp + mj.bmp)", _standing(S))]
    for game_path, label in SHEETS:
        blocks.append((label + "  " + game_path, S.get(game_path)))
    for (c, r) in ((7, 0), (7, 1), (7, 2), (7, 3), (7, 4), (7, 5), (0, 0), (0, 5), (13, 0), (13, 5)):
        blocks.append(("desk column %d row %d" % (c, r), _desk_faces(S, c, r)))
    frame = table_frame(root)
    width = 1500
    f = font(UKAI, 18)
    height = 10
    for _, img in blocks:
        twice = img.width * 3 + 30 <= width
        height += 26 + (img.height * 2 if twice else img.height * 3 + 10) + 12
    height += 30 + 600 + 20 + 720 + 20
    sheet = Image.new("RGB", (width, height), (34, 92, 52))
    d = ImageDraw.Draw(sheet)

    def put(img, x, y):
        bg = Image.new("RGBA", img.size, (34, 92, 52, 255))
        bg.alpha_composite(img)
        sheet.paste(bg.convert("RGB"), (x, y))
    y = 10
    for label, img in blocks:
        d.text((10, y), label + "   (as drawn, and enlarged)", font=f, fill=(255, 240, 200))
        y += 26
        put(img, 10, y)
        big = img.resize((img.width * 2, img.height * 2), Image.NEAREST)
        if img.width * 3 + 30 <= width:
            put(big, img.width + 30, y)
            y += big.height + 12
        else:
            put(big, 10, y + img.height + 10)
            y += img.height + 10 + big.height + 12
    d.text((10, y), "a table frame at the game's own points", font=f, fill=(255, 240, 200))
    put(frame.convert("RGBA"), 10, y + 28)
    zoom = frame.crop((130, 240, 530, 600)).resize((800, 720), Image.NEAREST)
    put(zoom.convert("RGBA"), 10, y + 28 + 620)
    sheet.save(path)
