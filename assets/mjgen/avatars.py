"""The 18 opponent characters: figures at the table (rest, blink and discard frames), the name
dialog's portraits and face buttons. The sexes follow the game's character table."""
import math

from PIL import Image, ImageDraw

from .common import SS, UKAI, KEY, canvas, down, keyed, draw_text_centered, fit_font, font, vgradient, opaque
from . import widgets as W

# (display name, sex 1 male / 0 female); the game's character table uses the same order and sexes.
CHARACTERS = [
    ("老张", 1), ("小李", 1), ("王胖子", 1), ("小芳", 0), ("丽丽", 0), ("阿香", 0), ("燕子", 0), ("刘姐", 0),
    ("陈伯", 1), ("赵老板", 1), ("阿强", 1), ("小雪", 0), ("周哥", 1), ("黄师傅", 1), ("孙老汉", 1), ("婷婷", 0),
    ("王阿姨", 0), ("美美", 0),
]

BLACK, DARK, BROWN, AUBURN, GREY, WHITE = ((28, 24, 24), (58, 40, 30), (112, 72, 40), (140, 60, 34),
                                        (150, 150, 150), (214, 214, 210))
# Each character's look: hair colour and style, clothes, skin, extras.
LOOKS = [
    dict(hair=BLACK, style="receding", cloth=(40, 90, 170), skin=0, extras=("moustache", "wrinkles")),
    dict(hair=BLACK, style="spiky", cloth=(66, 66, 76), skin=3, extras=("glasses",)),
    dict(hair=DARK, style="short", cloth=(190, 40, 40), skin=1, extras=("fat",)),
    dict(hair=BLACK, style="ponytail", cloth=(120, 60, 150), skin=3, extras=()),
    dict(hair=BROWN, style="long", cloth=(210, 120, 40), skin=0, extras=("earrings",)),
    dict(hair=BLACK, style="bun", cloth=(206, 160, 40), skin=1, extras=()),
    dict(hair=BLACK, style="twintails", cloth=(30, 130, 140), skin=3, extras=("ribbon",)),
    dict(hair=AUBURN, style="bob", cloth=(40, 130, 80), skin=2, extras=("earrings",)),
    dict(hair=GREY, style="short", cloth=(150, 100, 60), skin=2, extras=("beard", "wrinkles")),
    dict(hair=BLACK, style="slick", cloth=(40, 40, 56), skin=1, extras=("fat", "glasses", "goatee", "tie")),
    dict(hair=BLACK, style="buzz", cloth=(60, 140, 60), skin=4, extras=()),
    dict(hair=BLACK, style="long", cloth=(150, 190, 230), skin=3, extras=("fringe",)),
    dict(hair=BROWN, style="sidepart", cloth=(110, 64, 34), skin=0, extras=("sunglasses",)),
    dict(hair=DARK, style="cap", cloth=(50, 80, 140), skin=2, extras=("glasses",)),
    dict(hair=WHITE, style="bald", cloth=(120, 90, 60), skin=4, extras=("beard", "wrinkles")),
    dict(hair=BROWN, style="ponytail", cloth=(226, 110, 150), skin=0, extras=("ribbon",)),
    dict(hair=GREY, style="curly", cloth=(70, 120, 70), skin=1, extras=("glasses", "wrinkles")),
    dict(hair=AUBURN, style="wavy", cloth=(196, 36, 48), skin=3, extras=("earrings",)),
]
SKINS = [(247, 214, 180), (236, 196, 158), (226, 180, 140), (250, 222, 196), (206, 156, 114)]


def look(idx):
    L = dict(LOOKS[idx])
    L["sex"] = CHARACTERS[idx][1]
    L["skin"] = SKINS[L["skin"]]
    return L


def _w(r, k):
    return max(1, int(r * k))


def draw_figure(d, img, idx, cx, base, scale, frame, facing):
    """A figure from the chest up. cx: centre x; base: y of the bottom edge; scale: head radius in
    pixels; frame: 'rest', 'half', 'closed', 'reach', 'talk'; facing: -1 left, 0 front, 1 right."""
    L = look(idx)
    r = scale
    ex_ = L["extras"]
    skin, hair, cloth = L["skin"], L["hair"], L["cloth"]
    line = (60, 36, 28)
    skin_dark = tuple(int(c * 0.82) for c in skin)
    dark_cloth = tuple(int(c * 0.65) for c in cloth)
    fat = "fat" in ex_
    head_cx = cx + facing * r * 0.15
    head_cy = base - r * 2.55
    sw = r * (1.95 if fat else 1.65)
    hw = r * (1.08 if fat else 0.92)
    style = L["style"]
    # hair behind the head
    if style in ("long", "wavy", "curly"):
        drop = 1.7 if style != "curly" else 0.7
        d.rounded_rectangle((head_cx - hw * 1.18, head_cy - r * 0.9, head_cx + hw * 1.18, head_cy + r * drop), r * 0.6,
                            fill=hair)
        if style == "wavy":
            for sx in (-1, 1):
                for k in range(3):
                    y = head_cy + r * (0.2 + k * 0.5)
                    d.ellipse((head_cx + sx * hw * 1.15 - r * 0.25, y - r * 0.25, head_cx + sx * hw * 1.15 + r * 0.25,
                               y + r * 0.25), fill=hair)
    if style == "bob":
        d.rounded_rectangle((head_cx - hw * 1.15, head_cy - r * 0.9, head_cx + hw * 1.15, head_cy + r * 0.75), r * 0.45,
                            fill=hair)
    # body and clothes
    d.rounded_rectangle((cx - sw, base - r * 1.35, cx + sw, base + r * 0.6), r * 0.7, fill=cloth, outline=dark_cloth,
                        width=_w(r, 0.05))
    collar = (250, 246, 236) if L["sex"] else skin
    d.polygon([(cx - r * 0.45, base - r * 1.35), (cx + r * 0.45, base - r * 1.35), (cx, base - r * 0.7)], fill=collar)
    d.line([(cx - r * 0.45, base - r * 1.35), (cx, base - r * 0.7), (cx + r * 0.45, base - r * 1.35)],
           fill=dark_cloth, width=_w(r, 0.08))
    if "tie" in ex_:
        d.polygon([(cx - r * 0.1, base - r * 1.3), (cx + r * 0.1, base - r * 1.3), (cx + r * 0.16, base - r * 0.3),
                   (cx, base - r * 0.15), (cx - r * 0.16, base - r * 0.3)], fill=(180, 30, 30))
    else:
        for k in range(3):
            y = base - r * 0.55 + k * r * 0.35
            d.ellipse((cx - r * 0.06, y - r * 0.06, cx + r * 0.06, y + r * 0.06), fill=dark_cloth)
    # neck and head
    d.rectangle((head_cx - r * 0.32, head_cy + r * 0.6, head_cx + r * 0.32, base - r * 1.2), fill=skin_dark)
    ear_y = head_cy + r * 0.05
    for sx in (-1, 1):
        ex = head_cx + sx * hw * 0.98
        d.ellipse((ex - r * 0.17, ear_y - r * 0.23, ex + r * 0.17, ear_y + r * 0.23), fill=skin, outline=skin_dark,
                  width=_w(r, 0.04))
        if "earrings" in ex_:
            d.ellipse((ex - r * 0.08, ear_y + r * 0.2, ex + r * 0.08, ear_y + r * 0.36), fill=(240, 200, 60))
    d.ellipse((head_cx - hw, head_cy - r * 1.05, head_cx + hw, head_cy + r * 1.0), fill=skin, outline=skin_dark,
              width=_w(r, 0.04))
    # hair on top
    top = (head_cx - hw * 1.05, head_cy - r * 1.18, head_cx + hw * 1.05, head_cy + r * 0.35)
    if style == "bald":
        for sx in (-1, 1):
            d.chord((head_cx + sx * hw * 0.7 - r * 0.35, head_cy - r * 0.6, head_cx + sx * hw * 0.7 + r * 0.35,
                     head_cy + r * 0.3), 90 if sx < 0 else -90, 270 if sx < 0 else 90, fill=hair)
        d.arc((head_cx - r * 0.35, head_cy - r * 0.95, head_cx + r * 0.05, head_cy - r * 0.65), 200, 320,
              fill=(255, 250, 240), width=_w(r, 0.07))
    elif style == "receding":
        d.chord(top, 180, 360, fill=hair)
        d.chord((head_cx - hw * 0.6, head_cy - r * 1.0, head_cx + hw * 0.6, head_cy - r * 0.35), 0, 180, fill=skin)
    elif style == "buzz":
        d.chord((head_cx - hw * 1.0, head_cy - r * 1.08, head_cx + hw * 1.0, head_cy + r * 0.1), 180, 360,
                fill=tuple(min(255, c + 40) for c in hair))
    elif style == "cap":
        d.chord((head_cx - hw * 1.08, head_cy - r * 1.25, head_cx + hw * 1.08, head_cy + r * 0.2), 180, 360,
                fill=(200, 40, 40))
        d.rounded_rectangle((head_cx - hw * 1.1 + facing * r * 0.3, head_cy - r * 0.45, head_cx + hw * 1.25
                             + facing * r * 0.3, head_cy - r * 0.28), r * 0.08, fill=(160, 24, 24))
        d.ellipse((head_cx - r * 0.12, head_cy - r * 0.95, head_cx + r * 0.12, head_cy - r * 0.71), fill=(255, 255, 255))
    elif style in ("short", "spiky", "slick", "sidepart"):
        d.chord(top, 180, 360, fill=hair)
        if style == "spiky":
            for k in range(6):
                x = head_cx - hw * 0.9 + k * hw * 0.36
                d.polygon([(x - r * 0.2, head_cy - r * 0.8), (x + r * 0.2, head_cy - r * 0.8),
                           (x + r * 0.05, head_cy - r * 1.42)], fill=hair)
        elif style == "slick":
            for k in range(4):
                y = head_cy - r * (0.95 - k * 0.15)
                d.arc((head_cx - hw * 0.8, y - r * 0.2, head_cx + hw * 0.8, y + r * 0.4), 200, 340,
                      fill=tuple(min(255, c + 50) for c in hair), width=_w(r, 0.04))
        elif style == "sidepart":
            d.chord((head_cx - hw * 1.05, head_cy - r * 0.85, head_cx + hw * 0.2, head_cy - r * 0.05), 90, 270, fill=hair)
            d.pieslice((head_cx - hw * 0.95, head_cy - r * 1.05, head_cx + hw * 0.95, head_cy - r * 0.2), 180, 300,
                       fill=hair)
        else:
            d.chord((head_cx - hw * 0.9, head_cy - r * 0.75, head_cx + hw * 0.3, head_cy - r * 0.25), 0, 180, fill=hair)
    else:
        # women's styles share a fringe
        d.chord((head_cx - hw * 1.1, head_cy - r * 1.22, head_cx + hw * 1.1, head_cy + r * 0.5), 180, 360, fill=hair)
        if "fringe" in ex_:
            d.rectangle((head_cx - hw * 0.8, head_cy - r * 0.75, head_cx + hw * 0.8, head_cy - r * 0.35), fill=hair)
        else:
            d.pieslice((head_cx - hw * 1.1, head_cy - r * 1.0, head_cx + hw * 0.4, head_cy + r * 0.1), 180, 300, fill=hair)
        if style == "bun":
            d.ellipse((head_cx - r * 0.42, head_cy - r * 1.62, head_cx + r * 0.42, head_cy - r * 0.88), fill=hair)
            d.line([(head_cx - r * 0.5, head_cy - r * 1.45), (head_cx + r * 0.55, head_cy - r * 1.1)],
                   fill=(220, 180, 60), width=_w(r, 0.08))
        if style == "ponytail":
            d.ellipse((head_cx + hw * 0.75, head_cy - r * 0.5, head_cx + hw * 1.45, head_cy + r * 1.1), fill=hair)
        if style == "twintails":
            for sx in (-1, 1):
                x = head_cx + sx * hw * 1.15
                d.ellipse((x - r * 0.35, head_cy - r * 0.3, x + r * 0.35, head_cy + r * 1.2), fill=hair)
        if style == "curly":
            for k in range(7):
                a = math.pi + k * math.pi / 6
                x, y = head_cx + math.cos(a) * hw * 1.0, head_cy - r * 0.3 + math.sin(a) * r * 0.85
                d.ellipse((x - r * 0.3, y - r * 0.3, x + r * 0.3, y + r * 0.3), fill=hair)
        if "ribbon" in ex_:
            fx, fy = head_cx + hw * 0.6, head_cy - r * 0.85
            d.polygon([(fx, fy), (fx - r * 0.3, fy - r * 0.2), (fx - r * 0.3, fy + r * 0.2)], fill=(236, 60, 110))
            d.polygon([(fx, fy), (fx + r * 0.3, fy - r * 0.2), (fx + r * 0.3, fy + r * 0.2)], fill=(236, 60, 110))
        elif style != "bun":
            fx, fy = head_cx + hw * 0.55, head_cy - r * 0.7
            d.ellipse((fx - r * 0.15, fy - r * 0.15, fx + r * 0.15, fy + r * 0.15), fill=(236, 80, 110))
    # face
    look_dx = facing * r * 0.12
    ey = head_cy
    brow = hair if hair[0] < 150 else (110, 100, 90)
    for sx in (-1, 1):
        ex = head_cx + sx * r * 0.38 + look_dx
        d.arc((ex - r * 0.22, ey - r * 0.42, ex + r * 0.22, ey - r * 0.2), 200, 340, fill=brow, width=_w(r, 0.08))
        if "sunglasses" in ex_:
            continue
        if frame == "closed":
            d.arc((ex - r * 0.17, ey - r * 0.12, ex + r * 0.17, ey + r * 0.12), 10, 170, fill=line, width=_w(r, 0.07))
        elif frame == "half":
            d.chord((ex - r * 0.17, ey - r * 0.10, ex + r * 0.17, ey + r * 0.16), 0, 180, fill=(255, 255, 255))
            d.line([(ex - r * 0.17, ey + r * 0.03), (ex + r * 0.17, ey + r * 0.03)], fill=line, width=_w(r, 0.07))
            d.chord((ex - r * 0.08 + look_dx * 0.5, ey, ex + r * 0.08 + look_dx * 0.5, ey + r * 0.14), 0, 180, fill=line)
        else:
            d.ellipse((ex - r * 0.17, ey - r * 0.14, ex + r * 0.17, ey + r * 0.14), fill=(255, 255, 255), outline=line,
                      width=_w(r, 0.04))
            px = ex + look_dx * 0.6
            d.ellipse((px - r * 0.09, ey - r * 0.1, px + r * 0.09, ey + r * 0.1), fill=line)
            d.ellipse((px - r * 0.02, ey - r * 0.07, px + r * 0.04, ey - r * 0.01), fill=(255, 255, 255))
            if L["sex"] == 0:
                # a lash at the outer corner of each eye
                d.line([(ex + sx * r * 0.16, ey - r * 0.08), (ex + sx * r * 0.27, ey - r * 0.17)], fill=line,
                       width=_w(r, 0.045))
        if L["sex"] == 0:
            d.ellipse((ex - r * 0.18, ey + r * 0.25, ex + r * 0.18, ey + r * 0.42), fill=(240, 150, 150))
    if "sunglasses" in ex_:
        for sx in (-1, 1):
            ex = head_cx + sx * r * 0.38 + look_dx
            d.rounded_rectangle((ex - r * 0.27, ey - r * 0.17, ex + r * 0.27, ey + r * 0.2), r * 0.08, fill=(20, 20, 24))
        d.line([(head_cx - r * 0.12 + look_dx, ey - r * 0.05), (head_cx + r * 0.12 + look_dx, ey - r * 0.05)],
               fill=(20, 20, 24), width=_w(r, 0.06))
    if "glasses" in ex_:
        for sx in (-1, 1):
            ex = head_cx + sx * r * 0.38 + look_dx
            d.ellipse((ex - r * 0.26, ey - r * 0.22, ex + r * 0.26, ey + r * 0.22), outline=(30, 30, 30), width=_w(r, 0.07))
        d.line([(head_cx - r * 0.12 + look_dx, ey), (head_cx + r * 0.12 + look_dx, ey)], fill=(30, 30, 30),
               width=_w(r, 0.06))
    nx = head_cx + look_dx * 1.4
    d.line([(nx, ey + r * 0.1), (nx - r * 0.06, ey + r * 0.38), (nx + r * 0.04, ey + r * 0.4)], fill=skin_dark,
           width=_w(r, 0.06))
    my = head_cy + r * 0.62
    mx = head_cx + look_dx
    if "moustache" in ex_:
        d.chord((mx - r * 0.3, my - r * 0.22, mx + r * 0.3, my + r * 0.08), 180, 360, fill=hair)
    if frame == "talk":
        d.ellipse((mx - r * 0.2, my - r * 0.1, mx + r * 0.2, my + r * 0.2), fill=(150, 40, 40))
        d.ellipse((mx - r * 0.12, my + r * 0.04, mx + r * 0.12, my + r * 0.18), fill=(230, 110, 110))
    else:
        lips = (200, 60, 70) if L["sex"] == 0 else (160, 60, 50)
        d.arc((mx - r * 0.25, my - r * 0.18, mx + r * 0.25, my + r * 0.12), 20, 160, fill=lips, width=_w(r, 0.07))
    if "beard" in ex_:
        d.chord((mx - r * 0.55, my - r * 0.15, mx + r * 0.55, my + r * 0.6), 0, 180, fill=hair)
        d.arc((mx - r * 0.2, my - r * 0.1, mx + r * 0.2, my + r * 0.1), 20, 160, fill=(120, 40, 40), width=_w(r, 0.06))
    if "goatee" in ex_:
        d.polygon([(mx - r * 0.12, my + r * 0.15), (mx + r * 0.12, my + r * 0.15), (mx, my + r * 0.42)], fill=hair)
    if "wrinkles" in ex_:
        for k in (0, 1):
            y = head_cy - r * (0.62 - k * 0.1)
            d.line([(head_cx - r * 0.28, y), (head_cx + r * 0.28, y)], fill=skin_dark, width=_w(r, 0.035))
    if frame == "reach":
        # an arm reaching towards the table with a tile in the hand
        side = facing if facing else 1
        tx = cx + side * 1.7 * r
        ty = base - r * 0.25
        d.line([(cx + side * sw * 0.75, base - r * 1.0), (tx, ty)], fill=cloth, width=int(r * 0.55))
        d.rounded_rectangle((tx - r * 0.28, ty - r * 0.78, tx + r * 0.28, ty - r * 0.05), r * 0.08,
                            fill=(250, 244, 226), outline=(20, 110, 70), width=_w(r, 0.08))
        d.ellipse((tx - r * 0.3, ty - r * 0.25, tx + r * 0.3, ty + r * 0.3), fill=skin)


SEAT_VIEW = {"Right": (190, 258, -1), "Left": (190, 258, 1), "Up": (240, 232, 0)}


def seat_frame(idx, folder, frame):
    w, h, facing = SEAT_VIEW[folder]
    img, d = canvas(w, h)
    draw_figure(d, img, idx, w * SS / 2, h * SS - 4 * SS, (44 if folder != "Up" else 42) * SS, frame, facing)
    return down(img)


def role_strip(idx, folder):
    w, h, _ = SEAT_VIEW[folder]
    frames = ["rest", "half", "closed", "half", "rest"]
    out = Image.new("RGBA", (w * 5, h), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.paste(seat_frame(idx, folder, f), (w * i, 0))
    return keyed(out)


def act_strip(idx, folder):
    w, h, _ = SEAT_VIEW[folder]
    frames = ["rest", "reach", "talk"]
    out = Image.new("RGBA", (w * 3, h), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.paste(seat_frame(idx, folder, f), (w * i, 0))
    return keyed(out)


def portrait_picture(idx, w, h):
    """A character for the name screen's cards, on the backdrop its face button has."""
    sex = CHARACTERS[idx][1]
    top = (250, 226, 196) if sex == 0 else (206, 226, 246)
    img = vgradient(w * SS, h * SS, top, (120, 80, 60)).convert("RGBA")
    d = ImageDraw.Draw(img)
    r = min(w * 0.26, h * 0.21) * SS
    draw_figure(d, img, idx, w * SS / 2, h * SS + r * 0.3, r, "rest", 0)
    return img.resize((w, h), Image.LANCZOS).convert("RGB")


def face_button(idx):
    name, sex = CHARACTERS[idx]
    w, h = 80, 80

    def frame(state):
        img, d = canvas(w, h)
        Wd, Hd = w * SS, h * SS
        border = {0: (150, 100, 40), 1: (255, 210, 90), 2: (110, 60, 20), 3: (120, 120, 120)}[state]
        bg = (250, 226, 196) if sex == 0 else (206, 226, 246)
        d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 10 * SS, fill=bg, outline=border, width=3 * SS)
        inner = Image.new("RGBA", (Wd, Hd), (0, 0, 0, 0))
        di = ImageDraw.Draw(inner)
        draw_figure(di, inner, idx, Wd / 2, Hd * 0.99, 17 * SS, "rest", 0)
        mask = Image.new("L", (Wd, Hd), 0)
        ImageDraw.Draw(mask).rounded_rectangle((3 * SS, 3 * SS, Wd - 3 * SS, Hd - 3 * SS), 8 * SS, fill=255)
        img.paste(inner, (0, 0), Image.composite(inner.getchannel("A"), Image.new("L", (Wd, Hd), 0), mask))
        d.rounded_rectangle((3 * SS, Hd - 21 * SS, Wd - 3 * SS, Hd - 3 * SS), 6 * SS, fill=(90, 40, 20))
        draw_text_centered(d, Wd / 2, Hd - 12 * SS, name, font(UKAI, 14 * SS), (255, 230, 160))
        if state == 2:
            d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 10 * SS, outline=(60, 30, 10), width=4 * SS)
        return down(img)
    out = Image.new("RGBA", (w * 5, h), (0, 0, 0, 0))
    for i, st in enumerate((0, 1, 2, 3, 0)):
        out.paste(frame(st), (w * i, 0))
    return keyed(out)


def jobs():
    J = []
    for n in range(1, 19):
        for folder in ("Right", "Up", "Left"):
            J.append(("Graphic\\Avatar\\%d\\%s\\role.bmp" % (n, folder), (lambda i=n - 1, f=folder: role_strip(i, f))))
            J.append(("Graphic\\Avatar\\%d\\%s\\出牌.bmp" % (n, folder), (lambda i=n - 1, f=folder: act_strip(i, f))))
        J.append(("Graphic\\InputName\\face%d.bmp" % n, (lambda i=n - 1: face_button(i))))
    return J
