#!/usr/bin/env python3
"""Writes a copy of the game's font holding only the characters the game can
show: ASCII and every other character in its tables, layouts, settings and
sources. The browser build ships that copy (about a fifth of the full font).

    trim-font.py SOURCE_DIR FONT OUT
"""
import os
import subprocess
import sys

SCANNED = ["assets/CSVData", "assets/Layout", "assets/config", "src"]


def used_characters(source_dir):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for sub in SCANNED:
        for folder, _, files in os.walk(os.path.join(source_dir, sub)):
            for name in files:
                try:
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        chars.update(c for c in f.read() if ord(c) >= 0x80)
                except (UnicodeDecodeError, OSError):
                    continue
    return chars


def main():
    source_dir, font, out = sys.argv[1:4]
    chars = used_characters(source_dir)
    codes = ",".join("U+%04X" % ord(c) for c in sorted(chars))
    tmp = out + ".tmp"
    subprocess.run(["pyftsubset", font, "--unicodes=" + codes, "--output-file=" + tmp,
                    "--layout-features=*", "--no-hinting"], check=True)
    os.replace(tmp, out)
    print("trim-font: %d characters, %d -> %d bytes" % (len(chars), os.path.getsize(font), os.path.getsize(out)))


if __name__ == "__main__":
    main()
