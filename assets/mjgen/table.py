"""The table scene: rooms, the table, plates, digits, claim signs, chips, dice, the kong hint, the
wind and rain signs, the void-suit panel, the table's buttons, and the pictures the game loads but
never shows."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from .common import (SS, UKAI, SANS_BOLD, SERIF_BOLD, KEY, CLOTH, CLOTH_DARK, WOOD, WOOD_DARK, GOLD, canvas,
                     down, keyed, draw_text_centered, fit_font, font, vgradient, noise_texture, opaque)
from . import widgets as W
from .faces import face

ROOM_THEMES = [
    # wall top, wall bottom, floor, accent
    ((120, 64, 40), (168, 104, 62), (92, 52, 30), (226, 180, 90)),
    ((40, 70, 110), (80, 118, 160), (42, 46, 60), (230, 210, 140)),
    ((96, 40, 46), (150, 70, 70), (70, 36, 30), (240, 200, 120)),
    ((54, 88, 60), (100, 140, 96), (60, 52, 40), (236, 220, 160)),
    ((90, 74, 120), (140, 120, 170), (56, 46, 64), (250, 220, 150)),
    ((140, 110, 70), (196, 170, 120), (100, 80, 60), (150, 40, 30)),
]


def room(n):
    wall_top, wall_bot, floor, accent = ROOM_THEMES[n - 1]
    w, h = 800, 600
    img = vgradient(w, h, wall_top, wall_bot).convert("RGB")
    tex = noise_texture(w, h, 100 + n, (128, 128, 128), 10)
    img = Image.blend(img, Image.composite(img, tex, Image.new("L", (w, h), 235)), 0.3)
    d = ImageDraw.Draw(img)
    rnd = random.Random(n)
    # wainscot and floor
    d.rectangle((0, 250, w, 600), fill=floor)
    for x in range(0, w, 40):
        d.line((x, 250, x, 600), fill=tuple(max(0, c - 14) for c in floor), width=2)
    d.rectangle((0, 244, w, 252), fill=accent)
    # window lattice or scrolls on the wall, drawn where the avatars leave room
    if n % 2:
        for (cx, cy) in ((130, 120), (670, 120)):
            d.rectangle((cx - 60, cy - 80, cx + 60, cy + 80), fill=(236, 226, 196), outline=accent, width=6)
            for k in range(-40, 61, 20):
                d.line((cx - 60, cy + k, cx + 60, cy + k), fill=tuple(c // 2 for c in accent), width=3)
            for k in range(-40, 41, 20):
                d.line((cx + k, cy - 80, cx + k, cy + 80), fill=tuple(c // 2 for c in accent), width=3)
    else:
        for cx in (120, 680):
            d.rectangle((cx - 40, 30, cx + 40, 220), fill=(242, 234, 210), outline=(80, 50, 30), width=4)
            f = font(UKAI, 46)
            for i, ch in enumerate("福禄寿"[rnd.randint(0, 1):][:2]):
                draw_text_centered(d, cx, 80 + i * 80, ch, f, (150, 30, 30))
    # lanterns
    for cx in (260, 540):
        d.line((cx, 0, cx, 30), fill=(60, 30, 10), width=3)
        d.ellipse((cx - 26, 30, cx + 26, 90), fill=(200, 36, 30), outline=(120, 20, 10), width=3)
        d.rectangle((cx - 14, 26, cx + 14, 32), fill=accent)
        d.rectangle((cx - 14, 88, cx + 14, 94), fill=accent)
    return img


def table_bmp():
    """The table top: green cloth in perspective with a wooden rim, keyed outside."""
    w, h = 796, 336
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    # far edge narrower than the near edge
    rim = [(150, 6), (646, 6), (796, 300), (796, 336), (0, 336), (0, 300)]
    d.polygon([(x * SS, y * SS) for x, y in rim], fill=WOOD_DARK)
    inner = [(160, 14), (636, 14), (782, 296), (14, 296)]
    cloth = noise_texture(Wd // 4, Hd // 4, 7, CLOTH, 8).resize((Wd, Hd))
    grad = vgradient(Wd, Hd, (40, 128, 74), (22, 96, 52)).convert("RGB")
    cloth = Image.blend(cloth, grad, 0.6).convert("RGBA")
    mask = Image.new("L", (Wd, Hd), 0)
    ImageDraw.Draw(mask).polygon([(x * SS, y * SS) for x, y in inner], fill=255)
    img.paste(cloth, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.line([(x * SS, y * SS) for x, y in inner + [inner[0]]], fill=(210, 170, 90), width=2 * SS)
    # rim highlight
    d.line([(150 * SS, 6 * SS), (646 * SS, 6 * SS)], fill=(170, 110, 60), width=3 * SS)
    d.polygon([(0, 300 * SS), (796 * SS, 300 * SS), (796 * SS, 336 * SS), (0, 336 * SS)], fill=WOOD)
    d.line([(0, 300 * SS), (796 * SS, 300 * SS)], fill=(196, 140, 80), width=2 * SS)
    return keyed(down(img))


def logo_jpg():
    w, h = 420, 260
    img = Image.new("RGB", (w * SS, h * SS), (255, 255, 255))
    d = ImageDraw.Draw(img)
    cx, cy = w * SS // 2, 100 * SS
    for k, col in enumerate(((200, 36, 30), (230, 170, 40), (30, 120, 70))):
        a = k * 2 * math.pi / 3 - math.pi / 2
        x, y = cx + math.cos(a) * 34 * SS, cy + math.sin(a) * 34 * SS
        d.ellipse((x - 40 * SS, y - 40 * SS, x + 40 * SS, y + 40 * SS), fill=col)
    draw_text_centered(d, cx, cy, "奎", font(UKAI, 64 * SS), (255, 255, 255))
    draw_text_centered(d, cx, 200 * SS, "奎拉游戏", font(UKAI, 44 * SS), (60, 40, 30))
    draw_text_centered(d, cx, 238 * SS, "KUILA GAMES", font(SANS_BOLD, 16 * SS), (120, 100, 90))
    return img.resize((w, h), Image.LANCZOS)


def plate():
    w, h = 218, 36
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    body = vgradient(Wd, Hd, (96, 58, 28), (52, 28, 12))
    mask = Image.new("L", (Wd, Hd), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, Wd - 1, Hd - 1), 10 * SS, fill=255)
    img.paste(body, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 10 * SS, outline=GOLD, width=2 * SS)
    # a coin before the digits (digits start at x + 110); the name is cut at x + 86, left of it
    cx, cy = 96 * SS, 18 * SS
    d.ellipse((cx - 9 * SS, cy - 9 * SS, cx + 9 * SS, cy + 9 * SS), fill=(240, 200, 70), outline=(150, 100, 20),
              width=SS)
    d.rectangle((cx - 3 * SS, cy - 3 * SS, cx + 3 * SS, cy + 3 * SS), fill=(150, 100, 20))
    return keyed(down(img))


def banker():
    w, h = 24, 24
    img, d = canvas(w, h)
    Wd = w * SS
    d.ellipse((SS, SS, Wd - SS, Wd - SS), fill=(200, 30, 30), outline=(255, 220, 120), width=2 * SS)
    draw_text_centered(d, Wd / 2, Wd / 2, "庄", font(UKAI, 17 * SS), (255, 240, 200))
    return keyed(down(img))


def digits():
    """Digits 0-9 in cells of 12 x 13, then a minus sign in cell 10 for coins below zero."""
    w, h = 132, 13
    img, d = canvas(w, h)
    f = font(SANS_BOLD, 13 * SS)
    for k in range(10):
        draw_text_centered(d, (12 * k + 6) * SS, 6.5 * SS, str(k), f, (255, 214, 90), stroke=SS,
                           stroke_fill=(70, 40, 0))
    # The minus as a bar across the digits' middle, in their colours.
    d.rectangle((121 * SS, 5 * SS, 131 * SS - 1, 9 * SS - 1), fill=(255, 214, 90), outline=(70, 40, 0), width=SS)
    return keyed(down(img), threshold=90)


def sign(text):
    """A claim sign (碰, 杠, 胡, 点炮): a red burst with the word in gold."""
    w, h = 120, 64
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    cx, cy = Wd / 2, Hd / 2
    pts = []
    for i in range(24):
        a = i * math.pi / 12
        r = (1.0 if i % 2 == 0 else 0.78)
        pts.append((cx + math.cos(a) * r * Wd * 0.48, cy + math.sin(a) * r * Hd * 0.48))
    d.polygon(pts, fill=(250, 200, 60))
    d.ellipse((cx - Wd * 0.36, cy - Hd * 0.36, cx + Wd * 0.36, cy + Hd * 0.36), fill=(196, 24, 24),
              outline=(255, 236, 150), width=2 * SS)
    f = fit_font(d, text, UKAI, Wd * 0.62, Hd * 0.62, Hd * 0.6)
    draw_text_centered(d, cx, cy, text, f, (255, 232, 120), stroke=SS, stroke_fill=(90, 0, 0))
    return keyed(down(img))


def chips():
    w, h = 34, 40
    img, d = canvas(w, h)
    for k in range(5):
        y = (30 - k * 6) * SS
        d.ellipse((2 * SS, y - 6 * SS, 32 * SS, y + 6 * SS), fill=(200, 36, 30) if k % 2 else (240, 200, 70),
                  outline=(80, 30, 10), width=SS)
    d.ellipse((10 * SS, 2 * SS, 24 * SS, 8 * SS), fill=(255, 240, 180))
    return keyed(down(img))


def _die(d, cx, cy, size, value, angle, shade=1.0):
    """One die seen from above, turned by angle; pips as on real dice (1 and 4 red)."""
    ca, sa = math.cos(angle), math.sin(angle)

    def pt(u, v):
        return (cx + u * ca - v * sa, cy + u * sa + v * ca)
    hs = size / 2
    body = [pt(-hs, -hs), pt(hs, -hs), pt(hs, hs), pt(-hs, hs)]
    d.polygon([(x + size * 0.08, y + size * 0.1) for x, y in body], fill=(0, 0, 0, 90))
    d.polygon(body, fill=tuple(int(c * shade) for c in (250, 248, 240)), outline=(120, 110, 100))
    pos = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
           4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
           6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}[value]
    red = value in (1, 4)
    pr = size * (0.15 if value == 1 else 0.1)
    for (u, v) in pos:
        x, y = pt(u * size * 0.27, v * size * 0.27)
        d.ellipse((x - pr, y - pr, x + pr, y + pr), fill=(200, 20, 20) if red else (20, 20, 20))


def dice_roll():
    """16 frames of 132 x 75: two dice tumbling."""
    fw, fh, n = 132, 75, 16
    img, d = canvas(fw * n, fh)
    rnd = random.Random(42)
    for k in range(n):
        for j in range(2):
            cx = (k * fw + 36 + j * 58 + rnd.uniform(-6, 6)) * SS
            cy = (36 + rnd.uniform(-10, 10)) * SS
            size = (30 + 6 * math.sin(k * 0.9 + j)) * SS
            _die(d, cx, cy, size, rnd.randint(1, 6), k * 0.7 + j * 1.3)
    return keyed(down(img))


def dice_faces():
    img, d = canvas(240, 40)
    for v in range(6):
        _die(d, (40 * v + 19) * SS, 19 * SS, 34 * SS, v + 1, 0.0)
    return keyed(down(img))


def banner(w, h, text, bg=(120, 20, 20), fg=(255, 230, 150)):
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), Hd // 2, fill=bg, outline=fg, width=2 * SS)
    f = fit_font(d, text, UKAI, Wd * 0.86, Hd * 0.7, Hd * 0.6)
    draw_text_centered(d, Wd / 2, Hd / 2, text, f, fg)
    return keyed(down(img))


def weather(kind):
    """下雨 (a kong paid two units) and 刮风 (an added kong): a cloud with rain or a swirl, and the word."""
    w, h = 96, 76
    img, d = canvas(w, h)
    S = SS
    if kind == "rain":
        for (x, y, r) in ((30, 24, 16), (50, 18, 20), (70, 26, 15)):
            d.ellipse(((x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S), fill=(120, 140, 170))
        d.rectangle((16 * S, 26 * S, 84 * S, 40 * S), fill=(120, 140, 170))
        for i in range(6):
            x = 22 + i * 11
            d.line((x * S, 44 * S, (x - 4) * S, 54 * S), fill=(80, 150, 240), width=2 * S)
        text = "下雨"
    else:
        for i in range(3):
            y = 12 + i * 12
            d.arc(((10 + i * 6) * S, (y - 8) * S, (86 - i * 6) * S, (y + 12) * S), 190, 350, fill=(120, 190, 240),
                  width=4 * S)
        d.ellipse((68 * S, 6 * S, 80 * S, 14 * S), fill=(90, 170, 70))
        d.ellipse((14 * S, 30 * S, 24 * S, 37 * S), fill=(200, 150, 40))
        text = "刮风"
    f = font(UKAI, 22 * S)
    draw_text_centered(d, 48 * S, 64 * S, text, f, (255, 240, 160), stroke=S, stroke_fill=(90, 30, 0))
    return keyed(down(img))


def dingzhang_bg():
    w, h = 272, 82
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 12 * SS, fill=(40, 24, 10, 215), outline=(236, 196, 92, 255),
                        width=2 * SS)
    draw_text_centered(d, Wd / 2, 17 * SS, "请选择定缺的花色", font(UKAI, 17 * SS), (255, 232, 160))
    return down(img)


def suit_button(suit):
    label = "万条筒"[suit]

    def icon(img, d, Wd, Hd, off):
        fw, fh = int(Hd * 0.62), int(Hd * 0.8)
        x0, y0 = int(Wd * 0.12) + off, int((Hd - fh) / 2) + off
        d.rounded_rectangle((x0, y0, x0 + fw, y0 + fh), int(fw * 0.15), fill=(250, 244, 226), outline=(120, 100, 70),
                            width=SS)
        f = face(5 if suit else 1, suit, int(fw * 0.84), int(fh * 0.9), True)
        img.alpha_composite(f, (x0 + int(fw * 0.08), y0 + int(fh * 0.05)))
        fnt = font(UKAI, int(Hd * 0.6))
        draw_text_centered(d, Wd * 0.66 + off, Hd / 2 + off, label, fnt, W.THEMES["red"][2], stroke=SS // 2,
                           stroke_fill=W.THEMES["red"][2])
    return W.strip(76, 34, "", "red", icon=icon)


def jobs():
    J = []
    for n in range(1, 7):
        J.append(("Graphic\\NewStyle\\room%d.jpg" % n, (lambda n=n: room(n))))
    J.append(("Graphic\\NewStyle\\table.bmp", table_bmp))
    J.append(("Graphic\\Logo.jpg", logo_jpg))
    J.append(("Graphic\\newstyle\\pan.bmp", plate))
    J.append(("Graphic\\NewStyle\\banker.bmp", banker))
    J.append(("Graphic\\NewStyle\\num.bmp", digits))
    for name in ("碰", "杠", "胡", "点炮"):
        J.append(("Graphic\\%s.bmp" % name, (lambda t=name: sign(t))))
    J.append(("Graphic\\chouma.bmp", chips))
    J.append(("Graphic\\色子动画.bmp", dice_roll))
    J.append(("Graphic\\色子点数.bmp", dice_faces))
    J.append(("Graphic\\ganghint.bmp", lambda: banner(280, 36, "有几个杠可选，请点选要杠的牌")))
    J.append(("Graphic\\下雨.bmp", lambda: weather("rain")))
    J.append(("Graphic\\刮风.bmp", lambda: weather("wind")))
    J.append(("graphic\\dingzhang\\bg.png", dingzhang_bg))
    for i, name in enumerate(("wan", "tiao", "tong")):
        J.append(("Graphic\\dingzhang\\%s.bmp" % name, (lambda i=i: suit_button(i))))
    # the table's buttons
    for name, cap in (("peng", "碰"), ("gang", "杠"), ("hu", "胡"), ("guo", "过")):
        J.append(("Graphic\\NewStyle\\%s.bmp" % name,
                  (lambda c=cap: W.strip(42, 34, c, "gold" if c == "过" else "red"))))
    J.append(("Graphic\\MainForm\\newgame.bmp", lambda: W.strip(36, 22, "新局", "wood")))
    J.append(("Graphic\\MainForm\\Close.bmp", lambda: W.strip(40, 20, "关闭", "wood")))
    J.append(("Graphic\\MainForm\\help.bmp", lambda: W.strip(40, 20, "帮助", "wood")))
    J.append(("Graphic\\chi.bmp", lambda: W.strip(42, 30, "听", "red")))
    J.append(("Graphic\\newstyle\\daoju.bmp", lambda: W.strip(46, 30, "道具", "blue")))
    J.append(("Graphic\\NewStyle\\start.bmp", lambda: W.strip(64, 28, "开始", "red")))
    J.append(("Graphic\\NewStyle\\MainMenu.bmp", lambda: W.strip(120, 30, "主菜单", "wood")))
    J.append(("Graphic\\NewStyle\\send.bmp", lambda: W.strip(50, 24, "发送", "wood")))
    J.append(("Graphic\\NewStyle\\btn_invite.bmp", lambda: W.strip(60, 24, "邀请", "wood")))
    for name, cap in (("ti", "踢"), ("tang", "躺"), ("piao", "飘"), ("piaono", "不飘")):
        J.append(("Graphic\\%s.bmp" % name, (lambda c=cap: W.strip(50, 28, c, "red"))))
    for name in ("设置", "网站", "帮助", "离开"):
        J.append(("Graphic\\NewStyle\\%s.bmp" % name, (lambda c=name: W.strip(120, 30, c, "wood"))))
    J.append(("Graphic\\input.bmp", lambda: W.edit_frame(200, 22)))
    # loaded but never shown: they must exist and be valid pictures
    for wind, ch in (("w", "西"), ("e", "东"), ("s", "南"), ("n", "北")):
        J.append(("Graphic\\MainForm\\ccp%s.bmp" % wind, (lambda c=ch: W.plain_picture(30, 30, c))))
    for k in range(3):
        J.append(("Graphic\\hu%d.bmp" % k, (lambda k=k: W.plain_picture(40, 40, "胡", (160, 30, 30)))))
    for path, cap in (("Graphic\\桌面牌.bmp", "牌"), ("Graphic\\NewStyle\\桌面牌.bmp", "牌"), ("Graphic\\level.bmp", "级"),
                      ("Graphic\\md01.bmp", "一"), ("Graphic\\md02.bmp", "二"), ("Graphic\\avatarnone.bmp", "无"),
                      ("Graphic\\offline.bmp", "离"), ("Graphic\\userpiao.bmp", "飘"), ("Graphic\\听牌_唱歌.bmp", "唱"),
                      ("Graphic\\听牌_跳舞.bmp", "舞"), ("Graphic\\kaishi.bmp", "开"), ("Graphic\\shuzi.bmp", "数"),
                      ("Graphic\\DeskMj.bmp", "牌"), ("Graphic\\cursor.bmp", "标"), ("Graphic\\pan.bmp", "盘"),
                      ("Graphic\\NewStyle\\弹出.bmp", "弹"), ("Graphic\\sparkling.bmp", "闪")):
        J.append((path, (lambda c=cap: W.plain_picture(32, 32, c))))
    return J
