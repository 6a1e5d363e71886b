#!/usr/bin/python3
"""Renders contact sheets of the shipped pictures into docs/content/.

One sheet per topic (the pictures in their file order, labelled with the
words of the topic table), one per ball sheet, and one of the other art.
"""
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS, ROOT  # noqa: E402

DOCS = os.path.join(ROOT, "docs", "content")
FONT = "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"


def font(size):
    try:
        return ImageFont.truetype(os.path.join(ASSETS, "Font", "NanumSquareRoundB.ttf"), size)
    except OSError:
        return ImageFont.truetype(FONT, size)


def checker(w, h, cell=16):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(236, 236, 236, 255))
    return img


def grid(items, cols, thumb, title, label_h=34):
    rows = (len(items) + cols - 1) // cols
    pad = 10
    w = cols * (thumb + pad) + pad
    h = 56 + rows * (thumb + label_h + pad) + pad
    sheet = Image.new("RGBA", (w, h), (250, 250, 247, 255))
    d = ImageDraw.Draw(sheet)
    d.text((pad, 12), title, fill=(40, 40, 40, 255), font=font(30))
    f = font(18)
    for i, (img, label) in enumerate(items):
        x = pad + (i % cols) * (thumb + pad)
        y = 56 + (i // cols) * (thumb + label_h + pad)
        sheet.paste(checker(thumb, thumb), (x, y))
        t = img.copy()
        t.thumbnail((thumb, thumb), Image.LANCZOS)
        sheet.paste(t, (x + (thumb - t.width) // 2, y + (thumb - t.height) // 2), t)
        tw = d.textlength(label, font=f)
        d.text((x + (thumb - tw) / 2, y + thumb + 6), label, fill=(30, 30, 30, 255), font=f)
    return sheet.convert("RGB")


def topic_sheets():
    with open(os.path.join(ASSETS, "CSVData", "TopicWords.csv"), encoding="utf-8") as f:
        rows = [line.rstrip("\r").split(",") for line in f.read().split("\n") if line]
    names = rows[0]
    out = []
    for j, name in enumerate(names):
        folder = os.path.join(ASSETS, "Image", "Topic", name)
        files = sorted(os.listdir(folder))
        items = []
        for i, fn in enumerate(files):
            word = rows[i + 1][j] if i + 1 < len(rows) else "?"
            items.append((Image.open(os.path.join(folder, fn)).convert("RGBA"), f"{i:02d} {word}"))
        path = os.path.join(DOCS, f"topic_{j:02d}_{name}.png")
        grid(items, 8, 128, f"Topic {j}: {name} ({len(files)} pictures)").save(path, optimize=True)
        out.append(path)
    return out


def ball_sheets():
    out = []
    folder = os.path.join(ASSETS, "Image", "Ball")
    for s in range(6):
        png = os.path.join(folder, f"Ball{s}.png")
        meta = os.path.join(folder, f"Ball{s}.sheet.json")
        if not os.path.exists(png):
            continue
        sheet = Image.open(png).convert("RGBA")
        with open(meta, encoding="utf-8") as f:
            sprites = json.load(f)["sprites"]
        items = []
        for sp in sprites:
            if not sp["name"].endswith("_0_0"):
                continue
            crop = sheet.crop((sp["x"], sp["y"], sp["x"] + sp["w"], sp["y"] + sp["h"]))
            items.append((crop, sp["name"][len("Ball_"):-len("_0_0")]))
        path = os.path.join(DOCS, f"balls_sheet{s}.png")
        grid(items, 9, 96, f"Ball sheet {s}: skins {items[0][1]}-{items[-1][1]}", 26).save(path, optimize=True)
        out.append(path)
        frames = [(sheet.crop((sp["x"], sp["y"], sp["x"] + sp["w"], sp["y"] + sp["h"])), sp["name"][5:])
                  for sp in sprites[:21]]
        grid(frames, 7, 96, f"Ball sheet {s}: first frames", 26).save(
            os.path.join(DOCS, f"balls_sheet{s}_frames.png"), optimize=True)
    return out


def art_sheet():
    items = []
    for sub in ["TopicIcon", "UI", "Board", "Character", "Item", "CustomButtons", "FlyingIcons_Die",
                "FlyingGift", "GetItemPop", "Logo"]:
        folder = os.path.join(ASSETS, "Image", sub)
        if not os.path.isdir(folder):
            continue
        for fn in sorted(os.listdir(folder)):
            if fn.endswith(".png"):
                items.append((Image.open(os.path.join(folder, fn)).convert("RGBA"), f"{sub}/{fn[:-4]}"[:22]))
    if items:
        grid(items, 8, 128, "Other art (scaled to fit)").save(os.path.join(DOCS, "art.png"), optimize=True)
    bg = []
    bgdir = os.path.join(ASSETS, "Image", "Background")
    for root, _, files in os.walk(bgdir):
        for fn in sorted(files):
            if fn.endswith((".jpg", ".png")):
                bg.append((Image.open(os.path.join(root, fn)).convert("RGBA"),
                           os.path.relpath(os.path.join(root, fn), bgdir)[:22]))
    if bg:
        grid(bg, 8, 160, "Backdrops, rainbow and particle").save(os.path.join(DOCS, "backdrops.png"), optimize=True)


def main():
    os.makedirs(DOCS, exist_ok=True)
    what = set(sys.argv[1:]) or {"topics", "balls", "art"}
    if "topics" in what:
        topic_sheets()
    if "balls" in what:
        ball_sheets()
    if "art" in what:
        art_sheet()
    print("contact sheets in", DOCS)


if __name__ == "__main__":
    main()
