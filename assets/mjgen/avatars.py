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

SKINS = [(247, 214, 180), (236, 196, 158), (226, 180, 140), (250, 222, 196), (214, 166, 124)]
HAIRS = [(30, 24, 20), (60, 40, 26), (110, 70, 40), (150, 150, 150), (20, 20, 30), (120, 50, 30)]
CLOTHES = [(180, 40, 40), (40, 90, 170), (40, 130, 80), (200, 140, 40), (120, 60, 150), (60, 60, 70),
           (210, 90, 120), (30, 120, 140), (150, 90, 50)]


def look(idx):
    name, sex = CHARACTERS[idx]
    old = idx in (7, 8, 14, 16, 13, 0)
    return {
        "sex": sex,
        "skin": SKINS[(idx * 3) % len(SKINS)],
        "hair": (190, 190, 190) if idx in (8, 14) else (120, 120, 120) if idx == 16 else HAIRS[(idx * 5 + 1) % 5],
        "cloth": CLOTHES[(idx * 4 + 1) % len(CLOTHES)],
        "style": idx % 4,
        "glasses": idx in (1, 9, 13, 16),
        "beard": idx in (8, 14, 9),
        "fat": idx in (2, 9),
        "old": old,
    }


def draw_figure(d, img, idx, cx, base, scale, frame, facing):
    """A figure from the chest up. cx: centre x; base: y of the bottom edge; scale: head radius in
    pixels; frame: 'rest', 'half', 'closed', 'reach', 'talk'; facing: -1 left, 0 front, 1 right."""
    L = look(idx)
    r = scale
    skin, hair, cloth = L["skin"], L["hair"], L["cloth"]
    dark_cloth = tuple(int(c * 0.7) for c in cloth)
    head_cx = cx + facing * r * 0.15
    head_cy = base - r * 2.55
    sw = r * (1.9 if L["fat"] else 1.65)
    # back hair (long styles for women)
    if L["sex"] == 0 and L["style"] in (0, 2):
        d.rounded_rectangle((head_cx - r * 1.1, head_cy - r * 0.9, head_cx + r * 1.1, head_cy + r * 1.5), r * 0.6,
                            fill=hair)
    # body
    d.rounded_rectangle((cx - sw, base - r * 1.35, cx + sw, base + r * 0.6), r * 0.7, fill=cloth)
    d.polygon([(cx - r * 0.45, base - r * 1.35), (cx + r * 0.45, base - r * 1.35), (cx, base - r * 0.7)],
              fill=(250, 246, 236) if L["sex"] else skin)
    d.line([(cx - r * 0.45, base - r * 1.35), (cx, base - r * 0.7), (cx + r * 0.45, base - r * 1.35)],
           fill=dark_cloth, width=max(1, int(r * 0.08)))
    for k in range(3):
        y = base - r * 0.55 + k * r * 0.35
        d.ellipse((cx - r * 0.06, y - r * 0.06, cx + r * 0.06, y + r * 0.06), fill=dark_cloth)
    # neck and head
    d.rectangle((head_cx - r * 0.32, head_cy + r * 0.6, head_cx + r * 0.32, base - r * 1.2), fill=skin)
    hw = r * (1.08 if L["fat"] else 0.92)
    d.ellipse((head_cx - hw, head_cy - r * 1.05, head_cx + hw, head_cy + r * 1.0), fill=skin)
    ear_y = head_cy + r * 0.05
    for sx in (-1, 1):
        ex = head_cx + sx * hw * 0.98
        d.ellipse((ex - r * 0.16, ear_y - r * 0.22, ex + r * 0.16, ear_y + r * 0.22), fill=skin)
    # hair on top
    style = L["style"]
    if L["sex"] == 1:
        if style == 3 and L["old"]:
            d.chord((head_cx - hw, head_cy - r * 1.1, head_cx + hw, head_cy + r * 0.1), 180, 360, fill=skin)
            d.arc((head_cx - hw, head_cy - r * 1.0, head_cx + hw, head_cy + r * 0.6), 160, 200, fill=hair,
                  width=int(r * 0.2))
            d.arc((head_cx - hw, head_cy - r * 1.0, head_cx + hw, head_cy + r * 0.6), 340, 20, fill=hair,
                  width=int(r * 0.2))
        else:
            d.chord((head_cx - hw * 1.04, head_cy - r * 1.15, head_cx + hw * 1.04, head_cy + r * 0.35), 180, 360,
                    fill=hair)
            if style == 1:
                for k in range(5):
                    x = head_cx - hw * 0.8 + k * hw * 0.4
                    d.polygon([(x - r * 0.2, head_cy - r * 0.8), (x + r * 0.2, head_cy - r * 0.8),
                               (x, head_cy - r * 1.35)], fill=hair)
            else:
                d.chord((head_cx - hw * 0.9, head_cy - r * 0.75, head_cx + hw * 0.3, head_cy - r * 0.25), 0, 180,
                        fill=hair)
    else:
        d.chord((head_cx - hw * 1.08, head_cy - r * 1.2, head_cx + hw * 1.08, head_cy + r * 0.5), 180, 360, fill=hair)
        d.pieslice((head_cx - hw * 1.1, head_cy - r * 1.0, head_cx + hw * 0.4, head_cy + r * 0.1), 180, 300, fill=hair)
        if style == 1:  # bun
            d.ellipse((head_cx - r * 0.4, head_cy - r * 1.55, head_cx + r * 0.4, head_cy - r * 0.85), fill=hair)
        if style == 3:  # ponytail
            d.ellipse((head_cx + hw * 0.7, head_cy - r * 0.3, head_cx + hw * 1.4, head_cy + r * 0.9), fill=hair)
        # a flower or a clip
        fx, fy = head_cx + hw * 0.55, head_cy - r * 0.7
        d.ellipse((fx - r * 0.16, fy - r * 0.16, fx + r * 0.16, fy + r * 0.16), fill=(236, 80, 110))
    # face
    look_dx = facing * r * 0.12
    ey = head_cy + r * 0.0
    for sx in (-1, 1):
        ex = head_cx + sx * r * 0.38 + look_dx
        d.line([(ex - r * 0.2, ey - r * 0.3), (ex + r * 0.2, ey - r * 0.32 - (0.04 * r if sx > 0 else 0))],
               fill=tuple(int(c * 0.8) for c in hair) if hair[0] < 150 else (90, 90, 90), width=max(1, int(r * 0.09)))
        if frame == "closed":
            d.arc((ex - r * 0.17, ey - r * 0.12, ex + r * 0.17, ey + r * 0.12), 10, 170, fill=(40, 30, 30),
                  width=max(1, int(r * 0.07)))
        elif frame == "half":
            d.chord((ex - r * 0.17, ey - r * 0.10, ex + r * 0.17, ey + r * 0.16), 0, 180, fill=(255, 255, 255))
            d.line([(ex - r * 0.17, ey + r * 0.03), (ex + r * 0.17, ey + r * 0.03)], fill=(40, 30, 30),
                   width=max(1, int(r * 0.07)))
            d.chord((ex - r * 0.08 + look_dx * 0.5, ey, ex + r * 0.08 + look_dx * 0.5, ey + r * 0.14), 0, 180,
                    fill=(40, 30, 30))
        else:
            d.ellipse((ex - r * 0.17, ey - r * 0.14, ex + r * 0.17, ey + r * 0.14), fill=(255, 255, 255),
                      outline=(60, 40, 40), width=max(1, int(r * 0.04)))
            px = ex + look_dx * 0.6
            d.ellipse((px - r * 0.09, ey - r * 0.1, px + r * 0.09, ey + r * 0.1), fill=(40, 30, 30))
            d.ellipse((px - r * 0.02, ey - r * 0.07, px + r * 0.04, ey - r * 0.01), fill=(255, 255, 255))
        if L["sex"] == 0:
            d.ellipse((ex - r * 0.18, ey + r * 0.25, ex + r * 0.18, ey + r * 0.42), fill=(240, 150, 150))
    if L["glasses"]:
        for sx in (-1, 1):
            ex = head_cx + sx * r * 0.38 + look_dx
            d.ellipse((ex - r * 0.26, ey - r * 0.22, ex + r * 0.26, ey + r * 0.22), outline=(30, 30, 30),
                      width=max(1, int(r * 0.07)))
        d.line([(head_cx - r * 0.12 + look_dx, ey), (head_cx + r * 0.12 + look_dx, ey)], fill=(30, 30, 30),
               width=max(1, int(r * 0.06)))
    nx = head_cx + look_dx * 1.4
    d.line([(nx, ey + r * 0.1), (nx - r * 0.06, ey + r * 0.38), (nx + r * 0.04, ey + r * 0.4)],
           fill=tuple(int(c * 0.78) for c in skin), width=max(1, int(r * 0.06)))
    my = head_cy + r * 0.62
    mx = head_cx + look_dx
    if frame == "talk":
        d.ellipse((mx - r * 0.2, my - r * 0.1, mx + r * 0.2, my + r * 0.2), fill=(150, 40, 40))
        d.ellipse((mx - r * 0.12, my + r * 0.04, mx + r * 0.12, my + r * 0.18), fill=(230, 110, 110))
    else:
        d.arc((mx - r * 0.25, my - r * 0.18, mx + r * 0.25, my + r * 0.12), 20, 160, fill=(160, 50, 50),
              width=max(1, int(r * 0.07)))
    if L["beard"]:
        d.chord((mx - r * 0.4, my - r * 0.1, mx + r * 0.4, my + r * 0.45), 0, 180, fill=L["hair"])
    if L["old"] and L["sex"] == 1:
        d.line([(head_cx - r * 0.3, head_cy - r * 0.6), (head_cx + r * 0.3, head_cy - r * 0.6)],
               fill=tuple(int(c * 0.85) for c in skin), width=max(1, int(r * 0.04)))
    if frame == "reach":
        # an arm reaching towards the table with a tile in the hand
        hx = cx + (-facing if facing else 1) * sw * 0.2
        tx = cx + (-facing * 1.6 if facing else 0.9) * r
        ty = base - r * 0.2
        d.line([(cx + (-facing if facing else 1) * sw * 0.8, base - r * 1.0), (tx, ty)], fill=cloth,
               width=int(r * 0.55))
        d.ellipse((tx - r * 0.3, ty - r * 0.3, tx + r * 0.3, ty + r * 0.3), fill=skin)
        d.rounded_rectangle((tx - r * 0.28, ty - r * 0.75, tx + r * 0.28, ty - r * 0.05), r * 0.08,
                            fill=(250, 244, 226), outline=(20, 110, 70), width=max(1, int(r * 0.08)))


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


PORTRAIT_CELLS = {"me": (267, 317), "right": (171, 294), "up": (175, 228), "left": (159, 292)}


def portrait(idx, w, h):
    name, sex = CHARACTERS[idx]
    top = (250, 226, 196) if sex == 0 else (206, 226, 246)
    img = vgradient(w * SS, h * SS, top, (120, 80, 60)).convert("RGBA")
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w * SS - 1, h * SS - 1), outline=(120, 70, 30), width=3 * SS)
    r = min(w * 0.26, h * 0.2) * SS
    draw_figure(d, img, idx, w * SS / 2, h * SS - 30 * SS, r, "rest", 0)
    d.rectangle((0, h * SS - 28 * SS, w * SS, h * SS), fill=(90, 40, 20))
    draw_text_centered(d, w * SS / 2, h * SS - 14 * SS, name, font(UKAI, 20 * SS), (255, 230, 160))
    return img.resize((w, h), Image.LANCZOS).convert("RGB")


def portrait_atlas(kind):
    w, h = PORTRAIT_CELLS[kind]
    atlas = Image.new("RGB", (w * 6, h * 3))
    for idx in range(18):
        atlas.paste(portrait(idx, w, h), ((idx % 6) * w, (idx // 6) * h))
    return atlas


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
        draw_figure(di, inner, idx, Wd / 2, Hd + 20 * SS, 19 * SS, "rest", 0)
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
    for kind in ("me", "right", "up", "left"):
        J.append(("Graphic\\InputName\\%s.jpg" % kind, (lambda k=kind: portrait_atlas(k))))
    return J
