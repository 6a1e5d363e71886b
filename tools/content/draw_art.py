#!/usr/bin/python3
"""Draws the game's other art: backdrops, boards, the mascot, the HUD and
window pictures, item pictures, the flying gift, topic pictures, tabs and
the logo screen, and the desktop icon (packaging/linux/icons/). Sizes are the drawn sizes on the 1080 x 1920 reference
canvas (the play field is 160 px per world unit). Also writes
assets/Image/INDEX.md, which lists every picture.
"""
import json
import math
import os
import random
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import balls  # noqa: E402
from common import ASSETS, FONT_FAMILY, emoji_picture, noto_svg, quantize_png, render_svg, save_png, shade  # noqa: E402
from words import TOPICS  # noqa: E402

IMG = os.path.join(ASSETS, "Image")
INDEX = []  # (path, size, what)


def doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'viewBox="0 0 {w} {h}" width="{w}" height="{h}"><defs>{defs}</defs>{body}</svg>')


def nested(name, x, y, size, extra=""):
    return noto_svg(name).replace("<svg ", f'<svg x="{x:.1f}" y="{y:.1f}" width="{size:.1f}" height="{size:.1f}" {extra}', 1)


def put(rel, img, what, quant=False):
    path = os.path.join(IMG, rel)
    save_png(img, path)
    if quant:
        quantize_png(path)
    INDEX.append((rel, f"{img.width}x{img.height}", what))


def put_jpeg(rel, img, what, quality=84):
    path = os.path.join(IMG, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, format="JPEG", quality=quality, optimize=True, progressive=False)
    INDEX.append((rel, f"{img.width}x{img.height}", what))


def svg_img(w, h, body, defs=""):
    return render_svg(doc(w, h, body, defs), w, h)


# ---------------------------------------------------------------- backdrops

W, H = 1080, 1920


def cloud(x, y, s, op=0.9, col="#fff"):
    return (f'<g opacity="{op}" fill="{col}"><ellipse cx="{x}" cy="{y}" rx="{110 * s}" ry="{46 * s}"/>'
            f'<circle cx="{x - 50 * s}" cy="{y - 22 * s}" r="{46 * s}"/><circle cx="{x + 20 * s}" cy="{y - 42 * s}" r="{58 * s}"/>'
            f'<circle cx="{x + 70 * s}" cy="{y - 12 * s}" r="{38 * s}"/></g>')


def sky(top, bottom, mid=None):
    stops = f'<stop offset="0" stop-color="{top}"/>'
    if mid:
        stops += f'<stop offset="0.55" stop-color="{mid}"/>'
    stops += f'<stop offset="1" stop-color="{bottom}"/>'
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient>',
            f'<rect width="{W}" height="{H}" fill="url(#sky)"/>')


def hills(c1, c2, y=1540):
    return (f'<path d="M0,{y} C200,{y - 90} 420,{y - 60} 560,{y + 10} C720,{y + 80} 900,{y - 80} {W},{y - 30} '
            f'L{W},{H} L0,{H} Z" fill="{c1}"/>'
            f'<path d="M0,{y + 150} C260,{y + 60} 520,{y + 140} 760,{y + 110} C900,{y + 90} 1000,{y + 120} {W},{y + 100} '
            f'L{W},{H} L0,{H} Z" fill="{c2}"/>')


def scatter(names, count, seed, ymin=80, ymax=1500, smin=50, smax=110, op=0.85):
    rnd = random.Random(seed)
    out = ""
    for i in range(count):
        s = rnd.uniform(smin, smax)
        x, y = rnd.uniform(-20, W - s + 20), rnd.uniform(ymin, ymax)
        rot = rnd.uniform(-30, 30)
        out += (f'<g opacity="{op}" transform="rotate({rot:.0f} {x + s / 2:.0f} {y + s / 2:.0f})">'
                + nested(names[i % len(names)], x, y, s) + "</g>")
    return out


def dots(count, seed, col="#fff", rmax=4, ymax=1500):
    rnd = random.Random(seed)
    return "".join(f'<circle cx="{rnd.uniform(0, W):.0f}" cy="{rnd.uniform(0, ymax):.0f}" '
                   f'r="{rnd.uniform(1, rmax):.1f}" fill="{col}" opacity="{rnd.uniform(0.4, 1):.2f}"/>'
                   for _ in range(count))


def backdrop_default():
    defs, body = sky("#8FD3FF", "#FFF6E0", "#CDEBFF")
    body += cloud(220, 260, 1.3) + cloud(830, 420, 1.0) + cloud(520, 760, 0.8, 0.7) + cloud(140, 1050, 0.9, 0.6)
    body += hills("#9BE08A", "#6CC65C")
    return svg_img(W, H, body, defs)


def backdrop(n):
    theme = balls.THEME.get(n)
    if theme == "flower":  # dark: a night garden
        defs, body = sky("#1B1440", "#4A2462", "#2E1B55")
        body += dots(120, 1, "#FFE9F3", 3) + f'<circle cx="860" cy="230" r="90" fill="#FFF3C4" opacity="0.9"/>'
        body += scatter(["cherry-blossom", "hibiscus", "blossom"], 26, 44, smin=60, smax=120, op=0.8)
        body += hills("#2C1E4F", "#3A2460")
    elif theme == "star":  # light: a pastel starry sky
        defs, body = sky("#C9B8FF", "#FFE3F1", "#E9D9FF")
        body += scatter(["star", "glowing-star", "sparkles"], 30, 45, smin=40, smax=100, op=0.9)
        body += cloud(260, 1300, 1.4, 0.8) + cloud(860, 1400, 1.2, 0.8)
    elif theme == "fall":  # dark: autumn dusk
        defs, body = sky("#2A1408", "#7A3512", "#4E220D")
        body += f'<circle cx="250" cy="300" r="110" fill="#FFB04A" opacity="0.85"/>'
        body += scatter(["maple-leaf", "fallen-leaf", "leaf-fluttering-in-wind"], 30, 46, smin=60, smax=120, op=0.85)
        body += hills("#3E1C0A", "#5A2A10")
    elif theme == "winter":  # light: snowy day
        defs, body = sky("#BFE6FF", "#FFFFFF", "#E4F5FF")
        body += scatter(["snowflake"], 34, 47, smin=40, smax=100, op=0.8)
        body += hills("#F2FAFF", "#DDEFFC")
    elif n == 49:  # moon night
        defs, body = sky("#0B1335", "#25306B")
        body += dots(160, 49, "#FFFFFF", 3) + nested("full-moon-face", 640, 140, 320)
        body += hills("#141D47", "#1C275A")
    elif n == 50:  # outer space
        defs, body = sky("#090418", "#2A0F4A", "#160A33")
        body += dots(220, 50, "#FFFFFF", 3.5)
        body += nested("ringed-planet", 600, 180, 360) + nested("comet", 80, 700, 200) + nested("milky-way", 100, 1250, 220)
    elif n == 57:  # pumpkin night
        defs, body = sky("#1A0B2E", "#4B1D3F", "#2B1138")
        body += f'<circle cx="820" cy="260" r="120" fill="#FFE7A0" opacity="0.9"/>' + dots(80, 57, "#FFE7A0", 2.5)
        body += scatter(["bat"], 7, 57, ymin=100, ymax=800, smin=70, smax=120, op=0.9)
        body += hills("#1E0E29", "#2A1233")
        body += "".join(nested("jack-o-lantern", x, y, s) for x, y, s in ((60, 1600, 150), (820, 1560, 170), (420, 1700, 130)))
    elif n == 60:  # magic night
        defs, body = sky("#14062E", "#3B0F63", "#26094A")
        body += scatter(["sparkles", "dizzy", "crystal-ball"], 22, 60, smin=50, smax=110, op=0.75)
        body += dots(100, 61, "#E8CCFF", 3)
    elif n == 139:  # new moon night
        defs, body = sky("#060B1F", "#1A2747")
        body += dots(200, 139, "#FFFFFF", 3) + scatter(["crescent-moon", "star"], 14, 139, smin=50, smax=110, op=0.8)
    elif n == 143:  # disco night
        defs, body = sky("#0C0618", "#2B0B3D", "#1A0830")
        rnd = random.Random(143)
        for _ in range(40):
            c = rnd.choice(["#FF4FD8", "#4FE3FF", "#FFE14F", "#7CFF4F", "#FF8A4F"])
            body += (f'<circle cx="{rnd.uniform(0, W):.0f}" cy="{rnd.uniform(0, H):.0f}" r="{rnd.uniform(20, 70):.0f}" '
                     f'fill="{c}" opacity="{rnd.uniform(0.15, 0.45):.2f}"/>')
        body += nested("mirror-ball", 390, 80, 300)
    else:
        raise KeyError(n)
    return svg_img(W, H, body, defs)


def draw_backdrops():
    img = backdrop_default()
    put_jpeg("Background/BackgroundImage.jpg", img, "default play-field backdrop (6.75 x 12 world units)")
    with open(os.path.join(IMG, "Background", "BackgroundImage.sheet.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump({"sprites": [{"name": "BackgroundImage_0", "x": 0, "y": 0, "w": W, "h": H, "ppu": 160}]}, f, indent=1)
        f.write("\n")
    for n in sorted(balls.BACKDROP):
        kind = "dark" if n in balls.DARK else "light"
        name = balls.THEME.get(n, balls.look(n)["emoji"])
        put_jpeg(f"Background/Images/Ball_{n}.jpg", backdrop(n), f"backdrop of ball skin {n} ({name}, {kind})")
    # Rainbow decoration and the particle bubble.
    bands = ["#FF5A5A", "#FFA24A", "#FFE14A", "#6EE06E", "#5AB8FF", "#8C7CFF"]
    body = "".join(f'<path d="M{40 + i * 26},{500} A{460 - i * 26},{460 - i * 26} 0 0 1 {960 - i * 26},{500}" '
                   f'fill="none" stroke="{c}" stroke-width="27" opacity="0.75"/>' for i, c in enumerate(bands))
    put("Background/Rainbow.png", svg_img(1000, 520, body), "rainbow decoration over the play field", True)
    defs = ('<radialGradient id="p" cx="0.4" cy="0.35" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.95"/>'
            '<stop offset="0.6" stop-color="#fff" stop-opacity="0.35"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
    body = '<circle cx="32" cy="32" r="30" fill="url(#p)"/><circle cx="32" cy="32" r="28" fill="none" stroke="#fff" stroke-opacity="0.6" stroke-width="2"/>'
    put("Background/ParticleTexture.png", svg_img(64, 64, body, defs), "soft bubble of the play-field particle layer")


# ---------------------------------------------------------------- boards

def draw_boards():
    # Backboard: 2 world units wide. The word picture (256 px) sits on it at 0.85 scale.
    body = ('<rect x="6" y="6" width="308" height="268" rx="26" fill="#FFFFFF" stroke="#2E4A7A" stroke-width="12"/>'
            '<rect x="22" y="22" width="276" height="236" rx="16" fill="none" stroke="#E94B3C" stroke-width="6" '
            'stroke-dasharray="2 0"/>'
            )
    put("Board/Backboard.png", svg_img(320, 280, body), "backboard behind the word picture (2 x 1.75 units)")
    # Hoop: the back half is drawn before the ball, the front rim after it.
    put("Board/HoopBack.png", svg_img(200, 40, '<ellipse cx="100" cy="20" rx="90" ry="14" fill="none" stroke="#B8361F" stroke-width="8"/>'),
        "back of the hoop ring (drawn behind the ball)")
    put("Board/HoopFront.png", svg_img(200, 40, '<path d="M10,20 A90,14 0 0 0 190,20" fill="none" stroke="#F05A28" stroke-width="10" stroke-linecap="round"/>'),
        "front rim of the hoop (drawn over the ball)")
    net = '<g fill="none" stroke="#FFFFFF" stroke-width="4" stroke-opacity="0.95">'
    for i in range(7):
        x0 = 14 + i * 24
        net += f'<path d="M{x0},6 L{40 + i * 15},104"/><path d="M{186 - i * 24},6 L{160 - i * 15},104"/>'
    net += '<path d="M22,40 L178,40"/><path d="M32,72 L168,72"/></g>'
    net = net.replace('stroke="#FFFFFF"', 'stroke="#D8D8D8"')
    put("Board/Net.png", svg_img(200, 110, net), "net under the hoop")
    defs = ('<radialGradient id="g"><stop offset="0" stop-color="#FFF59D" stop-opacity="0.8"/>'
            '<stop offset="1" stop-color="#FFF59D" stop-opacity="0"/></radialGradient>')
    put("Board/GoalArea.png", svg_img(180, 60, '<ellipse cx="90" cy="30" rx="88" ry="28" fill="url(#g)"/>', defs),
        "faint glow of the goal area inside the hoop")
    for k in range(6):
        t = (k + 1) / 6
        r = 40 + 120 * t
        op = 1 - t * 0.85
        body = f'<circle cx="160" cy="160" r="{r:.0f}" fill="none" stroke="#FFD54F" stroke-width="{14 * (1 - t) + 3:.0f}" opacity="{op:.2f}"/>'
        for j in range(10):
            a = math.radians(j * 36 + k * 6)
            x, y = 160 + (r + 14) * math.cos(a), 160 + (r + 14) * math.sin(a)
            s = 22 * (1 - t * 0.6)
            body += (f'<path d="M{x:.0f},{y - s:.0f} Q{x:.0f},{y:.0f} {x + s:.0f},{y:.0f} Q{x:.0f},{y:.0f} {x:.0f},{y + s:.0f} '
                     f'Q{x:.0f},{y:.0f} {x - s:.0f},{y:.0f} Q{x:.0f},{y:.0f} {x:.0f},{y - s:.0f} Z" '
                     f'fill="{["#FFF176", "#FF8A80", "#80D8FF", "#B9F6CA"][j % 4]}" opacity="{op:.2f}"/>')
        put(f"Board/SuccessEffect_{k}.png", svg_img(320, 320, body), f"success effect, frame {k} of 6 (12 fps)")
    draw_board_marks()


def draw_board_marks():
    # After a wrong basket: a cross on the board the ball went through, a glow behind the right one.
    defs = ('<radialGradient id="g"><stop offset="0.6" stop-color="#FFF176" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#FFD54F" stop-opacity="0"/></radialGradient>')
    put("Board/AnswerGlow.png", svg_img(400, 360, '<ellipse cx="200" cy="180" rx="200" ry="180" fill="url(#g)"/>', defs),
        "glow behind the right board after a wrong basket")
    body = ('<circle cx="60" cy="60" r="54" fill="#E53935" stroke="#FFFFFF" stroke-width="8"/>'
            '<path d="M38,38 L82,82 M82,38 L38,82" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>')
    put("Board/WrongMark.png", svg_img(120, 120, body), "cross on a board that took a wrong basket")


# ---------------------------------------------------------------- mascot

def mascot(mood):
    out, defs = mascot_markup(mood)
    return svg_img(256, 256, out, defs)


def mascot_markup(mood, grad="m"):
    """The mascot on a 256 x 256 grid: its markup and its gradient (id `grad`)."""
    body_col = "#7CCBFF" if mood != "burning" else "#FF9E5E"
    dark = shade(body_col, -0.45)
    defs = (f'<radialGradient id="{grad}" cx="0.4" cy="0.35" r="0.8"><stop offset="0" stop-color="{shade(body_col, 0.35)}"/>'
            f'<stop offset="1" stop-color="{shade(body_col, -0.2)}"/></radialGradient>')
    out = ""
    if mood == "burning":
        out += nested("fire", -6, 40, 120) + nested("fire", 142, 40, 120) + nested("fire", 48, -14, 160)
    arms_up = mood in ("success", "burning")
    arm = f'fill="url(#{grad})" stroke="{dark}" stroke-width="6"'
    if arms_up:
        out += f'<ellipse cx="52" cy="112" rx="20" ry="38" transform="rotate(-30 52 112)" {arm}/>'
        out += f'<ellipse cx="204" cy="112" rx="20" ry="38" transform="rotate(30 204 112)" {arm}/>'
    else:
        out += f'<ellipse cx="50" cy="180" rx="20" ry="34" transform="rotate(25 50 180)" {arm}/>'
        out += f'<ellipse cx="206" cy="180" rx="20" ry="34" transform="rotate(-25 206 180)" {arm}/>'
    # ears, feet, body, belly
    out += (f'<circle cx="78" cy="62" r="28" {arm}/><circle cx="178" cy="62" r="28" {arm}/>'
            f'<circle cx="78" cy="62" r="13" fill="#FFB3C7"/><circle cx="178" cy="62" r="13" fill="#FFB3C7"/>'
            f'<ellipse cx="96" cy="236" rx="30" ry="16" {arm}/><ellipse cx="160" cy="236" rx="30" ry="16" {arm}/>'
            f'<ellipse cx="128" cy="150" rx="88" ry="86" {arm}/>'
            f'<ellipse cx="128" cy="184" rx="52" ry="42" fill="#FFFFFF" opacity="0.85"/>'
            f'<ellipse cx="86" cy="150" rx="13" ry="8" fill="#FF8FAB" opacity="0.7"/>'
            f'<ellipse cx="170" cy="150" rx="13" ry="8" fill="#FF8FAB" opacity="0.7"/>')
    eye = "#1F2430"
    if mood == "fail":
        out += (f'<ellipse cx="100" cy="132" rx="9" ry="11" fill="{eye}"/><ellipse cx="156" cy="132" rx="9" ry="11" fill="{eye}"/>'
                f'<path d="M84,112 L112,102" stroke="{eye}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M172,112 L144,102" stroke="{eye}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M108,172 Q128,158 148,172" fill="none" stroke="{eye}" stroke-width="7" stroke-linecap="round"/>'
                f'<path d="M176,138 q8,16 0,22 q-8,-6 0,-22 Z" fill="#4FC3F7"/>')
    else:
        out += (f'<ellipse cx="100" cy="128" rx="11" ry="15" fill="{eye}"/><ellipse cx="156" cy="128" rx="11" ry="15" fill="{eye}"/>'
                f'<circle cx="104" cy="122" r="4.5" fill="#fff"/><circle cx="160" cy="122" r="4.5" fill="#fff"/>')
        if mood == "burning":
            out += (f'<path d="M84,104 L114,114" stroke="{eye}" stroke-width="7" stroke-linecap="round"/>'
                    f'<path d="M172,104 L142,114" stroke="{eye}" stroke-width="7" stroke-linecap="round"/>')
        if mood in ("success", "burning"):
            out += (f'<path d="M104,158 Q128,196 152,158 Z" fill="#C62828" stroke="{eye}" stroke-width="5" stroke-linejoin="round"/>'
                    f'<path d="M116,176 Q128,186 140,176" fill="#FF8A80"/>')
        else:
            out += f'<path d="M110,160 Q128,176 146,160" fill="none" stroke="{eye}" stroke-width="7" stroke-linecap="round"/>'
    if mood == "success":
        out += nested("sparkles", 186, 10, 60) + nested("sparkles", 6, 20, 48)
    return out, defs


def draw_mascot():
    for mood, what in (("idle", "mascot, calm"), ("success", "mascot, happy (isSuccess)"),
                       ("fail", "mascot, sad (isFail)"), ("burning", "mascot, fired up (isBurning)")):
        put(f"Character/Tavrino_{mood.capitalize()}.png", mascot(mood), what)
    for sign, what in (("Plus", "+"), ("Minus", "\u2212")):
        heart = nested("red-heart" if sign == "Plus" else "broken-heart", 4, 4, 80)
        col = "#2E7D32" if sign == "Plus" else "#C62828"
        badge = (f'<circle cx="92" cy="84" r="30" fill="#fff" stroke="{col}" stroke-width="5"/>'
                 f'<rect x="76" y="80" width="32" height="9" rx="4" fill="{col}"/>')
        if sign == "Plus":
            badge += f'<rect x="87.5" y="68" width="9" height="32" rx="4" fill="{col}"/>'
        put(f"Character/Heart{sign}.png", svg_img(128, 120, heart + badge), f"heart sign {what} rising from the mascot")


# ---------------------------------------------------------------- HUD and windows

# White glyphs drawn on a 100 x 100 grid, for the buttons whose emoji is a
# blue key-cap square that would sit oddly on a round coloured button.
GLYPHS = {
    "play": '<path d="M36,24 L80,50 L36,76 Z" fill="#fff" stroke="#fff" stroke-width="8" stroke-linejoin="round"/>',
    "pause": '<rect x="30" y="24" width="14" height="52" rx="5" fill="#fff"/><rect x="56" y="24" width="14" height="52" rx="5" fill="#fff"/>',
    "back": '<path d="M62,22 L32,50 L62,78" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>',
    "close": '<path d="M30,30 L70,70 M70,30 L30,70" stroke="#fff" stroke-width="14" stroke-linecap="round"/>',
    "ok": '<path d="M26,52 L44,70 L76,32" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>',
    "info": f'<text x="50" y="74" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" font-size="72" fill="#fff">?</text>',
}


def round_button(emoji, colour, size=200, label_size=0.58):
    e = shade(colour, -0.35)
    body = (f'<circle cx="{size / 2}" cy="{size / 2 + 6}" r="{size / 2 - 8}" fill="{e}"/>'
            f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 8}" fill="{colour}" stroke="#fff" stroke-width="8"/>'
            f'<ellipse cx="{size * 0.38}" cy="{size * 0.28}" rx="{size * 0.18}" ry="{size * 0.08}" fill="#fff" opacity="0.35"/>')
    s = size * label_size
    if emoji.startswith("glyph:"):
        k = s / 100
        body += (f'<g transform="translate({(size - s) / 2:.1f},{(size - s) / 2 + size * 0.02:.1f}) scale({k:.3f})" opacity="0.25">'
                 f'{GLYPHS[emoji[6:]].replace("#fff", "#000")}</g>')
        body += f'<g transform="translate({(size - s) / 2:.1f},{(size - s) / 2:.1f}) scale({k:.3f})">{GLYPHS[emoji[6:]]}</g>'
    else:
        body += nested(emoji, (size - s) / 2, (size - s) / 2, s)
    return svg_img(size, size, body)


def pill(w, h, colour, stroke="#fff"):
    e = shade(colour, -0.35)
    r = h / 2 - 6
    return svg_img(w, h, f'<rect x="6" y="12" width="{w - 12}" height="{h - 18}" rx="{r}" fill="{e}"/>'
                         f'<rect x="6" y="6" width="{w - 12}" height="{h - 18}" rx="{r}" fill="{colour}" stroke="{stroke}" stroke-width="6"/>'
                         f'<rect x="{h * 0.4}" y="14" width="{w - h * 0.8}" height="{(h - 18) * 0.32}" rx="{(h - 18) * 0.16}" fill="#fff" opacity="0.3"/>')


def panel(w, h, fill="#FFFDF6", edge="#F2A541", title=None):
    body = (f'<rect x="8" y="16" width="{w - 16}" height="{h - 24}" rx="48" fill="#00000030"/>'
            f'<rect x="8" y="8" width="{w - 16}" height="{h - 24}" rx="48" fill="{fill}" stroke="{edge}" stroke-width="12"/>')
    if title:
        body += f'<rect x="{w * 0.2}" y="0" width="{w * 0.6}" height="96" rx="48" fill="{title}" stroke="#fff" stroke-width="8"/>'
    return svg_img(w, h, body)


def draw_ui():
    put("UI/Heart.png", emoji_picture("red-heart", 96, 4), "heart icon of the HUD (five in a row)")
    put("UI/HeartEmpty.png", emoji_picture("white-heart", 96, 4), "empty heart slot")
    put("UI/Ruby.png", emoji_picture("gem-stone", 96, 4), "ruby counter icon")
    put("UI/IceCream.png", emoji_picture("soft-ice-cream", 96, 4), "ice-cream counter icon")
    put("UI/CounterBar.png", pill(300, 96, "#FFFFFF", "#F2A541"), "back plate of a counter (icon + number)")
    put("UI/LevelBar.png", pill(520, 110, "#5C6BC0"), "back plate of the level line")
    put("UI/QuestionBar.png", panel(1000, 260, "#FFFFFF", "#5C6BC0"), "back plate of the word prompt")
    buttons = {
        "Play": ("glyph:play", "#43A047", 320), "Mode": ("bar-chart", "#5C6BC0", 200),
        "Topic": ("books", "#26A69A", 200), "Sticker": ("basketball", "#EC407A", 200),
        "Gift": ("wrapped-gift", "#FFB300", 200), "Ruby": ("gem-stone", "#AB47BC", 200),
        "IceCreamStore": ("soft-ice-cream", "#29B6F6", 200), "Pause": ("glyph:pause", "#78909C", 140),
        "Back": ("glyph:back", "#78909C", 140), "Close": ("glyph:close", "#EF5350", 120),
        "OK": ("glyph:ok", "#43A047", 140), "Sound": ("speaker-high-volume", "#29B6F6", 140),
        "SoundOff": ("muted-speaker", "#90A4AE", 140), "Music": ("musical-notes", "#7E57C2", 140),
        "Replay": ("speaker-high-volume", "#FFA726", 160), "Info": ("glyph:info", "#26A69A", 120),
        "Video": ("movie-camera", "#EF5350", 160), "Share": ("incoming-envelope", "#3F51B5", 160),
    }
    for name, (emoji, col, size) in buttons.items():
        put(f"UI/Button_{name}.png", round_button(emoji, col, size), f"round {name} button")
    for name, col in (("Green", "#43A047"), ("Blue", "#1E88E5"), ("Orange", "#FB8C00"), ("Pink", "#EC407A"),
                      ("Purple", "#8E24AA"), ("Gray", "#90A4AE")):
        put(f"UI/Button_Wide{name}.png", pill(420, 150, col), f"wide {name.lower()} button for a text label")
    put("UI/Off.png", svg_img(120, 120, '<circle cx="60" cy="60" r="50" fill="none" stroke="#E53935" stroke-width="12"/>'
                                        '<path d="M25,95 L95,25" stroke="#E53935" stroke-width="12" stroke-linecap="round"/>'),
        "off mark over a sound toggle")
    put("UI/Window.png", panel(960, 1400, title="#F2A541"), "large window (mode, topic, customise, sticker, shop)", True)
    put("UI/PopUp.png", panel(860, 700, title="#5C6BC0"), "pop-up window (option, quit, item, result, notice)", True)
    put("UI/Dim.png", Image.new("RGBA", (8, 8), (0, 0, 0, 150)), "dark veil behind pop-ups (stretch to screen)")
    put("UI/Arrow.png", svg_img(96, 96, '<path d="M20,14 L84,48 L20,82 Z" fill="#FF7043" stroke="#fff" stroke-width="8" '
                                        'stroke-linejoin="round"/>'), "marker beside the selected mode")
    put("UI/SelectFrame.png", svg_img(260, 260, '<rect x="8" y="8" width="244" height="244" rx="40" fill="none" stroke="#FFC107" stroke-width="14"/>'),
        "selection frame on the chosen topic picture")
    put("UI/ChoiceMark.png", svg_img(300, 300, '<circle cx="150" cy="150" r="136" fill="none" stroke="#FFC107" stroke-width="16"/>'
                                                '<circle cx="250" cy="50" r="40" fill="#43A047" stroke="#fff" stroke-width="8"/>'
                                                '<path d="M230,50 L245,66 L272,36" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round"/>'),
        "marker of the ball in use in the customise grid")
    put("UI/BallSlot.png", svg_img(280, 280, '<rect x="8" y="8" width="264" height="264" rx="48" fill="#FFFFFF" stroke="#E0E0E0" stroke-width="8"/>'),
        "back plate of a ball button in the customise grid")
    put("UI/NewBadge.png", svg_img(72, 72, '<circle cx="36" cy="36" r="32" fill="#E53935" stroke="#fff" stroke-width="6"/>'
                                            f'<text x="36" y="49" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" font-size="38" fill="#fff">N</text>'),
        "new-sticker badge")
    put("UI/Pointer.png", emoji_picture("backhand-index-pointing-up", 160, 4), "tutorial pointer (points up-left at its target)")
    for k, dy in enumerate((0, -40, -80, -120)):
        hand = nested("backhand-index-pointing-up", 60, 180 + dy, 120)
        trail = f'<path d="M120,300 L120,{210 + dy}" stroke="#FFFFFF" stroke-width="16" stroke-linecap="round" opacity="{0.2 + 0.2 * k:.1f}"/>'
        ball = nested("basketball", 80, 300 - dy * 2.2 if k else 300, 80)
        put(f"UI/InfoSwipe_{k}.png", svg_img(240, 400, trail + ball + hand), f"tutorial flick hint, frame {k} of 4")
    lock = ('<rect x="0" y="0" width="240" height="240" rx="40" fill="#37474F" opacity="0.72"/>' + nested("locked", 70, 50, 100)
            + f'<rect x="60" y="168" width="120" height="44" rx="22" fill="#AB47BC"/>'
            + nested("gem-stone", 66, 172, 36)
            + f'<text x="150" y="203" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" font-size="30" fill="#fff">20</text>')
    put("UI/LockCover.png", svg_img(240, 240, lock), "lock cover over a topic not yet owned (price 20 rubies)")
    # notice faces, celebration
    put("UI/NoticeHappy.png", mascot("success").resize((220, 220), Image.LANCZOS), "happy face of the notice window")
    put("UI/NoticeSad.png", mascot("fail").resize((220, 220), Image.LANCZOS), "sad face of the notice window")
    confetti = nested("party-popper", 40, 160, 200) + nested("confetti-ball", 220, 40, 160) + nested("sparkles", 240, 220, 120)
    put("UI/Celebration1.png", svg_img(400, 400, confetti), "first celebration picture of the result window")
    put("UI/Celebration2.png", svg_img(400, 400, nested("trophy", 80, 80, 240) + nested("glowing-star", 10, 20, 100)
                                       + nested("glowing-star", 290, 40, 90)), "second celebration picture of the result window")
    put("UI/GiftGlow.png", svg_img(240, 240, '<defs><radialGradient id="g"><stop offset="0" stop-color="#FFF59D"/>'
                                             '<stop offset="1" stop-color="#FFF59D" stop-opacity="0"/></radialGradient></defs>'
                                             '<circle cx="120" cy="120" r="118" fill="url(#g)"/>'),
        "glow behind the gift button when the gift is ready (isOpenTime)")


def rays(size, c1, c2):
    body = f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 4}" fill="{c1}"/>'
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 11)
        r = size / 2 - 4
        cx = cy = size / 2
        body += (f'<path d="M{cx},{cy} L{cx + r * math.cos(a0):.1f},{cy + r * math.sin(a0):.1f} '
                 f'A{r},{r} 0 0 1 {cx + r * math.cos(a1):.1f},{cy + r * math.sin(a1):.1f} Z" fill="{c2}" opacity="0.6"/>')
    return body


def draw_items():
    put("GetItemPop/0_Default.png", svg_img(600, 600, rays(600, "#FFF3C4", "#FFD54F")), "item window background (ordinary)", True)
    put("GetItemPop/1_Sticker.png", svg_img(600, 600, rays(600, "#F3E5F5", "#CE93D8")), "item window background (sticker)", True)
    put("Item/IceCream.png", emoji_picture("soft-ice-cream", 240, 8), "ice cream shown by the item window")
    put("Item/Ruby.png", emoji_picture("gem-stone", 240, 8), "ruby shown by the item window")
    put("Item/IceCreamIcon.png", emoji_picture("soft-ice-cream", 80, 2), "flying ice-cream icon (GetItem pool)")
    offers = {50: ["soft-ice-cream"], 300: ["soft-ice-cream", "ice-cream", "soft-ice-cream"],
              600: ["ice-cream", "soft-ice-cream", "shaved-ice", "soft-ice-cream"],
              1200: ["shaved-ice", "soft-ice-cream", "ice-cream", "soft-ice-cream", "shaved-ice", "ice-cream"]}
    for amount, names in offers.items():
        body = ""
        k = len(names)
        for i, nm in enumerate(names):
            s = 200 if k == 1 else 150 if k <= 3 else 120
            ang = math.pi * (0.15 + 0.7 * i / max(1, k - 1)) if k > 1 else math.pi / 2
            x = 120 + 70 * math.cos(ang) * (1 if k > 1 else 0) - s / 2
            y = 130 - 60 * math.sin(ang) * (1 if k > 1 else 0) - s / 2 + 10
            body += nested(nm, x, y, s)
        put(f"Item/IceCream_x{amount}.png", svg_img(240, 240, body), f"ice-cream shop offer x{amount}")
    put("Item/Sticker.png", emoji_picture("basketball", 240, 8), "sticker draw picture (a new ball)")
    put("Item/StickerBox.png", svg_img(240, 240, nested("wrapped-gift", 30, 40, 180) + nested("basketball", 140, 10, 90)),
        "sticker draw button picture")
    put("FlyingGift/Gift.png", emoji_picture("wrapped-gift", 128, 4), "flying gift (mirrored on paths 4-7)")
    die = ["soft-ice-cream", "party-popper", "sparkles", "collision"]
    for i, nm in enumerate(die):
        put(f"FlyingIcons_Die/{i}_{nm}.png", emoji_picture(nm, 128, 4), f"caught gift picture {i} (paths {i} and {i + 4})")


TOPIC_ICONS = ["dog-face", "red-apple", "hamburger", "artist-palette", "raised-hand", "people-holding-hands",
               "t-shirt", "school-backpack", "sun-behind-rain-cloud", "automobile", "health-worker", "soccer-ball",
               "guitar", "house", "cooking", "deciduous-tree", "grinning-face-with-big-eyes", "person-running",
               "large-blue-diamond", "keycap-1"]
TOPIC_COLOURS = ["#FFCC80", "#FFAB91", "#FFE082", "#CE93D8", "#FFCCBC", "#F8BBD0", "#B3E5FC", "#C5E1A5",
                 "#B2EBF2", "#BBDEFB", "#D1C4E9", "#C8E6C9", "#FFE0B2", "#DCEDC8", "#FFF59D", "#A5D6A7",
                 "#FFECB3", "#B2DFDB", "#E1BEE7", "#F0F4C3"]


def draw_topic_icons():
    for i, (name, _kor, _w) in enumerate(TOPICS):
        c = TOPIC_COLOURS[i]
        body = (f'<rect x="6" y="12" width="228" height="222" rx="40" fill="{shade(c, -0.3)}"/>'
                f'<rect x="6" y="6" width="228" height="222" rx="40" fill="{c}" stroke="#fff" stroke-width="8"/>'
                + nested(TOPIC_ICONS[i], 50, 22, 140)
                + f'<text x="120" y="206" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" '
                  f'font-size="{34 if len(name) < 9 else 30}" fill="#3A2A1A">{name}</text>')
        put(f"TopicIcon/{i}.png", svg_img(240, 240, body), f"topic picture {i}: {name}")


def draw_tabs():
    # Plain pills: the tab words are labels of the window, in the player's language.
    tabs = [("Normal", "#90A4AE", "#1E88E5"), ("Rare", "#90A4AE", "#8E24AA"), ("Unique", "#90A4AE", "#FF8F00")]
    k = 0
    for name, off, on in tabs:
        for state, col in (("Off", off), ("On", on)):
            put(f"CustomButtons/{k}_{name}{state}.png", pill(300, 120, col), f"customise tab {name}, {state.lower()}")
            k += 1


def draw_logo():
    defs, body = sky("#8FD3FF", "#FFF6E0", "#CDEBFF")
    body += cloud(240, 300, 1.4) + cloud(860, 520, 1.1) + hills("#9BE08A", "#6CC65C")
    put_jpeg("Logo/0_Backdrop.jpg", svg_img(W, H, body, defs), "logo screen backdrop (not faded)")
    title = (f'<text x="400" y="150" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" font-size="150" '
             f'fill="#F57C1F" stroke="#fff" stroke-width="14" paint-order="stroke">Tavrino</text>'
             f'<text x="400" y="262" text-anchor="middle" font-family="{FONT_FAMILY}" font-weight="bold" font-size="84" '
             f'fill="#3F51B5" stroke="#fff" stroke-width="12" paint-order="stroke">Word Shoot</text>')
    put("Logo/1_Title.png", svg_img(800, 300, title), "game title")
    put("Logo/2_Mascot.png", mascot("success").resize((400, 400), Image.LANCZOS), "mascot on the logo screen")
    put("Logo/3_Ball.png", emoji_picture("basketball", 220, 4), "ball on the logo screen")
    put("Logo/4_Hoop.png", svg_img(320, 280, '<rect x="6" y="6" width="308" height="200" rx="24" fill="#fff" stroke="#2E4A7A" stroke-width="12"/>'
                                              '<ellipse cx="160" cy="220" rx="90" ry="16" fill="none" stroke="#F05A28" stroke-width="10"/>'
                                              + nested("sparkles", 110, 40, 100)), "hoop on the logo screen")
    for i, nm in enumerate(("glowing-star", "star", "sparkles")):
        put(f"Logo/{5 + i}_{nm}.png", emoji_picture(nm, 120, 4), "twinkle on the logo screen")
    put("Logo/8_Maker.png", svg_img(600, 90, f'<text x="300" y="62" text-anchor="middle" font-family="{FONT_FAMILY}" '
                                             f'font-weight="bold" font-size="48" fill="#5D4037">Tavrino Games</text>'),
        "maker line at the bottom of the logo screen")


# ---------------------------------------------------------------- desktop icon

APP_ID = "com.tavrino.wordshoot"
ICON_DIR = os.path.join(os.path.dirname(ASSETS), "packaging", "linux", "icons")
ICON_SIZES = (48, 64, 128, 256, 512)


def app_icon_svg():
    """The desktop icon on a 512 grid: the ball dropping into a hoop, the mascot cheering below."""
    defs = ('<linearGradient id="iconSky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5DBBFF"/>'
            '<stop offset="1" stop-color="#CDEBFF"/></linearGradient>'
            '<clipPath id="iconTile"><rect x="16" y="16" width="480" height="480" rx="104"/></clipPath>')
    ink = "#2E4A7A"
    tile = ('<g clip-path="url(#iconTile)"><rect width="512" height="512" fill="url(#iconSky)"/>'
            '<path d="M0,420 C120,380 260,400 512,370 L512,512 L0,512 Z" fill="#7ED36B"/></g>'
            f'<rect x="16" y="16" width="480" height="480" rx="104" fill="none" stroke="{ink}" stroke-width="10"/>')
    board = (f'<rect x="150" y="50" width="300" height="196" rx="26" fill="#FFFFFF" stroke="{ink}" stroke-width="14"/>'
             '<rect x="236" y="122" width="128" height="98" rx="10" fill="none" stroke="#E94B3C" stroke-width="10"/>')
    hoop_back = '<ellipse cx="300" cy="246" rx="92" ry="20" fill="none" stroke="#B8361F" stroke-width="12"/>'
    net = '<g fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round">'
    for i in range(5):
        net += f'<path d="M{222 + i * 39},254 L{252 + i * 24},330"/>'
    net += '<path d="M236,290 L364,290"/></g>'
    ball = nested("basketball", 220, 116, 160)
    hoop_front = '<path d="M208,246 A92,20 0 0 0 392,246" fill="none" stroke="#F05A28" stroke-width="16" stroke-linecap="round"/>'
    body, mdefs = mascot_markup("success", grad="iconMascot")
    mascot_g = f'<g transform="translate(34 238) scale(0.86)">{body}</g>'
    return doc(512, 512, tile + board + hoop_back + net + ball + hoop_front + mascot_g, defs + mdefs)


def draw_app_icon():
    svg = app_icon_svg()
    os.makedirs(ICON_DIR, exist_ok=True)
    with open(os.path.join(ICON_DIR, f"{APP_ID}.svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(svg + "\n")
    for size in ICON_SIZES:
        path = os.path.join(ICON_DIR, f"{APP_ID}_{size}.png")
        save_png(render_svg(svg, size, size), path)
        quantize_png(path)


def write_index():
    lines = ["# Pictures", "",
             "Drawn by `tools/content/draw_art.py`, `draw_words.py` and `draw_balls.py`; sizes are pixels at the",
             "size they are drawn on the 1080 x 1920 reference canvas (the play field is about 160 px per world unit).",
             "A resource path drops the extension (\"Image/UI/Heart\" is `UI/Heart.png`).", "",
             "| file (under assets/Image/) | size | what |", "|---|---|---|"]
    lines.append("| Topic/<TopicName>/NN_word.png | 256x256 | word pictures, NN = row of the word in CSVData/TopicWords |")
    lines.append("| Ball/Ball_0..153.png + .sheet.json | 160 high | one per ball skin, 160x160 frames in a row: Ball_n_0_0 picture, _0_1.._0_3 idle glint, _0_4.._0_6 hit |")
    for rel, size, what in sorted(INDEX):
        lines.append(f"| {rel} | {size} | {what} |")
    lines += ["", "## Clips (assets/Animation/, each file an object of name: clip)", "",
              "| file | clips |", "|---|---|",
              "| Ball_Ani/Ball_<n>.json | `Ball_Idle` for every skin; `Ball_Hit` where CSVData/BallData has Ani_Hit = 1 |",
              "| FlyingGift/Paths.json | `First` .. `Eighth`: the gift's flight paths (position and wobble; 0-3 from (-4, 0), 4-7 mirrored from (4, 0)); each ends with an `EndAni` event off screen |",
              "| Board/SuccessEffect.json | `SuccessEffect`: Board/SuccessEffect_0..5 at 12 fps, once |",
              "| UI/InfoSwipe.json | `InfoSwipe`: UI/InfoSwipe_0..3 at 6 fps, looping (the tutorial's flick hint) |",
              "| Tavrino/Moods.json | `Idle`, `Success`, `Fail`, `Burning`: the mascot's sprite with a small breathe, hop, droop or shake |",
              "", "Sheets give `ppu` 160 (ball frames, the default backdrop), so those sprites come out at their play-field size:",
              "a ball 0.875 units across, the backdrop 6.75 x 12 units. Plain pictures carry no scale; at 160 px per unit",
              "the backboard is 2 x 1.75 units, a word picture 1.6 units (shown at about 1.25 on the board)."]
    with open(os.path.join(IMG, "INDEX.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    draw_backdrops()
    draw_boards()
    draw_mascot()
    draw_ui()
    draw_items()
    draw_topic_icons()
    draw_tabs()
    draw_logo()
    draw_app_icon()
    write_index()
    print(len(INDEX), "pictures")


if __name__ == "__main__":
    main()
