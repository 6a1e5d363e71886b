"""Help pages of the info window: (tab ko, tab en, page ko, page en)."""

HOW_TO_PLAY = (
    "놀이 방법", "How to play",
    "<size=54><color=#E8590C>공을 튕겨서 골을 넣어요!</color></size>\n\n"
    "1. 위에 나온 영어 단어를 잘 보고 들어요.\n"
    "   스피커 버튼을 누르면 한 번 더 들을 수 있어요.\n\n"
    "2. 단어와 같은 그림이 있는 골대를 찾아요.\n\n"
    "3. 공을 손가락으로 눌러 위로 쓱 밀어요.\n"
    "   비스듬히 밀면 옆으로 날아가요.\n\n"
    "4. 맞는 골대에 넣으면 아이스크림을 받아요.\n"
    "   틀리거나 놓치면 하트가 하나 줄어요.\n"
    "   맞히면 하트가 다시 하나 생겨요.\n\n"
    "5. 림에 닿지 않고 쏙 들어가면 불꽃 모드!\n"
    "   아이스크림을 더 많이 받아요.",
    "<size=54><color=#E8590C>Flick the ball into the hoop!</color></size>\n\n"
    "1. Look at the English word at the top and listen.\n"
    "   Tap the speaker to hear it again.\n\n"
    "2. Find the hoop with the picture of that word.\n\n"
    "3. Touch the ball and flick it up.\n"
    "   Flick it sideways to make it fly to the side.\n\n"
    "4. The right hoop gives you ice cream.\n"
    "   A wrong hoop or a miss takes one heart.\n"
    "   A right shot gives one heart back.\n\n"
    "5. In without touching the rim? Fire mode!\n"
    "   You get more ice cream.",
)

MODES = (
    "모드", "Modes",
    "<size=54><color=#2F9E44>연습 모드</color></size>\n"
    "영어 단어를 보고 그 그림을 찾아요.\n\n"
    "<size=54><color=#E8590C>도전 모드</color></size>\n"
    "단어 찾기에 퀴즈 두 문제가 섞여 있어요.\n"
    "퀴즈는 한 번만 던질 수 있지만 하트는 줄지 않아요.\n\n"
    "<size=54><color=#7048E8>어려움 모드</color></size>\n"
    "빈칸이 있는 영어 문장을 읽고\n"
    "빈칸에 들어갈 단어의 그림을 찾아요.\n\n"
    "한 번의 게임은 20단계예요.\n"
    "하트 5개가 모두 없어지면 끝나요.\n"
    "끝까지 가면 성공률이 기록되고,\n"
    "도전과 어려움 모드는 보너스 아이스크림도 받아요!",
    "<size=54><color=#2F9E44>Practice</color></size>\n"
    "See an English word and find its picture.\n\n"
    "<size=54><color=#E8590C>Challenge</color></size>\n"
    "Two quiz questions hide among the words.\n"
    "A quiz has one throw, but it never takes a heart.\n\n"
    "<size=54><color=#7048E8>Hard</color></size>\n"
    "Read an English sentence with a gap\n"
    "and find the picture of the missing word.\n\n"
    "A game has 20 levels.\n"
    "It ends when all 5 hearts are gone.\n"
    "Finish all 20 to save your success rate.\n"
    "Challenge and Hard give bonus ice cream too!",
)

COLLECTION = (
    "모으기", "Collection",
    "<size=54><color=#C2255C>아이스크림</color></size>\n"
    "골을 넣거나, 날아가는 선물을 잡거나,\n"
    "메뉴의 선물 상자를 열면 받아요.\n"
    "선물 상자는 5시간마다 다시 열려요.\n\n"
    "<size=54><color=#1C7ED6>스티커</color></size>\n"
    "아이스크림 100개로 스티커를 뽑아요.\n"
    "스티커는 공의 모양을 바꿔 줘요.\n"
    "노말, 레어, 유니크 스티커가 있어요.\n\n"
    "<size=54><color=#E03131>루비</color></size>\n"
    "루비로 새로운 주제를 열거나\n"
    "아이스크림으로 바꿀 수 있어요.\n"
    "이미 가진 스티커가 나오면 루비를 받아요.",
    "<size=54><color=#C2255C>Ice cream</color></size>\n"
    "Score baskets, catch the flying gift,\n"
    "or open the gift box on the menu.\n"
    "The gift box opens again every 5 hours.\n\n"
    "<size=54><color=#1C7ED6>Stickers</color></size>\n"
    "100 ice creams buy one sticker.\n"
    "A sticker changes the look of your ball.\n"
    "There are Normal, Rare and Unique stickers.\n\n"
    "<size=54><color=#E03131>Rubies</color></size>\n"
    "Rubies open new topics\n"
    "or change into ice cream.\n"
    "A sticker you already have gives you rubies.",
)

PAGES = [HOW_TO_PLAY, MODES, COLLECTION]
