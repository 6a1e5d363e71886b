#!/usr/bin/env python3
"""Writes the "For parents" page (assets/Layout/Object/UI_ParentsPage.json).

The page finds its parts by child position: keep the order of the children.
Run from the repository root: python3 tools/layout/parents_page.py
"""
import json
import os

from play_layout import BROWN, WHITE, button, close_button, img, label, loc, node, rect, text

ROWS, COLUMNS = 8, 2
CELL_W, CELL_H = 430, 100
WEEKS = 8
BAR_MAX = 100


def cell(i):
    # 0 tint, 1 picture, 2 English, 3 Korean, 4 standing, 5 speaker
    x = (i % COLUMNS - (COLUMNS - 1) / 2) * CELL_W
    y = ((ROWS - 1) / 2 - i // COLUMNS) * CELL_H
    return node("Word%d" % i, (x, y), [rect(CELL_W, CELL_H)], [
        node("Tint", (0, 0), [rect(CELL_W - 6, CELL_H - 6), img(None, "#FFFFFF", raycast=False)]),
        node("Picture", (-CELL_W / 2 + 52, 0), [rect(88, 88), img(None, None, raycast=False)]),
        node("English", (-10, 26), [rect(200, 44), text("", 34, BROWN, "MiddleLeft", bestFit=True, minSize=18)]),
        node("Korean", (-10, -6), [rect(200, 36), text("", 28, "#555555", "MiddleLeft", bestFit=True, minSize=16)]),
        node("Standing", (44, -32), [rect(330, 34), text("", 24, "#333333", "MiddleLeft", bestFit=True, minSize=14)]),
        button("Speaker", (CELL_W / 2 - 40, 12), 62, 62, "Image/UI/Button_Sound"),
    ], active=False)


def chart():
    # 0 caption, then one bar per week, oldest first: 0 its column (pivot at the
    # bottom, height set by the page), 1 its figure above.
    def bar(i):
        x = (i - (WEEKS - 1) / 2) * 100
        return node("Week%d" % i, (x, -520), [rect(80, BAR_MAX)], [
            node("Column", (0, 0), [{"type": "Rect", "size": [56, 0], "pivot": [0.5, 0]},
                                    img(None, "#4DABF7", raycast=False)]),
            node("Figure", (0, 8), [{"type": "Rect", "size": [96, 30], "pivot": [0.5, 0]},
                                    text("", 20, "#333333", bestFit=True, minSize=10)]),
        ])
    return node("Chart", (0, 0), [rect(860, 180)], [
        label("Caption", (0, -345), 860, 36, "지난 8주: 판 수 · 첫 슛에 맞힌 비율 (오른쪽이 이번 주)",
              "Last 8 weeks: runs · right at the first throw (this week on the right)", 24, "#555555",
              bestFit=True, minSize=12),
    ] + [bar(i) for i in range(WEEKS)])


def page():
    window = node("Window", (0, -10), [rect(960, 1560), img("Image/UI/Window")], [
        label("Title", (0, 732), 520, 76, "부모님께", "For parents", 54, WHITE),
        node("Topic", (0, 610), [rect(600, 70), text("", 46, BROWN, bestFit=True, minSize=24)]),
        button("Previous", (-390, 610), 90, 90, "Image/UI/Arrow", extra=[]),
        button("Next", (390, 610), 90, 90, "Image/UI/Arrow"),
        node("Summary", (0, 540), [rect(860, 56), text("", 30, "#333333", bestFit=True, minSize=16)]),
        node("List", (0, 100), [rect(CELL_W * COLUMNS, CELL_H * ROWS)], [cell(i) for i in range(ROWS * COLUMNS)]),
        button("Practise", (-215, -605), 420, 110, "Image/UI/Button_WideBlue", [
            node("Label", (0, 2), [rect(390, 90), text("", 32, WHITE, bestFit=True, minSize=16)])]),
        button("Reset", (215, -605), 420, 110, "Image/UI/Button_WideOrange", [
            label("Label", (0, 2), 390, 90, "기록 지우기", "Reset the record", 34, WHITE, bestFit=True, minSize=16)]),
        close_button((440, 740)),
        node("Confirm", (0, -100), [rect(760, 460), img("Image/UI/PopUp")], [
            label("Question", (0, 90), 680, 200,
                  "이 기기에 남은 낱말 기록을 모두 지울까요?\n되돌릴 수 없어요.",
                  "Erase the whole word record on this device?\nThis cannot be undone.", 38, BROWN,
                  bestFit=True, minSize=18),
            button("Yes", (-170, -130), 300, 110, "Image/UI/Button_WideOrange", [
                label("Label", (0, 2), 270, 84, "지우기", "Erase", 40, WHITE)]),
            button("No", (170, -130), 300, 110, "Image/UI/Button_WideGreen", [
                label("Label", (0, 2), 270, 84, "취소", "Cancel", 40, WHITE)]),
        ], active=False),
        chart(),
        node("Note", (0, -705), [rect(860, 60), text("", 24, "#555555", bestFit=True, minSize=12), loc(
            "이 기록은 이 기기에만 남고 어디로도 보내지 않아요.",
            "This record stays on this device and is never sent anywhere.")]),
    ])
    window["children"][2]["scale"] = [-1, 1, 1]
    return {"name": "ParentsPage",
            "components": [{"type": "Canvas", "reference": [1080, 1920], "match": 1, "order": 35},
                           {"type": "ParentsPage"}],
            "children": [node("Panel", (0, 0), [rect(1080, 1920), img("Image/UI/Dim", "#000000C8")], [window])]}


if __name__ == "__main__":
    out = os.path.join("assets", "Layout", "Object", "UI_ParentsPage.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(page(), f, ensure_ascii=False, indent=1)
        f.write("\n")
