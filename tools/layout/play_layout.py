#!/usr/bin/env python3
"""Writes the play scene and its window templates (assets/Layout/...).

The game finds the parts of these layouts by child position, so the order of
the children below is part of the code's contract: keep it when editing.
Run from the repository root: python3 tools/layout/play_layout.py
"""
import json
import os

from tutorial_layout import tutorial_window

BROWN = "#5C3D2E"
WHITE = "#FFFFFF"


def rect(w, h):
    return {"type": "Rect", "size": [w, h]}


# The edge of white labels over the field and the backdrops: black, so that
# behind every pixel either the white letters or their edge stand 4.5:1 out
# (white and black meet at 4.58:1 on the worst mid-tone).
EDGE = "#000000"


def img(sprite=None, color=None, raycast=True):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycast"] = False
    return c


def text(s, size=48, color=BROWN, align=None, **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color}
    if align:
        c["align"] = align
    c.update(kw)
    return c


def loc(ko, en):
    return {"type": "LocalText", "ko": ko, "en": en}


def node(name, pos=(0, 0), comps=(), children=(), active=True, **kw):
    n = {"name": name, "pos": [pos[0], pos[1], 0], "components": list(comps)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    n.update(kw)
    return n


def label(name, pos, w, h, ko, en, size=48, color=BROWN, active=True, children=(), **kw):
    return node(name, pos, [rect(w, h), text(en, size, color, **kw), loc(ko, en)], children, active)


def button(name, pos, w, h, sprite, children=(), active=True, extra=()):
    return node(name, pos, [rect(w, h), img(sprite), {"type": "Button"}] + list(extra), children, active)


def wide_button(name, pos, w, h, colour, ko, en, size=52):
    return button(name, pos, w, h, "Image/UI/Button_Wide" + colour,
                  [label("Label", (0, 4), w - 30, h - 20, ko, en, size, WHITE, outline=True, outlineColor="#00000060")])


# --- heads-up display ---------------------------------------------------------

def hearts():
    # A bursting heart doubles its size: the last one stays inside the screen's edge.
    return node("Helth", (290, 880), [rect(420, 100)], [
        node("Heart%d" % i, (-160 + 80 * i, 0),
             [rect(80, 80), img("Image/UI/Heart", raycast=False),
              {"type": "Animator", "controller": "Animation/Controller/Heart"}])
        for i in range(5)])


def counter_plate(name, pos, icon, with_button=False, active=True):
    comps = [rect(300, 96), img("Image/UI/CounterBar")]
    if with_button:
        comps.append({"type": "Button"})
    return node(name, pos, comps, [node("Icon", (-110, 2), [rect(84, 84), img(icon, raycast=False)])], active=active)


def menu_button(name, pos, sprite, ko, en, children=()):
    return button(name, pos, 200, 200, sprite, list(children) + [
        label("Label", (0, -128), 260, 56, ko, en, 44, WHITE, outline=True, outlineColor=EDGE, outlineWidth=3)])


def main_window():
    return node("MainWindow", (0, 0), [rect(1080, 1920), {"type": "MainWindow"}], [
        button("PlayButton", (0, 40), 320, 320, "Image/UI/Button_Play"),
        menu_button("ModeButton", (-345, -330), "Image/UI/Button_Mode", "모드", "Mode"),
        menu_button("TopicButton", (-115, -330), "Image/UI/Button_Topic", "주제", "Topic"),
        menu_button("StikerButton", (115, -330), "Image/UI/Button_Sticker", "스티커", "Stickers", [
            node("New", (72, 72), [rect(72, 72), img("Image/UI/NewBadge", raycast=False)], active=False)]),
        button("GiftButton", (345, -330), 200, 200, "Image/UI/Button_Gift", [
            node("TimeText", (0, -178), [rect(300, 44), text("", 34, WHITE, outline=True, outlineColor=EDGE, outlineWidth=3)]),
            node("GiftGlow", (0, 0), [rect(240, 240), img("Image/UI/GiftGlow", "#FFFFFF00", raycast=False),
                                      {"type": "Animator", "controller": "Animation/Controller/GiftButton"}]),
            label("Label", (0, -128), 260, 56, "선물", "Gift", 44, WHITE, outline=True, outlineColor=EDGE, outlineWidth=3)]),
        counter_plate("RubyPlate", (-380, 880), "Image/UI/Ruby"),
        counter_plate("IceCreamStoreButton", (-60, 880), "Image/UI/IceCream", with_button=True),
        button("InfoButton", (470, 600), 110, 110, "Image/UI/Button_Info"),
        button("ShareButton", (-470, 600), 110, 110, "Image/UI/Button_Share"),
        node("Title", (0, 470), [rect(800, 300), img("Image/Logo/1_Title", raycast=False)]),
    ])


def mode_window():
    def mode_button(name, y, colour, ko, en):
        return button(name, (0, y), 640, 170, "Image/UI/Button_Wide" + colour, [
            node("Rate", (0, -42), [rect(600, 50), text("Success rate :  0 %", 36, WHITE)]),
            label("Name", (0, 28), 600, 70, ko, en, 58, WHITE, outline=True, outlineColor="#00000060")])
    return node("ModeWindow", (0, -40), [rect(960, 1360), img("Image/UI/Window"), {"type": "ModeWindow"}], [
        node("TopicText", (0, 470), [rect(860, 100), text("", 72, BROWN, bestFit=True, minSize=30)]),
        mode_button("PracticeButton", 210, "Green", "연습 모드", "Practice"),
        mode_button("ChallengeButton", -10, "Orange", "도전 모드", "Challenge"),
        mode_button("HardButton", -230, "Purple", "어려움 모드", "Hard"),
        button("BackButton", (0, -490), 140, 140, "Image/UI/Button_Back"),
        node("Arrow", (-400, 204), [rect(96, 96), img("Image/UI/Arrow", raycast=False)]),
        label("Title", (0, 634), 520, 70, "모드 고르기", "Choose a mode", 48, WHITE, bestFit=True, minSize=24),
    ], active=False)


def placeholder(name):
    return node(name, (0, 0), [rect(1080, 1920)], [
        node("Panel", (0, 0), [rect(960, 1400), img("Image/UI/Window")])], active=False)


def play_scene():
    from topic_window import topic_window
    from store_window import store_window
    ui = [
        node("Sound", (405, 560), [rect(140, 140), img("Image/UI/Button_Replay"), {"type": "Button"},
                                   {"type": "SoundPlayButton"}], active=False),
        counter_plate("Ruby", (-380, 880), "Image/UI/Ruby", active=False),
        counter_plate("Icecream", (-60, 880), "Image/UI/IceCream", active=False),
        hearts(),
        # The prompt wraps in the space left of the speaker button.
        node("QrestionTextShadow", (-95, 556), [rect(740, 230), text("", 72, "#00000080", bestFit=True, minSize=30)], [
            node("QrestionText", (-4, 4), [rect(740, 230), text("", 72, WHITE, bestFit=True, minSize=30,
                                                                outline=True, outlineColor="#1F140F")]),
            # A quiz's Korean hint, centred on the screen under the prompt: the button gives way to the text.
            node("QuizHint", (95, -196), [rect(960, 140)], [
                button("Button", (0, 0), 300, 110, "Image/UI/Button_WideOrange", [
                    node("Label", (0, 0), [rect(280, 90), text("힌트 보기", 50, WHITE, bestFit=True, minSize=24,
                                                               outline=True, outlineColor=BROWN)])]),
                node("Text", (0, 0), [rect(960, 140), text("", 50, WHITE, bestFit=True, minSize=26,
                                                         outline=True, outlineColor="#1F140F")], active=False),
            ], active=False)]),
        main_window(),
        node("LevelTextShadow", (0, -870), [rect(760, 170), text("", 56, "#00000090", bestFit=True, minSize=24)], [
            # On the menu the topic and mode line sits on grass or a backdrop's
            # busiest part: a soft dark plate under it (the code hides it in play).
            node("Plate", (0, 0), [rect(780, 180), img("Image/UI/Button_WideGray", "#0A1433CC", raycast=False)]),
            # A dark edge keeps the line readable on sky, grass and every backdrop.
            node("LevelText", (-4, 4), [rect(760, 170), text("", 56, WHITE, bestFit=True, minSize=24, outline=True,
                                                             outlineColor="#0A1433", outlineWidth=4)])]),
        node("RubyNunber", (-320, 880), [rect(170, 80), text("x 0", 44, BROWN, "MiddleLeft", bestFit=True, minSize=24)]),
        node("IcecreamNumber", (0, 880), [rect(170, 80), text("x 0", 44, BROWN, "MiddleLeft", bestFit=True, minSize=24)]),
        button("Pause", (470, 740), 120, 120, "Image/UI/Button_Pause"),
        button("Back", (-470, 740), 120, 120, "Image/UI/Button_Back"),
        mode_window(),
        topic_window(),
        {"template": "Object/UI_CustomWindow", "name": "CustomWindow"},
        {"template": "Object/UI_GetStikerWindow", "name": "GetStikerWindow"},
        node("Reserved", (0, 0), [rect(0, 0)], active=False),
        store_window(),
        tutorial_window(),
        {"template": "Object/UI_PopUpWindow", "name": "PopUpWindow"},
    ]
    return {"roots": [
        {"name": "Main Camera", "tag": "MainCamera", "pos": [0, 0, -10],
         "components": [{"type": "Camera", "size": 5.3333, "background": "#8FD3FF"}]},
        {"name": "UI Camera", "tag": "UI_Camera", "components": [{"type": "Camera", "size": 9.6}]},
        {"name": "Main_UI", "tag": "Main_UI",
         "components": [{"type": "Canvas", "reference": [1080, 1920], "match": 1, "order": 10}, {"type": "MainUI"}],
         "children": ui},
    ]}


# --- pop-up host ---------------------------------------------------------------

def close_button(pos):
    return button("Close", pos, 110, 110, "Image/UI/Button_Close")


def popup_panel(name, w, h, children, sprite="Image/UI/PopUp"):
    return node(name, (0, 0), [rect(w, h), img(sprite)], children, active=False)


def option_window():
    return popup_panel("Option", 860, 700, [
        close_button((370, 290)),
        button("OK", (0, -240), 140, 140, "Image/UI/Button_OK"),
        button("EffectToggle", (-180, 20), 180, 180, "Image/UI/Button_Sound", [
            label("Label", (0, -125), 300, 56, "효과음", "Effects", 44)]),
        button("MusicToggle", (180, 20), 180, 180, "Image/UI/Button_Music", [
            label("Label", (0, -125), 300, 56, "음악", "Music", 44)]),
        node("EffectOff", (-180, 20), [rect(150, 150), img("Image/UI/Off", raycast=False)], active=False),
        node("MusicOff", (180, 20), [rect(150, 150), img("Image/UI/Off", raycast=False)], active=False),
        label("Title", (0, 302), 460, 76, "설정", "Option", 54, WHITE, bestFit=True, minSize=24),
    ])


def quit_window():
    return popup_panel("Quit", 860, 700, [
        wide_button("Yes", (-190, -230), 320, 120, "Green", "네", "Yes"),
        wide_button("No", (190, -230), 320, 120, "Gray", "아니요", "No"),
        label("InGameMessage", (0, 90), 760, 150, "메뉴로 돌아갈까요?", "Back to the menu?", 60, active=False,
              children=[node("Note", (0, -120), [rect(760, 60),
                                                  text("( 이번 게임에서 얻은 아이스크림은 사라져요 )", 34, "#B04A3A", bestFit=True, minSize=20)])]),
        label("MenuMessage", (0, 60), 760, 200, "게임을 끝낼까요?", "Quit the game?", 64, active=False),
        label("Title", (0, 302), 460, 76, "잠깐만요!", "Wait!", 54, WHITE),
    ])


def item_window():
    return node("GetItem", (0, 0), [rect(600, 600), img("Image/GetItemPop/0_Default")], [
        close_button((270, 270)),
        button("OK", (0, -330), 140, 140, "Image/UI/Button_OK"),
        node("Message", (0, -170), [rect(760, 170), text("", 46, BROWN, bestFit=True, minSize=24)]),
        node("Ball", (0, 70), [rect(200, 200), img(raycast=False)], active=False),
        node("IceCream", (0, 70), [rect(220, 220), img("Image/Item/IceCream", raycast=False)], active=False),
        node("Ruby", (0, 70), [rect(220, 220), img("Image/Item/Ruby", raycast=False)], active=False),
        node("Topic", (0, 70), [rect(220, 220), img(raycast=False)], active=False),
    ], active=False)


def result_rows(failed):
    return [
        close_button((370, 440)),
        wide_button("OK", (0, -370), 360, 130, "Green" if not failed else "Blue", "확인", "OK"),
        node("TopicName", (0, 431), [rect(480, 90), text("", 54, WHITE, bestFit=True, minSize=24)]),
        node("Rate", (0, 140), [rect(500, 150), text("0%", 120, "#E8590C", outline=True, outlineColor=WHITE)]),
        node("IceCream", (230, -30), [rect(220, 80), text("+0", 56, BROWN, "MiddleRight")]),
        node("Bonus", (230, -150), [rect(220, 80), text("+0", 56, BROWN, "MiddleRight")]),
    ]


def result_captions():
    return [
        node("IceIcon", (-310, -30), [rect(90, 90), img("Image/UI/IceCream", raycast=False)]),
        label("IceCaption", (-100, -30), 320, 70, "얻은 아이스크림", "Ice cream", 40, align="MiddleLeft"),
        node("BonusIcon", (-310, -150), [rect(90, 90), img("Image/Item/IceCream", raycast=False)]),
        label("BonusCaption", (-100, -150), 320, 70, "보너스", "Bonus", 40, align="MiddleLeft"),
    ]


def result_window():
    return popup_panel("Result", 860, 1000, result_rows(False) + [
        node("Celebration1", (-320, 290), [rect(170, 170), img("Image/UI/Celebration1", raycast=False)]),
        node("Celebration2", (320, 290), [rect(170, 170), img("Image/UI/Celebration2", raycast=False)]),
        node("ResultText", (0, 290), [rect(460, 110), text("", 84, "#F08C00", outline=True, outlineColor=WHITE, bestFit=True, minSize=30)]),
    ] + result_captions())


def result_failed_window():
    return popup_panel("ResultFailed", 860, 1000, result_rows(True) + [
        node("Sad", (-300, 290), [rect(150, 150), img("Image/UI/NoticeSad", raycast=False)]),
        label("TryAgain", (60, 290), 540, 110, "다시 해 봐요!", "Try again!", 70, "#1C7ED6", bestFit=True, minSize=30),
    ] + result_captions())


def notice_window():
    return popup_panel("Notice", 860, 700, [
        wide_button("OK", (-190, -245), 320, 120, "Green", "확인", "OK"),
        close_button((370, 290)),
        node("Message", (0, -60), [rect(760, 220), text("", 50, BROWN, bestFit=True, minSize=24)]),
        node("Happy", (0, 140), [rect(170, 170), img("Image/UI/NoticeHappy", raycast=False)], active=False),
        node("Sad", (0, 140), [rect(170, 170), img("Image/UI/NoticeSad", raycast=False)], active=False),
    ])


def info_window(pages):
    def page(i, body_ko, body_en, overflow):
        return node("Page%d" % i, (0, -120), [rect(860, 1060)], [
            node("Content", (0, 0), [rect(820, 1040),
                                     text(body_en, 42, BROWN, "UpperLeft"), loc(body_ko, body_en)]),
            node("ScrollBar", (425, 0), [rect(10, 1040), {"type": "ScrollBar", "overflow": overflow}]),
        ], active=(i == 0))

    def tab(i, ko, en):
        selected = i == 0
        return node("Tab%d" % i, (-305 + 305 * i, 535),
                    [rect(295, 110), img("Image/UI/Button_WideGray", "#000000" if selected else WHITE), {"type": "Button"}],
                    [label("Label", (0, 2), 265, 84, ko, en, 60 if selected else 50,
                           WHITE if selected else "#333333", bestFit=True, minSize=26)])
    return node("Info", (0, 0), [rect(960, 1400), img("Image/UI/Window")], [
        page(0, pages[0][2], pages[0][3], 0),
        page(1, pages[1][2], pages[1][3], 0),
        page(2, pages[2][2], pages[2][3], 0),
        tab(0, pages[0][0], pages[0][1]),
        tab(1, pages[1][0], pages[1][1]),
        tab(2, pages[2][0], pages[2][1]),
        close_button((440, 660)),
        label("Title", (0, 652), 520, 76, "도움말", "Help", 54, WHITE),
        # Through the grown-up check to what the child knows and misses.
        button("Parents", (0, -700), 380, 96, "Image/UI/Button_WidePurple", [
            label("Label", (0, 2), 350, 80, "부모님께", "For parents", 40, WHITE, bestFit=True, minSize=20)]),
    ], active=False)


def reward_panel():
    return node("RewardAd", (0, -640), [rect(760, 220), img("Image/UI/PopUp")], [
        button("Watch", (-260, 0), 150, 150, "Image/UI/Button_Video"),
        button("WatchRuby", (260, 0), 150, 150, "Image/UI/Button_Ruby"),
        node("Caption", (0, 20), [rect(360, 130), text("", 36, BROWN, bestFit=True, minSize=20)]),
        node("Amount", (0, -70), [rect(300, 60), text("x 1", 44, "#C2255C")]),
    ], active=False)


def popup_host(pages):
    return {"name": "PopUpWindow", "active": False,
            "components": [{"type": "Rect", "size": [1080, 1920]}, img("Image/UI/Dim", "#000000A0"),
                           {"type": "PopUpWindow"}],
            "children": [option_window(), quit_window(), item_window(), result_window(),
                         result_failed_window(), notice_window(), info_window(pages), reward_panel()]}


def sound_manager():
    def channel(name, **kw):
        return {"name": name, "components": [dict({"type": "AudioChannel"}, **kw)]}
    return {"name": "SoundManager", "components": [{"type": "SoundManager"}], "children": [
        channel("Question"),
        channel("BGM", music=True, loop=True, playOnAwake=True, clip="Sound/BGM/Main"),
        channel("Effect1"), channel("Effect2"), channel("Effect3")]}


def controllers():
    heart = {
        "parameters": {"isIdle": "trigger", "isBoom": "bool"},
        "default": "Idle",
        "clips": {
            "Still": {"length": 0.01, "tracks": [{"property": "alpha", "keys": [[0, 1]]}]},
            "Pulse": {"length": 0.5, "tracks": [{"property": "scale", "keys": [[0, 1, 1], [0.25, 1.25, 1.25], [0.5, 1, 1]]}]},
            "Boom": {"length": 0.6, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.6, 0]]}]},
        },
        "states": {"Idle": {"clip": "Still"}, "Pulse": {"clip": "Pulse"}, "Boom": {"clip": "Boom"}},
        "transitions": [
            {"from": "Idle", "to": "Pulse", "conditions": ["isIdle"]},
            {"from": "Pulse", "to": "Idle", "exitTime": 1.0},
            {"from": "Any", "to": "Boom", "conditions": ["isBoom"]},
            {"from": "Boom", "to": "Idle", "conditions": ["!isBoom"]},
        ]}
    gift = {
        "parameters": {"isOpenTime": "bool"},
        "default": "Closed",
        "clips": {
            "Hidden": {"length": 0.01, "tracks": [{"property": "alpha", "keys": [[0, 0]]}]},
            "Glow": {"length": 1.2, "loop": True, "tracks": [
                {"property": "alpha", "keys": [[0, 0.3], [0.6, 1], [1.2, 0.3]]},
                {"property": "scale", "keys": [[0, 1, 1], [0.6, 1.12, 1.12], [1.2, 1, 1]]}]},
        },
        "states": {"Closed": {"clip": "Hidden"}, "Open": {"clip": "Glow", "loop": True}},
        "transitions": [
            {"from": "Closed", "to": "Open", "conditions": ["isOpenTime"]},
            {"from": "Open", "to": "Closed", "conditions": ["!isOpenTime"]},
        ]}
    return {"Heart": heart, "GiftButton": gift}


def main():
    from info_pages import PAGES
    out = "assets/Layout"
    files = {
        os.path.join(out, "Scene/Play.json"): play_scene(),
        os.path.join(out, "Object/UI_PopUpWindow.json"): popup_host(PAGES),
        os.path.join(out, "Object/SoundManager.json"): sound_manager(),
    }
    import collection_windows
    import field_objects
    files.update(field_objects.files(out))
    files.update(collection_windows.files(out))
    for name, c in controllers().items():
        files[os.path.join("assets/Animation/Controller", name + ".json")] = c
    for path, doc in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    import sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
