#!/usr/bin/python3
"""Writes the animation clips that belong to the art (not the ball skins):

- Animation/FlyingGift/Paths.json: the flying gift's eight flight paths,
  "First" .. "Eighth". Paths 0-3 start at the gift's reset point (-4, 0) on
  the left and leave on the right; 4-7 are their mirror images from (4, 0).
  Positions are world units, the gift's local position.
- Animation/Board/SuccessEffect.json: the board's success burst.
- Animation/UI/InfoSwipe.json: the tutorial's flick hint.
- Animation/Tavrino/Moods.json: the mascot's calm, happy, sad and fired-up clips.

Each file is an object of name: clip in the engine's clip format.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import ASSETS  # noqa: E402

NAMES = ["First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"]


def r(v):
    return round(v, 3)


def catmull(points, steps):
    """Samples a Catmull-Rom curve through the points."""
    pts = [points[0]] + points + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in (0, 1)))
    out.append(points[-1])
    return out


# Control points of the four left-start paths; all begin at (-4, 0) and end off screen at x 4.8.
LEFT_PATHS = [
    ([(-4, 0), (-2.5, 2.2), (0, 3.2), (2.5, 2.4), (4.8, 1.2)], 6.0),              # a high arch
    ([(-4, 0), (-2.4, 1.6), (-0.8, 0.6), (0.8, 1.8), (2.4, 0.7), (4.8, 1.6)], 7.0),  # a wave
    ([(-4, 0), (-2, -1.0), (0.5, 0.4), (2.5, 2.4), (4.8, 3.6)], 6.5),             # dip then climb
    ([(-4, 0), (-1.8, 2.6), (0, 1.2), (-0.6, 0.2), (1.0, 0.6), (2.6, 2.8), (4.8, 2.0)], 8.0),  # a loop
]


def path_clip(points, length, mirror):
    samples = catmull(points, 8)
    n = len(samples) - 1
    keys = []
    for i, (x, y) in enumerate(samples):
        keys.append([r(length * i / n), r(-x if mirror else x), r(y)])
    wobble = [[r(length * k / 12), 8 if k % 2 else -8] for k in range(13)]
    return {"length": length, "loop": False,
            "tracks": [{"property": "position", "keys": keys},
                       {"property": "rotation", "keys": wobble}],
            "events": [{"time": length, "function": "EndAni"}]}


def write(rel, clips):
    path = os.path.join(ASSETS, "Animation", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(clips, f, indent=1)
        f.write("\n")


def main():
    paths = {}
    for i, name in enumerate(NAMES):
        pts, length = LEFT_PATHS[i % 4]
        paths[name] = path_clip(pts, length, i >= 4)
    write("FlyingGift/Paths.json", paths)

    write("Board/SuccessEffect.json", {"SuccessEffect": {
        "frames": [f"Image/Board/SuccessEffect_{k}" for k in range(6)], "fps": 12, "loop": False}})
    write("UI/InfoSwipe.json", {"InfoSwipe": {
        "frames": [f"Image/UI/InfoSwipe_{k}" for k in range(4)], "fps": 6, "loop": True}})

    def mood(sprite, tracks, length):
        return {"length": length, "loop": True,
                "tracks": [{"property": "sprite", "keys": [[0, f"Image/Character/Tavrino_{sprite}"]]}] + tracks}

    breathe = {"property": "scale", "keys": [[0, 1, 1], [0.8, 1.03, 0.97], [1.6, 1, 1]]}
    hop = {"property": "position", "keys": [[0, 0, 0], [0.15, 0, 0.25], [0.3, 0, 0], [0.45, 0, 0.12], [0.6, 0, 0]]}
    squash = {"property": "scale", "keys": [[0, 1, 1], [0.15, 1.08, 0.92], [0.3, 1, 1], [0.6, 1, 1]]}
    droop = {"property": "scale", "keys": [[0, 1, 1], [0.6, 1.04, 0.94], [1.2, 1, 1]]}
    shake = {"property": "rotation", "keys": [[0, 0], [0.08, 6], [0.16, -6], [0.24, 6], [0.32, 0], [0.8, 0]]}
    write("Tavrino/Moods.json", {
        "Idle": mood("Idle", [breathe], 1.6),
        "Success": mood("Success", [hop, squash], 0.6),
        "Fail": mood("Fail", [droop], 1.2),
        "Burning": mood("Burning", [shake], 0.8),
    })
    print("clips written")


if __name__ == "__main__":
    main()
