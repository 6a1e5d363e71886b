#!/usr/bin/env python3
"""Records every word, riddle and Hard-mode sentence of the shipped tables in one voice.

  make_voices.py [--force] [--again PATH ...] [--jobs N] [--assets DIR] [--lock FILE]

Writes assets/Sound/Topic|Riddle|Sentence/<Topic>/NN_word.ogg (see voice_texts.py)
with a piper voice loaded by name from the model hub: the text goes through the
pronunciation table (voice_say.py), the voice says it at a child's pace, the
loudness step (voice_level.py) trims it and brings it to -16 LUFS, and oggenc
writes mono Vorbis.

Incremental: each recording has a key, the hash of what is said and of every
setting below (the voice's model file included). tools/content/voices.lock.json
keeps the key and the hash of each file; a recording whose key and file are
unchanged is not made again, so a changed word, riddle or sentence re-records
only its own file. Files no line needs any more are removed. --force records all.
A file voice_takes.py chose among other takes keeps its take (the lock's "take",
part of its key) until its line changes; then the line is recorded anew.
Run it with the tools' virtual environment (install-tools.sh):
  ~/.cache/wordshoot-tools/venv/bin/python tools/content/make_voices.py
"""
import argparse
import concurrent.futures as cf
import hashlib
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from voice_level import LEAD_S, TAIL_S, TARGET_LUFS, PEAK_CEILING_DBTP, first_island, level, measure  # noqa: E402
from voice_say import marks_after_phonemes, said  # noqa: E402
from voice_texts import FOLDERS, read_lines  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
LOCK = os.path.join(HERE, "voices.lock.json")

# One voice for the whole game (chosen by the sample sheet, docs/content/voices.md).
VOICE = "en_US-john-medium"
SETTINGS = {
    "voice": VOICE,
    "espeak": None,                  # the phonemes the voice was trained on (its config's)
    "length_scale": {"word": 1.2, "riddle": 1.3, "sentence": 1.3},  # a little slower than talk
    "word_end": ".",                 # a word alone is said as a whole sentence: clearer, falling
    "noise_scale": 0.333,            # calm: steadier vowels than the voice's own 0.667
    "noise_w": 0.333,
    "sentence_gap_s": 0.35,
    "seed": 1,
    "rate": 16000,                   # speech to 8 kHz; with Vorbis at its lowest quality,
                                     # 960 recordings fit in 8 MB
    "vorbis_quality": -1,
    "level": {"lufs": TARGET_LUFS, "ceiling_dbtp": PEAK_CEILING_DBTP, "lead_s": LEAD_S, "tail_s": TAIL_S},
    "tool": 3,
    # a word alone: only its first stretch of sound (the voice may murmur on after it),
    # trimmed down to the voice's noise floor
    "word_trim": {"island_gap_s": 0.2, "floor_db": 35.0, "min_s": 0.45},
    # A word alone keeps its sound up to 8 kHz: at this quality the encoder would cut at 6.5 kHz,
    # where the hiss of s, f and th lives (30 hard words, heard open: 5 right with the cut, 10
    # without, 12 not encoded at all), for 3 % more bytes. Riddles and sentences keep the cut:
    # their context carries them, and 8 MB would not hold them without it.
    "word_lowpass_khz": 8,
}
# The other takes voice_takes.py may try for a line the checker's ear mishears: the same voice,
# a little slower or faster within a child's pace, a word said as "book!" rather than "book.",
# the voice's own noise setting.
# Each take also draws the voice's noise anew. The lock keeps which take a file is.
TAKES = {
    "word": [{}, {"word_end": "!"}, {"length_scale": 1.1}, {"length_scale": 1.35}, {"word_end": "!", "length_scale": 1.1},
             {"word_end": "!", "length_scale": 1.35}, {}, {"word_end": "!"},
             # the voice's own livelier noise, and the slowest pace a child still hears as talk
             {"noise_scale": 0.667, "noise_w": 0.667}, {"noise_scale": 0.667, "noise_w": 0.667, "word_end": "!"},
             {"length_scale": 1.45}, {"length_scale": 1.45, "word_end": "!"},
             # said after "the", which is cut off again: the word's first sound gets the run-up it
             # lacks at the start of a breath (bear heard "There", bird "That")
             {"carrier": "the"}, {"carrier": "the", "length_scale": 1.35}, {"carrier": "the", "word_end": "!"}],
    "riddle": [{}, {"length_scale": 1.2}, {"length_scale": 1.4}, {}, {"length_scale": 1.2}, {"length_scale": 1.4}],
}
TAKES["sentence"] = TAKES["riddle"]
OGG_SERIAL = "20261223"
SHIPPED_PEAK_DBTP = -1.2  # what the written file may reach (the checker allows -1)


def settings_of(line, take=None):
    """The settings of one line's take (None or {}: the first)."""
    s = dict(SETTINGS)
    s["length_scale"] = s["length_scale"][line.kind]
    if line.kind != "word":
        del s["word_trim"], s["word_lowpass_khz"]
    s.update(take or {})
    return s


def spoken_text(line, take=None):
    """What the voice is given for a line."""
    text = said(line.text)
    return marks_after_phonemes(text + settings_of(line, take)["word_end"]) if line.kind == "word" else text


def key_of(line, model_sha256, take=None):
    s = settings_of(line, take)
    blob = json.dumps({"say": spoken_text(line, take), "kind": line.kind, "model": model_sha256, "settings": s},
                      sort_keys=True, ensure_ascii=False)
    return hashlib.sha256(blob.encode()).hexdigest()[:20]


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def encode(x, rate, out, lowpass_khz=None):
    """Mono 16-bit WAV to Vorbis with a fixed stream serial, so a re-run gives the same bytes."""
    import soundfile

    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "take.wav")
        soundfile.write(wav, np.clip(x, -1, 1), rate, subtype="PCM_16")
        lowpass = ["--advanced-encode-option", f"lowpass_frequency={lowpass_khz}"] if lowpass_khz else []
        subprocess.run(["oggenc", "-Q", "-q", str(SETTINGS["vorbis_quality"]), *lowpass, "-s", OGG_SERIAL,
                        "--discard-comments", "-o", out, wav], check=True, capture_output=True)


_voice = None


def _worker_voice():
    global _voice
    if _voice is None:
        from voice_synth import Voice
        _voice = Voice(SETTINGS["voice"], SETTINGS["espeak"])
    return _voice


def record(job):
    """Says one line and writes its file. Returns (path, loudness, true peak, lead, tail, seconds)
    measured on the file as written: decoded again, since the lossy encoding moves both figures
    a little, a take that drifted is levelled again with the drift taken off."""
    import soundfile
    from scipy.signal import resample_poly

    line, out, take = job if len(job) == 3 else job + (None,)
    s = settings_of(line, take)
    v = _worker_voice()
    x = v.speak(spoken_text(line, take), s["length_scale"], s["noise_scale"], s["noise_w"], s["sentence_gap_s"], s["seed"],
                carrier=s.get("carrier"))
    floor_db = None
    if line.kind == "word":
        x = first_island(x, v.rate, SETTINGS["word_trim"]["island_gap_s"])
        floor_db = SETTINGS["word_trim"]["floor_db"]
    rate = SETTINGS["rate"]
    if v.rate != rate:
        g = np.gcd(v.rate, rate)
        x = resample_poly(x, rate // g, v.rate // g)
    target, ceiling = TARGET_LUFS, PEAK_CEILING_DBTP
    for attempt in range(8):
        levelled = level(x, rate, target, ceiling, floor_db)
        encode(levelled, rate, out, s.get("word_lowpass_khz"))
        y, _rate = soundfile.read(out)
        got = measure(y, rate)
        if abs(got[0] - TARGET_LUFS) <= 0.25 and got[1] <= SHIPPED_PEAK_DBTP:
            break
        target += TARGET_LUFS - got[0]
        ceiling += min(0.0, 1.5 * (SHIPPED_PEAK_DBTP - got[1]))
    else:
        # the encoder's overshoot at a sharp onset would not settle: the whole take a little softer
        if got[1] > SHIPPED_PEAK_DBTP:
            encode(levelled * 10 ** ((SHIPPED_PEAK_DBTP - 0.1 - got[1]) / 20), rate, out, s.get("word_lowpass_khz"))
            y, _rate = soundfile.read(out)
            got = measure(y, rate)
    return (out,) + got + (len(y) / rate,)


def write_lock(path, lock):
    """Writes the lock file: the voice, its model's hash and each recording's key, text and hash."""
    with open(path, "w", encoding="utf-8") as f:
        json.dump(lock, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--force", action="store_true", help="record every line again")
    ap.add_argument("--again", nargs="*", default=[], metavar="PATH",
                    help="record these files again (paths under assets/, e.g. Sound/Topic/Body/00_eye.ogg): "
                         "a new take of an unchanged line, for one the checker's ear mishears")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("VOICE_JOBS", "6")))
    ap.add_argument("--assets", default=ASSETS)
    ap.add_argument("--lock", default=LOCK)
    args = ap.parse_args(argv)

    from voice_synth import file_sha256, voice_files
    model_sha = "+".join(file_sha256(p)[:32] for p in voice_files(SETTINGS["voice"]))
    lines = read_lines(args.assets)
    lock = {}
    if os.path.exists(args.lock) and not args.force:
        with open(args.lock, encoding="utf-8") as f:
            lock = json.load(f).get("recordings", {})

    planned, jobs, new_lock = set(), [], {}
    for ln in lines:
        rel = ln.rel_path()
        planned.add(rel)
        path = os.path.join(args.assets, rel)
        old = lock.get(rel)
        key = key_of(ln, model_sha, old.get("take") if old and old.get("text") == ln.text else None)
        if (old and old["key"] == key and rel not in args.again and os.path.exists(path)
                and file_hash(path) == old["sha256"]):
            new_lock[rel] = old
            continue
        new_lock[rel] = {"key": key_of(ln, model_sha), "text": ln.text}  # made again: the first take
        jobs.append((ln, path))

    removed = 0
    for folder in FOLDERS.values():
        base = os.path.join(args.assets, "Sound", folder)
        for topic in sorted(os.listdir(base)) if os.path.isdir(base) else []:
            tdir = os.path.join(base, topic)
            for name in sorted(os.listdir(tdir)):
                rel = f"Sound/{folder}/{topic}/{name}"
                if rel not in planned:
                    os.remove(os.path.join(tdir, name))
                    removed += 1
            if not os.listdir(tdir):
                os.rmdir(tdir)

    print(f"{len(lines)} lines: {len(jobs)} to record, {len(lines) - len(jobs)} unchanged, {removed} old files removed")
    rows = []
    if jobs:
        with cf.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for row in pool.map(record, jobs, chunksize=4):
                rows.append(row)
                rel = os.path.relpath(row[0], args.assets)
                new_lock[rel]["sha256"] = file_hash(row[0])
                print(f"  {rel}: {row[1]:6.2f} LUFS, peak {row[2]:6.2f} dBTP, lead {row[3] * 1000:3.0f} ms, "
                      f"tail {row[4] * 1000:3.0f} ms, {row[5]:4.2f} s")
    write_lock(args.lock, {"voice": SETTINGS["voice"], "model_sha256": model_sha,
                           "recordings": dict(sorted(new_lock.items()))})
    total = sum(os.path.getsize(os.path.join(args.assets, r)) for r in planned if os.path.exists(os.path.join(args.assets, r)))
    print(f"recorded {len(rows)}; all recordings together {total / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
