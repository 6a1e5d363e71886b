"""How a transcript is compared with what was meant: words without case or punctuation,
digits as number words, a few spellings the recogniser may choose for the same word.
Standard library only, so the cached verdicts can be checked without the recogniser."""
import re

_NUMBERS = {"0": "zero", "1": "one", "2": "two", "3": "three", "4": "four", "5": "five", "6": "six", "7": "seven",
            "8": "eight", "9": "nine", "10": "ten", "11": "eleven", "12": "twelve", "13": "thirteen",
            "14": "fourteen", "15": "fifteen", "16": "sixteen", "20": "twenty"}
# Spellings the recogniser may choose for the same spoken word.
_SAME = {"grey": "gray", "colour": "color", "okay": "ok", "mum": "mom", "mommy": "mom", "tshirt": "t shirt",
         "tee": "t", "teddybear": "teddy bear", "ladybird": "ladybug"}


def words_of(text):
    """Lower-case words without punctuation; digits as number words, hyphens as blanks."""
    text = (text or "").lower().replace("-", " ").replace("’", "'").replace("+", " plus ")
    text = re.sub(r"[^a-z0-9' ]+", " ", text)
    out = []
    for w in text.split():
        w = re.sub(r"(.)\1\1+", r"\1\1", w.strip("'"))  # "zzzz" and "zzz", "brrr" and "brr" alike
        if w:
            out.extend(_SAME.get(w, _NUMBERS.get(w, w)).split())
    return out


def same_word(heard, word):
    """Heard as the word: the same words, or the same letters once blanks go ("ping pong", "pingpong")."""
    h, w = words_of(heard), words_of(word)
    return h == w or "".join(h) == "".join(w) or "".join(h) == "".join(words_of(word.replace("-", "")))


def wer(reference, heard):
    """Word error rate: (substitutions + deletions + insertions) / words of the reference,
    the Levenshtein distance over words (the same figure as jiwer.wer, checked by the tests)."""
    ref, hyp = words_of(reference), words_of(heard or "")
    hyp, ref = _joined(hyp, set(ref)), _joined(ref, set(hyp))  # "paint brush" for "paintbrush"
    if not ref:
        return 0.0 if not hyp else 1.0
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
    return row[len(hyp)] / len(ref)


def _joined(words, other):
    """Two neighbours written as one word where the other text has them as one."""
    out, i = [], 0
    while i < len(words):
        if i + 1 < len(words) and words[i] + words[i + 1] in other and words[i] not in other:
            out.append(words[i] + words[i + 1])
            i += 2
        else:
            out.append(words[i])
            i += 1
    return out
