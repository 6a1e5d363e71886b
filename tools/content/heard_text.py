"""How a transcript is compared with what was meant.

Both texts go through whisper's own English text normaliser (transformers'
EnglishTextNormalizer with the spelling table the whisper models ship,
normalizer.json: case, punctuation, hyphens, British and American spellings,
number words and digits), then digits become number words again on both sides
("1" and "one" alike) and a few words the normaliser leaves apart are taken
as one (mum and mom, ladybird and ladybug). The normaliser needs the
recogniser's packages; its results are kept with the transcripts in heard.json
(remember()), so the cached verdicts can be checked with the standard library
alone. Words that no ear can tell apart from the word said alone (sea, "see"
and "C") count only through the reviewed table heard_homophones.txt, and are
counted apart. Sound words in a text (Brr, Hmm, Chick-a) are left out of both
sides of its comparison through the reviewed table heard_sounds.txt.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
HOMOPHONES = os.path.join(HERE, "heard_homophones.txt")
SOUNDS = os.path.join(HERE, "heard_sounds.txt")
SPELLINGS_FROM = "openai/whisper-small"  # every whisper model ships the same normalizer.json

_NUMBERS = {"0": "zero", "1": "one", "2": "two", "3": "three", "4": "four", "5": "five", "6": "six", "7": "seven",
            "8": "eight", "9": "nine", "10": "ten", "11": "eleven", "12": "twelve", "13": "thirteen",
            "14": "fourteen", "15": "fifteen", "16": "sixteen", "17": "seventeen", "18": "eighteen",
            "19": "nineteen", "20": "twenty"}
# British and American words for the same thing, and spellings the normaliser leaves apart.
_SAME = {"mum": "mom", "mummy": "mom", "mommy": "mom", "okay": "ok", "tshirt": "t shirt", "tee": "t",
         "teddybear": "teddy bear", "ladybird": "ladybug"}


class NotNormalised(Exception):
    """A text whose normal form is not in the cache, with no normaliser here to make it."""


_memo = {}
_normaliser = None


def remember(table):
    """Use (and fill) this dict of text -> normal form, kept with the transcripts."""
    global _memo
    _memo = table


def _whisper_normaliser():
    global _normaliser
    if _normaliser is None:
        try:
            import json

            from huggingface_hub import hf_hub_download
            from transformers.models.whisper.english_normalizer import EnglishTextNormalizer
        except ImportError:
            _normaliser = False
        else:
            with open(hf_hub_download(SPELLINGS_FROM, "normalizer.json"), encoding="utf-8") as f:
                _normaliser = EnglishTextNormalizer(json.load(f))
    return _normaliser or None


def normalised(text):
    """Whisper's normal form of a text (from the cache when it has it)."""
    text = text or ""
    if text not in _memo:
        n = _whisper_normaliser()
        if n is None:
            raise NotNormalised(text)
        # "+" is a word when said ("seven plus seven"); the normaliser drops the sign
        _memo[text] = n(text.replace("+", " plus "))
    return _memo[text]


def words_of(text):
    """The normalised words of a text, digits as number words."""
    out = []
    for w in re.sub(r"[^a-z0-9' ]+", " ", normalised(text)).split():
        w = re.sub(r"(.)\1\1+", r"\1\1", w.strip("'"))  # "zzzz" and "zzz", "brrr" and "brr" alike
        if w:
            out.extend(_SAME.get(w, _NUMBERS.get(w, w)).split())
    return out


def same_word(heard, word):
    """Heard as the word: the same words, or the same letters once blanks go ("ping pong", "pingpong")."""
    h, w = words_of(heard), words_of(word)
    return bool(h) and (h == w or "".join(h) == "".join(w))


def read_reviewed(path, want):
    """(key, [forms]) of a reviewed table's lines "key: form, form  # reason"; a line
    without its key, forms or reason is refused with `want` (how a line should read)."""
    if not path or not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            body, _, reason = line.partition("#")
            if not body.strip():
                continue
            key, sep, forms = body.partition(":")
            if not sep or not key.strip() or not forms.strip() or not reason.strip():
                raise ValueError(f"{path}:{n}: want \"{want}\"")
            yield key.strip(), [form.strip() for form in forms.split(",") if form.strip()]


def read_homophones(path=HOMOPHONES):
    """word -> the reviewed forms that sound the same said alone."""
    return {word: {form.lower() for form in forms}
            for word, forms in read_reviewed(path, "word: heard form, ...  # why no ear can tell them apart")}


def read_sounds(path=SOUNDS):
    """[(pattern finding the sound word in a text, [its forms as word lists])]."""
    return [(re.compile(r"(?<![\w-])" + re.escape(sound) + r"(?![\w-])", re.IGNORECASE), [form.split() for form in forms])
            for sound, forms in read_reviewed(path, "Sound: its form, heard form, ...  # why it is a sound, not a word")]


def _without(words, forms):
    """The words with every run that spells one of the forms taken out."""
    out, i = [], 0
    while i < len(words):
        run = next((len(f) for f in sorted(forms, key=len, reverse=True) if words[i: i + len(f)] == f), 0)
        if run:
            i += run
        else:
            out.append(words[i])
            i += 1
    return out


def heard_as(heard, word, homophones):
    """"exact" when heard as the word, "homophone" when heard as a reviewed form that sounds the
    same, "" otherwise."""
    if same_word(heard, word):
        return "exact"
    h = " ".join(words_of(heard))
    return "homophone" if h and h in homophones.get(word, ()) else ""


def wer(reference, heard, sounds=()):
    """Word error rate: (substitutions + deletions + insertions) / words of the reference,
    the Levenshtein distance over words (the same figure as jiwer.wer, checked by the tests).
    The reference's sound words (read_sounds()) are left out of both texts."""
    ref, hyp = words_of(reference), words_of(heard or "")
    forms = [f for pattern, fs in sounds if pattern.search(reference or "") for f in fs]
    if forms:
        ref, hyp = _without(ref, forms), _without(hyp, forms)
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
