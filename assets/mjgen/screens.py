"""The program-drawn screens: title menu, save slots, the dialogs, the name and opponent choice,
settings, score sheet and item window, with their painted labels."""
import functools
import math
import random

from PIL import Image, ImageDraw

from .common import (SS, UKAI, SANS_BOLD, KEY, canvas, down, keyed, draw_text_centered, fit_font, font, vgradient,
                     noise_texture, opaque, GOLD)
from . import widgets as W
from . import avatars
from .faces import face

TITLE = "奎拉四川麻将"
HOST = 5  # the character who greets the player on the title menu


def _tile_deco(img, x, y, w, h, rank, suit, angle=0):
    t = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(t)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), 5 * SS, fill=(20, 110, 70))
    d.rounded_rectangle((0, 0, w * SS - 1, int(h * SS * 0.86)), 5 * SS, fill=(250, 244, 226),
                        outline=(150, 130, 100), width=SS)
    f = face(rank, suit, int(w * SS * 0.8), int(h * SS * 0.72), False)
    t.alpha_composite(f, (int(w * SS * 0.1), int(h * SS * 0.06)))
    t = t.resize((w, h), Image.LANCZOS).rotate(angle, expand=True, resample=Image.BICUBIC)
    img.alpha_composite(t, (x, y))


def menu_background():
    w, h = 800, 600
    img = vgradient(w, h, (120, 20, 18), (40, 6, 6))
    d = ImageDraw.Draw(img)
    # a faint lattice of coins, as on old paper money
    for y in range(-20, 640, 56):
        for x in range(-20 + (y // 56 % 2) * 28, 840, 56):
            d.ellipse((x - 20, y - 20, x + 20, y + 20), outline=(150, 44, 34), width=2)
            d.rectangle((x - 6, y - 6, x + 6, y + 6), outline=(150, 44, 34), width=2)
    d.rectangle((6, 6, 793, 593), outline=GOLD, width=3)
    d.rectangle((12, 12, 787, 587), outline=(170, 120, 50), width=1)
    # the menu column
    d.rounded_rectangle((596, 372, 792, 592), 16, fill=(60, 20, 10), outline=GOLD, width=3)
    for (x, y, r, s, a) in ((470, 330, 3, 0, -12), (520, 300, 5, 2, 8), (560, 340, 1, 1, -4)):
        _tile_deco(img, x, y, 48, 64, r, s, a)
    return img.convert("RGB")


def _title_layer(t):
    """The title text at progress t (0..1): dropping in and growing."""
    w, h = 631, 321
    img, d = canvas(w, h)
    size = int((36 + 40 * min(1.0, t * 1.3)) * SS)
    f = font(UKAI, size)
    y = (30 + 80 * min(1.0, t * 1.5)) * SS
    draw_text_centered(d, w * SS / 2 + 20 * SS, y, TITLE, f, (255, 220, 110), stroke=3 * SS, stroke_fill=(90, 20, 0))
    if t >= 0.6:
        a = int(255 * min(1.0, (t - 0.6) / 0.4))
        sub = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ds = ImageDraw.Draw(sub)
        draw_text_centered(ds, w * SS / 2 + 20 * SS, 182 * SS, "单机版 v1.2  血战到底", font(UKAI, 30 * SS),
                           (255, 245, 220, a))
        img.alpha_composite(sub)
    return down(img)


def menu_logo():
    """12 frames of 631 x 321 in 3 columns x 4 rows, each the background's corner with the title."""
    bg = menu_background().convert("RGBA")
    corner = bg.crop((0, 0, 631, 321))
    atlas = Image.new("RGB", (631 * 3, 321 * 4))
    for f in range(12):
        frame = corner.copy()
        frame.alpha_composite(_title_layer(f / 11.0))
        atlas.paste(frame.convert("RGB"), ((f % 3) * 631, (f // 3) * 321))
    return atlas


def menu_figure():
    """12 frames of 438 x 366 in 4 columns x 3 rows at (10, 223): a host waving over the table."""
    bg = menu_background().convert("RGBA")
    part = bg.crop((10, 223, 448, 589))
    atlas = Image.new("RGB", (438 * 4, 366 * 3))
    for f in range(12):
        frame = part.copy()
        img, d = canvas(438, 366)
        avatars.draw_figure(d, img, HOST, 219 * SS, 366 * SS, 72 * SS, "closed" if f in (5, 6) else "rest", 0)
        # a waving arm
        ang = math.radians(-60 + 25 * math.sin(f / 12 * 2 * math.pi))
        sx, sy = (219 + 110) * SS, (366 - 90) * SS
        ex, ey = sx + math.cos(ang) * 110 * SS, sy + math.sin(ang) * 110 * SS
        d.line([(sx, sy), (ex, ey)], fill=avatars.look(HOST)["cloth"], width=40 * SS)
        d.ellipse((ex - 22 * SS, ey - 22 * SS, ex + 22 * SS, ey + 22 * SS), fill=avatars.look(HOST)["skin"])
        frame.alpha_composite(down(img))
        atlas.paste(frame.convert("RGB"), ((f % 4) * 438, (f // 4) * 366))
    return atlas


def about():
    img = vgradient(800, 600, (250, 240, 220), (220, 196, 160)).convert("RGB")
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((100, 80, 700, 520), 20, fill=(255, 250, 240), outline=(150, 90, 40), width=4)
    draw_text_centered(d, 400, 140, "关于" + TITLE, font(UKAI, 40), (150, 30, 20))
    lines = ["四川麻将单机版 v1.2", "一百零八张牌：万、条、筒", "定缺、血战到底、刮风下雨",
             "道具：换牌、千里眼、隐形牌", "", "点击任意处返回"]
    for i, t in enumerate(lines):
        draw_text_centered(d, 400, 220 + i * 44, t, font(UKAI, 26), (60, 40, 30))
    return img


def load_background():
    img = vgradient(800, 600, (70, 40, 20), (30, 16, 8))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((190, 150, 610, 420), 18, fill=(250, 238, 210), outline=GOLD, width=4)
    draw_text_centered(d, 400, 190, "选择进度", font(UKAI, 34), (140, 30, 20))
    for n in range(5):
        y = 237 + n * 24 + 11
        draw_text_centered(d, 245, y, "存档%s" % "一二三四五"[n], font(UKAI, 18), (80, 40, 20))
    draw_text_centered(d, 400, 560, TITLE, font(UKAI, 28), (236, 196, 92))
    return img.convert("RGB")


def dialog_png(w, h, title, lines, title_size=20):
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 14 * SS, fill=(250, 238, 210, 255), outline=(150, 90, 30, 255),
                        width=3 * SS)
    d.rounded_rectangle((0, 0, Wd - 1, 26 * SS), 14 * SS, fill=(150, 40, 30, 255))
    d.rectangle((0, 14 * SS, Wd - 1, 26 * SS), fill=(150, 40, 30, 255))
    draw_text_centered(d, Wd / 2, 13 * SS, title, font(UKAI, title_size * SS), (255, 236, 180))
    for i, t in enumerate(lines):
        draw_text_centered(d, Wd / 2, (44 + i * 20) * SS, t, font(UKAI, 16 * SS), (60, 30, 20))
    return down(img)


def size_only(img):
    """The keyed BMP that only fixes a dialog's size: the same picture, flattened."""
    return keyed(img)


# The name screen. Each seat's portrait cell (x, y, w, h) is drawn opaque over the background, except
# the seat being edited, which is blended over it: so a cell repeats the background wherever it
# should look the same either way, and only its picture and name differ.
PORTRAITS = ((172, 155, 267, 317), (620, 171, 171, 294), (442, 112, 175, 228), (11, 173, 159, 292))
SEAT_KINDS = ("me", "right", "up", "left")
SEAT_LABELS = ("你", "下家", "对家", "上家")
SEAT_COLOURS = ((236, 196, 92), (110, 176, 255), (120, 214, 130), (250, 140, 96))
ARROWS = (None, (363, 437, 175), (217, 291, 148), (78, 152, 175))  # each opponent's pair: x down, x up, y
ARROW_W, ARROW_H = 26, 30
# Each seat's card (x0, y0, x1, y1, exclusive) inside its cell: clear of every pair of arrows (the
# top of your cell and of 上家's, the left of 对家's, are the arrows' strip) and of the name panel,
# which hides the bottom of 下家's cell.
CARDS = ((175, 211, 436, 470), (622, 173, 789, 423), (468, 114, 615, 338), (13, 211, 168, 463))
CARD_RING = 4
PLATE_H = 26
PLATE_INK = (50, 20, 10)
WELL = (46, 20, 10)
NAME_SIZE = 18


def _shade(c, k):
    return tuple(int(v * k) for v in c)


def _card_parts(seat):
    """The card's picture window and its plate, both (x0, y0, x1, y1) exclusive."""
    x0, y0, x1, y1 = CARDS[seat]
    r = CARD_RING
    plate = (x0 + r, y1 - r - PLATE_H, x1 - r, y1 - r)
    window = (x0 + r, y0 + r, x1 - r, plate[1] - 2)
    return window, plate


def _label_width(seat):
    return len(SEAT_LABELS[seat]) * NAME_SIZE + 8


def _box(d, rect, radius, **kw):
    x0, y0, x1, y1 = rect
    d.rounded_rectangle((x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1), radius * SS, **kw)


@functools.lru_cache(maxsize=None)
def name_chrome():
    img = vgradient(800, 600, (96, 40, 24), (40, 18, 10))
    d = ImageDraw.Draw(img)
    draw_text_centered(d, 258, 34, "选择你的名字和对手", font(UKAI, 30), (255, 220, 130))
    draw_text_centered(d, 258, 68, "箭头为各家换人；或点一家头像，再点下面的脸谱", font(UKAI, 15),
                       (226, 190, 150))
    # rule switches: labels left of the boxes at (590, y) and (733, y)
    d.rounded_rectangle((506, 18, 796, 107), 10, fill=(60, 24, 12), outline=GOLD, width=2)
    for (x, y, t) in ((586, 28, "血战到底"), (586, 55, "刮风下雨"), (586, 83, "定缺"),
                      (729, 28, "将对258"), (729, 55, "带一九"), (729, 83, "自摸加番")):
        f = fit_font(d, t, UKAI, 80, 20, 17)
        b = d.textbbox((0, 0), t, font=f)
        d.text((x - (b[2] - b[0]) - b[0] - 2, y + 10 - (b[3] - b[1]) / 2 - b[1]), t, font=f, fill=(255, 236, 190))
    d.rounded_rectangle((20, 477, 780, 580), 12, fill=(60, 24, 12), outline=GOLD, width=2)

    # Every seat wears its colour twice: on its card, whose plate names the seat and the character,
    # and on the bar that holds its pair of arrows, named again between them. The arrows of 对家 and
    # 下家 stand above your card, so the bar's name is what ties them to their cards.
    layer, g = canvas(800, 600)
    for seat in range(4):
        col = SEAT_COLOURS[seat]
        window, plate = _card_parts(seat)
        _box(g, CARDS[seat], 8, fill=col, outline=_shade(col, 0.55), width=SS)
        _box(g, window, 4, fill=WELL)
        # the label keeps its place, whatever the length of the name after it
        lx = plate[0] + 4 + _label_width(seat) / 2
        draw_text_centered(g, lx * SS, (plate[1] + plate[3]) / 2 * SS, SEAT_LABELS[seat],
                           font(UKAI, NAME_SIZE * SS), PLATE_INK, stroke=SS // 2, stroke_fill=PLATE_INK)
        sx, sy = plate[0] + 4 + _label_width(seat) + 2, (plate[1] + plate[3]) / 2
        g.ellipse(((sx - 1.6) * SS, (sy - 1.6) * SS, (sx + 1.6) * SS, (sy + 1.6) * SS), fill=PLATE_INK)
        if ARROWS[seat]:
            down_x, up_x, y = ARROWS[seat]
            _box(g, (down_x - 3, y - 3, up_x + ARROW_W + 3, y + ARROW_H + 3), (ARROW_H + 6) // 2, fill=col,
                 outline=_shade(col, 0.55), width=SS)
            draw_text_centered(g, (down_x + up_x + ARROW_W) / 2 * SS, (y + ARROW_H / 2) * SS, SEAT_LABELS[seat],
                               font(UKAI, NAME_SIZE * SS), PLATE_INK, stroke=SS // 2, stroke_fill=PLATE_INK)
    img.alpha_composite(down(layer))
    return img


def name_background():
    return name_chrome().convert("RGB")


def name_portrait(idx, seat):
    """One cell of a seat's atlas: the background under the cell, the character's picture in the
    card's window and its name on the plate after the seat's label."""
    x, y, w, h = PORTRAITS[seat]
    cell = name_chrome().crop((x, y, x + w, y + h))
    window, plate = _card_parts(seat)
    ww, wh = window[2] - window[0], window[3] - window[1]
    mask, m = canvas(ww, wh)
    m.rounded_rectangle((0, 0, ww * SS - 1, wh * SS - 1), 4 * SS, fill=(255, 255, 255, 255))
    cell.paste(avatars.portrait_picture(idx, ww, wh), (window[0] - x, window[1] - y), down(mask).getchannel("A"))
    left = plate[0] + 4 + _label_width(seat) + 5
    pw, ph = plate[2] - 4 - left, plate[3] - plate[1]
    text, t = canvas(pw, ph)
    name = avatars.CHARACTERS[idx][0]
    f = fit_font(t, name, UKAI, pw * SS, ph * SS, NAME_SIZE * SS)
    b = t.textbbox((0, 0), name, font=f, stroke_width=SS // 2)
    t.text((2 * SS - b[0], (ph * SS - (b[3] - b[1])) / 2 - b[1]), name, font=f, fill=PLATE_INK, stroke_width=SS // 2,
           stroke_fill=PLATE_INK)
    cell.alpha_composite(down(text), (left - x, plate[1] - y))
    return cell.convert("RGB")


def name_portrait_atlas(kind):
    seat = SEAT_KINDS.index(kind)
    _, _, w, h = PORTRAITS[seat]
    atlas = Image.new("RGB", (w * 6, h * 3))
    for idx in range(18):
        atlas.paste(name_portrait(idx, seat), ((idx % 6) * w, (idx // 6) * h))
    return atlas


def name_input_frame():
    w, h = 330, 46
    img, d = canvas(w, h)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), 10 * SS, fill=(70, 30, 14), outline=GOLD, width=2 * SS)
    draw_text_centered(d, 52 * SS, 23 * SS, "你的名字", font(UKAI, 18 * SS), (255, 230, 160))
    return keyed(down(img))


def forbid():
    img, d = canvas(40, 40)
    d.ellipse((2 * SS, 2 * SS, 38 * SS, 38 * SS), outline=(210, 20, 20), width=5 * SS)
    d.line((9 * SS, 31 * SS, 31 * SS, 9 * SS), fill=(210, 20, 20), width=5 * SS)
    return keyed(down(img))


SLIDERS = ((18, 120), (143, 250))  # the panel's volume and speed slider ranges
THUMB = (12, 20)
SLIDER_MAX = 20


def slider_reach(left, right):
    """The right end of the thumb at the slider's maximum: the thumb moves in whole steps of
    (right - left - thumb width) / maximum, so it stops short of right."""
    step = (right - left - THUMB[0]) // SLIDER_MAX
    return left + step * SLIDER_MAX + THUMB[0]


def settings_background():
    w, h = 290, 284
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 14 * SS, fill=(250, 238, 210), outline=(150, 90, 30), width=3 * SS)
    d.rounded_rectangle((0, 0, Wd - 1, 30 * SS), 14 * SS, fill=(150, 40, 30))
    d.rectangle((0, 16 * SS, Wd - 1, 30 * SS), fill=(150, 40, 30))
    draw_text_centered(d, Wd / 2, 15 * SS, "游戏设置", font(UKAI, 20 * SS), (255, 236, 180))
    f = font(UKAI, 14 * SS)
    for (x0, x1), label in zip(SLIDERS, ("音效音量", "出牌速度")):
        end = slider_reach(x0, x1)
        draw_text_centered(d, (x0 + end) / 2 * SS, 50 * SS, label, f, (80, 40, 20))
        d.rounded_rectangle((x0 * SS, 74 * SS, end * SS, 82 * SS), 4 * SS, fill=(120, 80, 40))
    labels = ((98, 100, "动画"), (225, 100, "刮风下雨"), (225, 135, "血战到底"), (225, 169, "将对258"),
              (225, 203, "带一九"), (98, 135, "四川话"), (98, 203, "全屏"))
    for (x, y, t) in labels:
        ft = fit_font(d, t, UKAI, 76 * SS, 18 * SS, 15 * SS)
        b = d.textbbox((0, 0), t, font=ft)
        d.text(((x - 4) * SS - (b[2] - b[0]) - b[0], (y + 10) * SS - (b[3] - b[1]) / 2 - b[1]), t, font=ft,
               fill=(80, 40, 20))
    return down(img)


def score_png():
    w, h = 490, 388
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 16 * SS, fill=(250, 238, 210, 250), outline=(150, 90, 30, 255),
                        width=3 * SS)
    d.rounded_rectangle((0, 0, Wd - 1, 44 * SS), 16 * SS, fill=(150, 40, 30, 255))
    d.rectangle((0, 24 * SS, Wd - 1, 44 * SS), fill=(150, 40, 30, 255))
    draw_text_centered(d, Wd / 2, 22 * SS, "本局结算", font(UKAI, 26 * SS), (255, 236, 180))
    cols = ((30, 92, "玩家"), (97, 170, "输赢"), (174, 238, "番型"), (242, 303, "加番"), (307, 384, "胡牌"),
            (388, 446, "状态"))
    for (x0, x1, t) in cols:
        d.rounded_rectangle((x0 * SS, 84 * SS, x1 * SS, 108 * SS), 5 * SS, fill=(150, 40, 30, 255))
        draw_text_centered(d, (x0 + x1) / 2 * SS, 96 * SS, t, font(UKAI, 15 * SS), (255, 236, 180))
    for t in (120, 175, 228, 280):
        d.rounded_rectangle((26 * SS, (t - 6) * SS, 450 * SS, (t + 40) * SS), 6 * SS,
                            fill=(240, 222, 186, 255), outline=(200, 170, 120, 255), width=SS)
    return down(img)


def item_png():
    w, h = 264, 118
    img, d = canvas(w, h)
    Wd, Hd = w * SS, h * SS
    d.rounded_rectangle((0, 0, Wd - 1, Hd - 1), 12 * SS, fill=(40, 24, 10, 230), outline=(236, 196, 92, 255),
                        width=2 * SS)
    draw_text_centered(d, Wd / 2, 16 * SS, "道具（每局每样一次，100金币）", font(UKAI, 14 * SS), (255, 232, 160))
    return down(img)


def item_button(kind):
    label = {"huanpai": "换牌", "qianliyan": "千里眼", "yinxingpai": "隐形牌"}[kind]

    def icon(img, d, Wd, Hd, off):
        cx, cy = Wd / 2 + off, Hd * 0.38 + off
        r = Hd * 0.22
        if kind == "huanpai":
            for k, dx in enumerate((-0.45, 0.15)):
                x0 = cx + dx * r * 2
                d.rounded_rectangle((x0 - r * 0.4, cy - r * 0.8 + k * r * 0.3, x0 + r * 0.4, cy + r * 0.5 + k * r * 0.3),
                                    r * 0.12, fill=(250, 244, 226), outline=(20, 110, 70), width=SS)
            d.arc((cx - r, cy - r * 1.1, cx + r, cy + r * 0.2), 200, 340, fill=(255, 220, 90), width=2 * SS)
        elif kind == "qianliyan":
            d.ellipse((cx - r * 1.2, cy - r * 0.6, cx + r * 1.2, cy + r * 0.6), fill=(255, 255, 255),
                      outline=(40, 40, 40), width=SS)
            d.ellipse((cx - r * 0.45, cy - r * 0.45, cx + r * 0.45, cy + r * 0.45), fill=(40, 90, 160))
            d.ellipse((cx - r * 0.18, cy - r * 0.18, cx + r * 0.18, cy + r * 0.18), fill=(10, 10, 10))
        else:
            d.rounded_rectangle((cx - r * 0.55, cy - r * 0.8, cx + r * 0.55, cy + r * 0.8), r * 0.15,
                                fill=(250, 244, 226, 120), outline=(255, 255, 255), width=SS)
            d.line((cx - r * 0.9, cy + r * 0.9, cx + r * 0.9, cy - r * 0.9), fill=(230, 40, 40), width=2 * SS)
        f = font(UKAI, int(Hd * 0.22))
        draw_text_centered(d, Wd / 2 + off, Hd * 0.80 + off, label, f, W.THEMES["blue"][2], stroke=SS // 2,
                           stroke_fill=W.THEMES["blue"][2])
    return W.strip(78, 72, "", "blue", icon=icon)


def jobs():
    J = []
    J.append(("graphic\\ModeForm\\background.jpg", lambda: menu_background().convert("RGB")))
    J.append(("Graphic\\ModeForm\\logo.jpg", menu_logo))
    J.append(("Graphic\\ModeForm\\renwu.jpg", menu_figure))
    J.append(("Graphic\\ModeForm\\about.jpg", about))
    for name, cap in (("btgame", "开始游戏"), ("moregame", "游戏设置"), ("bthome", "官方网站"), ("btnet", "关于游戏"),
                      ("btexit", "退出游戏"), ("Tessiv", "联网对战")):
        J.append(("Graphic\\ModeForm\\%s.bmp" % name, (lambda c=cap: W.strip(160, 34, c, "gold"))))
    J.append(("graphic\\LoadForm\\background.jpg", load_background))
    J.append(("Graphic\\LoadForm\\newgame.bmp", lambda: W.strip(90, 22, "新游戏", "red")))
    J.append(("Graphic\\LoadForm\\load.bmp", lambda: W.strip(150, 22, "", "wood")))
    J.append(("Graphic\\LoadForm\\close.bmp", lambda: W.strip(80, 26, "返回", "gold")))
    msg_lines = ["开始新游戏会覆盖这个进度，", "确定吗？"]
    J.append(("graphic\\MessageBox\\background.png", lambda: dialog_png(250, 114, "新游戏", msg_lines)))
    J.append(("Graphic\\MessageBox\\background.bmp",
              lambda: size_only(dialog_png(250, 114, "新游戏", msg_lines))))
    J.append(("Graphic\\MessageBox\\queding.bmp", lambda: W.strip(72, 28, "确定", "red")))
    J.append(("Graphic\\MessageBox\\quxiao.bmp", lambda: W.strip(72, 28, "取消", "gold")))
    J.append(("graphic\\ShowMessage\\background.png", lambda: dialog_png(260, 114, "提示", [])))
    J.append(("Graphic\\ShowMessage\\background.bmp", lambda: size_only(dialog_png(260, 114, "提示", []))))
    J.append(("Graphic\\ShowMessage\\queding.bmp", lambda: W.strip(96, 28, "确定", "red")))
    J.append(("graphic\\InputName\\background.jpg", name_background))
    for kind in SEAT_KINDS:
        J.append(("Graphic\\InputName\\%s.jpg" % kind, (lambda k=kind: name_portrait_atlas(k))))
    J.append(("Graphic\\InputName\\input.bmp", name_input_frame))
    J.append(("Graphic\\InputName\\Edit.bmp", lambda: W.edit_frame(96, 22)))
    J.append(("Graphic\\InputName\\checkbox1.bmp", lambda: W.checkbox(20, False)))
    J.append(("Graphic\\InputName\\checkbox2.bmp", lambda: W.checkbox(20, True)))
    J.append(("Graphic\\InputName\\queding.bmp", lambda: W.strip(100, 36, "开始", "red")))
    J.append(("Graphic\\InputName\\左移动.bmp", lambda: W.arrow_strip(26, 30, True)))
    J.append(("Graphic\\InputName\\右移动.bmp", lambda: W.arrow_strip(26, 30, False)))
    J.append(("Graphic\\InputName\\Forbid.bmp", forbid))
    J.append(("Graphic\\NewStyle\\OptionForm\\background.bmp", lambda: keyed(settings_background())))
    J.append(("Graphic\\NewStyle\\OptionForm\\checkbox1.bmp", lambda: W.checkbox(20, False)))
    J.append(("Graphic\\NewStyle\\OptionForm\\checkbox2.bmp", lambda: W.checkbox(20, True)))
    J.append(("Graphic\\NewStyle\\OptionForm\\key.bmp", lambda: W.thumb(*THUMB)))
    J.append(("Graphic\\NewStyle\\OptionForm\\Restart.bmp", lambda: W.strip(90, 30, "应用", "red")))
    J.append(("Graphic\\NewStyle\\OptionForm\\Exit.bmp", lambda: W.strip(90, 30, "关闭", "gold")))
    J.append(("graphic\\newstyle\\scoreform\\background.png", score_png))
    J.append(("Graphic\\NewStyle\\ScoreForm\\background.bmp", lambda: keyed(score_png())))
    J.append(("Graphic\\NewStyle\\ScoreForm\\replay.bmp", lambda: W.strip(76, 32, "下一局", "red")))
    J.append(("Graphic\\NewStyle\\ScoreForm\\exit.bmp", lambda: W.strip(76, 32, "离开", "gold")))
    J.append(("graphic\\itemwin\\bg.png", item_png))
    J.append(("Graphic\\itemwin\\bgrnd.bmp", lambda: keyed(item_png())))
    for kind in ("huanpai", "qianliyan", "yinxingpai"):
        J.append(("Graphic\\itemwin\\%s.bmp" % kind, (lambda k=kind: item_button(k))))
    return J
