#!/usr/bin/python3
"""Writes the game's data tables into assets/CSVData/.

Run from anywhere: python3 tools/content/make_tables.py [words]
With "words" it writes only the topic, sentence and riddle tables, leaving the
level, ball and tutorial tables as they are (others tune those by hand).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from words import TOPICS  # noqa: E402
import balls  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "CSVData")


def write(name, rows, sep):
    for row in rows:
        for cell in row:
            text = str(cell)
            if sep in text or "\n" in text or "\r" in text:
                raise SystemExit(f"{name}: cell {text!r} holds a separator or line break")
    path = os.path.join(OUT, name + ".csv")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for row in rows:
            f.write(sep.join(str(c) for c in row) + "\n")


def topic_tables():
    count = len(TOPICS[0][2])
    header = [t[0] for t in TOPICS]
    words = [header] + [[t[2][r][0] for t in TOPICS] for r in range(count)]
    write("TopicWords", words, ",")

    pair_header = []
    for name, kor, _ in TOPICS:
        pair_header += [kor, name]
    sentences = [pair_header]
    quiz = [pair_header]
    for r in range(count):
        srow, qrow = [], []
        for _, _, entries in TOPICS:
            word, _pic, meaning, sentence, riddle, riddle_kor = entries[r]
            srow += [meaning, sentence]
            qrow += [riddle_kor, riddle]
        sentences.append(srow)
        quiz.append(qrow)
    write("Sentence", sentences, "/")
    write("QuizWords", quiz, "/")


# Level tables: (BoardCount, MoveType, Velocity) per level.
# MoveType: 0 Stop, 1 UpDown, 2 Left, 3 Right, 4 Clockwise, 5 ErClockwise,
# 6 Multi_Horizontal. Sliding speeds are scaled by 0.33 in play, so 3 means
# about one world unit per second. Circling always turns at 50 degrees per
# second; its column says so.
# Tuned for a young child who points: the child flicks from the ball straight
# at the answer's picture where it stands now (the ball goes where the finger
# points, so a still board is met; a moving one has moved on by the time the
# ball arrives). Bobbing costs little, sideways speed a lot and a circling
# board most, so Practice stands, bobs and slides slowly, circling only comes
# in Hard, with one board, and each mode gets harder level by level. Measured
# with build/tests/child_play's pointing hand (docs/content/pointing_play.md):
# reaction 0.3-0.8 s, flick angle spread 5 degrees, no lead on moving boards,
# three throws at most.
PRACTICE = [
    (1, 0, 0), (1, 0, 0), (2, 0, 0), (2, 0, 0), (1, 1, 1.5),
    (3, 0, 0), (2, 1, 1.5), (2, 1, 2), (2, 1, 2.5), (3, 1, 1.5),
    (3, 1, 2), (3, 1, 2.5), (1, 2, 1), (1, 3, 1), (1, 3, 1.2),
    (3, 1, 3), (3, 3, 0.6), (3, 2, 0.7), (3, 3, 0.7), (3, 2, 0.8),
]
CHALLENGE = [
    (2, 0, 0), (2, 1, 2.5), (2, 1, 4), (3, 0, 0), (3, 1, 2.5),
    (1, 2, 1.5), (1, 3, 1.5), (3, 3, 1), (3, 3, 1.2), (3, 2, 1.3),
    (6, 6, 1.5), (3, 3, 1.5), (6, 6, 1.6), (3, 2, 1.5), (1, 2, 2),
    (6, 6, 1.8), (3, 2, 1.6), (1, 3, 2), (3, 3, 1.8), (6, 6, 2),
]
HARD = [
    (3, 1, 3), (1, 3, 3), (1, 5, 50), (1, 2, 3.5), (6, 6, 1.5),
    (6, 6, 2), (3, 3, 1.5), (3, 3, 2), (1, 4, 50), (1, 3, 2.5),
    (3, 2, 2), (1, 2, 2.5), (6, 6, 2.2), (6, 2, 2.2), (3, 3, 2.2),
    (6, 6, 2.4), (3, 2, 2.2), (6, 2, 2.2), (3, 2, 2.3), (6, 6, 2.3),
]


def fmt(v):
    return str(int(v)) if float(v).is_integer() else str(v)


def mode_tables():
    for name, levels in (("PracticeMode", PRACTICE), ("ChallengeMode", CHALLENGE), ("HardMode", HARD)):
        rows = [["Level", "BoardCount", "MoveType", "Velocity"]]
        for i, (count, move, vel) in enumerate(levels):
            rows.append([i + 1, count, move, fmt(vel)])
        write(name, rows, ",")


def ball_table():
    rows = [["Index", "Type", "Ani_Hit", "isTakeBG"]]
    for n in range(balls.BALL_COUNT):
        rows.append([n, balls.grade(n), int(balls.has_hit(n)), int(balls.takes_backdrop(n))])
    write("BallData", rows, ",")


# One row per tutorial step, in step order: Korean / English.
TUTORIAL = [
    ("모드 버튼이에요. 연습, 도전, 어려움 중에서 골라요.", "This is the mode button. Pick Practice, Challenge or Hard."),
    ("주제 버튼이에요. 배우고 싶은 단어 주제를 골라요.", "This is the topic button. Pick the words you want to learn."),
    ("스티커 버튼이에요. 아이스크림 100개로 공 스티커를 뽑아 공을 꾸며요.", "This is the sticker button. Use 100 ice cream to get a new ball."),
    ("선물 버튼이에요. 5시간마다 아이스크림 선물을 받아요.", "This is the gift button. Get free ice cream every 5 hours."),
    ("루비예요. 루비로 새 주제를 살 수 있어요.", "These are your rubies. Use them to buy new topics."),
    ("아이스크림 가게예요. 루비를 아이스크림으로 바꿔요.", "This is the ice cream shop. Trade rubies for ice cream."),
    ("이제 시작 버튼을 눌러 게임을 시작해요!", "Now press the play button to start the game!"),
    ("단어를 잘 듣고, 맞는 그림의 골대로 공을 위로 튕겨요!", "Listen to the word and flick the ball into the hoop with the right picture!"),
    ("잘했어요! 이번에는 링에 닿지 않게 깨끗하게 넣어 봐요.", "Well done! Now make a clean shot that does not touch the rim."),
    ("클린 슛! 버닝 모드에서는 골마다 아이스크림을 더 받아요.", "Clean shot! In burning mode every basket gives extra ice cream."),
    ("골을 넣으면 아이스크림을 받아요. 모아서 스티커를 뽑아요!", "Every basket gives you ice cream. Save it for stickers!"),
    ("틀리면 하트가 하나 줄어요. 하트가 모두 없어지면 게임이 끝나요.", "A miss costs one heart. When all hearts are gone, the game ends."),
    ("튜토리얼 끝! 이제 마음껏 놀아요!", "Tutorial complete! Now have fun!"),
]


def tutorial_table():
    write("TutorialText", [["Kor", "En"]] + [list(r) for r in TUTORIAL], "/")


def main():
    os.makedirs(OUT, exist_ok=True)
    topic_tables()
    if sys.argv[1:] == ["words"]:
        print("word tables written to", OUT)
        return
    mode_tables()
    ball_table()
    tutorial_table()
    print("tables written to", OUT)


if __name__ == "__main__":
    main()
