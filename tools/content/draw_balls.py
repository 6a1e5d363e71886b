#!/usr/bin/python3
"""Draws the 154 ball skins into one picture per skin, assets/Image/Ball/Ball_<n>.png
(+ .sheet.json, its frames in a row), and writes their clips to
assets/Animation/Ball_Ani/Ball_<n>.json.

Every skin has its picture "Ball_<n>_0_0". Skins with a hit animation (rare
and unique) also have frames 1-3 (a glint running over the ball, the idle
clip) and 4-6 (squash, flash, stretch: the hit clip).

The skins are drawn onto six sheets of 26 first and each sheet is reduced to
one palette, then cut: the game loads only the skins it shows (the menu shows
one or two, the collection all). `--cut SHEET.png...` only cuts sheets drawn
before (SHEET.sheet.json beside each) and writes the clips.
"""
import json
import math
import os
import sys

from PIL import Image, ImageEnhance

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import balls  # noqa: E402
from common import ASSETS, noto_svg, quantize_png, render_svg, shade  # noqa: E402

CELL = 160
R = 70  # ball radius inside the cell; leaves room for the squash frame
SHEETS = 6
COLS = 10
PPU = 160  # play-field pixels per world unit: the ball is about 0.9 units across


def svg(body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'viewBox="0 0 160 160"><defs>{defs}</defs>{body}</svg>')


def nested(name, x, y, size):
    doc = noto_svg(name)
    return doc.replace("<svg ", f'<svg x="{x}" y="{y}" width="{size}" height="{size}" ', 1)


def ball_base(hue, pattern="plain", accent=None, seams=True, uid="b"):
    accent = accent or shade(hue, 0.45)
    defs = (f'<radialGradient id="{uid}g" cx="0.36" cy="0.32" r="0.75">'
            f'<stop offset="0" stop-color="{shade(hue, 0.35)}"/><stop offset="0.55" stop-color="{hue}"/>'
            f'<stop offset="1" stop-color="{shade(hue, -0.35)}"/></radialGradient>'
            f'<clipPath id="{uid}c"><circle cx="80" cy="80" r="{R}"/></clipPath>')
    over = ""
    a = f'fill="{accent}" opacity="0.85"'
    if pattern == "stripes":
        over = "".join(f'<rect x="0" y="{y}" width="160" height="14" {a}/>' for y in (34, 73, 112))
    elif pattern == "dots":
        over = "".join(f'<circle cx="{x}" cy="{y}" r="9" {a}/>'
                       for x, y in ((50, 48), (104, 44), (80, 84), (40, 100), (118, 98), (70, 128), (112, 134)))
    elif pattern == "halves":
        over = f'<rect x="80" y="0" width="80" height="160" {a}/>'
    elif pattern == "ring":
        over = f'<rect x="0" y="64" width="160" height="32" {a}/>'
    elif pattern == "checks":
        over = "".join(f'<rect x="{x}" y="{y}" width="27" height="27" {a}/>'
                       for x in range(0, 160, 27) for y in range(0, 160, 27) if (x // 27 + y // 27) % 2)
    elif pattern == "zigzag":
        pts = " ".join(f"{x},{60 if (x // 20) % 2 else 44}" for x in range(0, 181, 20))
        pts2 = " ".join(f"{x},{116 if (x // 20) % 2 else 100}" for x in range(180, -1, -20))
        over = f'<polygon points="{pts} {pts2}" {a}/>'
    seam = ""
    if seams:
        s = f'fill="none" stroke="#2b1d16" stroke-width="4" stroke-linecap="round" opacity="0.8"'
        seam = (f'<path d="M80,10 C64,50 64,110 80,150" {s}/><path d="M10,80 L150,80" {s}/>'
                f'<path d="M30,30 C58,56 58,104 30,130" {s}/><path d="M130,30 C102,56 102,104 130,130" {s}/>')
    body = (f'<circle cx="80" cy="80" r="{R}" fill="url(#{uid}g)"/>'
            f'<g clip-path="url(#{uid}c)">{over}'
            f'<circle cx="80" cy="80" r="{R}" fill="url(#{uid}g)" opacity="0.25"/>{seam}</g>'
            f'<circle cx="80" cy="80" r="{R}" fill="none" stroke="{shade(hue, -0.5)}" stroke-width="3"/>'
            f'<ellipse cx="56" cy="46" rx="22" ry="12" fill="#fff" opacity="0.35" transform="rotate(-35 56 46)"/>')
    return body, defs


def skin_picture(n):
    lk = balls.look(n)
    if lk["kind"] == "basket":
        body, defs = ball_base(lk["hue"], lk["pattern"], lk.get("accent"))
    elif lk["kind"] == "decal":
        body, defs = ball_base(lk["hue"], lk["pattern"])
        body += ('<circle cx="80" cy="80" r="38" fill="#fff" stroke="#00000022" stroke-width="3"/>'
                 + nested(lk["emoji"], 50, 50, 60))
    elif lk["kind"] == "on":
        theme = {44: "#F48FB1", 45: "#3F3D9E", 46: "#E0702A", 47: "#2F7FCF"}.get(n, lk["hue"])
        body, defs = ball_base(theme, "plain", seams=False)
        body += nested(lk["emoji"], 30, 30, 100)
        body += "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.8"/>'
                        for x, y, r in ((40, 112, 4), (120, 50, 3), (116, 118, 5), (52, 36, 2.5)))
    else:  # round emoji on its own
        body, defs = "", ""
        body = nested(lk["emoji"], 80 - R - 2, 80 - R - 2, 2 * R + 4)
    return render_svg(svg(body, defs), CELL)


def glint(img, t):
    """Frame of the idle clip: a small four-pointed glint at position t (0..1)."""
    ang = math.radians(200 + 110 * t)
    cx, cy = 80 + 0.72 * R * math.cos(ang), 80 + 0.72 * R * math.sin(ang)
    size = 10 + 8 * math.sin(math.pi * t)
    star = (f'<path d="M{cx},{cy - size} Q{cx},{cy} {cx + size},{cy} Q{cx},{cy} {cx},{cy + size} '
            f'Q{cx},{cy} {cx - size},{cy} Q{cx},{cy} {cx},{cy - size} Z" fill="#fff"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{size * 0.35}" fill="#fff"/>')
    over = render_svg(svg(star), CELL)
    out = img.copy()
    out.alpha_composite(over)
    return out


def scaled(img, sx, sy):
    w, h = round(CELL * sx), round(CELL * sy)
    s = img.resize((w, h), Image.LANCZOS)
    out = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
    out.alpha_composite(s, ((CELL - w) // 2, (CELL - h) // 2))
    if w > CELL or h > CELL:
        out = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
        out.paste(s.crop(((w - CELL) // 2 if w > CELL else 0, (h - CELL) // 2 if h > CELL else 0,
                          ((w - CELL) // 2 if w > CELL else 0) + min(w, CELL),
                          ((h - CELL) // 2 if h > CELL else 0) + min(h, CELL))),
                  (max(0, (CELL - w) // 2), max(0, (CELL - h) // 2)))
    return out


def flash(img):
    bright = ImageEnhance.Brightness(img).enhance(1.45)
    return bright


def frames(n):
    base = skin_picture(n)
    out = [base]
    if balls.has_hit(n):
        out += [glint(base, t) for t in (0.15, 0.5, 0.85)]
        out += [scaled(base, 1.12, 0.86), flash(scaled(base, 1.06, 0.94)), scaled(base, 0.94, 1.07)]
    return out


def sheet_of(n):
    per = math.ceil(balls.BALL_COUNT / SHEETS)
    return n // per


def ball_path(n):
    return f"Image/Ball/Ball_{n}"


def write_json(path, doc):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def cut(sheet, cells, ball_dir, ani_dir):
    """Cuts a sheet into one picture per skin, cells unchanged (palette and
    transparency kept), and writes each skin's clips."""
    by_skin = {}
    for c in cells:
        n = int(c["name"].split("_")[1])
        by_skin.setdefault(n, []).append(c)
    for n, own in sorted(by_skin.items()):
        width = sum(c["w"] for c in own)
        height = max(c["h"] for c in own)
        pic = Image.new(sheet.mode, (width, height), 0)
        if sheet.mode == "P":
            pic.putpalette(sheet.getpalette())
        meta, x = [], 0
        for c in own:
            pic.paste(sheet.crop((c["x"], c["y"], c["x"] + c["w"], c["y"] + c["h"])), (x, 0))
            meta.append({"name": c["name"], "x": x, "y": 0, "w": c["w"], "h": c["h"], "ppu": c.get("ppu", PPU)})
            x += c["w"]
        options = {"optimize": True}
        if "transparency" in sheet.info:
            options["transparency"] = sheet.info["transparency"]
        pic.save(os.path.join(ball_dir, f"Ball_{n}.png"), **options)
        write_json(os.path.join(ball_dir, f"Ball_{n}.sheet.json"), {"sprites": meta})
        sheet_path = ball_path(n)
        clips = {"Ball_Idle": {"sheet": sheet_path, "frames": [f"Ball_{n}_0_0"], "fps": 10, "loop": True}}
        if balls.has_hit(n):
            clips["Ball_Idle"]["frames"] = [f"Ball_{n}_0_{k}" for k in (0, 1, 2, 3)] + [f"Ball_{n}_0_0"] * 12
            clips["Ball_Hit"] = {"sheet": sheet_path, "frames": [f"Ball_{n}_0_{k}" for k in (4, 5, 6)] + [f"Ball_{n}_0_0"],
                                 "fps": 12, "loop": False}
        write_json(os.path.join(ani_dir, f"Ball_{n}.json"), clips)
    return sorted(by_skin)


def main():
    ball_dir = os.path.join(ASSETS, "Image", "Ball")
    ani_dir = os.path.join(ASSETS, "Animation", "Ball_Ani")
    os.makedirs(ball_dir, exist_ok=True)
    os.makedirs(ani_dir, exist_ok=True)
    if len(sys.argv) > 2 and sys.argv[1] == "--cut":
        for png in sys.argv[2:]:
            with open(os.path.splitext(png)[0] + ".sheet.json", encoding="utf-8") as f:
                cells = json.load(f)["sprites"]
            skins = cut(Image.open(png), cells, ball_dir, ani_dir)
            print(f"{png}: skins {skins[0]}-{skins[-1]}")
        return
    for old in os.listdir(ani_dir):
        os.remove(os.path.join(ani_dir, old))
    for old in os.listdir(ball_dir):
        if old.startswith("Ball"):
            os.remove(os.path.join(ball_dir, old))
    per_sheet = [[] for _ in range(SHEETS)]
    for n in range(balls.BALL_COUNT):
        per_sheet[sheet_of(n)].append(n)
    for s, skins in enumerate(per_sheet):
        cells = []
        for n in skins:
            for k, img in enumerate(frames(n)):
                cells.append((f"Ball_{n}_0_{k}", img))
        rows = math.ceil(len(cells) / COLS)
        sheet = Image.new("RGBA", (COLS * CELL, rows * CELL), (0, 0, 0, 0))
        meta = []
        for i, (name, img) in enumerate(cells):
            x, y = (i % COLS) * CELL, (i // COLS) * CELL
            sheet.alpha_composite(img, (x, y))
            meta.append({"name": name, "x": x, "y": y, "w": CELL, "h": CELL, "ppu": PPU})
        # One palette for the whole sheet, as the skins were always reduced.
        path = os.path.join(ball_dir, f"sheet{s}.png")
        sheet.save(path, optimize=True)
        quantize_png(path)
        cut(Image.open(path), meta, ball_dir, ani_dir)
        os.remove(path)
        print(f"sheet {s}: skins {skins[0]}-{skins[-1]}, {len(cells)} frames")


if __name__ == "__main__":
    main()
