#!/usr/bin/python3
"""Renders contact sheets of the shipped pictures into docs/content/.

Two sheets per topic: the pictures in their file order on the white of the
backboard, labelled with the words of the topic table, and all 16 on
backboards at the size a six-board level draws them (540 x 960 screen); one
per ball sheet, and one of the other art.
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


BOARD_WHITE = (255, 255, 255, 255)  # the backboard's face behind a word picture
PX_PER_UNIT = 96  # a 540 x 960 screen shows 10 world units of height


def grid(items, cols, thumb, title, label_h=34, backdrop=None):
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
        sheet.paste(backdrop(thumb, thumb) if backdrop else Image.new("RGBA", (thumb, thumb), BOARD_WHITE), (x, y))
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
        boards_sheet(items, f"Topic {j}: {name} on six-board backboards").save(
            os.path.join(DOCS, f"topic_{j:02d}_{name}_boards.png"), optimize=True)
        out.append(path)
    return out


def boards_sheet(items, title):
    """The pictures on backboards at the size a six-board level shows them (board layout: picture
    0.9 units square at the board's origin, backboard 1.78 x 1.56 units centred 0.15 below)."""
    board = Image.open(os.path.join(ASSETS, "Image", "Board", "Backboard.png")).convert("RGBA")
    bw, bh = round(1.77778 * PX_PER_UNIT), round(1.55556 * PX_PER_UNIT)
    board = board.resize((bw, bh), Image.LANCZOS)
    pic = round(0.9 * PX_PER_UNIT)
    cols, pad, label_h = 4, 14, 24
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * (bw + pad) + pad, 50 + rows * (bh + label_h + pad) + pad), (144, 202, 249, 255))
    d = ImageDraw.Draw(sheet)
    d.text((pad, 12), title, fill=(30, 40, 60, 255), font=font(24))
    f = font(16)
    for i, (img, label) in enumerate(items):
        x = pad + (i % cols) * (bw + pad)
        y = 50 + (i // cols) * (bh + label_h + pad)
        sheet.alpha_composite(board, (x, y))
        t = img.resize((pic, pic), Image.LANCZOS)
        cx, cy = x + bw // 2, y + bh // 2 - round(0.15 * PX_PER_UNIT)
        sheet.alpha_composite(t, (cx - pic // 2, cy - pic // 2))
        tw = d.textlength(label, font=f)
        d.text((x + (bw - tw) / 2, y + bh + 3), label, fill=(20, 30, 50, 255), font=f)
    return sheet.convert("RGB")


def ball_sheets():
    out = []
    folder = os.path.join(ASSETS, "Image", "Ball")
    # Each skin has a picture of its own; they are shown 26 to a page.
    count = len([f for f in os.listdir(folder) if f.startswith("Ball_") and f.endswith(".png")])
    for s in range((count + 25) // 26):
        items, sprites = [], []
        for n in range(26 * s, min(count, 26 * s + 26)):
            pic = Image.open(os.path.join(folder, f"Ball_{n}.png")).convert("RGBA")
            with open(os.path.join(folder, f"Ball_{n}.sheet.json"), encoding="utf-8") as f:
                cells = json.load(f)["sprites"]
            for sp in cells:
                crop = pic.crop((sp["x"], sp["y"], sp["x"] + sp["w"], sp["y"] + sp["h"]))
                sprites.append((crop, sp["name"]))
                if sp["name"].endswith("_0_0"):
                    items.append((crop, sp["name"][len("Ball_"):-len("_0_0")]))
        path = os.path.join(DOCS, f"balls_sheet{s}.png")
        grid(items, 9, 96, f"Ball sheet {s}: skins {items[0][1]}-{items[-1][1]}", 26, checker).save(path, optimize=True)
        out.append(path)
        frames = [(crop, name[5:]) for crop, name in sprites[:21]]
        grid(frames, 7, 96, f"Ball sheet {s}: first frames", 26, checker).save(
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
        grid(items, 8, 128, "Other art (scaled to fit)", backdrop=checker).save(os.path.join(DOCS, "art.png"), optimize=True)
    bg = []
    bgdir = os.path.join(ASSETS, "Image", "Background")
    for root, _, files in os.walk(bgdir):
        for fn in sorted(files):
            if fn.endswith((".jpg", ".png")):
                bg.append((Image.open(os.path.join(root, fn)).convert("RGBA"),
                           os.path.relpath(os.path.join(root, fn), bgdir)[:22]))
    if bg:
        grid(bg, 8, 160, "Backdrops, rainbow and particle", backdrop=checker).save(os.path.join(DOCS, "backdrops.png"), optimize=True)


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
