"""Button strips (five equal frames: normal, hover, pressed, and two spare frames), check boxes,
edit frames and slider thumbs, with their captions painted in."""
from PIL import Image, ImageDraw

from .common import (SS, UKAI, SANS_BOLD, KEY, canvas, down, keyed, fit_font, draw_text_centered, vgradient,
                     font)

# (top, bottom, caption colour). Captions keep a contrast of at least 4.5:1 against every part of
# their button in the normal, hover and pressed frames: light captions sit on dark bodies, the dark
# caption on a light one.
THEMES = {
    "red": ((170, 34, 28), (112, 14, 10), (255, 250, 240)),
    "gold": ((248, 214, 120), (214, 160, 64), (58, 22, 0)),
    "green": ((34, 116, 66), (14, 72, 38), (255, 250, 240)),
    "blue": ((44, 86, 160), (20, 46, 108), (255, 255, 255)),
    "wood": ((124, 78, 40), (78, 44, 18), (255, 250, 240)),
    "grey": ((170, 170, 170), (110, 110, 110), (255, 255, 255)),
}


def _shade(c, k):
    if k >= 1:
        return tuple(min(255, int(v + (255 - v) * (k - 1))) for v in c)
    return tuple(int(v * k) for v in c)


def _dark(c):
    return sum(c) < 3 * 128


def button_frame(w, h, caption, theme, state, icon=None, text_color=None, radius=None, font_path=UKAI):
    """One frame. state: 0 normal, 1 hover, 2 pressed, 3 disabled."""
    top, bottom, fg = THEMES[theme]
    if text_color:
        fg = text_color
    # light captions: a gentler hover and gloss, which would otherwise wash them out
    light_text = not _dark(fg)
    if state == 1:
        k = (1.10, 1.08) if light_text else (1.25, 1.2)
        top, bottom = _shade(top, k[0]), _shade(bottom, k[1])
    elif state == 2:
        top, bottom = _shade(bottom, 0.95), _shade(top, 0.9)
    elif state == 3:
        g1, g2 = sum(top) // 3, sum(bottom) // 3
        top, bottom, fg = (g1, g1, g1), (g2, g2, g2), (230, 230, 230)
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    r = int((radius if radius is not None else min(w, h) * 0.3) * SS)
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, W - 1, H - 1), r, fill=255)
    img.paste(vgradient(W, H, top, bottom), (0, 0), mask)
    d = ImageDraw.Draw(img)
    # a gloss on the upper half
    gloss = Image.new("L", (W, H), 0)
    shine = (24 if light_text else 60) if state != 2 else (10 if light_text else 20)
    ImageDraw.Draw(gloss).rounded_rectangle((SS * 2, SS, W - SS * 2, H // 2), r, fill=shine)
    img.paste(Image.new("RGBA", (W, H), (255, 255, 255, 255)), (0, 0), gloss)
    d.rounded_rectangle((0, 0, W - 1, H - 1), r, outline=_shade(bottom, 0.6), width=SS)
    rim = _shade(top, 1.12 if light_text else 1.3)
    d.rounded_rectangle((SS, SS, W - 1 - SS, H - 1 - SS), max(1, r - SS), outline=rim, width=SS)
    off = SS if state == 2 else 0
    if icon is not None:
        icon(img, d, W, H, off)
    if caption:
        # drawn a little bold, so that the strokes keep their full colour when scaled down
        f = fit_font(d, caption, font_path, W * 0.80, H * 0.62, H * 0.58)
        draw_text_centered(d, W / 2 + off, H / 2 + off, caption, f, fg, stroke=max(1, SS // 2), stroke_fill=fg)
    return down(img)


def strip(w, h, caption, theme="red", icon=None, text_color=None, radius=None, font_path=UKAI):
    frames = [button_frame(w, h, caption, theme, s, icon, text_color, radius, font_path) for s in (0, 1, 2, 3, 0)]
    out = Image.new("RGBA", (w * 5, h), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.paste(f, (w * i, 0))
    return keyed(out)


def arrow_strip(w, h, left, theme="gold"):
    def icon(img, d, W, H, off):
        cx, cy = W / 2 + off, H / 2 + off
        a = min(W, H) * 0.28
        if left:
            pts = [(cx - a, cy), (cx + a * 0.7, cy - a), (cx + a * 0.7, cy + a)]
        else:
            pts = [(cx + a, cy), (cx - a * 0.7, cy - a), (cx - a * 0.7, cy + a)]
        d.polygon(pts, fill=THEMES[theme][2])
    return strip(w, h, "", theme, icon=icon)


def checkbox(size, checked, dark=False):
    img, d = canvas(size, size)
    W = size * SS
    bg = (250, 246, 232) if not dark else (40, 40, 40)
    d.rounded_rectangle((SS, SS, W - SS, W - SS), int(W * 0.18), fill=bg, outline=(110, 70, 30), width=int(SS * 1.5))
    if checked:
        pts = [(W * 0.22, W * 0.52), (W * 0.42, W * 0.74), (W * 0.80, W * 0.26)]
        d.line(pts, fill=(200, 30, 30), width=int(W * 0.14), joint="curve")
    return keyed(down(img))


def edit_frame(w, h):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle((0, 0, W - 1, H - 1), int(4 * SS), fill=(255, 253, 245), outline=(120, 80, 40), width=SS)
    d.rounded_rectangle((SS, SS, W - 1 - SS, H - 1 - SS), int(3 * SS), outline=(210, 190, 150), width=SS)
    return keyed(down(img))


def thumb(w, h):
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle((0, 0, W - 1, H - 1), int(3 * SS), fill=(236, 190, 80), outline=(120, 70, 10), width=SS)
    for k in (0.35, 0.5, 0.65):
        d.line((W * 0.25, H * k, W * 0.75, H * k), fill=(140, 90, 20), width=SS)
    return keyed(down(img))


def plain_picture(w, h, caption, bg=(60, 60, 60), fg=(255, 255, 255)):
    """A small picture for files the game loads but never shows: they must exist and be valid."""
    img, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle((0, 0, W - 1, H - 1), int(min(W, H) * 0.2), fill=bg)
    if caption:
        f = fit_font(d, caption, UKAI, W * 0.9, H * 0.8, H * 0.7)
        draw_text_centered(d, W / 2, H / 2, caption, f, fg)
    return keyed(down(img))
