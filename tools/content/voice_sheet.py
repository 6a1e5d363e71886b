"""A sample sheet of candidate voices: the same words, riddles and sentences in each,
one WAV per candidate to listen to (words 1 s apart), and what the recogniser hears.

  voice_sheet.py OUT_FOLDER
Prints per candidate: words heard right (with the topic's words as prompt, and open),
mean riddle/sentence word error rate, speaking rate, and the words it got wrong.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import soundfile  # noqa: E402

from hear import Ear  # noqa: E402
from heard_text import same_word, wer  # noqa: E402
from voice_level import level  # noqa: E402
from voice_say import said  # noqa: E402
from voice_synth import Voice  # noqa: E402
from voice_texts import read_lines  # noqa: E402

CANDIDATES = [(c.split(":")[0], (c.split(":") + [""])[1] or None) for c in os.environ.get(
    "SHEET_VOICES", "en_US-ljspeech-medium,en_US-ljspeech-medium:en-us,en_US-john-medium,en_GB-cori-high").split(",")]
WORD_SCALE = float(os.environ.get("SHEET_WORD_SCALE", "1.6"))
TEXT_SCALE = float(os.environ.get("SHEET_TEXT_SCALE", "1.35"))
# Words the old recordings or the recognisers got wrong, and some hard ones.
WORDS = ["cow", "rain", "sad", "run", "hug", "read", "red", "ring", "bowl", "rock", "T-shirt", "thirteen",
         "fifteen", "taekwondo", "one", "bear", "pear", "ant", "sea", "key", "car", "bird", "hot", "cold",
         "juice", "fork", "jar", "cube", "oval", "worm", "swim", "sleep", "laugh", "cry", "ear", "hair",
         "vet", "chef", "leaf", "ice"]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = read_lines(os.path.join(HERE, "..", "..", "assets"))
    topic_words = {}
    for ln in lines:
        if ln.kind == "word":
            topic_words.setdefault(ln.topic, []).append(ln.word)
    words = [ln for ln in lines if ln.kind == "word" and ln.word in WORDS]
    texts = [ln for ln in lines if ln.kind != "word"][::53]
    ear = Ear()
    for name, espeak in CANDIDATES:
        v = Voice(name, espeak)
        tag = f"{name}_{v.espeak}"
        clips, sheet = [], []
        for ln in words + texts:
            scale = WORD_SCALE if ln.kind == "word" else TEXT_SCALE
            x = level(v.speak(said(ln.text), scale, 0.667, 0.8, 0.35, 1), v.rate)
            clips.append((ln, x))
            sheet += [x, np.zeros(int(v.rate * 0.8))]
        soundfile.write(os.path.join(out, tag + ".wav"), np.concatenate(sheet), v.rate)
        from scipy.signal import resample_poly
        g = np.gcd(v.rate, 16000)
        c16 = [resample_poly(x, 16000 // g, v.rate // g).astype(np.float32) for _, x in clips]
        right_p, right_o, wrong, errs, secs, nwords = 0, 0, [], [], 0.0, 0
        by_topic = {}
        for (ln, x), c in zip(clips, c16):
            by_topic.setdefault(ln.topic if ln.kind == "word" else "", []).append((ln, x, c))
        for topic, items in by_topic.items():
            prompts = [", ".join(topic_words[topic]), None] if topic else [None]
            heard = ear.transcribe([c for _, _, c in items], prompts)
            for j, (ln, x, _) in enumerate(items):
                if ln.kind == "word":
                    hp, ho = heard[0][j], heard[1][j]
                    right_p += same_word(hp, ln.word)
                    right_o += same_word(ho, ln.word)
                    if not (same_word(hp, ln.word) and same_word(ho, ln.word)):
                        wrong.append(f"{ln.word}->{hp!r}/{ho!r}")
                else:
                    h = heard[0][j]
                    errs.append(wer(ln.text, h))
                    if errs[-1] > 0:
                        wrong.append(f"{ln.text!r}->{h!r}")
                    secs += len(x) / v.rate - 0.21
                    nwords += len(ln.text.split())
        print(f"{tag}: words {right_p}/{len(words)} with prompt, {right_o}/{len(words)} open; "
              f"riddles+sentences mean WER {100 * np.mean(errs):.1f} %, max {100 * max(errs):.0f} %; "
              f"{nwords / secs * 60:.0f} words/min")
        for w in wrong:
            print("   ", w)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
