"""A mock table frame composed from the generated sheets at the renderer's points, so that a person
can judge the tiles where the game puts them."""
import os

from PIL import Image

from . import layout as L
from .common import KEY, out_path


def load_keyed(path):
    img = Image.open(path).convert("RGB")
    a = Image.eval(img.convert("L"), lambda v: 255)
    r, g, b = img.split()
    # transparent where the pixel equals the key in 16 bits
    mask = Image.merge("RGB", (r, g, b)).point(lambda v: v)
    px = img.load()
    ap = a.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            p = px[x, y]
            if p[0] >= 248 and p[1] <= 3 and p[2] >= 248:
                ap[x, y] = 0
    out = img.convert("RGBA")
    out.putalpha(a)
    return out


class Sheets:
    def __init__(self, root):
        self.root = root
        self.cache = {}

    def get(self, game_path):
        if game_path not in self.cache:
            p = out_path(self.root, game_path)
            if p.endswith(".png"):
                self.cache[game_path] = Image.open(p).convert("RGBA")
            elif p.endswith(".jpg"):
                self.cache[game_path] = Image.open(p).convert("RGBA")
            else:
                self.cache[game_path] = load_keyed(p)
        return self.cache[game_path]


def blit(dst, src, box, at, alpha=255):
    clip = src.crop(box)
    if alpha != 255:
        a = clip.getchannel("A").point(lambda v: v * alpha // 256)
        clip.putalpha(a)
    dst.alpha_composite(clip, (int(at[0]), int(at[1])))


def flat(S, dst, tile, side, pos, at):
    rank, suit = tile
    if side == 0:
        sh = S.get("Graphic\\pai\\自己倒牌%d.bmp" % (pos + 1))
    elif side == 1:
        sh = S.get("Graphic\\pai\\right%d.bmp" % (pos + 1))
    elif side == 3:
        sh = S.get("Graphic\\pai\\侧面倒牌%d.bmp" % (pos + 1))
    else:
        n = 1 if pos <= 2 else 2 if pos <= 5 else 3 if pos <= 7 else 4 if pos <= 10 else 5
        sh = S.get("Graphic\\pai\\对家倒牌%d.bmp" % n)
    cw, ch = sh.width // 9, sh.height // 4
    blit(dst, sh, (cw * (rank - 1), ch * suit, cw * rank, ch * (suit + 1)), at)


def table_frame(root):
    S = Sheets(root)
    frame = S.get("Graphic\\NewStyle\\room1.jpg").copy()
    # avatars
    for seat, folder in ((1, "Right"), (2, "Up"), (3, "Left")):
        role = S.get("Graphic\\Avatar\\%d\\%s\\role.bmp" % (seat * 3, folder))
        fw = role.width // 5
        blit(frame, role, (0, 0, fw, role.height), L.AVATAR[seat])
    table = S.get("Graphic\\NewStyle\\table.bmp")
    blit(frame, table, (0, 0, table.width, table.height), (2, 264))
    tiles = [(r, s) for s in range(3) for r in range(1, 10)]
    # the human: 10 standing tiles, one meld of three, the drawn tile
    pai = S.get("Graphic\\pai.bmp")
    mj = S.get("Graphic\\mj.bmp")
    fw, fh = mj.width // 9, mj.height // 5
    hand = [(1, 0), (2, 0), (3, 0), (5, 1), (6, 1), (7, 1), (1, 2), (4, 2), (8, 2), (9, 2)]
    n = len(hand)
    for i in reversed(range(n)):
        x, y = L.HAND_HUMAN[13 - n + i]
        if i == 4:
            y -= 15
        blit(frame, pai, (51 * (13 - n + i), 0, 51 * (13 - n + i) + 51, 60), (x, y))
        r, s = hand[i]
        blit(frame, mj, (fw * (r - 1), fh * s, fw * r, fh * (s + 1)), (x + 2, y + 13))
    blit(frame, pai, (51 * 13, 0, 51 * 14, 60), (724, 500))
    blit(frame, mj, (fw * 8, 0, fw * 9, fh), (728, 513))
    for k, t in enumerate([(1, 1), (1, 1), (1, 1)]):
        flat(S, frame, t, 0, k, L.MELD_HUMAN[k])
    # opponents: backs, a meld each
    br = S.get("Graphic\\下家牌背.bmp")
    bl = S.get("Graphic\\上家牌背.bmp")
    bt = S.get("Graphic\\对家牌背.bmp")
    for i in range(10):
        blit(frame, br, (40 * (i + 1), 0, 40 * (i + 2), 52), L.HAND_RIGHT[1 + i])
    for k in range(3):
        flat(S, frame, (k + 4, 2), 1, 11 + k, L.MELD_RIGHT[11 + k])
    order = list(range(7)) + list(range(9, 6, -1))
    for i in order:
        blit(frame, bt, (24 * (i + 1), 0, 24 * (i + 2), 32), L.HAND_TOP[1 + i])
    for k in range(3):
        flat(S, frame, (k + 1, 0), 2, 11 + k, L.MELD_TOP[11 + k])
    for k in range(3):
        flat(S, frame, (k + 7, 1), 3, k, L.MELD_LEFT[k])
    for i in range(10):
        p = 13 - 10 + i
        blit(frame, bl, (40 * p, 0, 40 * p + 40, 52), L.HAND_LEFT[p])
    # walls, desk, near wall, as the renderer orders them
    walls = {0: S.get("Graphic\\自家长城.bmp"), 1: S.get("Graphic\\下家长城.bmp"),
             2: S.get("Graphic\\对家长城.bmp"), 3: S.get("Graphic\\上家长城.bmp")}
    cells = {0: (35, 28), 1: (49, 26), 2: (19, 14), 3: (49, 26)}

    def stack(slot, side, col, height):
        cw, ch = cells[side]
        sh = walls[side]
        A, B = L.WALL_A[slot], L.WALL_B[slot]
        if side == 0:
            lower, upper = A, (B[0], B[1] - 28)
        elif side == 2:
            lower, upper = A, (B[0], B[1] - 14)
        else:
            lower, upper = B, A
        blit(frame, sh, (cw * col, ch, cw * col + cw, 2 * ch), lower)
        if height == 2:
            blit(frame, sh, (cw * col, 0, cw * col + cw, ch), upper)

    for slot in list(range(27, 34)) + list(range(40, 33, -1)):
        stack(slot, 2, slot - 27, 2 if slot != 30 else 1)
    for slot in range(26, 13, -1):
        stack(slot, 3, 26 - slot, 2)
    for slot in range(41, 54):
        stack(slot, 1, slot - 41, 2)
    tm = S.get("Graphic\\pai\\tablemj.bmp").copy()
    cw, ch = tm.width // 14, tm.height // 6
    shift = (0, 2, 4, 0, 2, 4)
    k = 0
    for c in list(range(7)) + list(range(13, 6, -1)):
        for r in range(6):
            if (c + r) % 3 == 2 and not (c == 7 or r == 5):
                continue
            t = tiles[k % 27]
            k += 1
            img = S.get("Graphic\\pai\\%d-%d.png" % (1 if r < 3 else 4, c + 1))
            fcw, fch = img.width // 9, img.height // 4
            clip = img.crop((fcw * (t[0] - 1), fch * t[1], fcw * t[0], fch * (t[1] + 1)))
            cell = tm.crop((cw * c, ch * r, cw * c + cw, ch * r + ch))
            cell.alpha_composite(clip.crop((0, 0, min(fcw, cw - shift[r]), min(fch, ch))), (shift[r], 0))
            frame.alpha_composite(cell, L.DESK_GRID[c][r])
    for slot in list(range(13, 6, -1)) + list(range(0, 7)):
        stack(slot, 0, 13 - slot, 2 if slot > 2 else 1)
    # plates
    pan = S.get("Graphic\\newstyle\\pan.bmp")
    num = S.get("Graphic\\NewStyle\\num.bmp")
    for seat in range(4):
        px, py = L.PLATE[seat]
        blit(frame, pan, (0, 0, pan.width, pan.height), (px, py), 220)
        for i, d in enumerate("10000"):
            d = int(d)
            blit(frame, num, (12 * d, 0, 12 * d + 12, 13), (px + 110 + 12 * i, py + 12), 220)
    return frame.convert("RGB")
