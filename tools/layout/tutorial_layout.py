"""The tutorial overlay of the play scene (imported by play_layout.py).

Children by position, as the game finds them: 0 pointer, 1 flick demo (its
ghost ball and hand), 2 text on its panel. The text is anchored at the bottom edge: the menu steps
show it high over the title, the play steps at the bottom (the code moves it).
"""

BROWN = "#5C3D2E"

WELCOME_KO = "환영해요!\n게임을 하기 전에\n버튼을 알려 줄게요."


def tutorial_window():
    pulse = {
        "parameters": {},
        "default": "Point",
        "clips": {"Point": {"length": 0.8, "loop": True, "tracks": [
            {"property": "scale", "keys": [[0, 1, 1], [0.4, 1.18, 1.18], [0.8, 1, 1]]}]}},
        "states": {"Point": {"clip": "Point", "loop": True}},
        "transitions": [],
    }
    return {
        "name": "TutorialWindow", "pos": [0, 0, 0], "active": False,
        "components": [{"type": "Rect", "size": [1080, 1920]}, {"type": "Image", "color": "#00000000"},
                       {"type": "Button"}, {"type": "TutorialWindow"}],
        "children": [
            {"name": "Pointer", "pos": [0, 0, 0], "active": False,
             "components": [{"type": "Rect", "size": [150, 150]},
                            {"type": "Image", "sprite": "Image/UI/Pointer", "raycast": False},
                            dict({"type": "Animator"}, **pulse)]},
            # The flick demo, played by the tutorial on the real ball: a ghost
            # ball and a hand that starts on the ball and flicks it, up and
            # once to the side (the code places and moves both).
            {"name": "InfoAni", "pos": [0, 0, 0], "active": False,
             "components": [{"type": "Rect", "size": [100, 100]}],
             "children": [
                 {"name": "GhostBall", "pos": [0, 0, 0],
                  "components": [{"type": "Rect", "size": [100, 100]},
                                 {"type": "Image", "sprite": "Image/Ball/Ball0#Ball_0_0_0", "color": "#FFFFFF99",
                                  "raycast": False}]},
                 {"name": "Hand", "pos": [0, 0, 0],
                  "components": [{"type": "Rect", "size": [150, 150]},
                                 {"type": "Image", "sprite": "Image/UI/Pointer", "raycast": False}]}]},
            {"name": "InfoText", "pos": [0, 0, 0],
             "components": [{"type": "Rect", "anchor": [0.5, 0], "pos": [0, 1450], "size": [1000, 180]},
                            {"type": "Image", "sprite": "Image/UI/QuestionBar", "raycast": False},
                            {"type": "Text", "text": WELCOME_KO, "fontSize": 42, "color": BROWN,
                             "bestFit": True, "minSize": 26, "padding": [40, 22]}],
             # Shown while a tap anywhere moves the guide on.
             "children": [
                 {"name": "TapHint", "pos": [390, -60, 0], "active": False,
                  "components": [{"type": "Rect", "size": [190, 50]},
                                 {"type": "Text", "text": "터치! ▶", "fontSize": 38, "color": "#E8590C"},
                                 {"type": "LocalText", "ko": "터치! ▶", "en": "Tap! ▶"}]}]},
        ],
    }
