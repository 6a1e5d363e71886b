#!/usr/bin/python3
"""Draws every word picture (256 x 256) into assets/Image/Topic/<Topic>/NN_word.png.

Most pictures are Noto emoji, some of them trimmed to a part or set side by
side; colours, shapes, numbers, rain and two instruments are drawn here in the
same flat, softly shaded style.
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS, FONT_FAMILY, emoji_picture, fit, noto_body, noto_svg, render_svg, save_png, shade  # noqa: E402
from words import TOPICS  # noqa: E402

SIZE = 256
MARGIN = 14


def file_stem(index, word):
    safe = "".join(c if c.isalnum() or c == "-" else "_" for c in word.strip())
    return f"{index:02d}_{safe}"


def svg_doc(body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">'
            f'<defs>{defs}</defs>{body}</svg>')


def blob_path(cx, cy, r, bumps=((5, 0.07, 0.3), (3, 0.05, 1.1), (8, 0.025, 0.0))):
    pts = []
    for i in range(96):
        t = 2 * math.pi * i / 96
        k = 1 + sum(a * math.sin(n * t + p) for n, a, p in bumps)
        pts.append((cx + r * k * math.cos(t), cy + r * k * math.sin(t)))
    d = f"M{pts[0][0]:.1f},{pts[0][1]:.1f}" + "".join(f"L{x:.1f},{y:.1f}" for x, y in pts[1:]) + "Z"
    return d


def gloss(cx=100, cy=92, rx=34, ry=20, angle=-30, alpha=0.45):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{alpha}" '
            f'transform="rotate({angle} {cx} {cy})"/>')


def colour_picture(spec):
    defs = ""
    fill = spec
    edge = "#7A8796" if spec.upper() == "#FFFFFF" else shade(spec, -0.3)
    d = blob_path(128, 132, 98)
    if fill.upper() == "#FFFFFF":
        # White would vanish on the white board: a cool grey rim and shading inside it.
        defs = ('<radialGradient id="w" cx="0.4" cy="0.35" r="0.8"><stop offset="0.2" stop-color="#FFFFFF"/>'
                '<stop offset="1" stop-color="#BFC9D4"/></radialGradient>')
        fill = "url(#w)"
    drip = (f'<path d="M150,205 q6,28 14,30 q10,2 8,-18 q-2,-10 -4,-22 Z" fill="{fill}" '
            f'stroke="{edge}" stroke-width="6" stroke-linejoin="round"/>')
    body = (f'{drip}<path d="{d}" fill="{fill}" stroke="{edge}" stroke-width="7" '
            f'stroke-linejoin="round"/>{gloss()}'
            f'<circle cx="176" cy="86" r="9" fill="#fff" opacity="0.35"/>')
    return render_svg(svg_doc(body, defs), SIZE)


SHAPE_COLOURS = {
    "circle": "#E53935", "square": "#1E88E5", "triangle": "#43A047", "rectangle": "#FB8C00",
    "oval": "#8E24AA", "star": "#FDD835", "heart": "#EC407A", "diamond": "#00ACC1",
    "pentagon": "#7CB342", "hexagon": "#FFB300", "octagon": "#D32F2F", "crescent": "#FBC02D",
    "arrow": "#3949AB", "cross": "#00897B", "cube": "#5E35B1", "cone": "#F4511E",
    "cylinder": "#0097A7",
}


def polygon(n, r, cx=128, cy=128, rot=-90, inner=None):
    pts = []
    for i in range(n * (2 if inner else 1)):
        if inner:
            rr = r if i % 2 == 0 else inner
            a = math.radians(rot + 180 * i / n)
        else:
            rr = r
            a = math.radians(rot + 360 * i / n)
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)


def circle_cross(c1, r1, c2, r2):
    """The two crossing points of two circles, upper one first."""
    (ax, ay), (bx, by) = c1, c2
    d = math.hypot(bx - ax, by - ay)
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(r1 * r1 - a * a)
    mx, my = ax + a * (bx - ax) / d, ay + a * (by - ay) / d
    p = (mx + h * (by - ay) / d, my - h * (bx - ax) / d)
    q = (mx - h * (by - ay) / d, my + h * (bx - ax) / d)
    return (p, q) if p[1] < q[1] else (q, p)


def shape_picture(kind):
    c = SHAPE_COLOURS[kind]
    e = shade(c, -0.32)
    st = f'fill="{c}" stroke="{e}" stroke-width="8" stroke-linejoin="round"'
    hi = gloss(96, 88, 26, 14, -30, 0.4)
    if kind == "circle":
        body = f'<circle cx="128" cy="128" r="100" {st}/>' + gloss(92, 80, 34, 18)
    elif kind == "square":
        body = f'<rect x="32" y="32" width="192" height="192" rx="14" {st}/>' + hi
    elif kind == "triangle":
        body = f'<polygon points="128,24 234,214 22,214" {st}/>' + gloss(110, 120, 20, 11, -60, 0.4)
    elif kind == "rectangle":
        body = f'<rect x="14" y="62" width="228" height="132" rx="12" {st}/>' + gloss(70, 96, 30, 12, -15, 0.4)
    elif kind == "oval":
        body = f'<ellipse cx="128" cy="128" rx="78" ry="108" {st}/>' + gloss(104, 74, 22, 14, -35, 0.4)
    elif kind == "star":
        body = f'<polygon points="{polygon(5, 112, 128, 136, inner=46)}" {st}/>' + gloss(112, 96, 16, 9, -30, 0.45)
    elif kind == "heart":
        body = (f'<path d="M128,222 C60,172 20,136 20,90 C20,54 48,30 80,30 C102,30 118,42 128,60 '
                f'C138,42 154,30 176,30 C208,30 236,54 236,90 C236,136 196,172 128,222 Z" {st}/>'
                + gloss(74, 76, 24, 14, -35, 0.45))
    elif kind == "diamond":
        body = f'<polygon points="128,10 204,128 128,246 52,128" {st}/>' + gloss(110, 90, 16, 10, -55, 0.4)
    elif kind == "pentagon":
        body = f'<polygon points="{polygon(5, 110, 128, 136)}" {st}/>' + hi
    elif kind == "hexagon":
        body = f'<polygon points="{polygon(6, 110, 128, 128, rot=0)}" {st}/>' + hi
    elif kind == "octagon":
        body = f'<polygon points="{polygon(8, 110, 128, 128, rot=22.5)}" {st}/>' + hi
    elif kind == "crescent":
        # Outer circle (128,128) r=104 minus a circle (178,108) r=88.
        (x1, y1), (x2, y2) = circle_cross((128, 128), 104, (178, 108), 88)
        body = (f'<path d="M{x1:.1f},{y1:.1f} A104,104 0 1 0 {x2:.1f},{y2:.1f} '
                f'A88,88 0 1 1 {x1:.1f},{y1:.1f} Z" {st}/>' + gloss(66, 120, 12, 30, 10, 0.4))
    elif kind == "arrow":
        body = (f'<polygon points="18,100 140,100 140,40 238,128 140,216 140,156 18,156" {st}/>'
                + gloss(70, 116, 30, 8, 0, 0.4))
    elif kind == "cross":
        body = (f'<polygon points="98,20 158,20 158,98 236,98 236,158 158,158 158,236 98,236 98,158 '
                f'20,158 20,98 98,98" {st}/>' + gloss(118, 52, 10, 20, 0, 0.4))
    elif kind == "cube":
        # Drawn in oblique view, so its outline is neither a square nor a hexagon.
        top, front, side = shade(c, 0.35), c, shade(c, -0.25)
        s = f'stroke="{e}" stroke-width="7" stroke-linejoin="round"'
        body = (f'<polygon points="24,88 88,28 232,28 168,88" fill="{top}" {s}/>'
                f'<polygon points="168,88 232,28 232,172 168,232" fill="{side}" {s}/>'
                f'<polygon points="24,88 168,88 168,232 24,232" fill="{front}" {s}/>')
    elif kind == "cylinder":
        defs = (f'<linearGradient id="k" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{shade(c, 0.3)}"/>'
                f'<stop offset="1" stop-color="{shade(c, -0.25)}"/></linearGradient>')
        body = (f'<path d="M48,56 L48,200 A80,30 0 0 0 208,200 L208,56 Z" fill="url(#k)" stroke="{e}" '
                f'stroke-width="8" stroke-linejoin="round"/>'
                f'<ellipse cx="128" cy="56" rx="80" ry="30" fill="{shade(c, 0.45)}" stroke="{e}" stroke-width="8"/>')
        return render_svg(svg_doc(body, defs), SIZE)
    elif kind == "cone":
        defs = (f'<linearGradient id="k" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{shade(c, 0.3)}"/>'
                f'<stop offset="1" stop-color="{shade(c, -0.25)}"/></linearGradient>')
        body = (f'<path d="M128,16 L222,200 A94,34 0 0 1 34,200 Z" fill="url(#k)" stroke="{e}" '
                f'stroke-width="8" stroke-linejoin="round"/>'
                f'<path d="M34,200 A94,34 0 0 0 222,200" fill="none" stroke="{e}" stroke-width="5" '
                f'stroke-dasharray="10 10" opacity="0.6"/>')
        return render_svg(svg_doc(body, defs), SIZE)
    else:
        raise KeyError(kind)
    return render_svg(svg_doc(body), SIZE)


# One colour per number, so that 3 and 11 or 0 and 8 never share a tile.
NUMBER_COLOURS = ["#E53935", "#FB8C00", "#C99700", "#43A047", "#1E88E5", "#8E24AA", "#EC407A", "#00ACC1",
                  "#6D4C41", "#3949AB", "#00897B", "#9E9D24", "#7CB342", "#AD1457", "#F4511E", "#546E7A"]


def number_picture(text):
    n = int(text)
    c = NUMBER_COLOURS[n]
    e = shade(c, -0.3)
    size = 170 if len(text) == 1 else 128
    body = (f'<rect x="16" y="16" width="224" height="224" rx="48" fill="{c}" stroke="{e}" stroke-width="8"/>'
            f'<rect x="30" y="26" width="196" height="90" rx="40" fill="#fff" opacity="0.18"/>'
            f'<text x="128" y="{128 + size * 0.36:.0f}" text-anchor="middle" font-family="{FONT_FAMILY}" '
            f'font-weight="bold" font-size="{size}" fill="{e}" opacity="0.55" dx="5" dy="6">{text}</text>'
            f'<text x="128" y="{128 + size * 0.36:.0f}" text-anchor="middle" font-family="{FONT_FAMILY}" '
            f'font-weight="bold" font-size="{size}" fill="#fff">{text}</text>')
    return render_svg(svg_doc(body), SIZE)


def svg_elements(body):
    """The top-level elements of an SVG body, in drawing order."""
    out, depth, start = [], 0, 0
    for m in re.finditer(r"<(/?)([a-zA-Z]+)[^>]*?(/?)>", body):
        if m.group(1):
            depth -= 1
            if depth == 0:
                out.append(body[start:m.end()])
        elif m.group(3):
            if depth == 0:
                out.append(m.group(0))
        else:
            if depth == 0:
                start = m.start()
            depth += 1
    return out


def part_picture(spec):
    """Some shapes of an emoji: "fork-and-knife:0,1,2,3" keeps the fork only."""
    name, keep = spec.split(":")
    svg = noto_svg(name)
    head = svg[:svg.index(">") + 1]
    parts = svg_elements(svg[len(head):-len("</svg>")])
    wanted = [int(i) for i in keep.split(",")]
    return render_svg(head + "".join(parts[i] for i in wanted) + "</svg>", SIZE * 2)


def compose_picture(spec):
    """Several emoji on one 512 x 512 canvas: "name@left,top,height;..."."""
    from PIL import Image, ImageDraw
    canvas = Image.new("RGBA", (512, 512), (0, 0, 0, 0))
    for item in spec.split(";"):
        name, nums = item.split("@")
        v = [int(n) for n in nums.split(",")]
        if name == "shadow":
            layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
            ImageDraw.Draw(layer).ellipse([v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3]], fill=(90, 100, 120, 110))
            canvas.alpha_composite(layer)
        elif name == "motion":
            d = ImageDraw.Draw(canvas)
            for k, dx in enumerate((-v[2] // 2, 0, v[2] // 2)):
                top = v[1] - (14 if k == 1 else 0)
                d.line([v[0] + dx, top, v[0] + dx, top + 40], fill=(120, 140, 170, 255), width=10)
        else:
            img = render_svg(noto_svg(name), 512)
            img = img.crop(img.getbbox())
            w = max(1, round(img.width * v[2] / img.height))
            canvas.alpha_composite(img.resize((w, v[2]), Image.LANCZOS), (v[0], v[1]))
    return canvas


def rain_picture(_arg):
    """Rain: slanted rows of falling drops, no cloud (cloud is a word of its own)."""
    drop = noto_body("droplet")
    body = ""
    for x, y, s in ((20, 30, 70), (120, 0, 80), (215, 40, 66), (60, 140, 76), (165, 120, 72),
                    (10, 250, 64), (110, 250, 78), (205, 230, 70), (255, 130, 60)):
        body += f'<g transform="translate({x},{y}) scale({s / 128:.3f})">{drop}</g>'
        body += (f'<line x1="{x + s * 0.62:.0f}" y1="{y - 24}" x2="{x + s * 0.5:.0f}" y2="{y + 4}" '
                 f'stroke="#81D4FA" stroke-width="8" stroke-linecap="round"/>')
    return render_svg(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 340">{body}</svg>', SIZE * 2)


def xylophone_picture(_arg):
    bars = ["#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#3949AB", "#8E24AA"]
    body = ('<rect x="18" y="96" width="220" height="14" rx="7" fill="#8D6E63" transform="rotate(-8 128 103)"/>'
            '<rect x="18" y="190" width="220" height="14" rx="7" fill="#8D6E63" transform="rotate(8 128 197)"/>')
    for i, c in enumerate(bars):
        x = 26 + i * 30
        h = 150 - i * 12
        y = 148 - h / 2
        body += (f'<rect x="{x}" y="{y:.0f}" width="24" height="{h}" rx="6" fill="{c}" stroke="{shade(c, -0.3)}" '
                 f'stroke-width="3"/><circle cx="{x + 12}" cy="{y + 14:.0f}" r="3.5" fill="#5D4037"/>'
                 f'<circle cx="{x + 12}" cy="{y + h - 14:.0f}" r="3.5" fill="#5D4037"/>')
    for x1, r in ((150, 30), (200, 45)):
        body += (f'<g transform="rotate({r} {x1} 230)"><rect x="{x1 - 4}" y="150" width="8" height="90" rx="4" fill="#A1887F"/>'
                 f'<circle cx="{x1}" cy="148" r="13" fill="#EF5350" stroke="#B71C1C" stroke-width="3"/></g>')
    return render_svg(svg_doc(body), SIZE * 2)


def tambourine_picture(_arg):
    body = ('<circle cx="128" cy="128" r="104" fill="#FFF3E0" stroke="#D84315" stroke-width="22"/>'
            '<circle cx="128" cy="128" r="104" fill="none" stroke="#FF7043" stroke-width="10"/>'
            '<circle cx="128" cy="128" r="78" fill="#FFE0B2" opacity="0.7"/>'
            + gloss(96, 92, 30, 16, -30, 0.5))
    for k in range(6):
        a = math.radians(k * 60 + 30)
        x, y = 128 + 104 * math.cos(a), 128 + 104 * math.sin(a)
        body += (f'<g transform="rotate({k * 60 + 120} {x:.1f} {y:.1f})">'
                 f'<ellipse cx="{x - 9:.1f}" cy="{y:.1f}" rx="9" ry="17" fill="#FFD54F" stroke="#B8860B" stroke-width="3"/>'
                 f'<ellipse cx="{x + 9:.1f}" cy="{y:.1f}" rx="9" ry="17" fill="#FFE082" stroke="#B8860B" stroke-width="3"/></g>')
    return render_svg(svg_doc(body), SIZE * 2)


def board_contrast(img):
    """Share of the picture that stands out from the white board (WCAG contrast ratio >= 1.25)."""
    px = img.getdata()
    seen = stands = 0
    for r, g, b, a in px:
        if a < 128:
            continue
        seen += 1
        f = a / 255
        lum = 0.0
        for c, w in ((r, 0.2126), (g, 0.7152), (b, 0.0722)):
            v = (c * f + 255 * (1 - f)) / 255
            lum += w * (v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4)
        stands += 1.05 / (lum + 0.05) >= 1.25
    return stands / seen if seen else 0.0


def with_outline(img, width=7, colour=(122, 135, 150, 255)):
    """A pale picture (a tooth, a plate) gets a grey sticker edge so it reads on the white board."""
    from PIL import Image, ImageFilter
    mask = img.getchannel("A").point(lambda a: 255 if a >= 96 else 0).filter(ImageFilter.MaxFilter(2 * width + 1))
    edge = Image.new("RGBA", img.size, colour)
    edge.putalpha(mask)
    edge.alpha_composite(img)
    return edge


PALE = 0.35  # pictures below this board contrast get an outline


def word_picture(picture):
    img = raw_word_picture(picture)
    if board_contrast(img) < PALE:
        img = fit(with_outline(img), SIZE, MARGIN)
    return img


def raw_word_picture(picture):
    if picture.startswith("draw:"):
        _, kind, arg = picture.split(":", 2)
        img = {"color": colour_picture, "shape": shape_picture, "number": number_picture,
               "rain": rain_picture, "xylophone": xylophone_picture, "tambourine": tambourine_picture}[kind](arg)
        return fit(img, SIZE, MARGIN)
    if picture.startswith("part:"):
        return fit(part_picture(picture[len("part:"):]), SIZE, MARGIN)
    if picture.startswith("compose:"):
        return fit(compose_picture(picture[len("compose:"):]), SIZE, MARGIN)
    return emoji_picture(picture, SIZE, MARGIN)


def main():
    only = set(sys.argv[1:])
    for name, _kor, entries in TOPICS:
        if only and name not in only:
            continue
        folder = os.path.join(ASSETS, "Image", "Topic", name)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for i, entry in enumerate(entries):
            save_png(word_picture(entry[1]), os.path.join(folder, file_stem(i, entry[0]) + ".png"))
        print("pictures:", name)


if __name__ == "__main__":
    main()
