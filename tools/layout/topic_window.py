"""The topic window of the play scene (written into Scene/Play.json by play_layout.py).

The game finds its parts by child position: the window's first child is the
scroll view, whose first child's first child is the content. The content's
first 20 children are the topic pictures, named "0" to "19" in topic order,
each with its lock cover as first child; then one more child (the footer);
then the selection marker. The window's fourth child is the ruby count.
"""
import csv
import os

from play_layout import BROWN, WHITE, button, img, label, node, rect, text

# Korean names of the topics, by the English name in CSVData/TopicWords.
KOREAN = {
    "Animals": "동물", "Fruit": "과일", "Food": "음식", "Colors": "색깔", "Body": "몸",
    "People": "사람", "Clothes": "옷", "School": "학교", "Weather": "날씨", "Transport": "탈것",
    "Jobs": "직업", "Sports": "운동", "Music": "음악", "House": "집", "Kitchen": "부엌",
    "Nature": "자연", "Feelings": "기분", "Actions": "동작", "Shapes": "모양", "Numbers": "숫자",
}

COLUMNS = 4
PITCH_X = 220
PITCH_Y = 270
PICTURE = 190
TOP = 115          # centre of the first row below the content's top
VIEW = (900, 980)
CONTENT_H = 1470


def topic_names():
    path = os.path.join("assets", "CSVData", "TopicWords.csv")
    with open(path, encoding="utf-8") as f:
        return next(csv.reader(f))


def picture(i, name):
    x = (i % COLUMNS - (COLUMNS - 1) / 2) * PITCH_X
    y = TOP + (i // COLUMNS) * PITCH_Y
    return node(str(i), (x, -y), [
        dict(rect(PICTURE, PICTURE), anchor=[0.5, 1]), img("Image/TopicIcon/%d" % i), {"type": "Button"},
        {"type": "SelectTopicButton"}], [
        node("Lock", (0, 0), [rect(PICTURE, PICTURE), img("Image/UI/LockCover", raycast=False)]),
        label("Name", (0, -132), 220, 46, KOREAN.get(name, name), name, 34, BROWN, bestFit=True, minSize=20),
    ])


def topic_window():
    names = topic_names()
    content = node("Content", (0, 0), [dict(rect(VIEW[0], CONTENT_H), anchor=[0.5, 1], pivot=[0.5, 1])],
                   [picture(i, names[i] if i < len(names) else str(i)) for i in range(20)] + [
        label("Footer", (0, -1410), 860, 80, "잠긴 주제는 루비 20개로 열 수 있어요",
              "A locked topic opens for 20 rubies", 36, "#8A6A5A", bestFit=True, minSize=20)] + [
        node("Select", (0, -TOP), [dict(rect(PICTURE + 24, PICTURE + 24), anchor=[0.5, 1]),
                                   img("Image/UI/SelectFrame", raycast=False)])])
    # The footer sits by the top anchor too.
    content["children"][20]["components"][0]["anchor"] = [0.5, 1]
    view = node("Scroll", (0, -20), [rect(*VIEW), {"type": "ScrollRect"}], [
        node("Viewport", (0, 0), [rect(*VIEW), img("Image/UI/Dim", "#FFFFFF01"), {"type": "RectMask"}], [content])])
    return node("TopicWindow", (0, -40), [rect(960, 1400), img("Image/UI/Window"), {"type": "TopicWindow"}], [
        view,
        button("BackButton", (0, -595), 120, 120, "Image/UI/Button_Back"),
        label("Title", (0, 634), 520, 70, "주제 고르기", "Choose a topic", 48, WHITE, bestFit=True, minSize=24),
        node("RubyText", (95, 535), [rect(200, 70), text("x 0", 48, BROWN, "MiddleLeft")]),
        node("RubyIcon", (-50, 535), [rect(76, 76), img("Image/UI/Ruby", raycast=False)]),
    ], active=False)
