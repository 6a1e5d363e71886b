#!/usr/bin/python3
"""Speaks every word into assets/Sound/Topic/<Topic>/NN_word.ogg, choosing the voice per word.

No single offline voice says every word clearly, so each word is spoken by
several voices and settings (flite rms, slt and kal16, festival's slt HTS and
kal diphone voices, other pitches, a brisker pace, and as a last resort a
slightly slower rms). Every take goes through the same light processing that ships
(trim of silence, padding, one gain step, OGG) and is then decoded back and
heard by pocketsphinx in two ways:
  1. with a grammar of all the game's words: the take must be heard as its
     own word and nothing else;
  2. with the general US English language model: a take heard as its word
     there too is preferred.
The first take in voice order that passes (1), and (2) if any take does, is
kept. A word no take passes with the grammar keeps the first take the general
model hears right, or else the rms take, and is marked BAD in the report.

  make_voices.py [--check] [--words=a,b] [Topic ...]
      --check only hears the shipped files; --words remakes only those words
Prints one line per word (voice, what was heard, length, levels) and a summary.
"""
import concurrent.futures as cf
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

TARGET_RMS_DB = -17.0
PEAK_LIMIT_DB = -1.0
# How the voices should say words they would otherwise spell or misread.
SAY = {"TV": "T V", "T-shirt": "T shirt", "ping-pong": "ping pong"}
MODEL = "/usr/share/pocketsphinx/model/en-us"

# Voices in order of preference: the plain voices at their own speed first.
VOICES = [
    ("rms", ["flite", "-voice", "rms"]),
    ("slt", ["flite", "-voice", "slt"]),
    ("kal16", ["flite", "-voice", "kal16"]),
    ("slt-hts", ["festival", "voice_cmu_us_slt_arctic_hts"]),
    ("kal", ["festival", "voice_kal_diphone"]),
    ("rms-high", ["flite", "-voice", "rms", "--setf", "int_f0_target_mean=120"]),
    ("kal16-high", ["flite", "-voice", "kal16", "--setf", "int_f0_target_mean=120"]),
    ("slt-low", ["flite", "-voice", "slt", "--setf", "int_f0_target_mean=150"]),
    ("kal16-higher", ["flite", "-voice", "kal16", "--setf", "int_f0_target_mean=180"]),
    ("rms-brisk", ["flite", "-voice", "rms", "--setf", "duration_stretch=0.92"]),
    ("slt-brisk", ["flite", "-voice", "slt", "--setf", "duration_stretch=0.92"]),
    ("kal16-brisk", ["flite", "-voice", "kal16", "--setf", "duration_stretch=0.92"]),
    ("rms-slow", ["flite", "-voice", "rms", "--setf", "duration_stretch=1.08"]),
]


# Tried only for a word none of the voices above says clearly.
EXTRA = [(f"{v}-f{f0}" + ("-brisk" if st < 1 else ""),
          ["flite", "-voice", v, "--setf", f"int_f0_target_mean={f0}"] + (["--setf", f"duration_stretch={st}"] if st < 1 else []))
         for v in ("kal16", "slt", "rms") for f0 in (90, 105, 140, 165, 190) for st in (1.0, 0.92)]


def spoken(word):
    return SAY.get(word, word)


def heard_form(word):
    """The word as the recogniser writes it: lower case, parts split at blanks and hyphens."""
    return " ".join(re.split(r"[ \-]+", spoken(word).lower()))


def stats(path):
    err = subprocess.run(["sox", path, "-n", "stats"], stderr=subprocess.PIPE, check=True).stderr.decode()
    val = {}
    for line in err.splitlines():
        m = re.match(r"(Pk lev dB|RMS lev dB|Length s)\s+(-?[\d.]+|-inf)", line)
        if m:
            val[m.group(1)] = float(m.group(2)) if m.group(2) != "-inf" else -200.0
    return val["Length s"], val["Pk lev dB"], val["RMS lev dB"]


def synthesize(voice, text, out, tmp):
    name, cmd = voice
    if cmd[0] == "flite":
        subprocess.run(cmd + ["-t", text, "-o", out], check=True)
    else:
        txt = os.path.join(tmp, "say.txt")
        with open(txt, "w") as f:
            f.write(text + "\n")
        subprocess.run(["text2wave", "-eval", f"({cmd[1]})", "-o", out, txt], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def finish(raw, out, tmp):
    """Trims silence (gently, keeping soft consonants), pads, levels once and writes OGG."""
    trimmed = os.path.join(tmp, "trim.wav")
    subprocess.run(["sox", "-D", raw, trimmed,
                    "silence", "1", "0.005", "0.05%", "reverse",
                    "silence", "1", "0.005", "0.05%", "reverse",
                    "pad", "0.05", "0.15", "rate", "-v", "22050"], check=True)
    _, peak, rms = stats(trimmed)
    gain = min(TARGET_RMS_DB - rms, PEAK_LIMIT_DB - peak)
    levelled = os.path.join(tmp, "level.wav")
    subprocess.run(["sox", "-D", trimmed, "-c", "1", "-b", "16", levelled, "gain", f"{gain:.2f}"], check=True)
    write_ogg(levelled, out)


_decoders = {}


def decoder(kind, grammar):
    """A pocketsphinx decoder: "grammar" (the game's words only) or "lm" (general English)."""
    if kind not in _decoders:
        from pocketsphinx import Decoder
        config = Decoder.default_config()
        config.set_string("-hmm", os.path.join(MODEL, "en-us"))
        config.set_string("-dict", os.path.join(MODEL, "cmudict-en-us.dict"))
        config.set_string("-logfn", "/dev/null")
        config.set_string("-cmn", "batch")  # each take alone, whatever was heard before
        if kind == "grammar":
            config.set_string("-jsgf", grammar)
        else:
            config.set_string("-lm", os.path.join(MODEL, "en-us.lm.bin"))
        _decoders[kind] = Decoder(config)
    return _decoders[kind]


def hear(path, grammar):
    """What the recogniser hears in a recording: (with the game's words, with general English)."""
    # Digital silence has no spectrum to normalise by: pad and add repeatable (-R) dither of one step.
    raw = subprocess.run(["sox", "-R", path, "-t", "raw", "-r", "16000", "-c", "1", "-b", "16", "-e", "signed",
                          "-", "pad", "0.3", "0.3", "dither"], stdout=subprocess.PIPE, check=True).stdout
    out = []
    for kind in ("grammar", "lm"):
        d = decoder(kind, grammar)
        d.start_utt()
        d.process_raw(raw, False, True)
        d.end_utt()
        h = d.hyp()
        out.append(h.hypstr.strip() if h else "")
    return tuple(out)


def lm_hears(heard, word):
    return f" {heard_form(word)} " in f" {heard} "


def choose(job):
    """Speaks one word with every voice and keeps the best take. Returns its report row."""
    topic, index, word, out, grammar = job
    want = heard_form(word)
    takes = []
    with tempfile.TemporaryDirectory() as tmp:
        for vi, voice in enumerate(VOICES + EXTRA):
            if vi == len(VOICES) and any(t[2] == want for t in takes):
                break  # a plain voice passed: no need for the odd ones
            raw = os.path.join(tmp, f"raw{vi}.wav")
            ogg = os.path.join(tmp, f"take{vi}.ogg")
            synthesize(voice, spoken(word), raw, tmp)
            finish(raw, ogg, tmp)
            g, lm = hear(ogg, grammar)
            takes.append((voice[0], ogg, g, lm))
            if g == want and lm_hears(lm, word):
                break  # the best a later voice could do
        passing = [t for t in takes if t[2] == want]
        both = [t for t in passing if lm_hears(t[3], word)]
        heard_plain = [t for t in takes if lm_hears(t[3], word)]
        best = (both or passing or heard_plain or takes[:1])[0]
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(best[1], "rb") as src, open(out, "wb") as dst:
            dst.write(src.read())
    return (topic, word, best[0], best[2] == want, lm_hears(best[3], word), best[2], best[3]) + stats(out)


def write_grammar(path):
    words = sorted({heard_form(e[0]) for _, _, entries in TOPICS for e in entries})
    with open(path, "w") as f:
        f.write("#JSGF V1.0;\ngrammar words;\npublic <word> = " + " | ".join(words) + " ;\n")


def main():
    check_only = "--check" in sys.argv
    words_only = set()
    for a in sys.argv[1:]:
        if a.startswith("--words="):
            words_only = set(a[len("--words="):].split(","))
    only = {a for a in sys.argv[1:] if not a.startswith("--")}
    tmpdir = tempfile.mkdtemp()
    grammar = os.path.join(tmpdir, "words.gram")
    write_grammar(grammar)
    jobs = []
    for name, _kor, entries in TOPICS:
        if only and name not in only:
            continue
        folder = os.path.join(ASSETS, "Sound", "Topic", name)
        if not check_only and not words_only:
            os.makedirs(folder, exist_ok=True)
            for old in os.listdir(folder):
                os.remove(os.path.join(folder, old))
        for i, entry in enumerate(entries):
            if words_only and entry[0] not in words_only:
                continue
            jobs.append((name, i, entry[0], os.path.join(folder, file_stem(i, entry[0]) + ".ogg"), grammar))
    rows = []
    if check_only:
        for topic, _i, word, out, gr in jobs:
            g, lm = hear(out, gr)
            rows.append((topic, word, "shipped", g == heard_form(word), lm_hears(lm, word), g, lm) + stats(out))
    else:
        with cf.ProcessPoolExecutor(max_workers=int(os.environ.get("VOICE_JOBS", "6"))) as pool:
            rows = list(pool.map(choose, jobs))
    for r in rows:
        mark = "ok " if r[3] else "BAD"
        print(f"{mark} {r[0]:10s} {r[1]:16s} {r[2]:9s} heard {r[5]!r:18s} lm {r[6]!r:24s} "
              f"{r[7]:5.2f} s  peak {r[8]:6.2f} dB  rms {r[9]:6.2f} dB")
    voices = {}
    for r in rows:
        voices[r[2]] = voices.get(r[2], 0) + 1
    lengths = [r[7] for r in rows]
    print(f"{len(rows)} recordings; heard right with the game's words: {sum(r[3] for r in rows)}; "
          f"also with general English: {sum(r[4] for r in rows)}; voices: "
          + ", ".join(f"{k} {v}" for k, v in sorted(voices.items(), key=lambda kv: -kv[1]))
          + f"; length {min(lengths):.2f}-{max(lengths):.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
