#!/usr/bin/python3
"""Draws every word picture (256 x 256) into assets/Image/Topic/<Topic>/NN_word.png.

Most pictures are Noto emoji; colours, shapes and numbers are drawn here in
the same flat, softly shaded style.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS, FONT_FAMILY, emoji_picture, fit, render_svg, save_png, shade  # noqa: E402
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
    if spec == "gold":
        defs = ('<linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                '<stop offset="0" stop-color="#FFF3B0"/><stop offset="0.45" stop-color="#FFC629"/>'
                '<stop offset="1" stop-color="#B87800"/></linearGradient>')
        fill, edge = "url(#g)", "#9A6A00"
    elif spec == "silver":
        defs = ('<linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                '<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.45" stop-color="#C9CED6"/>'
                '<stop offset="1" stop-color="#7D8590"/></linearGradient>')
        fill, edge = "url(#g)", "#6B717A"
    else:
        fill = spec
        edge = "#B0B0B0" if spec.upper() == "#FFFFFF" else shade(spec, -0.3)
    d = blob_path(128, 132, 98)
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
        body = f'<polygon points="128,14 220,128 128,242 36,128" {st}/>' + gloss(104, 90, 18, 10, -50, 0.4)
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
        top, left, right = shade(c, 0.35), c, shade(c, -0.25)
        s = f'stroke="{e}" stroke-width="7" stroke-linejoin="round"'
        body = (f'<polygon points="128,22 226,72 128,122 30,72" fill="{top}" {s}/>'
                f'<polygon points="30,72 128,122 128,236 30,186" fill="{left}" {s}/>'
                f'<polygon points="128,122 226,72 226,186 128,236" fill="{right}" {s}/>')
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


NUMBER_COLOURS = ["#E53935", "#FB8C00", "#F2A900", "#43A047", "#1E88E5", "#8E24AA", "#EC407A", "#00ACC1"]


def number_picture(text):
    n = int(text)
    c = NUMBER_COLOURS[n % len(NUMBER_COLOURS)]
    e = shade(c, -0.3)
    size = 170 if len(text) == 1 else 128
    body = (f'<rect x="16" y="16" width="224" height="224" rx="48" fill="{c}" stroke="{e}" stroke-width="8"/>'
            f'<rect x="30" y="26" width="196" height="90" rx="40" fill="#fff" opacity="0.18"/>'
            f'<text x="128" y="{128 + size * 0.36:.0f}" text-anchor="middle" font-family="{FONT_FAMILY}" '
            f'font-weight="bold" font-size="{size}" fill="{e}" opacity="0.55" dx="5" dy="6">{text}</text>'
            f'<text x="128" y="{128 + size * 0.36:.0f}" text-anchor="middle" font-family="{FONT_FAMILY}" '
            f'font-weight="bold" font-size="{size}" fill="#fff">{text}</text>')
    return render_svg(svg_doc(body), SIZE)


def group_picture(names):
    """A group of people: the first two stand behind, the others in front."""
    from PIL import Image
    faces = [emoji_picture(n, 256, 0) for n in names.split("+")]
    canvas = Image.new("RGBA", (512, 460), (0, 0, 0, 0))
    back, front = faces[:2], faces[2:]
    for i, f in enumerate(back):
        f = f.resize((230, 230), Image.LANCZOS)
        canvas.alpha_composite(f, (30 + i * 222, 0))
    for i, f in enumerate(front):
        f = f.resize((190, 190), Image.LANCZOS)
        canvas.alpha_composite(f, (60 + i * 202, 250))
    return canvas


def word_picture(picture):
    if picture.startswith("draw:"):
        _, kind, arg = picture.split(":", 2)
        img = {"color": colour_picture, "shape": shape_picture, "number": number_picture,
               "group": group_picture}[kind](arg)
        return fit(img, SIZE, MARGIN)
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
