# The ball skins: grade, animation and backdrop of each of the 154 skins,
# and what each one looks like (read by make_tables.py and draw_balls.py).

BALL_COUNT = 154
NORMAL, RARE, UNIQUE = 0, 1, 2

# Unique: the old backdrop balls 20-26, the themed run 44-60 (44-47 are the
# flower, star, fall and winter balls) and the last run 133-152.
UNIQUE_SET = set(range(20, 27)) | set(range(44, 61)) | set(range(133, 153))
RARE_SET = set(range(10, 20)) | set(range(27, 44)) | set(range(120, 133))

# Skins that bring their own backdrop. Those in DARK get light play texts.
THEME = {44: "flower", 45: "star", 46: "fall", 47: "winter"}
DARK = {44, 46, 49, 50, 57, 60, 139, 143}
BACKDROP = set(THEME) | DARK


def grade(n):
    if n in UNIQUE_SET:
        return UNIQUE
    if n in RARE_SET:
        return RARE
    return NORMAL


def has_hit(n):
    return grade(n) != NORMAL


def takes_backdrop(n):
    return n in BACKDROP


# Looks. Normal skins are basketballs in many colours and patterns; rare
# skins add a picture on the ball; unique skins are whole emoji balls.
HUES = [
    "#F57C1F", "#E53935", "#D81B60", "#8E24AA", "#5E35B1", "#3949AB",
    "#1E88E5", "#039BE5", "#00ACC1", "#00897B", "#43A047", "#7CB342",
    "#C0CA33", "#FDD835", "#FFB300", "#6D4C41", "#757575", "#546E7A",
]
PATTERNS = ["plain", "stripes", "dots", "halves", "ring", "checks", "zigzag"]

RARE_DECALS = [
    "star", "red-heart", "high-voltage", "fire", "smiling-face-with-sunglasses",
    "four-leaf-clover", "crown", "musical-note", "rainbow", "sparkles",
    "cat-face", "dog-face", "panda-face", "rabbit-face", "bear-face",
    "unicorn-face", "dragon-face", "rocket", "ghost", "alien",
    "strawberry", "cherries", "butterfly", "lady-beetle", "tropical-fish",
    "snowflake", "sun", "crescent-moon", "cherry-blossom", "gem-stone",
    "lollipop", "doughnut", "cupcake", "soft-ice-cream", "direct-hit",
    "bullseye", "trophy", "1st-place-medal", "light-bulb", "heart-on-fire",
]

# Unique skins: emoji that are round on their own ("round") or that sit on
# a plain ball ("on").
UNIQUE_LOOKS = {
    20: ("round", "soccer-ball"), 21: ("round", "volleyball"), 22: ("round", "basketball"),
    23: ("round", "baseball"), 24: ("round", "softball"), 25: ("round", "pool-8-ball"),
    26: ("round", "globe-showing-americas"),
    44: ("on", "cherry-blossom"), 45: ("on", "glowing-star"), 46: ("on", "maple-leaf"),
    47: ("on", "snowflake"), 48: ("round", "sun-with-face"), 49: ("round", "full-moon-face"),
    50: ("round", "ringed-planet"), 51: ("round", "grinning-face-with-big-eyes"),
    52: ("round", "smiling-face-with-sunglasses"), 53: ("round", "star-struck"),
    54: ("round", "zany-face"), 55: ("round", "smiling-face-with-heart-eyes"),
    56: ("round", "nerd-face"), 57: ("round", "jack-o-lantern"), 58: ("round", "cookie"),
    59: ("round", "doughnut"), 60: ("round", "crystal-ball"),
    133: ("round", "tangerine"), 134: ("round", "watermelon"), 135: ("round", "melon"),
    136: ("round", "red-apple"), 137: ("round", "peach"), 138: ("round", "coconut"),
    139: ("round", "new-moon-face"), 140: ("round", "cowboy-hat-face"),
    141: ("round", "partying-face"), 142: ("round", "hugging-face"),
    143: ("round", "mirror-ball"), 144: ("round", "winking-face-with-tongue"),
    145: ("round", "clown-face"), 146: ("round", "robot"), 147: ("round", "cat-face"),
    148: ("round", "panda-face"), 149: ("round", "pig-face"), 150: ("round", "frog-face"),
    151: ("round", "tiger-face"), 152: ("round", "lion-face"),
}


def look(n):
    """Returns a dict describing skin n."""
    g = grade(n)
    if g == UNIQUE:
        kind, emoji = UNIQUE_LOOKS[n]
        return {"kind": kind, "emoji": emoji, "hue": HUES[n % len(HUES)]}
    if g == RARE:
        order = sorted(RARE_SET).index(n)
        return {"kind": "decal", "emoji": RARE_DECALS[order],
                "hue": HUES[(order * 5) % len(HUES)],
                "pattern": PATTERNS[order % 3 if order % 3 != 0 else 0]}
    order = sorted(set(range(BALL_COUNT)) - UNIQUE_SET - RARE_SET).index(n)
    if order == 0:
        return {"kind": "basket", "hue": HUES[0], "pattern": "plain"}
    hue = HUES[order % len(HUES)]
    pattern = PATTERNS[(order // len(HUES)) % len(PATTERNS)]
    return {"kind": "basket", "hue": hue, "pattern": pattern, "accent": HUES[(order * 7 + 3) % len(HUES)]}


assert len(UNIQUE_SET) == 44 and len(RARE_SET) == 40
assert BALL_COUNT - len(UNIQUE_SET) - len(RARE_SET) == 70
assert set(UNIQUE_LOOKS) == UNIQUE_SET
