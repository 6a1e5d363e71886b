# Shared helpers of the art generators: Noto emoji lookup, SVG rasterising,
# trimming and saving.
import io
import json
import os
import subprocess

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
NOTO_JSON = os.path.join(ROOT, "tools", "node_modules", "@iconify-json", "noto", "icons.json")
FONT_FAMILY = "NanumSquareRound"

_noto = None
FRAMED = {"curly-haired", "red-haired", "white-haired", "bald"}


def noto_svg(name):
    """The Noto emoji `name` as a standalone SVG document (128 x 128 view box)."""
    global _noto
    if _noto is None:
        if not os.path.exists(NOTO_JSON):
            raise SystemExit("run `npm ci` in tools/ first (needs @iconify-json/noto)")
        with open(NOTO_JSON, encoding="utf-8") as f:
            _noto = json.load(f)
    icons, aliases = _noto["icons"], _noto.get("aliases", {})
    seen = 0
    while name not in icons:
        if name not in aliases or seen > 8:
            raise KeyError(f"no noto emoji {name!r}")
        name = aliases[name]["parent"]
        seen += 1
    icon = icons[name]
    body = icon["body"]
    if name in FRAMED:
        # Hair components come inside a dashed frame: drop the frame's path.
        body = body[body.index("/>") + 2:]
    w = icon.get("width", _noto.get("width", 128))
    h = icon.get("height", _noto.get("height", 128))
    left, top = icon.get("left", 0), icon.get("top", 0)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'viewBox="{left} {top} {w} {h}">{body}</svg>')


def noto_body(name):
    """The inner markup of a Noto emoji, for nesting into a larger SVG."""
    svg = noto_svg(name)
    start = svg.index(">") + 1
    return svg[start:-len("</svg>")]


def render_svg(svg, width, height=None):
    """Rasterises an SVG document with rsvg-convert into an RGBA image."""
    height = height or width
    out = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                         input=svg.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout
    return Image.open(io.BytesIO(out)).convert("RGBA")


def fit(img, size, margin):
    """Trims transparent borders and centres the picture on a size x size canvas."""
    box = img.getbbox()
    if box:
        img = img.crop(box)
    inner = size - 2 * margin
    scale = min(inner / img.width, inner / img.height)
    nw, nh = max(1, round(img.width * scale)), max(1, round(img.height * scale))
    img = img.resize((nw, nh), Image.LANCZOS)
    canvas = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    canvas.paste(img, ((size - nw) // 2, (size - nh) // 2), img)
    return canvas


def emoji_picture(name, size, margin):
    return fit(render_svg(noto_svg(name), size * 2), size, margin)


def save_png(img, path):
    """Writes a PNG with a fixed encoder set-up, so re-runs give the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=True)


def quantize_png(path):
    """Shrinks a PNG with pngquant when it is installed (lossy, palette of 256)."""
    try:
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--strip",
                        "--speed", "1", "--output", path, path], check=False)
    except FileNotFoundError:
        pass


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def shade(h, f):
    """Lightens (f > 0) or darkens (f < 0) a #rrggbb colour."""
    r, g, b = hex_rgb(h)
    if f >= 0:
        r, g, b = (round(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (round(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def write_ogg(wav, out, quality=4):
    """Encodes a WAV file as OGG Vorbis with a fixed stream serial, so re-runs give the same bytes."""
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", "20261223", "--discard-comments", "-o", out, wav], check=True)
