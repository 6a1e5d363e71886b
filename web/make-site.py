#!/usr/bin/env python3
"""Builds the folder a static web host serves: build-web/site/.

    make-site.py SOURCE_DIR BUILD_DIR FONT SITE_DIR

Everything but the page itself (index.html), its service worker (sw.js) and
its web manifest is named by a hash of its content, so a host may keep those
files for ever (the README gives the cache headers). What loads before the
first frame (the game, its script, the catalog and the core pack) is there
gzipped too, as NAME.gz: the page unpacks it itself, so it arrives small
from any static server, one that compresses nothing among them.

The assets go into packs, each a plain run of files that the page writes into
the game's file system. The "core" pack comes before the first frame (the
tables, layouts, font and the logo's pictures); the "menu" pack is fetched
beside it and taken in while the logo shows. The others come when the game first wants
one of their files: a topic's pictures and recordings (every picture or
recording in a folder named after the topic) when the topic is chosen, a ball
sheet or a sticker's backdrop when it is shown, the rest folder by folder.
packs.json lists every pack and file (with each picture's size), so the game
lists folders and measures pictures before they arrive.
"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import sys
from pathlib import Path

MEDIA = {'.png', '.jpg', '.jpeg', '.ogg', '.wav'}

# The logo screen's pictures: in the core pack. Paths under assets/.
CORE_MEDIA = ('Image/Logo/',)
# What the menu draws and plays first (its pictures, backdrop, mascot, music
# and clicks): the "menu" pack, fetched beside the core and taken in while
# the logo shows; the logo waits for it (src/ui/Logo.cpp names the same).
MENU_MEDIA = (
    'Image/UI/',
    'Image/Character/Tavrino_Idle.png',
    'Image/Background/BackgroundImage.jpg',
    'Image/Background/Rainbow.png',
    'Image/Background/ParticleTexture.png',
    'Sound/BGM/',
    'Sound/EffectSound/',
)


def listed(rel, prefixes):
    return any(rel == p or (p.endswith('/') and rel.startswith(p)) for p in prefixes)


def picture_size(data):
    """(width, height) of a PNG or JPEG, from its header; None if unreadable."""
    if data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR':
        return struct.unpack('>II', data[16:24])
    if data[:2] == b'\xff\xd8':
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker = data[i + 1]
            if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
                i += 2
                continue
            length = struct.unpack('>H', data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack('>HH', data[i + 5:i + 9])
                return w, h
            i += 2 + length
    return None


def hashed(name, data):
    stem, dot, ext = name.rpartition('.')
    return f'{stem}.{hashlib.sha256(data).hexdigest()[:12]}.{ext}'


def pack_of(rel, topics):
    """The pack a file of assets/ goes into."""
    parts = rel.split('/')
    if Path(rel).suffix.lower() not in MEDIA or listed(rel, CORE_MEDIA):
        return 'core'
    if listed(rel, MENU_MEDIA):
        return 'menu'
    for folder in parts[:-1]:
        if folder in topics:
            return 'topic-' + folder
    if rel.startswith('Image/Ball/'):
        # Each skin has a picture of its own; they travel 26 to a pack, as
        # they always did, so the menu's first skin brings its neighbours.
        skin = Path(Path(rel).stem).stem.removeprefix('Ball_')
        return 'ball-Ball' + str(int(skin) // 26) if skin.isdigit() else 'ball-' + Path(rel).stem
    if rel.startswith('Image/Background/Images/'):
        return 'backdrop-' + Path(rel).stem
    return 'more-' + '-'.join(parts[:-1])


def main():
    source, build, font, site = (Path(a) for a in sys.argv[1:5])
    assets = source / 'assets'
    topics = {p.name for p in (assets / 'Image/Topic').iterdir() if p.is_dir()}

    files = {}  # path under assets/ -> bytes
    for path in sorted(assets.rglob('*')):
        if path.is_file() and path.name != 'NanumSquareRoundB.ttf' and not path.name.endswith('.md'):
            files[path.relative_to(assets).as_posix()] = path.read_bytes()
    files['Font/NanumSquareRoundB.ttf'] = font.read_bytes()
    files['config/settings.web.toml'] = (source / 'web/settings.web.toml').read_bytes()

    packs = {}
    for rel in sorted(files):
        packs.setdefault(pack_of(rel, topics), []).append(rel)

    if site.exists():
        shutil.rmtree(site)
    (site / 'packs').mkdir(parents=True)
    catalog = []
    for name in sorted(packs, key=lambda n: (n != 'core', n)):
        blob = bytearray()
        entries = []
        for rel in packs[name]:
            data = files[rel]
            entry = {'path': rel, 'offset': len(blob), 'size': len(data)}
            if Path(rel).suffix.lower() in ('.png', '.jpg', '.jpeg'):
                size = picture_size(data)
                if not size:
                    sys.exit(f'make-site: {assets / rel}: not a PNG or JPEG picture')
                entry['w'], entry['h'] = size
            entries.append(entry)
            blob += data
        url = 'packs/' + hashed(name + '.bin', bytes(blob))
        (site / url).write_bytes(blob)
        if name == 'core':
            core_gz = gzip.compress(bytes(blob), compresslevel=9, mtime=0)
            (site / (url + '.gz')).write_bytes(core_gz)
        catalog.append({'name': name, 'preload': name == 'core', 'url': url, 'bytes': len(blob), 'files': entries})

    def publish(name, data):
        url = hashed(name, data)
        (site / url).write_bytes(data)
        return url

    # What comes before the first frame is also kept gzipped: the page
    # unpacks it itself, so any static server sends the small copy.
    packed = {}

    def publish_gz(name, data):
        url = publish(name, data)
        small = gzip.compress(data, compresslevel=9, mtime=0)
        (site / (url + '.gz')).write_bytes(small)
        packed[name] = {'url': url + '.gz', 'bytes': len(small)}
        return url

    catalog_bytes = json.dumps({'packs': catalog}, separators=(',', ':')).encode()
    icon = (assets / 'Image/Character/Tavrino_Idle.png').read_bytes()
    core = next(p for p in catalog if p['name'] == 'core')
    wasm = (build / 'game.wasm').read_bytes()
    urls = {
        'game.js': publish_gz('game.js', (build / 'game.js').read_bytes()),
        'game.wasm': publish_gz('game.wasm', wasm),
        'packs.json': publish_gz('packs.json', catalog_bytes),
        'shell.js': publish('shell.js', (source / 'web/shell.js').read_bytes()),
        'icon.png': publish('icon.png', icon),
    }
    packed['core'] = {'url': core['url'] + '.gz', 'bytes': len(core_gz)}
    site_map = {
        'urls': urls,
        'bytes': {'game.js': len((build / 'game.js').read_bytes()), 'game.wasm': len(wasm), 'core': core['bytes'],
                  'packs.json': len(catalog_bytes)},
        'core': core['url'],
        'gz': packed,
    }

    manifest = {
        'name': 'Tavrino Word Shoot', 'short_name': 'Word Shoot', 'lang': 'en',
        'start_url': './', 'scope': './', 'display': 'fullscreen', 'orientation': 'portrait',
        'background_color': '#1d2a3a', 'theme_color': '#1d2a3a',
        'icons': [{'src': urls['icon.png'], 'sizes': '%dx%d' % picture_size(icon), 'type': 'image/png'}],
    }
    (site / 'manifest.webmanifest').write_text(json.dumps(manifest, indent=1) + '\n')

    # The service worker keeps what the menu needs from the first visit on;
    # later packs are kept as they come. Its version changes with any of them.
    menu = next(p for p in catalog if p['name'] == 'menu')
    precache = ['./', 'manifest.webmanifest', urls['icon.png'], urls['shell.js'], menu['url']] + [p['url'] for p in packed.values()]
    version = hashlib.sha256(json.dumps(precache).encode()).hexdigest()[:12]
    sw = (source / 'web/sw.js').read_text()
    sw = sw.replace('/*VERSION*/', json.dumps(version)).replace('/*PRECACHE*/', json.dumps(precache))
    (site / 'sw.js').write_text(sw)

    page = (source / 'web/index.html').read_text()
    page = page.replace('<script src="shell.js"></script>',
                        '<script>window.WORDSHOOT_SITE = ' + json.dumps(site_map, separators=(',', ':')) + ';</script>\n'
                        f'<script src="{urls["shell.js"]}"></script>')
    page = page.replace('href="icon.png"', f'href="{urls["icon.png"]}"')
    (site / 'index.html').write_text(page)


if __name__ == '__main__':
    main()
