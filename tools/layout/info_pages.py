"""Help pages of the info window: (tab ko, tab en, page ko, page en).

Paragraphs wrap in the page by themselves; only paragraph breaks are written.
"""


def page(title_colour, title, *paragraphs):
    return "<size=54><color=%s>%s</color></size>\n\n%s" % (title_colour, title, "\n\n".join(paragraphs))


def section(colour, title, body):
    return "<size=50><color=%s>%s</color></size>\n%s" % (colour, title, body)


HOW_TO_PLAY = (
    "놀이 방법", "Play",
    page("#E8590C", "공을 던져서 골을 넣어요!",
         "① 위에 나온 영어 단어를 보고 잘 들어요. 스피커 버튼을 누르면 한 번 더 들을 수 있어요.",
         "② 그 단어의 그림이 있는 골대를 찾아요.",
         "③ 공을 손가락으로 누르고 위로 쓱 밀어요. 비스듬히 밀면 옆으로 날아가요.",
         "④ 맞는 골대에 넣으면 아이스크림을 받고 하트가 하나 생겨요. 틀린 골대에 넣거나 놓치면 하트가 하나 줄어요.",
         "⑤ 골대 테두리에 닿지 않고 쏙 들어가면 불꽃 모드! 아이스크림을 더 많이 받아요."),
    page("#E8590C", "Throw the ball into the hoop!",
         "1. Look at the English word at the top and listen. Tap the speaker to hear it again.",
         "2. Find the hoop with the picture of that word.",
         "3. Put your finger on the ball and flick it up. Flick it at a slant to send it to the side.",
         "4. The right hoop gives you ice cream and one heart back. A wrong hoop or a miss takes one heart away.",
         "5. In without touching the rim? That is fire mode! You get even more ice cream."),
)

MODES = (
    "모드", "Modes",
    page("#1C7ED6", "세 가지 모드가 있어요",
         section("#2F9E44", "연습 모드", "영어 단어를 보고 그 그림을 찾아요."),
         section("#E8590C", "도전 모드", "단어 사이에 퀴즈가 두 번 나와요. 퀴즈는 한 번만 던질 수 있지만 하트는 줄지 않아요."),
         section("#7048E8", "어려움 모드", "빈칸이 있는 영어 문장을 읽고, 빈칸에 들어갈 단어의 그림을 찾아요."),
         "한 게임은 20단계예요. 하트 5개가 모두 없어지면 끝나요. 20단계를 모두 마치면 성공률이 기록되고, 도전 모드와 어려움 모드는 보너스 아이스크림도 받아요!"),
    page("#1C7ED6", "There are three modes",
         section("#2F9E44", "Practice", "See an English word and find its picture."),
         section("#E8590C", "Challenge", "Two quiz questions hide among the words. A quiz has only one throw, but it never takes a heart."),
         section("#7048E8", "Hard", "Read an English sentence with a gap and find the picture of the missing word."),
         "A game has 20 levels. It ends when all 5 hearts are gone. Finish all 20 levels to save your success rate. Challenge and Hard give you bonus ice cream too!"),
)

COLLECTION = (
    "모으기", "Collection",
    page("#C2255C", "모으고 꾸며요",
         section("#C2255C", "아이스크림", "골을 넣거나, 날아가는 선물을 잡거나, 메뉴의 선물 상자를 열면 받아요. 선물 상자는 5시간마다 다시 열려요."),
         section("#1C7ED6", "스티커", "아이스크림 100개로 스티커를 하나 뽑아요. 스티커는 공의 모습을 바꿔 줘요. 노말, 레어, 유니크 스티커가 있어요."),
         section("#E03131", "루비", "루비로 새로운 주제를 열거나 아이스크림으로 바꿀 수 있어요. 이미 가진 스티커가 또 나오면 루비를 받아요.")),
    page("#C2255C", "Collect and decorate",
         section("#C2255C", "Ice cream", "Score baskets, catch the flying gift or open the gift box on the menu. The gift box opens again every 5 hours."),
         section("#1C7ED6", "Stickers", "100 ice creams buy one sticker. A sticker changes how your ball looks. There are Normal, Rare and Unique stickers."),
         section("#E03131", "Rubies", "Rubies open new topics or change into ice cream. When you get a sticker you already have, you get rubies.")),
)

PAGES = [HOW_TO_PLAY, MODES, COLLECTION]
