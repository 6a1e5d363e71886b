"""How the voice should say what it would otherwise say wrongly.

The neural voices read phonemes from espeak-ng, which guesses heteronyms from
the letters alone ("Fish live there" comes out as the "live" of a live show,
"close the door" as "a close friend") and puts the stress of "thirteen" where
a child cannot tell it from "thirty". Each entry below is a phrase as written
in the tables (a whole-word match, case as written) and what the voice is
given instead: a respelling, or raw phonemes in [[ ]] where a respelling
would not do. Entries apply wherever the phrase appears: a word, a riddle or
a sentence; one that starts with "=" only to a line that is just that word. tools/content/test_voice_tools.py checks each entry's phonemes.
"""
import re

SAY = [
    # heteronyms: the verb or the present tense, as a teacher says them here
    ("read", "reed"),
    ("live there", "liv there"),
    ("live in", "liv in"),
    ("close the", "cloze the"),
    # compounds and letter names said as one word
    ("T-shirt", "tee shirt"),
    ("TV", "tee vee"),
    ("ping-pong", "ping pong"),
    # stress a child needs to hear: thir-TEEN, not THIR-ty
    ("thirteen", "[[ θɜːtˈiːn ]]"),
    ("fourteen", "[[ fɔːɹtˈiːn ]]"),
    ("fifteen", "[[ fɪftˈiːn ]]"),
    # the voice's "fork" without its r is heard as a swear word
    ("fork", "[[ fˈɔːɹk ]]"),
    # the voice's phonemes drop an r before a consonant; the recogniser then hears another word
    # ("fixes cause", "It rolls!")
    ("cars", "[[ kˈɑːɹz ]]"),
    ("roars", "[[ ɹˈɔːɹz ]]"),
    # the voice's "meow" starts with a glide the recogniser hears as "now"
    ("meow", "[[ miːˈaʊ ]]"),
    # words espeak-ng does not know
    ("taekwondo", "[[ taɪkwˈɒndəʊ ]]"),
    # a word alone, said with its full stress (in a sentence it is lighter)
    ("=one", "[[ wˈʌn ]]"),
    ("=book", "boock"),  # alone, the voice's short vowel is heard as "buck" (or worse)
    ("=bathtub", "bath tub"),  # said as one word, its t vanishes ("vast pub")
    ("=hug", "hugg"),  # alone, the voice drops the g
    ("=egg", "[[ ˈɛɛɡ ]]"),  # alone and short, the vowel is lost ("and", "that's")
]

_PATTERNS = [(re.compile("^" + re.escape(k[1:]) + "$") if k.startswith("=")
              else re.compile(r"(?<![\w-])" + re.escape(k) + r"(?![\w-])"), v) for k, v in SAY]


# After raw phonemes, espeak-ng reads a "!" or "?" out as a word ("exclamation"): the sentence
# ends there with a plain stop instead.
_MARK_AFTER_PHONEMES = re.compile(r"\]\]\s*[!?]")


def said(text):
    """The text as the voice is given it."""
    for pattern, form in _PATTERNS:
        text = pattern.sub(form, text)
    return marks_after_phonemes(text)


def marks_after_phonemes(text):
    return _MARK_AFTER_PHONEMES.sub("]].", text)
