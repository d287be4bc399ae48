"""The faces of the 27 tiles: 万 numerals over 萬, bamboo sticks, circles. Drawn on a transparent
canvas of any size; the callers put them on tile bodies, upright or in perspective."""
import math

from PIL import Image, ImageDraw

from .common import UKAI, font, RED, INK, TILE_GREEN, TILE_BLUE

NUMERALS = "一二三四五六七八九"
WAN_RED = (190, 22, 30)
NUM_BLUE = (20, 30, 90)
BAMBOO = (16, 124, 60)
BAMBOO_DARK = (6, 78, 36)
BAMBOO_RED = (196, 30, 36)
DOT_BLUE = (30, 62, 156)
DOT_GREEN = (16, 120, 62)
DOT_RED = (196, 30, 36)


def _glyph(draw, box, ch, fill, stroke):
    """Draws one character scaled to fill box (x0, y0, x1, y1), keeping its proportions roughly."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    size = int(h * 1.25)
    f = font(UKAI, size)
    for _ in range(40):
        b = draw.textbbox((0, 0), ch, font=f, stroke_width=stroke)
        gw, gh = b[2] - b[0], b[3] - b[1]
        if gw <= w and gh <= h:
            break
        size = int(size * 0.93)
        f = font(UKAI, size)
    b = draw.textbbox((0, 0), ch, font=f, stroke_width=stroke)
    gw, gh = b[2] - b[0], b[3] - b[1]
    draw.text((x0 + (w - gw) / 2 - b[0], y0 + (h - gh) / 2 - b[1]), ch, font=f, fill=fill,
              stroke_width=stroke, stroke_fill=fill)


def _glyph_stretched(img, box, ch, fill, stroke):
    """A character stretched to fill box exactly (numerals like 一 are wide and flat)."""
    x0, y0, x1, y1 = [int(round(v)) for v in box]
    w, h = max(1, x1 - x0), max(1, y1 - y0)
    big = 256
    f = font(UKAI, big)
    tmp = Image.new("L", (big * 2, big * 2), 0)
    d = ImageDraw.Draw(tmp)
    sw = int(stroke * big / max(8, h))
    d.text((big // 2, big // 2), ch, font=f, fill=255, stroke_width=sw, stroke_fill=255)
    bb = tmp.getbbox()
    if not bb:
        return
    g = tmp.crop(bb)
    # keep flat glyphs (一, 二) from being stretched into blocks
    gw, gh = g.size
    scale = min(w / gw, h / gh)
    tw = max(1, int(round(gw * min(w / gw, scale * 1.35))))
    th = max(1, int(round(gh * min(h / gh, scale * 1.35))))
    g = g.resize((tw, th), Image.LANCZOS)
    layer = Image.new("RGBA", g.size, fill + (255,))
    img.paste(layer, (x0 + (w - tw) // 2, y0 + (h - th) // 2), g)


def draw_wan(img, rank, W, H, small):
    # on small tiles the numeral is what tells them apart: it gets most of the face
    pad_x = W * (0.06 if small else 0.12)
    top = H * (0.03 if small else 0.08)
    mid = H * (0.60 if small else 0.47)
    bottom = H * (0.98 if small else 0.93)
    num = NUMERALS[rank - 1]
    stroke = 2.2 if small else 0.6
    # 一 二 三 are flat: give them less height so that they keep their look
    nh = mid - top
    if rank in (1, 2, 3):
        frac = {1: 0.30, 2: 0.62, 3: 0.85}[rank] if not small else {1: 0.36, 2: 0.72, 3: 0.95}[rank]
        c = (top + mid) / 2
        nh2 = nh * frac
        box = (pad_x, c - nh2 / 2, W - pad_x, c + nh2 / 2)
    else:
        box = (pad_x, top, W - pad_x, mid)
    _glyph_stretched(img, box, num, NUM_BLUE, stroke)
    wx = W * 0.16 if small else pad_x
    _glyph_stretched(img, (wx, mid + H * 0.03, W - wx, bottom), "萬", WAN_RED, 1.2 if small else 0.4)


def _stick(draw, cx, cy, w, h, color, angle=0.0):
    """One bamboo stick centred at (cx, cy), w wide and h long, turned by angle (radians)."""
    dark = tuple(max(0, int(c * 0.55)) for c in color)
    light = tuple(min(255, int(c + (255 - c) * 0.45)) for c in color)

    def pt(u, v):
        ca, sa = math.cos(angle), math.sin(angle)
        return (cx + u * ca - v * sa, cy + u * sa + v * ca)

    def quad(u0, v0, u1, v1, fill):
        draw.polygon([pt(u0, v0), pt(u1, v0), pt(u1, v1), pt(u0, v1)], fill=fill)

    hw, hh = w / 2, h / 2
    quad(-hw, -hh, hw, hh, color)
    quad(-hw * 0.25, -hh, hw * 0.25, hh, light)  # a bright core reads as a round stalk
    node = max(h * 0.07, 1.5)
    for v in (-hh + node / 2, 0, hh - node / 2):
        quad(-hw * 1.15, v - node / 2, hw * 1.15, v + node / 2, dark)


def draw_bird(draw, W, H):
    """The one of bamboo: a small green bird with a red crest and a long tail."""
    cx, cy = W * 0.58, H * 0.48
    r = min(W, H) * 0.86
    # tail feathers
    for i, ang in enumerate((-0.55, -0.2, 0.15)):
        x1 = cx - r * 0.05
        y1 = cy + r * 0.05
        x2 = x1 - r * 0.42 * math.cos(ang) + r * 0.02
        y2 = y1 + r * 0.42 * math.sin(-ang) + r * 0.32
        draw.line([(x1, y1), (x2, y2)], fill=BAMBOO if i != 1 else BAMBOO_RED, width=max(2, int(r * 0.08)))
        draw.ellipse([x2 - r * 0.07, y2 - r * 0.07, x2 + r * 0.07, y2 + r * 0.07],
                     fill=DOT_BLUE if i != 1 else BAMBOO_RED)
    # body
    draw.ellipse([cx - r * 0.22, cy - r * 0.18, cx + r * 0.26, cy + r * 0.20], fill=BAMBOO)
    draw.ellipse([cx - r * 0.08, cy - r * 0.08, cx + r * 0.18, cy + r * 0.14], fill=(90, 176, 110))
    # wing
    draw.polygon([(cx - r * 0.10, cy - r * 0.02), (cx + r * 0.18, cy - r * 0.10), (cx + r * 0.02, cy + r * 0.12)],
                 fill=BAMBOO_DARK)
    # head
    hx, hy = cx + r * 0.22, cy - r * 0.24
    draw.ellipse([hx - r * 0.12, hy - r * 0.12, hx + r * 0.12, hy + r * 0.12], fill=BAMBOO)
    draw.polygon([(hx - r * 0.06, hy - r * 0.10), (hx + r * 0.02, hy - r * 0.26), (hx + r * 0.08, hy - r * 0.08)],
                 fill=BAMBOO_RED)
    draw.polygon([(hx + r * 0.10, hy - r * 0.02), (hx + r * 0.26, hy + r * 0.03), (hx + r * 0.10, hy + r * 0.06)],
                 fill=(214, 150, 30))
    draw.ellipse([hx + r * 0.01, hy - r * 0.04, hx + r * 0.06, hy + r * 0.01], fill=(250, 250, 250))
    draw.ellipse([hx + r * 0.025, hy - r * 0.025, hx + r * 0.05, hy], fill=INK)
    # legs
    draw.line([(cx, cy + r * 0.18), (cx - r * 0.02, cy + r * 0.34)], fill=BAMBOO_RED, width=max(1, int(r * 0.04)))
    draw.line([(cx + r * 0.08, cy + r * 0.18), (cx + r * 0.10, cy + r * 0.34)], fill=BAMBOO_RED,
              width=max(1, int(r * 0.04)))


# Bamboo layouts: (column centre 0..1, row centre 0..1, angle in degrees, red) for each stick, and the stick
# length as a share of the face height.
def _bamboo_layout(rank):
    L = []
    if rank == 2:
        L = [(0.5, 0.27, 0, 0), (0.5, 0.73, 0, 0)]
        return L, 0.40
    if rank == 3:
        L = [(0.5, 0.27, 0, 0), (0.3, 0.73, 0, 0), (0.7, 0.73, 0, 0)]
        return L, 0.40
    if rank == 4:
        L = [(0.3, 0.27, 0, 0), (0.7, 0.27, 0, 0), (0.3, 0.73, 0, 0), (0.7, 0.73, 0, 0)]
        return L, 0.40
    if rank == 5:
        L = [(0.22, 0.27, 0, 0), (0.78, 0.27, 0, 0), (0.5, 0.5, 0, 1), (0.22, 0.73, 0, 0), (0.78, 0.73, 0, 0)]
        return L, 0.40
    if rank == 6:
        L = [(x, y, 0, 0) for y in (0.27, 0.73) for x in (0.2, 0.5, 0.8)]
        return L, 0.40
    if rank == 7:
        L = [(0.5, 0.17, 0, 1)] + [(x, y, 0, 0) for y in (0.5, 0.82) for x in (0.2, 0.5, 0.8)]
        return L, 0.28
    if rank == 8:
        L = [(0.14, 0.27, 0, 0), (0.38, 0.27, 28, 0), (0.62, 0.27, -28, 0), (0.86, 0.27, 0, 0),
             (0.14, 0.73, 0, 0), (0.38, 0.73, -28, 0), (0.62, 0.73, 28, 0), (0.86, 0.73, 0, 0)]
        return L, 0.38
    if rank == 9:
        L = [(x, y, 0, 1 if x == 0.5 else 0) for y in (0.18, 0.5, 0.82) for x in (0.2, 0.5, 0.8)]
        return L, 0.28
    return L, 0.4


def draw_tiao(img, rank, W, H, small):
    draw = ImageDraw.Draw(img)
    if rank == 1:
        draw_bird(draw, W, H)
        return
    layout, length = _bamboo_layout(rank)
    mx, my = W * 0.10, H * 0.06
    iw, ih = W - 2 * mx, H - 2 * my
    ncols = {2: 1, 3: 2, 4: 2, 5: 3, 6: 3, 7: 3, 8: 4, 9: 3}[rank]
    sw = min(iw / ncols * 0.62, H * 0.12)
    if small:
        sw = min(iw / ncols * 0.74, H * 0.17)
    sh = ih * length
    for (u, v, ang, red) in layout:
        _stick(draw, mx + u * iw, my + v * ih, sw, sh, BAMBOO_RED if red else BAMBOO, math.radians(ang))


def _circle(draw, cx, cy, r, color, small, big=False):
    if small:
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=color)
        ri = r * 0.42
        draw.ellipse([cx - ri, cy - ri, cx + ri, cy + ri], fill=(250, 244, 226))
        return
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=color)
    r1 = r * 0.74
    draw.ellipse([cx - r1, cy - r1, cx + r1, cy + r1], fill=(250, 244, 226))
    r2 = r * 0.56
    draw.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=color)
    r3 = r * 0.26
    draw.ellipse([cx - r3, cy - r3, cx + r3, cy + r3], fill=(250, 244, 226))
    if big:
        # the petals of the one of circles
        for i in range(8):
            a = i * math.pi / 4
            px, py = cx + math.cos(a) * r * 0.87, cy + math.sin(a) * r * 0.87
            pr = r * 0.07
            draw.ellipse([px - pr, py - pr, px + pr, py + pr], fill=(250, 244, 226))
        r4 = r * 0.12
        draw.ellipse([cx - r4, cy - r4, cx + r4, cy + r4], fill=DOT_RED)


def _dots_layout(rank):
    B, G, R = DOT_BLUE, DOT_GREEN, DOT_RED
    if rank == 1:
        return [(0.5, 0.5, R)], 0.46
    if rank == 2:
        return [(0.5, 0.26, G), (0.5, 0.74, B)], 0.23
    if rank == 3:
        return [(0.22, 0.18, B), (0.5, 0.5, R), (0.78, 0.82, G)], 0.19
    if rank == 4:
        return [(0.28, 0.26, B), (0.72, 0.26, G), (0.28, 0.74, G), (0.72, 0.74, B)], 0.22
    if rank == 5:
        return [(0.25, 0.2, B), (0.75, 0.2, G), (0.5, 0.5, R), (0.25, 0.8, G), (0.75, 0.8, B)], 0.19
    if rank == 6:
        return [(0.28, 0.17, G), (0.72, 0.17, G), (0.28, 0.55, R), (0.72, 0.55, R), (0.28, 0.85, R),
                (0.72, 0.85, R)], 0.15
    if rank == 7:
        return [(0.2, 0.12, G), (0.5, 0.25, G), (0.8, 0.38, G), (0.28, 0.62, R), (0.72, 0.62, R),
                (0.28, 0.87, R), (0.72, 0.87, R)], 0.13
    if rank == 8:
        return [(x, y, B) for y in (0.13, 0.38, 0.62, 0.87) for x in (0.28, 0.72)], 0.13
    if rank == 9:
        return [(x, y, c) for (y, c) in ((0.18, B), (0.5, R), (0.82, G)) for x in (0.2, 0.5, 0.8)], 0.15
    return [], 0.2


def draw_tong(img, rank, W, H, small):
    draw = ImageDraw.Draw(img)
    layout, rad = _dots_layout(rank)
    mx, my = W * 0.06, H * 0.04
    iw, ih = W - 2 * mx, H - 2 * my
    r = rad * min(iw, ih * 0.85) if rank != 1 else rad * min(iw, ih)
    if small and rank != 1:
        r *= 1.12
    for (u, v, c) in layout:
        _circle(draw, mx + u * iw, my + v * ih, r, c, small and rank != 1, big=(rank == 1))


def face(rank, suit, W, H, small=False):
    """The face of a tile as an RGBA image of W x H pixels (already supersampled by the caller)."""
    img = Image.new("RGBA", (int(W), int(H)), (0, 0, 0, 0))
    if suit == 0:
        draw_wan(img, rank, W, H, small)
    elif suit == 1:
        draw_tiao(img, rank, W, H, small)
    else:
        draw_tong(img, rank, W, H, small)
    return img


# Small faces: where a tile is drawn only a dozen pixels across, a shrunken full face turns to mush
# (nine sticks or nine numerals look alike), so these tiles show a large rank numeral in the suit's
# colour beside or above the suit's mark: a red 万, a green bamboo stick, a blue ring.
SMALL_INK = {0: WAN_RED, 1: BAMBOO_DARK, 2: DOT_BLUE}


def _numeral(img, box, rank, fill):
    """The Arabic rank numeral, as tall as box allows (digits share one height, so ranks line up)."""
    from .common import SANS_BOLD
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    draw = ImageDraw.Draw(img)
    ref = font(SANS_BOLD, 200)
    b = draw.textbbox((0, 0), "8", font=ref)
    size = int(200 * min(h / (b[3] - b[1]), w / (b[2] - b[0])))
    f = font(SANS_BOLD, max(4, size))
    t = str(rank)
    b = draw.textbbox((0, 0), t, font=f)
    draw.text((x0 + (w - (b[2] - b[0])) / 2 - b[0], y0 + (h - (b[3] - b[1])) / 2 - b[1]), t, font=f, fill=fill)


def _suit_mark(img, box, suit):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    draw = ImageDraw.Draw(img)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    if suit == 0:
        # 万 from plain strokes: the brush font's slanted, hooked glyph blurs into a blob when tiny
        def P(u, v):
            return (x0 + u * w, y0 + v * h)
        lw = max(1, int(round(min(w, h) * 0.16)))
        draw.line([P(0.04, 0.12), P(0.96, 0.12)], fill=WAN_RED, width=lw)
        draw.line([P(0.40, 0.46), P(0.86, 0.46), P(0.84, 0.92), P(0.64, 0.86)], fill=WAN_RED, width=lw,
                  joint="curve")
        draw.line([P(0.44, 0.12), P(0.38, 0.58), P(0.08, 0.94)], fill=WAN_RED, width=lw, joint="curve")
    elif suit == 1:
        # two upright sticks with nodes, the way the suit's own tiles show it
        sh, sw = h, min(w * 0.34, h * 0.30)
        for dx in (-0.55, 0.55):
            _stick(draw, cx + dx * sw * 1.25, cy, sw, sh, BAMBOO)
    else:
        # a solid coin with a red heart: a hollow ring beside a 1 would read as 10
        r = min(w, h) / 2
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=DOT_BLUE)
        rd = r * 0.42
        draw.ellipse([cx - rd, cy - rd, cx + rd, cy + rd], fill=DOT_RED)


def small_face(rank, suit, W, H):
    """The simplified face on a transparent W x H canvas: numeral and mark side by side on a wide
    face, stacked on a tall one."""
    img = Image.new("RGBA", (int(W), int(H)), (0, 0, 0, 0))
    ink = SMALL_INK[suit]
    if W >= H:
        split = W * 0.50
        gap = W * 0.04
        _numeral(img, (0, 0, split - gap / 2, H), rank, ink)
        mark = min(H * 0.86, W - split - gap / 2)
        mx = split + gap / 2 + (W - split - gap / 2 - mark) / 2
        _suit_mark(img, (mx, (H - mark) / 2, mx + mark, (H + mark) / 2), suit)
    else:
        split = H * 0.60
        gap = H * 0.05
        _numeral(img, (0, 0, W, split - gap / 2), rank, ink)
        mark = min(H - split - gap / 2, W * 0.8)
        _suit_mark(img, ((W - mark) / 2, H - mark, (W + mark) / 2, H), suit)
    return img
