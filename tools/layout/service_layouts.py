#!/usr/bin/env python3
"""Writes the templates of the windows that guard what leaves the game and of
the game's own ad cards: the grown-up check, the update notice and the house
ad card (assets/Layout/Object/...).

Each is a root with its own canvas above the play interface. The code finds
their parts by child position: keep the order of the children below.
Run from the repository root: python3 tools/layout/service_layouts.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_layout import BROWN, WHITE, button, img, label, node, rect, text, wide_button  # noqa: E402


def canvas(order):
    return {"type": "Canvas", "reference": [1080, 1920], "match": 1, "order": order}


def parental_gate():
    # Keys in rows of three: 1 2 3 / 4 5 6 / 7 8 9 / erase 0 OK.
    keys = []
    for i, caption in enumerate(["1", "2", "3", "4", "5", "6", "7", "8", "9", "<", "0", "OK"]):
        x = -230 + 230 * (i % 3)
        y = 60 - 150 * (i // 3)
        colour = "Green" if caption == "OK" else "Orange" if caption == "<" else "Gray"
        comps = [rect(180, 110), text(caption, 62 if caption != "OK" else 52, WHITE, outline=True,
                                      outlineColor="#00000060")]
        if caption == "OK":
            comps.append({"type": "LocalText", "ko": "확인", "en": "OK"})
        keys.append(button("KeyErase" if caption == "<" else "Key" + caption, (x, y), 200, 130,
                           "Image/UI/Button_Wide" + colour, [node("Label", (0, 4), comps)]))
    return {"name": "ParentalGate",
            "components": [canvas(40), {"type": "ParentalGate"}],
            "children": [
                node("Panel", (0, 0), [rect(1080, 1920), img("Image/UI/Dim", "#000000C8")], [
                    node("Window", (0, -20), [rect(960, 1400), img("Image/UI/Window")], [
                        label("Title", (0, 652), 560, 76, "보호자 확인", "For grown-ups", 54, WHITE,
                              bestFit=True, minSize=24),
                        node("Question", (0, 470), [rect(860, 230), text("", 52, BROWN, bestFit=True, minSize=26)]),
                        node("Entry", (0, 250), [rect(420, 130), img("Image/UI/CounterBar")], [
                            node("Digits", (0, 2), [rect(380, 110), text("", 72, BROWN)])]),
                        node("Keys", (0, -100), [rect(700, 600)], keys),
                        button("Close", (440, 660), 110, 110, "Image/UI/Button_Close"),
                        label("Note", (0, -635), 860, 60, "어린이는 어른에게 부탁해 주세요",
                              "Children: please ask a grown-up", 36, "#8A6A55", bestFit=True, minSize=20),
                    ]),
                ], active=False),
            ]}


def version_check():
    return {"name": "VersionCheck",
            "components": [canvas(30), {"type": "VersionCheck"}],
            "children": [
                node("Notice", (0, 0), [rect(1080, 1920), img("Image/UI/Dim", "#000000A0")], [
                    node("Panel", (0, 0), [rect(860, 700), img("Image/UI/PopUp")], [
                        node("Mascot", (0, 150), [rect(220, 220), img("Image/Character/Tavrino_Idle", raycast=False)]),
                        node("InfoText", (0, -110), [rect(780, 260), text("", 50, BROWN, bestFit=True, minSize=24)]),
                        label("Title", (0, 302), 460, 76, "새 버전", "New version", 54, WHITE, bestFit=True, minSize=24),
                    ]),
                ], active=False),
            ]}


def house_ad():
    # Opaque: the card covers the game while it is up.
    return {"name": "HouseAd",
            "components": [canvas(35), {"type": "HouseAdCard"}],
            "children": [
                node("Card", (0, 0), [rect(1080, 1920), img("Image/Logo/0_Backdrop")], [
                    node("Picture", (0, 300), [rect(520, 520), img(raycast=False, color=WHITE)]),
                    node("Message", (0, -170), [rect(900, 300), text("", 60, BROWN, bestFit=True, minSize=28)]),
                    node("Countdown", (0, -500), [rect(900, 90), text("", 48, "#C2255C", bestFit=True, minSize=24)]),
                    button("Close", (440, 820), 130, 130, "Image/UI/Button_Close", active=False),
                    node("Title", (0, 760), [rect(700, 110), text("", 64, WHITE, outline=True, outlineColor=BROWN,
                                                                bestFit=True, minSize=28)]),
                ]),
            ]}


def main():
    out = "assets/Layout/Object"
    files = {
        os.path.join(out, "UI_ParentalGate.json"): parental_gate(),
        os.path.join(out, "VersionCheck.json"): version_check(),
        os.path.join(out, "UI_HouseAd.json"): house_ad(),
    }
    for path, doc in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
