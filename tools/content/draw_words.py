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
        elif name == "mark":
            # A red ring round the part a word names (the knee on a leg).
            ImageDraw.Draw(canvas).ellipse([v[0] - v[2] // 2, v[1] - v[2] // 2, v[0] + v[2] // 2, v[1] + v[2] // 2],
                                           outline=(229, 57, 53, 255), width=24)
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


def metal_picture(spec):
    """Gold and silver: the colour blob with a metallic sheen (bands of light and dark) and a sparkle."""
    c = spec
    edge = shade(c, -0.35)
    defs = (f'<linearGradient id="m" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{shade(c, 0.6)}"/><stop offset="0.25" stop-color="{c}"/>'
            f'<stop offset="0.42" stop-color="{shade(c, 0.6)}"/><stop offset="0.58" stop-color="{shade(c, -0.4)}"/>'
            f'<stop offset="0.8" stop-color="{shade(c, -0.1)}"/><stop offset="1" stop-color="{shade(c, 0.35)}"/>'
            f'</linearGradient>')
    d = blob_path(128, 132, 98)
    drip = (f'<path d="M150,205 q6,28 14,30 q10,2 8,-18 q-2,-10 -4,-22 Z" fill="url(#m)" '
            f'stroke="{edge}" stroke-width="6" stroke-linejoin="round"/>')
    sparkle = ('<path d="M176,46 L184,72 L210,80 L184,88 L176,114 L168,88 L142,80 L168,72 Z" fill="#fff" '
               'opacity="0.95"/>'
               '<path d="M92,150 L97,166 L113,171 L97,176 L92,192 L87,176 L71,171 L87,166 Z" fill="#fff" '
               'opacity="0.9"/>')
    body = (f'{drip}<path d="{d}" fill="url(#m)" stroke="{edge}" stroke-width="7" stroke-linejoin="round"/>'
            f'{gloss()}{sparkle}')
    return render_svg(svg_doc(body, defs), SIZE)


def colorful_picture(_arg):
    """Colourful: the colour blob split into rainbow stripes."""
    d = blob_path(128, 132, 98)
    defs = f'<clipPath id="b"><path d="{d}"/></clipPath>'
    stripes = ["#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#8E24AA"]
    bands = "".join(f'<rect x="{-40 + i * 56}" y="-40" width="58" height="340" fill="{c}" '
                    f'transform="rotate(25 128 128)"/>' for i, c in enumerate(stripes))
    body = (f'<g clip-path="url(#b)">{bands}</g>'
            f'<path d="{d}" fill="none" stroke="#5D4037" stroke-width="7" stroke-linejoin="round"/>{gloss()}')
    return render_svg(svg_doc(body, defs), SIZE)


SKIN, SKIN_EDGE, NAIL = "#F8C9A0", "#C98B5E", "#FFE9E0"


def toes_picture(_arg):
    """Toes: the front of a bare foot seen from above, five toes with nails, the big toe first."""
    body = (f'<path d="M40,250 C30,190 40,140 70,120 C110,96 170,96 206,118 C236,138 238,200 226,250 Z" '
            f'fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="6"/>')
    for cx, cy, rx, ry in ((74, 98, 34, 42), (128, 80, 24, 30), (168, 86, 21, 27), (201, 102, 18, 23), (226, 126, 15, 19)):
        body += (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="6"/>'
                 f'<ellipse cx="{cx}" cy="{cy - ry * 0.3:.0f}" rx="{rx * 0.55:.0f}" ry="{ry * 0.42:.0f}" fill="{NAIL}" '
                 f'stroke="{SKIN_EDGE}" stroke-width="3"/>')
    body += f'<path d="M40,250 C50,200 60,160 88,136" fill="none" stroke="{SKIN_EDGE}" stroke-width="4" opacity="0.5"/>'
    return render_svg(svg_doc(body), SIZE * 2)


def puddle_picture(_arg):
    """A puddle: flat water on the ground with rings, a splash and two drops (no cloud, no rain)."""
    body = ('<path d="M20,170 C20,140 70,128 128,130 C200,128 240,146 236,172 C232,200 180,214 124,212 '
            'C60,212 20,200 20,170 Z" fill="#4FA3E0" stroke="#1E5F99" stroke-width="7"/>'
            '<ellipse cx="128" cy="170" rx="70" ry="20" fill="none" stroke="#BFE3FA" stroke-width="6"/>'
            '<ellipse cx="128" cy="170" rx="36" ry="10" fill="none" stroke="#BFE3FA" stroke-width="5"/>'
            '<path d="M96,150 C92,120 86,104 76,92 M128,148 C128,112 128,96 128,80 M160,150 C166,120 172,104 182,92" '
            'fill="none" stroke="#4FA3E0" stroke-width="9" stroke-linecap="round"/>'
            '<circle cx="70" cy="80" r="9" fill="#4FA3E0"/><circle cx="188" cy="80" r="9" fill="#4FA3E0"/>'
            '<circle cx="128" cy="64" r="9" fill="#4FA3E0"/>')
    return render_svg(svg_doc(body), SIZE * 2)


def icicles_picture(_arg):
    """Icicles: a snowy roof edge with pointed ice hanging down."""
    body = ('<rect x="8" y="30" width="240" height="40" rx="10" fill="#8D6E63" stroke="#5D4037" stroke-width="6"/>'
            '<path d="M8,40 C40,18 90,26 128,20 C170,16 220,24 248,40 L248,50 L8,50 Z" fill="#FFFFFF" '
            'stroke="#90A4AE" stroke-width="5"/>')
    for x, w, h in ((30, 30, 120), (74, 36, 190), (120, 28, 100), (160, 38, 170), (210, 30, 130)):
        body += (f'<path d="M{x - w / 2:.0f},66 L{x + w / 2:.0f},66 L{x + 3},{66 + h} Z" fill="#B3E5FC" '
                 f'stroke="#4F9FD0" stroke-width="5" stroke-linejoin="round"/>'
                 f'<path d="M{x - w / 4:.0f},74 L{x - 2},{56 + h * 0.8:.0f}" stroke="#fff" stroke-width="5" '
                 f'stroke-linecap="round" opacity="0.8"/>')
    return render_svg(svg_doc(body), SIZE * 2)


def sponge_picture(_arg):
    """A kitchen sponge: a soft blue block under a green scrub layer, with soap bubbles (not cheese)."""
    body = ('<path d="M30,120 L210,96 L236,120 L236,190 L56,214 L30,190 Z" fill="#4FC3F7" stroke="#0277BD" '
            'stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M30,120 L210,96 L236,120 L56,146 Z" fill="#81D4FA" stroke="#0277BD" stroke-width="6" '
            'stroke-linejoin="round"/>'
            '<path d="M30,100 L210,76 L236,100 L236,120 L56,146 L30,120 Z" fill="#43A047" stroke="#1B5E20" '
            'stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M30,100 L210,76 L236,100 L56,126 Z" fill="#66BB6A" stroke="#1B5E20" stroke-width="5" '
            'stroke-linejoin="round"/>')
    for cx, cy, r in ((70, 50, 22), (110, 34, 14), (150, 46, 18), (190, 30, 12)):
        body += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#E1F5FE" stroke="#81D4FA" stroke-width="4" opacity="0.95"/>'
                 f'<circle cx="{cx - r * 0.35:.0f}" cy="{cy - r * 0.35:.0f}" r="{r * 0.25:.0f}" fill="#fff"/>')
    for x, y in ((80, 176), (120, 170), (160, 164), (200, 158), (100, 194), (140, 188), (180, 182)):
        body += f'<circle cx="{x}" cy="{y}" r="4" fill="#0288D1" opacity="0.5"/>'
    return render_svg(svg_doc(body), SIZE * 2)


def jump_rope_picture(_arg):
    """Jump rope: the jumping child with its arms out and a rope swung round under its feet."""
    rope = ('<path d="M40,150 C20,40 236,40 216,150 M40,150 C44,250 212,250 216,150" fill="none" stroke="#8E24AA" '
            'stroke-width="8" stroke-linecap="round"/>'
            '<rect x="30" y="138" width="20" height="34" rx="8" fill="#FDD835" stroke="#C49000" stroke-width="4"/>'
            '<rect x="206" y="138" width="20" height="34" rx="8" fill="#FDD835" stroke="#C49000" stroke-width="4"/>')
    return render_svg(svg_doc(jump_body(arms=((104, 96, 44, 150), (152, 96, 212, 150))) + rope), SIZE * 2)


def jump_picture(_arg):
    """Jump: a child high in the air, arms up and knees tucked, over its shadow, with lift lines."""
    return render_svg(svg_doc(jump_body()), SIZE * 2)


def jump_body(arms=((104, 96, 62, 30), (152, 96, 194, 30))):
    """The jumping child in the air (arms as line segments), its shadow and lift lines."""
    shirt, pants, hair = "#EF5350", "#3949AB", "#5D4037"
    body = ('<ellipse cx="128" cy="238" rx="58" ry="10" fill="#5A6478" opacity="0.45"/>'
            '<path d="M100,216 L100,190 M128,222 L128,196 M156,216 L156,190" stroke="#7890B0" stroke-width="7" '
            'stroke-linecap="round"/>'
            + "".join(f'<path d="M{a},{b} L{c},{d}" stroke="{SKIN}" stroke-width="18" stroke-linecap="round"/>'
                      for a, b, c, d in arms) +
            f'<path d="M110,140 L80,156 L96,182" fill="none" stroke="{pants}" stroke-width="22" stroke-linecap="round" '
            f'stroke-linejoin="round"/>'
            f'<path d="M146,140 L176,156 L160,182" fill="none" stroke="{pants}" stroke-width="22" stroke-linecap="round" '
            f'stroke-linejoin="round"/>'
            f'<ellipse cx="92" cy="186" rx="14" ry="9" fill="#263238"/><ellipse cx="164" cy="186" rx="14" ry="9" fill="#263238"/>'
            f'<rect x="98" y="84" width="60" height="66" rx="16" fill="{shirt}" stroke="#B71C1C" stroke-width="5"/>'
            f'<circle cx="128" cy="56" r="28" fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="4"/>'
            f'<path d="M100,52 C100,24 156,24 156,52 C148,40 110,40 100,52 Z" fill="{hair}"/>'
            '<circle cx="118" cy="58" r="3.5" fill="#3E2723"/><circle cx="138" cy="58" r="3.5" fill="#3E2723"/>'
            '<path d="M116,68 Q128,80 140,68" fill="#fff" stroke="#3E2723" stroke-width="3"/>')
    return body


def snowball_picture(_arg):
    """A snowball in a red mitten, with flying snow: round and lumpy, not a flake or a snowman."""
    body = ('<path d="M40,200 C30,160 50,130 80,132 L92,120 C110,112 124,126 118,146 L150,168 C170,190 160,236 120,240 '
            'L70,240 C52,238 44,222 40,200 Z" fill="#E53935" stroke="#B71C1C" stroke-width="6" stroke-linejoin="round"/>'
            '<rect x="56" y="226" width="80" height="22" rx="8" fill="#FFFFFF" stroke="#B0BEC5" stroke-width="5"/>'
            '<circle cx="150" cy="104" r="84" fill="#FFFFFF" stroke="#90A4AE" stroke-width="7"/>'
            '<path d="M92,150 C120,176 184,176 214,140 C204,180 170,192 140,188 C116,184 100,170 92,150 Z" '
            'fill="#CFD8DC" opacity="0.9"/>'
            '<circle cx="120" cy="70" r="12" fill="#ECEFF1"/><circle cx="176" cy="60" r="9" fill="#ECEFF1"/>'
            '<circle cx="190" cy="112" r="11" fill="#ECEFF1"/><circle cx="140" cy="120" r="8" fill="#ECEFF1"/>')
    for x, y, r in ((30, 40, 7), (50, 90, 5), (236, 30, 6), (244, 190, 7), (214, 226, 5)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FFFFFF" stroke="#90A4AE" stroke-width="3"/>'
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
               "rain": rain_picture, "xylophone": xylophone_picture, "tambourine": tambourine_picture,
               "metal": metal_picture, "colorful": colorful_picture, "toes": toes_picture, "puddle": puddle_picture,
               "icicles": icicles_picture, "sponge": sponge_picture, "jump": jump_picture, "jumprope": jump_rope_picture, "snowball": snowball_picture}[kind](arg)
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
