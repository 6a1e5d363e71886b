"""What the game says aloud, read from the shipped tables in assets/CSVData.

Every word of every topic has three recordings, each named NN_word.ogg after
the word's number in its topic (its row in TopicWords after the header, from 0):
  Sound/Topic/<Topic>/     the word alone
  Sound/Riddle/<Topic>/    the riddle of the quiz levels (QuizWords)
  Sound/Sentence/<Topic>/  the Hard-mode sentence with the word in its gaps
The tables are read with the game's rules (lines at LF, a CR cut off the last
cell, '/' tables in column pairs of which the second is read), so what is
recorded is exactly what the game shows.
"""
import os
import re
from dataclasses import dataclass

KINDS = ("word", "riddle", "sentence")
FOLDERS = {"word": "Topic", "riddle": "Riddle", "sentence": "Sentence"}


@dataclass(frozen=True)
class Line:
    kind: str    # "word", "riddle" or "sentence"
    topic: str
    index: int   # the word's number in its topic
    word: str
    text: str    # what is said, as written in the table (the sentence filled in)

    def rel_path(self):
        """The recording's path under assets/."""
        return f"Sound/{FOLDERS[self.kind]}/{self.topic}/{file_stem(self.index, self.word)}.ogg"


def file_stem(index, word):
    """NN_word, as the pictures are named: the number pairs the file with its word, the rest is for people."""
    safe = "".join(c if c.isalnum() or c == "-" else "_" for c in word.strip())
    return f"{index:02d}_{safe}"


def split_table(text, sep):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    rows = []
    for line in lines:
        cells = line.split(sep)
        cells[-1] = cells[-1].split("\r", 1)[0]
        rows.append(cells)
    return rows


def fill_sentence(sentence, word):
    """The sentence with the word in its gaps (a gap is a run of '_'): a one-part word
    fills every gap, otherwise gap k gets part k of the word (parts split at ' ' and '-')."""
    parts = [p for p in re.split(r"[ \-]", word) if p]
    out, k = [], 0
    for piece in re.split(r"(_+)", sentence):
        if not piece.startswith("_"):
            out.append(piece)
        elif len(parts) == 1:
            out.append(parts[0])
        else:
            out.append(parts[k] if k < len(parts) else "")
            k += 1
    return "".join(out)


def read_lines(assets):
    """Every line the game says, in topic and word order: words, then riddles, then sentences."""
    def table(name, sep):
        with open(os.path.join(assets, "CSVData", name + ".csv"), encoding="utf-8") as f:
            return split_table(f.read(), sep)

    words = table("TopicWords", ",")
    topics = words[0]
    per_topic = {t: [row[j] if j < len(row) else "" for row in words[1:]] for j, t in enumerate(topics)}
    paired = {}
    for kind, name in (("riddle", "QuizWords"), ("sentence", "Sentence")):
        rows = table(name, "/")
        pairs = len(rows[0]) // 2 if rows else 0
        paired[kind] = {topics[j]: [row[2 * j + 1] if 2 * j + 1 < len(row) else "" for row in rows[1:]]
                        for j in range(min(pairs, len(topics)))}
    out = []
    for kind in KINDS:
        for t in topics:
            for i, w in enumerate(per_topic[t]):
                if kind == "word":
                    text = w
                else:
                    texts = paired[kind].get(t, [])
                    text = texts[i] if i < len(texts) else ""
                    if kind == "sentence":
                        text = fill_sentence(text, w)
                out.append(Line(kind, t, i, w, text))
    return out
