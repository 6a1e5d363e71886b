"""The ball-collection windows: ball customisation with its three grade tabs
and the sticker draw, and the ball button of the customisation grid
(written by play_layout.py).

The game finds their parts by child position: keep the order of the children.
"""
from play_layout import BROWN, WHITE, button, img, label, node, rect, text, wide_button

# The grid of a tab: 3 columns of 316.667 and a view 980 high (3 rows of 326.667).
GRID_W, GRID_H = 950, 980
# Both windows: below the level line at the top, down to near the bottom of the screen.
WINDOW_POS, WINDOW_SIZE = (0, -150), (960, 1540)


def scroll_view(name, active):
    content = node("Grid", (0, 0), [{"type": "Rect", "stretch": True}], [
        node("ChoiceImage", (0, 0), [rect(300, 300), img("Image/UI/ChoiceMark", raycast=False)], active=False)])
    viewport = node("Viewport", (0, 0), [{"type": "Rect", "stretch": True}, img(color="#FFFFFF00"), {"type": "RectMask"}],
                    [content])
    return node(name, (0, -10), [rect(GRID_W, GRID_H), {"type": "ScrollRect"}], [viewport], active=active)


def tab(name, x, sprite, ko, en):
    return button(name, (x, 620), 295, 118, sprite, [
        label("Label", (0, 6), 260, 70, ko, en, 46, WHITE, outline=True, outlineColor="#00000070", bestFit=True, minSize=24)])


def count_text(name, active):
    return node(name, (0, 528), [rect(600, 64), text("0 / 0", 48, BROWN)], active=active)


def customize_window():
    return node("CustomWindow", WINDOW_POS, [rect(*WINDOW_SIZE), img("Image/UI/Window"), {"type": "CustomizeWindow"}], [
        scroll_view("NormalScroll", True),
        scroll_view("RareScroll", False),
        scroll_view("UniqueScroll", False),
        button("BackButton", (-310, -632), 140, 140, "Image/UI/Button_Back"),
        count_text("NormalText", True),
        count_text("RareText", False),
        count_text("UniqueText", False),
        tab("NormalButton", -305, "Image/CustomButtons/1_NormalOn", "노말", "Normal"),
        tab("RareButton", 0, "Image/CustomButtons/2_RareOff", "레어", "Rare"),
        tab("UniqueButton", 305, "Image/CustomButtons/4_UniqueOff", "유니크", "Unique"),
        button("StikerButton", (130, -632), 480, 150, "Image/UI/Button_WideGreen", [
            node("Box", (-170, 8), [rect(130, 130), img("Image/Item/StickerBox", raycast=False)]),
            label("Label", (50, 6), 300, 90, "스티커 뽑기", "Get stickers", 50, WHITE,
                  outline=True, outlineColor="#00000060", bestFit=True, minSize=24)]),
        node("NewIcon", (345, -557), [rect(80, 80), img("Image/UI/NewBadge", raycast=False)], active=False),
        label("Title", (0, 722), 520, 76, "내 공 꾸미기", "My balls", 52, WHITE, bestFit=True, minSize=24),
    ], active=False)


def custom_ball_button():
    choice = {
        "parameters": {"isChoice": "trigger"},
        "default": "Idle",
        "clips": {"Bounce": {"length": 0.36, "tracks": [
            {"property": "scale", "keys": [[0, 1, 1], [0.12, 1.12, 0.9], [0.24, 0.95, 1.06], [0.36, 1, 1]]}]}},
        "states": {"Idle": {"clip": None}, "Bounce": {"clip": "Bounce"}},
        "transitions": [{"from": "Idle", "to": "Bounce", "conditions": ["isChoice"]},
                        {"from": "Bounce", "to": "Idle", "exitTime": 1.0}]}
    return {"name": "CustomBallButton", "pos": [0, 0, 0],
            "components": [rect(280, 280), img("Image/UI/BallSlot"), {"type": "Button"},
                           dict({"type": "Animator", "updateMode": "UnscaledTime"}, **choice), {"type": "CustomBallButton"}],
            "children": [node("Ball", (0, 0), [rect(220, 220), {"type": "Image", "raycast": False, "preserveAspect": True}])]}


def stiker_window():
    play = {
        "parameters": {"isPlay": "trigger"},
        "default": "Idle",
        "clips": {
            "Wait": {"length": 1.6, "loop": True, "tracks": [
                {"property": "scale", "keys": [[0, 1, 1], [0.8, 1.04, 1.04], [1.6, 1, 1]]}]},
            # Four seconds of a shaking, swelling box before the sticker comes out.
            "Shake": {"length": 4.0, "loop": False, "tracks": [
                {"property": "rotation", "keys": [[round(i * 0.1, 1), (1 if i % 2 else -1) * (3 + 1.5 * i * 0.1)] for i in range(40)] + [[4.0, 0]]},
                {"property": "scale", "keys": [[0, 1, 1], [3.4, 1.18, 1.18], [3.7, 1.35, 1.35], [4.0, 1, 1]]}]},
        },
        "states": {"Idle": {"clip": "Wait"}, "Play": {"clip": "Shake"}},
        "transitions": [{"from": "Idle", "to": "Play", "conditions": ["isPlay"]},
                        {"from": "Play", "to": "Idle", "exitTime": 1.0}]}
    bob = {"default": "Bob", "states": {"Bob": {"loop": True, "clip": {"length": 1.0, "loop": True, "tracks": [
        {"property": "position", "keys": [[0, 190, 30], [0.5, 170, 50], [1.0, 190, 30]]}]}}}}
    # As large as the customisation window it covers, so nothing of that one shows or takes a tap.
    return node("GetStikerWindow", WINDOW_POS, [rect(*WINDOW_SIZE), img("Image/UI/Window"), {"type": "GetStikerWindow"}], [
        label("Title", (0, 722), 520, 76, "스티커 뽑기", "Sticker draw", 52, WHITE, bestFit=True, minSize=24),
        button("BackButton", (0, -632), 140, 140, "Image/UI/Button_Back"),
        label("Hint", (0, 600), 820, 140, "아이스크림 100개로\n공 스티커를 하나 뽑아요!",
              "Trade 100 ice cream\nfor one ball sticker!", 50, bestFit=True, minSize=24),
        node("Chances", (0, -400), [rect(820, 60), text("", 34, "#7A5A48", bestFit=True, minSize=20)]),
        label("Price", (0, -90), 600, 70, "아이스크림 100개", "100 ice cream", 46, "#E8590C", bestFit=True, minSize=24),
        node("IceCreamIcon", (-100, -250), [rect(100, 100), img("Image/UI/IceCream", raycast=False)]),
        node("DrawButton", (0, 240), [rect(440, 440), img("Image/Item/StickerBox"), {"type": "Button"},
                                      dict({"type": "Animator"}, **play)]),
        label("HaveCaption", (0, -175), 600, 50, "가진 아이스크림", "You have", 36, "#7A5A48"),
        node("IcecreamText", (50, -250), [rect(240, 80), text("x 0", 52, BROWN, "MiddleLeft", bestFit=True, minSize=24)]),
        node("StickerLeft", (-340, 380), [rect(120, 120), img("Image/Item/Sticker", raycast=False)]),
        node("StickerRight", (340, 130), [rect(100, 100), img("Image/Item/Sticker", raycast=False)]),
        node("PushImage", (190, 30), [rect(160, 160), img("Image/UI/Pointer", raycast=False), dict({"type": "Animator"}, **bob)]),
    ], active=False)


def files(out):
    return {
        out + "/Object/UI_CustomWindow.json": customize_window(),
        out + "/Object/UI_GetStikerWindow.json": stiker_window(),
        out + "/Object/CustomBallButton.json": custom_ball_button(),
    }
