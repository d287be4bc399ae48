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
    ("Graphic\\pai\\right1.bmp", "flat, right, near end"),
    ("Graphic\\pai\\right14.bmp", "flat, right, far end"),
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
]


def _desk_faces(S):
    """Every tile on a desk cell of rows 0 and 5 (the smallest and the largest), columns 0, 7 and 13."""
    tm = S.get("Graphic\\pai\\tablemj.bmp")
    cw, ch = tm.width // 14, tm.height // 6
    out = Image.new("RGBA", (27 * (cw + 2), 6 * (ch + 2)), (40, 110, 60, 255))
    for row, (c, r) in enumerate(((0, 0), (7, 0), (13, 0), (0, 5), (7, 5), (13, 5))):
        png = S.get("Graphic\\pai\\%d-%d.png" % (1 if r < 3 else 4, c + 1))
        fcw, fch = png.width // 9, png.height // 4
        shift = (0, 2, 4, 0, 2, 4)[r]
        for k in range(27):
            rank, suit = k % 9 + 1, k // 9
            cell = tm.crop((cw * c, ch * r, cw * c + cw, ch * r + ch))
            piece = png.crop((fcw * (rank - 1), fch * suit, fcw * rank, fch * (suit + 1)))
            cell.alpha_composite(piece.crop((0, 0, min(fcw, cw - shift), min(fch, ch))), (shift, 0))
            out.alpha_composite(cell, (k * (cw + 2), row * (ch + 2)))
    return out


def build(root, path):
    S = Sheets(root)
    blocks = []
    for game_path, label in SHEETS:
        blocks.append((label, S.get(game_path)))
    blocks.append(("desk: rows 0 and 5, columns 0, 7, 13", _desk_faces(S)))
    frame = table_frame(root)
    width = max(max(b.width * 2 for _, b in blocks) + 20, 1620)
    height = 20 + sum(b.height * 2 + 34 for _, b in blocks) + 620 + 40
    sheet = Image.new("RGB", (width, height), (34, 92, 52))
    d = ImageDraw.Draw(sheet)
    f = font(UKAI, 18)
    y = 10
    for label, img in blocks:
        d.text((10, y), label, font=f, fill=(255, 240, 200))
        y += 24
        big = img.resize((img.width * 2, img.height * 2), Image.NEAREST)
        bg = Image.new("RGBA", big.size, (34, 92, 52, 255))
        bg.alpha_composite(big)
        sheet.paste(bg.convert("RGB"), (10, y))
        y += big.height + 10
    d.text((10, y), "table frame at the game's points", font=f, fill=(255, 240, 200))
    sheet.paste(frame, (10, y + 24))
    z = frame.crop((130, 240, 530, 600)).resize((800, 720), Image.NEAREST)
    if 820 + z.width <= width and y + 24 + z.height <= height:
        sheet.paste(z, (820, y + 24))
    else:
        sheet = sheet.crop((0, 0, width, height))
    sheet.save(path)
