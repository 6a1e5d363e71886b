"""The ice-cream exchange window of the play scene (imported by play_layout.py).

Children by position, as the game finds them: 0 back button, 1 to 4 the
offers (50, 300, 600 and 1200 ice cream), 5 ruby icon, 6 ruby count,
7 ice-cream icon, 8 ice-cream count, 9 information line, 10 title.
"""
from play_layout import BROWN, WHITE, button, img, label, node, rect, text

# Ice cream, rubies, place in the window.
OFFERS = [(50, 1, (-215, 175)), (300, 5, (215, 175)), (600, 10, (-215, -235)), (1200, 20, (215, -235))]


def offer(amount, price, pos):
    return button("Offer%d" % amount, pos, 400, 390, "Image/UI/BallSlot", [
        node("Picture", (0, 55), [rect(230, 230), img("Image/Item/IceCream_x%d" % amount, raycast=False)]),
        node("Amount", (0, -82), [rect(360, 64), text("x %d" % amount, 48, "#E8590C", outline=True, outlineColor=WHITE)]),
        node("Price", (0, -150), [rect(250, 76), img("Image/UI/Button_WideGreen", raycast=False)], [
            node("RubyIcon", (-62, 2), [rect(56, 56), img("Image/UI/Ruby", raycast=False)]),
            node("Rubies", (28, 2), [rect(110, 60), text(str(price), 44, WHITE, "MiddleLeft", outline=True,
                                                          outlineColor="#00000060")]),
        ]),
    ])


def store_window():
    return node("IcecreamStoreWindow", (0, -40), [rect(960, 1400), img("Image/UI/Window"), {"type": "IceCreamStoreWindow"}], [
        button("BackButton", (0, -595), 120, 120, "Image/UI/Button_Back"),
    ] + [offer(*o) for o in OFFERS] + [
        node("RubyIcon", (-300, 500), [rect(76, 76), img("Image/UI/Ruby", raycast=False)]),
        node("RubyText", (-160, 500), [rect(200, 70), text("x 0", 48, BROWN, "MiddleLeft")]),
        node("IceCreamIcon", (90, 500), [rect(80, 80), img("Image/UI/IceCream", raycast=False)]),
        node("IcecreamText", (230, 500), [rect(220, 70), text("x 0", 48, BROWN, "MiddleLeft")]),
        node("InfoText", (0, 410), [rect(860, 70), text("", 40, "#8A6A5A", bestFit=True, minSize=22)]),
        label("Title", (0, 634), 520, 70, "아이스크림 가게", "Ice cream shop", 48, WHITE, bestFit=True, minSize=24),
    ], active=False)
