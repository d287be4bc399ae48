"""Tile pictures: the human's standing tiles, the face sheets, the opponents' backs, the walls, the
flat (laid-down) tiles of every side and the desk sheet with its face images. Every sheet follows
the cell sizes and grids the renderer reads; perspective follows the renderer's screen points."""
from PIL import Image, ImageDraw

from . import layout as L
from .common import (SS, IVORY, IVORY_SHADE, IVORY_EDGE, BACK_GREEN, BACK_GREEN_DARK, BACK_GREEN_LIGHT,
                     KEY, down, keyed, save_bmp, save_png, vgradient)
from .faces import face, small_face

EDGE = (120, 104, 78)
GREEN_EDGE = (6, 52, 32)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def _add(*ps):
    return (sum(p[0] for p in ps), sum(p[1] for p in ps))


def _mul(p, k):
    return (p[0] * k, p[1] * k)


def _S(p):
    return (p[0] * SS, p[1] * SS)


def affine_paste(dst, src, origin, ex, ey):
    """Maps src (its top-left corner to origin, its x axis onto ex, its y axis onto ey; all in dst
    pixels) and composites it over dst."""
    w, h = src.size
    a, b = ex
    c, d = ey
    det = a * d - b * c
    if abs(det) < 1e-9:
        return
    ia, ib, ic, id_ = d / det, -c / det, -b / det, a / det
    ox, oy = origin
    data = (w * ia, w * ib, -w * (ia * ox + ib * oy),
            h * ic, h * id_, -h * (ic * ox + id_ * oy))
    t = src.transform(dst.size, Image.AFFINE, data, resample=Image.BICUBIC)
    dst.alpha_composite(t)


def _poly(draw, pts, fill, outline=None, width=1):
    draw.polygon([_S(p) for p in pts], fill=fill)
    if outline:
        draw.line([_S(p) for p in pts] + [_S(pts[0])], fill=outline, width=width, joint="curve")


def ivory_top(w, h, radius=0.16, bold_border=True):
    """The face-up top of a tile (SS sized w x h): ivory with a soft rim."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    r = int(min(w, h) * radius)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), r, fill=255)
    grad = vgradient(w, h, (255, 252, 240), (238, 228, 204))
    img.paste(grad, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), r, outline=EDGE, width=max(SS, int(min(w, h) * 0.035)))
    return img


def green_top(w, h, radius=0.16):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    r = int(min(w, h) * radius)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), r, fill=255)
    img.paste(vgradient(w, h, BACK_GREEN_LIGHT, BACK_GREEN_DARK), (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), r, outline=GREEN_EDGE, width=max(SS, int(min(w, h) * 0.04)))
    # a faint pattern so that backs read as backs
    cx, cy = w / 2, h / 2
    rr = min(w, h) * 0.22
    d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), outline=(70, 170, 118), width=max(1, int(min(w, h) * 0.03)))
    return img


def face_top(rank, suit, w, h, small):
    """Ivory top with its face (SS sized)."""
    top = ivory_top(w, h)
    mx, my = w * 0.10, h * 0.07
    f = face(rank, suit, int(w - 2 * mx), int(h - 2 * my), small)
    top.alpha_composite(f, (int(mx), int(my)))
    return top


# ---------------------------------------------------------------- the human's standing tiles
BOX_W, BOX_H = 51, 60
FACE_W, FACE_H = 44, 46  # one cell of mj.bmp; drawn at box + (2, 13), (4, 13) on box 13


def standing_box(dx):
    """One 51 x 60 box of pai.bmp: the tile body, its face area left flat ivory for the face cell."""
    img = Image.new("RGBA", (BOX_W * SS, BOX_H * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x0, x1 = dx, dx + 48
    # the tile's top seen from above: green back layer, then the ivory front layer
    d.rounded_rectangle(_S((x0, 0)) + _S((x1, 14)), 4 * SS, fill=BACK_GREEN, outline=GREEN_EDGE, width=SS)
    d.rectangle(_S((x0 + 1, 5)) + _S((x1 - 1, 12)), fill=(236, 226, 200))
    # front face
    d.rounded_rectangle(_S((x0, 9)) + _S((x1, BOX_H - 0.5)), 4 * SS, fill=IVORY_SHADE, outline=EDGE, width=SS)
    d.rounded_rectangle(_S((x0 + 1, 10)) + _S((x1 - 1.5, BOX_H - 1.5)), 3 * SS, fill=IVORY)
    # right side in shade gives the tile its depth
    d.rectangle(_S((x1 - 2, 12)) + _S((x1 - 1, BOX_H - 3)), fill=IVORY_SHADE)
    out = keyed(down(img))
    # the face area exactly as the face cells' background
    out.paste(Image.new("RGB", (FACE_W, FACE_H), IVORY), (dx + 2, 13))
    return out


def pai_sheet():
    sheet = Image.new("RGB", (BOX_W * 14, BOX_H), KEY)
    for k in range(14):
        sheet.paste(standing_box(2 if k == 13 else 0), (BOX_W * k, 0))
    return sheet


def face_cell(rank, suit):
    img = Image.new("RGBA", (FACE_W * SS, FACE_H * SS), IVORY + (255,))
    f = face(rank, suit, int(FACE_W * SS * 0.86), int(FACE_H * SS * 0.90), False)
    img.alpha_composite(f, (int(FACE_W * SS * 0.07), int(FACE_H * SS * 0.05)))
    return down(img).convert("RGB")


def mj_sheet():
    """9 ranks x 5 rows (suits 0-2; rows 3 and 4 unused but keep the cell height)."""
    sheet = Image.new("RGB", (FACE_W * 9, FACE_H * 5), KEY)
    for suit in range(3):
        for rank in range(1, 10):
            sheet.paste(face_cell(rank, suit), ((rank - 1) * FACE_W, suit * FACE_H))
    return sheet


# ---------------------------------------------------------------- generic blocks
def _layers(d, a, b, h, top_col, bottom_col, split):
    """A side face from edge a->b hanging down h: an upper band top_col, a lower band bottom_col."""
    hs = (0, h * split)
    _poly(d, [a, b, _add(b, hs), _add(a, hs)], top_col)
    _poly(d, [_add(a, hs), _add(b, hs), _add(b, (0, h)), _add(a, (0, h))], bottom_col)
    _poly(d, [a, b, _add(b, (0, h)), _add(a, (0, h))], None, GREEN_EDGE if top_col == BACK_GREEN else EDGE, SS)


def lying_tile(cw, ch, far_left, u, v, thick, face_up, glyph=None, sides=("south",)):
    """A tile lying on the table. far_left: the top face's far-left vertex; u: the vector across the
    row towards the viewer; v: the vector along the row to the right; thick: the visible height.
    glyph: (origin, ex, ey, image) mapped onto the top face."""
    img = Image.new("RGBA", (cw * SS, ch * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    p00 = far_left
    p10 = _add(p00, v)
    p01 = _add(p00, u)
    p11 = _add(p00, u, v)
    up_col, down_col = (IVORY_SHADE, BACK_GREEN) if face_up else (BACK_GREEN, IVORY_SHADE)
    split = 0.55 if face_up else 0.45
    if "south" in sides:
        _layers(d, p01, p11, thick, up_col, down_col, split)
    if "east" in sides:
        _layers(d, p10, p11, thick, up_col, down_col, split)
    if "west" in sides:
        _layers(d, p00, p01, thick, up_col, down_col, split)
    # top face: a rectangle image mapped onto the parallelogram
    tw = int(max(8, (v[0] ** 2 + v[1] ** 2) ** 0.5) * SS * 2)
    th = int(max(8, (u[0] ** 2 + u[1] ** 2) ** 0.5) * SS * 2)
    top = ivory_top(tw, th) if face_up else green_top(tw, th)
    affine_paste(img, top, _S(p00), _S(v), _S(u))
    if glyph is not None:
        origin, ex, ey, gimg = glyph
        affine_paste(img, gimg, _S(origin), _S(ex), _S(ey))
    return img


def standing_back(cw, ch, a, u, t, h):
    """An opponent's standing tile seen from its back. a: the back's top vertex on the far side;
    u: along the row towards the viewer; t: from the back to the front (thickness); h: height."""
    img = Image.new("RGBA", (cw * SS, ch * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    H = (0, h)
    split = 0.5
    # back face
    back = [a, _add(a, u), _add(a, u, H), _add(a, H)]
    _poly(d, back, BACK_GREEN)
    # lighter band along the top of the back for a rounded look
    _poly(d, [a, _add(a, u), _add(a, u, (0, h * 0.18)), _add(a, (0, h * 0.18))], BACK_GREEN_LIGHT)
    _poly(d, back, None, GREEN_EDGE, SS)
    # near side: green back layer then ivory front layer
    n0 = _add(a, u)
    tm = _mul(t, split)
    _poly(d, [n0, _add(n0, tm), _add(n0, tm, H), _add(n0, H)], BACK_GREEN_DARK)
    _poly(d, [_add(n0, tm), _add(n0, t), _add(n0, t, H), _add(n0, tm, H)], IVORY_SHADE)
    _poly(d, [n0, _add(n0, t), _add(n0, t, H), _add(n0, H)], None, GREEN_EDGE, SS)
    # top
    _poly(d, [a, _add(a, u), _add(a, u, tm), _add(a, tm)], BACK_GREEN_LIGHT)
    _poly(d, [_add(a, tm), _add(a, u, tm), _add(a, u, t), _add(a, t)], (246, 238, 216))
    _poly(d, [a, _add(a, u), _add(a, u, t), _add(a, t)], None, GREEN_EDGE, SS)
    return img


def glyph_image(rank, suit, w, h, small):
    """A face on a transparent ground, SS sized, for mapping onto a top face."""
    return face(rank, suit, int(w * SS), int(h * SS), small)


# ---------------------------------------------------------------- opponents' backs
def _smooth_steps(points, last_gap_is_drawn):
    """Per-position vectors along a row of points: a straight-line fit of the steps between them,
    leaving out the drawn tile's extra gap, so that tiles grow evenly towards the viewer."""
    diffs = [_sub(points[i + 1], points[i]) for i in range(len(points) - 1)]
    if last_gap_is_drawn:
        diffs = diffs[:-1]
    n = len(diffs)
    mk = (n - 1) / 2.0
    out = []
    fits = []
    for axis in (0, 1):
        vals = [d[axis] for d in diffs]
        mv = sum(vals) / n
        slope = sum((k - mk) * (v - mv) for k, v in enumerate(vals)) / sum((k - mk) ** 2 for k in range(n))
        fits.append((mv, slope))
    for k in range(len(points)):
        out.append(tuple(fits[a][0] + fits[a][1] * (k - mk) for a in (0, 1)))
    return out


def backs_right():
    cw, ch = 40, 52
    steps = _smooth_steps(L.HAND_RIGHT, False)
    sheet = Image.new("RGBA", (cw * 14, ch), (0, 0, 0, 0))
    for k in range(14):
        u = steps[k]
        s = (u[0] ** 2 + u[1] ** 2) ** 0.5 / 13.6
        t = (9 * s, -2.4 * s)
        h = 31 * s
        img = standing_back(cw, ch, (2, 4), u, t, h)
        sheet.paste(down(img), (cw * k, 0))
    return keyed(sheet)


def backs_left():
    cw, ch = 40, 52
    steps = _smooth_steps(L.HAND_LEFT, True)
    sheet = Image.new("RGBA", (cw * 14, ch), (0, 0, 0, 0))
    for k in range(14):
        u = steps[k]
        s = (u[0] ** 2 + u[1] ** 2) ** 0.5 / 13.6
        t = (-9 * s, -2.4 * s)
        h = 31 * s
        img = standing_back(cw, ch, (cw - 2, 4), u, t, h)
        sheet.paste(down(img), (cw * k, 0))
    return keyed(sheet)


def backs_top():
    cw, ch = 24, 32
    one = Image.new("RGBA", (cw * SS, ch * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(one)
    # top surface: ivory front layer far, green back layer near
    d.rounded_rectangle(_S((1, 1)) + _S((21.5, 9)), 2 * SS, fill=(246, 238, 216), outline=EDGE, width=SS)
    d.rectangle(_S((1.5, 5)) + _S((21, 8.5)), fill=BACK_GREEN_LIGHT)
    back = green_top(int(20.5 * SS), int(22 * SS), 0.12)
    one.alpha_composite(back, (SS, 8 * SS))
    one = down(one)
    sheet = Image.new("RGBA", (cw * 14, ch), (0, 0, 0, 0))
    for k in range(14):
        sheet.paste(one, (cw * k, 0))
    return keyed(sheet)


# ---------------------------------------------------------------- walls
def _wall_front(cw, ch, w, top_h, thick, lower):
    """A face-down tile of the near or far wall: green back on top, its edge in front."""
    img = Image.new("RGBA", (cw * SS, ch * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    shade = 0.86 if lower else 1.0

    def sh(c):
        return tuple(int(x * shade) for x in c)
    d.rounded_rectangle(_S((0.5, 0.5)) + _S((w - 0.5, top_h + 1)), int(1.5 * SS), fill=sh(BACK_GREEN_LIGHT),
                        outline=GREEN_EDGE, width=SS)
    y0 = top_h
    split = y0 + thick * 0.42
    d.rectangle(_S((0.5, y0)) + _S((w - 0.5, split)), fill=sh(BACK_GREEN))
    d.rounded_rectangle(_S((0.5, split - 1)) + _S((w - 0.5, y0 + thick - 0.5)), int(1.5 * SS), fill=sh(IVORY_SHADE))
    d.rectangle(_S((0.5, split - 1)) + _S((w - 0.5, split)), fill=sh(IVORY_SHADE))
    d.rounded_rectangle(_S((0.5, 0.5)) + _S((w - 0.5, y0 + thick - 0.5)), int(1.5 * SS), outline=GREEN_EDGE, width=SS)
    return down(img)


def wall_bottom():
    cw, ch = 35, 28
    sheet = Image.new("RGBA", (cw * 14, ch * 2), (0, 0, 0, 0))
    for row in range(2):
        one = _wall_front(cw, ch, 28.5, 14, 13, row == 1)
        for c in range(14):
            sheet.paste(one, (cw * c, ch * row))
    return keyed(sheet)


def wall_top():
    cw, ch = 19, 14
    sheet = Image.new("RGBA", (cw * 14, ch * 2), (0, 0, 0, 0))
    for row in range(2):
        one = _wall_front(cw, ch, 13.7, 7, 7, row == 1)
        for c in range(14):
            sheet.paste(one, (cw * c, ch * row))
    return keyed(sheet)


def _wall_side(right):
    cw, ch = 49, 26
    if right:
        slots = list(range(41, 54))  # column = slot - 41, far to near
    else:
        slots = list(range(26, 13, -1))  # column = 26 - slot, far to near
    sheet = Image.new("RGBA", (cw * 13, ch * 2), (0, 0, 0, 0))
    for c, slot in enumerate(slots):
        for row in range(2):
            pts = L.WALL_A if row == 0 else L.WALL_B
            here = pts[slot]
            if (right and slot == 53) or (not right and slot == 14):
                prev = pts[slot - 1] if right else pts[slot + 1]
                u = _sub(here, prev)
            else:
                nxt = pts[slot + 1] if right else pts[slot - 1]
                u = _sub(nxt, here)
            s = (u[0] ** 2 + u[1] ** 2) ** 0.5 / 12.0
            length = 27 * s
            thick = 13.5 * s
            if right:
                far_left = (1, 1)
                v = (length, 0)
                img = lying_tile(cw, ch, far_left, u, v, thick, False, sides=("south", "west"))
            else:
                far_left = (cw - 1 - length, 1)
                v = (length, 0)
                img = lying_tile(cw, ch, far_left, u, v, thick, False, sides=("south", "east"))
            tile = down(img)
            if row == 1:
                tile = Image.eval(tile, lambda x: x)  # same look; the upper tile covers it
            sheet.paste(tile, (cw * c, ch * row))
    return keyed(sheet)


def wall_right():
    return _wall_side(True)


def wall_left():
    return _wall_side(False)


# ---------------------------------------------------------------- flat tiles of each side
FLAT0 = (46, 60)
FLAT2 = (23, 30)


def flat_bottom_cell(rank, suit):
    cw, ch = FLAT0
    w, h, t = 44, 49, 10
    img = lying_tile(cw, ch, (1, 0.5), (0, h), (w, 0), t, True,
                     glyph=((1 + w * 0.09, 0.5 + h * 0.07), (w * 0.82, 0), (0, h * 0.86),
                            glyph_image(rank, suit, w * 0.82, h * 0.86, False)))
    return down(img)


def flat_top_cell(rank, suit):
    cw, ch = FLAT2
    w, h, t = 21, 23, 6
    img = lying_tile(cw, ch, (1, 0.5), (0, h), (w, 0), t, True)
    # upright for the player, not for the seat opposite: a turned 6 reads as 9
    img.alpha_composite(small_face(rank, suit, int(w * 0.84 * SS), int(h * 0.86 * SS)),
                        _S((int(1 + w * 0.08), int(0.5 + h * 0.07))))
    return down(img)


def flat_side_cell(rank, suit, k, right):
    pts = L.MELD_RIGHT if right else L.MELD_LEFT
    steps = _smooth_steps(pts, False)
    u = steps[k]
    s = (u[0] ** 2 + u[1] ** 2) ** 0.5 / 15.5
    length = 30 * s
    thick = 5 * s
    cw, ch = FLAT_SIDE
    v = (length, 0)
    if right:
        far_left = (1, 1)
        img = lying_tile(cw, ch, far_left, u, v, thick, True, sides=("south", "west"))
    else:
        far_left = (cw - 1 - length, 1)
        img = lying_tile(cw, ch, far_left, u, v, thick, True, sides=("south", "east"))
    # the face stands upright for the player, unsheared, in the largest box the slanted top holds
    gh = u[1] - 2.2  # clear of the rim above and below
    gw = length - gh * abs(u[0]) / u[1] - 1.5
    cx, cy = _add(far_left, _mul(u, 0.5), _mul(v, 0.5), (0, 0.3))
    img.alpha_composite(small_face(rank, suit, int(gw * SS), int(gh * SS)),
                        (int((cx - gw / 2) * SS), int((cy - gh / 2) * SS)))
    return down(img)


FLAT_SIDE = (52, 20)


def flat_sheet(kind, n):
    """kind: 'bottom' (自己倒牌), 'right', 'left' (侧面倒牌), 'top' (对家倒牌); n: sheet number from 1."""
    if kind == "bottom":
        cw, ch = FLAT0
    elif kind == "top":
        cw, ch = FLAT2
    else:
        cw, ch = FLAT_SIDE
    sheet = Image.new("RGBA", (cw * 9, ch * 4), (0, 0, 0, 0))
    for suit in range(3):
        for rank in range(1, 10):
            if kind == "bottom":
                cell = flat_bottom_cell(rank, suit)
            elif kind == "top":
                cell = flat_top_cell(rank, suit)
            else:
                cell = flat_side_cell(rank, suit, n - 1, kind == "right")
            sheet.paste(cell, ((rank - 1) * cw, suit * ch))
    return keyed(sheet)


# ---------------------------------------------------------------- the desk
DESK_SHIFT = (0, 2, 4, 0, 2, 4)
DESK_LEAN = 0.5


def desk_geometry():
    """Per desk cell (c, r): the top face's far-left vertex in the cell, the vector along the row,
    the vector down the column, and the thickness; plus the uniform cell size."""
    g = L.DESK_GRID
    cells = {}
    for c in range(14):
        for r in range(6):
            x, y = g[c][r]
            if c < 13:
                w = g[c + 1][r][0] - x
            else:
                w = x - g[c - 1][r][0]
            if r < 5:
                col = _sub(g[c][r + 1], g[c][r])
            else:
                col = _add(_sub(g[c][5], g[c][4]), (0, 3))
            # half the grid's lean: the faces stay readable and the discards lie a little askew
            cells[(c, r)] = (w - 1, (col[0] * DESK_LEAN, col[1]))
    ox = {}
    for c in range(14):
        ox[c] = max(0.0, -min(cells[(c, r)][1][0] for r in range(6))) + 1
    cw = 0
    ch = 0
    for (c, r), (w, col) in cells.items():
        thick = 2 + r * 0.5
        right = ox[c] + max(w, w + col[0])
        cw = max(cw, int(right + 6))
        ch = max(ch, int(col[1] + thick + 2))
    return cells, ox, cw, ch


def _desk_face_box(cells, ox, c, group):
    """Where the face of column c goes in its face image, for rows 3*group .. 3*group+2: the
    parallelogram of the group's first (smallest) row, inset, so it stays on every row's tile."""
    r = group * 3
    w, col = cells[(c, r)]
    inset_u, inset_v = 0.11, 0.10
    p = (ox[c], 0.5)
    v = (w, 0)
    origin = _add(p, _mul(v, inset_u), _mul(col, inset_v))
    ex = _mul(v, 1 - 2 * inset_u)
    ey = _mul(col, 1 - 2 * inset_v)
    return origin, ex, ey


def tablemj_sheet(face_up=True):
    """The desk's tile bodies, one per desk cell; face down (a discard laid hidden), the same
    bodies turned over, so that a back covers exactly the pixels its face-up tile would."""
    cells, ox, cw, ch = desk_geometry()
    sheet = Image.new("RGBA", (cw * 14, ch * 6), (0, 0, 0, 0))
    for c in range(14):
        for r in range(6):
            w, col = cells[(c, r)]
            thick = 2 + r * 0.5
            img = lying_tile(cw, ch, (ox[c], 0.5), col, (w, 0), thick, face_up)
            sheet.paste(down(img), (cw * c, ch * r))
    return keyed(sheet), (cw, ch)


def desk_face_png(c, group):
    cells, ox, cw, ch = desk_geometry()
    origin, ex, ey = _desk_face_box(cells, ox, c, group)
    sheet = Image.new("RGBA", (cw * 9 * SS, ch * 4 * SS), (0, 0, 0, 0))
    gw = (ex[0] ** 2 + ex[1] ** 2) ** 0.5
    gh = (ey[0] ** 2 + ey[1] ** 2) ** 0.5
    for suit in range(3):
        for rank in range(1, 10):
            cell = Image.new("RGBA", (cw * SS, ch * SS), (0, 0, 0, 0))
            g = small_face(rank, suit, int(gw * SS * 1.6), int(gh * SS * 1.6))
            affine_paste(cell, g, _S(origin), _S(ex), _S(ey))
            sheet.paste(cell, ((rank - 1) * cw * SS, suit * ch * SS))
    return down(sheet)


# ---------------------------------------------------------------- jobs
def jobs():
    J = []
    J.append(("Graphic\\pai.bmp", lambda: pai_sheet()))
    J.append(("Graphic\\mj.bmp", lambda: mj_sheet()))
    J.append(("Graphic\\NewStyle\\mj.bmp", _newstyle_mj))
    for name, fn in (("LeftMj", "left"), ("RightMj", "right"), ("UpMj", "top")):
        J.append(("Graphic\\NewStyle\\%s.bmp" % name, (lambda k=fn: flat_sheet(k, 1))))
    J.append(("Graphic\\下家牌背.bmp", backs_right))
    J.append(("Graphic\\上家牌背.bmp", backs_left))
    J.append(("Graphic\\对家牌背.bmp", backs_top))
    J.append(("Graphic\\自家长城.bmp", wall_bottom))
    J.append(("Graphic\\下家长城.bmp", wall_right))
    J.append(("Graphic\\对家长城.bmp", wall_top))
    J.append(("Graphic\\上家长城.bmp", wall_left))
    for n in range(1, 15):
        J.append(("Graphic\\pai\\自己倒牌%d.bmp" % n, (lambda n=n: flat_sheet("bottom", n))))
        J.append(("Graphic\\pai\\right%d.bmp" % n, (lambda n=n: flat_sheet("right", n))))
        J.append(("Graphic\\pai\\侧面倒牌%d.bmp" % n, (lambda n=n: flat_sheet("left", n))))
    for n in range(1, 6):
        J.append(("Graphic\\pai\\对家倒牌%d.bmp" % n, (lambda n=n: flat_sheet("top", n))))
    J.append(("Graphic\\pai\\tablemj.bmp", lambda: tablemj_sheet()[0]))
    J.append(("Graphic\\pai\\tablemjback.bmp", lambda: tablemj_sheet(face_up=False)[0]))
    for n in range(1, 15):
        J.append(("Graphic\\pai\\1-%d.png" % n, (lambda n=n: desk_face_png(n - 1, 0))))
        J.append(("Graphic\\pai\\4-%d.png" % n, (lambda n=n: desk_face_png(n - 1, 1))))
    return J


def _newstyle_mj():
    sheet = mj_sheet()
    sheet.putpixel((0, 0), KEY)  # the renderer takes the colour key from this pixel
    return sheet
