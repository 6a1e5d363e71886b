#!/usr/bin/python3
"""Speaks every word with flite (voice rms, 12 % slower) into assets/Sound/Topic/<Topic>/NN_word.ogg.

Each recording is high-passed, trimmed of leading and trailing silence,
padded a little, levelled to the same loudness (RMS) with the peak kept
below -1 dBFS, resampled to 22050 Hz mono and stored as OGG Vorbis.
Prints a table of lengths and levels; run with --check to only measure.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS, write_ogg  # noqa: E402
from draw_words import file_stem  # noqa: E402
from words import TOPICS  # noqa: E402

VOICE = "rms"
STRETCH = 1.12  # a little slower than flite's default, for young listeners
TARGET_RMS_DB = -17.0
PEAK_LIMIT_DB = -1.0
# How flite should say words it would otherwise spell or misread.
SAY = {"TV": "T V", "T-shirt": "T shirt", "ping-pong": "ping pong"}


def stats(path):
    err = subprocess.run(["sox", path, "-n", "stats"], stderr=subprocess.PIPE, check=True).stderr.decode()
    val = {}
    for line in err.splitlines():
        m = re.match(r"(Pk lev dB|RMS lev dB|Length s)\s+(-?[\d.]+|-inf)", line)
        if m:
            val[m.group(1)] = float(m.group(2)) if m.group(2) != "-inf" else -200.0
    return val["Length s"], val["Pk lev dB"], val["RMS lev dB"]


def speak(word, out):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        trimmed = os.path.join(tmp, "trim.wav")
        subprocess.run(["flite", "-voice", VOICE, "--setf", f"duration_stretch={STRETCH}",
                        "-t", SAY.get(word, word), "-o", raw], check=True)
        subprocess.run(["sox", "-D", raw, trimmed, "highpass", "70",
                        "silence", "1", "0.01", "0.12%", "reverse",
                        "silence", "1", "0.01", "0.12%", "reverse",
                        "pad", "0.04", "0.12", "rate", "-v", "22050"], check=True)
        _, peak, rms = stats(trimmed)
        gain = min(TARGET_RMS_DB - rms, PEAK_LIMIT_DB - peak)
        levelled = os.path.join(tmp, "level.wav")
        subprocess.run(["sox", "-D", trimmed, "-c", "1", "-b", "16", levelled, "gain", f"{gain:.2f}"], check=True)
        write_ogg(levelled, out)


def main():
    check_only = "--check" in sys.argv
    only = {a for a in sys.argv[1:] if not a.startswith("--")}
    rows = []
    for name, _kor, entries in TOPICS:
        if only and name not in only:
            continue
        folder = os.path.join(ASSETS, "Sound", "Topic", name)
        if not check_only:
            os.makedirs(folder, exist_ok=True)
            for old in os.listdir(folder):
                os.remove(os.path.join(folder, old))
        for i, entry in enumerate(entries):
            out = os.path.join(folder, file_stem(i, entry[0]) + ".ogg")
            if not check_only:
                speak(entry[0], out)
            rows.append((name, entry[0]) + stats(out))
    for r in rows:
        print(f"{r[0]:10s} {r[1]:16s} {r[2]:5.2f} s  peak {r[3]:6.2f} dB  rms {r[4]:6.2f} dB")
    lengths = [r[2] for r in rows]
    peaks = [r[3] for r in rows]
    rmss = [r[4] for r in rows]
    print(f"{len(rows)} recordings; length {min(lengths):.2f}-{max(lengths):.2f} s; "
          f"peak {min(peaks):.1f}..{max(peaks):.1f} dB; rms {min(rmss):.1f}..{max(rmss):.1f} dB")


if __name__ == "__main__":
    main()
