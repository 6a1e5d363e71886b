/*
 * Puts a multiplication question in front of an action and runs that action only after the right
 * product is typed. Open finds or builds the gate, stores the two actions, draws the numbers and
 * shows the panel. The keys edit a short text entry, and Confirm compares it with the product. A
 * right answer, a wrong one after its message, and a cancel all end in Close, which runs at most
 * one of the stored actions.
 */
#include "ui/ParentalGate.h"

#include <utility>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"

namespace Tavrino {

namespace {

Engine::Node* PartOf(Engine::Node* _n, const std::string& _name) { return _n ? &_n->Part(_name) : nullptr; }
Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }
void Wire(Engine::Node* _n, std::function<void()> _handler) {
    if (!_n) return;
    if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_handler));
}
void Click() {
    if (GameManager::IsNull()) return;
    if (SoundManager* s = GameManager::Inst()->GetSoundManager()) s->PlayClick();
}

}  // namespace

ParentalGate* ParentalGate::Current() {
    for (const auto& root : Engine::World::Current().Roots())
        if (!root->IsDestroyed())
            if (auto* gate = root->GetComponent<ParentalGate>()) return gate;
    return nullptr;
}

bool ParentalGate::IsOpenNow() {
    const ParentalGate* gate = Current();
    return gate && gate->IsOpen();
}

bool ParentalGate::Open(Action _passed, Action _refused) {
    ParentalGate* gate = Current();
    if (!gate) {
        Engine::Node* root = Engine::World::Current().Instantiate(TEMPLATE_PATH);
        gate = root ? root->GetComponent<ParentalGate>() : nullptr;
        if (!gate) return false;
    }
    // An open gate keeps its own question and actions; the new ones are dropped without being run.
    if (gate->open) return false;
    gate->onPassed = std::move(_passed);
    gate->onRefused = std::move(_refused);
    // Draws again until the number is askable: between 12 and 49 that rejects 20, 22, 30, 33, 40
    // and 44. The largest product is 49 x 9 = 441, so the answer fits in MAX_DIGITS; a wider range
    // must keep to that.
    do {
        gate->first = std::uniform_int_distribution<int>(LOWEST, HIGHEST)(gate->random);
    } while (!Askable(gate->first));
    gate->second = std::uniform_int_distribution<int>(LOWEST_FACTOR, HIGHEST_FACTOR)(gate->random);
    gate->showingWrong = false;
    // Gives this opening its own number, by which a delayed close can tell it from an earlier one.
    ++gate->openings;
    gate->entry.clear();
    const bool korean = !GameManager::IsNull() && GameManager::Inst()->IsKorean();
    if (gate->question) gate->question->text = QuestionText(gate->first, gate->second, korean);
    gate->RefreshEntry();
    gate->Show(true);
    return true;
}

void ParentalGate::Awake() {
    // Seeded from the clock of the device so that the question changes between starts.
    const auto* device = Engine::Services::Get().device;
    random.seed(uint32_t(device ? device->TickCount() : 0) ^ 0x9E3779B9u);

    panel = PartOf(&node(), "Panel");
    Engine::Node* window = PartOf(panel, "Window");
    question = TextOf(PartOf(window, "Question"));
    digits = TextOf(PartOf(window, "Entry/Digits"));
    Engine::Node* keys = PartOf(window, "Keys");
    for (int i = 0; i <= 9; ++i) Wire(PartOf(keys, "Key" + std::to_string(i)), [this, i] { PressDigit(i); });
    Wire(PartOf(keys, "KeyErase"), [this] { Erase(); });
    Wire(PartOf(keys, "KeyOK"), [this] { Confirm(); });
    Wire(PartOf(window, "Close"), [this] { Cancel(); });
    // The gate is not open yet, so this only hides the panel and leaves the overlay state of the
    // game alone.
    Show(false);
}

void ParentalGate::Show(bool _shown) {
    if (panel) panel->SetActive(_shown);
    // Only a real change goes further, which keeps each OpenOverlay matched by one CloseOverlay.
    if (_shown == open) return;
    open = _shown;
    // Throws, the pause button and other pop-ups wait while the gate is up.
    if (GameManager::IsNull()) return;
    GameManager* gm = GameManager::Inst();
    if (_shown) {
        // The result is kept and handed back to CloseOverlay when the gate closes.
        wasPopUp = gm->OpenOverlay();
    } else {
        gm->CloseOverlay(wasPopUp);
    }
}

void ParentalGate::RefreshEntry() {
    if (digits) digits->text = entry;
}

// The remainder by 10 rejects tens such as 40, and the remainder by 11 rejects repeated digits
// such as 33; 37 passes both.
bool ParentalGate::Askable(int _n) { return _n >= 10 && _n <= 99 && _n % 10 != 0 && _n % 11 != 0; }

std::string ParentalGate::ShownText() const { return question ? question->text : std::string(); }

void ParentalGate::PressDigit(int _digit) {
    if (!open || showingWrong || _digit < 0 || _digit > 9) return;
    Click();
    // A full entry still clicks but takes no further digit.
    if (int(entry.size()) >= MAX_DIGITS) return;
    entry.push_back(char('0' + _digit));
    RefreshEntry();
}

void ParentalGate::Erase() {
    if (!open || showingWrong) return;
    Click();
    if (!entry.empty()) entry.pop_back();
    RefreshEntry();
}

void ParentalGate::Confirm() {
    if (!open || showingWrong) return;
    Click();
    // The empty test comes first because std::stoi throws on an empty string. Up to three digits
    // always fit an int, and a leading zero does no harm: for 12 x 7, both "84" and "084" are
    // right.
    if (!entry.empty() && std::stoi(entry) == Answer()) {
        Close(true);
        return;
    }
    // Said before the gate goes, so a wrong key is not mistaken for a broken button.
    showingWrong = true;
    entry.clear();
    RefreshEntry();
    const bool korean = !GameManager::IsNull() && GameManager::Inst()->IsKorean();
    if (question) question->text = korean ? WRONG_KOR : WRONG_EN;
    StartSequence(ShowWrongThenClose(openings));
}

// The wait does not hold the gate open: Cancel still works while the message shows. If the gate
// was closed and opened again meanwhile, openings has moved on and the new question is left alone.
Engine::Sequence ParentalGate::ShowWrongThenClose(int _opening) {
    co_await Engine::WaitForRealSeconds(WRONG_SHOWN_SECONDS);
    // Unless it was closed meanwhile (and maybe opened again).
    if (open && showingWrong && openings == _opening) Close(false);
}

void ParentalGate::Cancel() {
    if (!open) return;
    Click();
    Close(false);
}

void ParentalGate::Close(bool _passed) {
    if (!open) return;
    showingWrong = false;
    // Taken off first: the action may open the gate again.
    Action action = std::move(_passed ? onPassed : onRefused);
    // A moved-from std::function has no guaranteed content, so both are cleared. This also drops
    // the action that was not chosen, with whatever it captured.
    onPassed = nullptr;
    onRefused = nullptr;
    entry.clear();
    RefreshEntry();
    // Hidden before the action runs, so the action finds the gate closed and the overlay released.
    Show(false);
    if (action) action();
}

std::string ParentalGate::NumberWords(int _n, bool _korean) {
    // Numbers outside the word tables come back as digits, which keeps the indexes below within
    // bounds.
    if (_n < 0 || _n > 99) return std::to_string(_n);
    const int tens = _n / 10, ones = _n % 10;
    if (_korean) {
        static const char* digit[] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
        if (_n == 0) return "영";
        std::string s;
        // Korean leaves out the one before ten: 10 is "십", while 37 is "삼" + "십" + "칠". The empty
        // first entry of the table lets 20 end after "이십".
        if (tens > 0) s += std::string(tens > 1 ? digit[tens] : "") + "십";
        return s + digit[ones];
    }
    static const char* small[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                                  "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                  "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* tensWords[] = {"",      "",      "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (_n < 20) return small[_n];
    // 42 becomes "forty-two"; 40 has no ones and stays "forty".
    return std::string(tensWords[tens]) + (ones ? std::string("-") + small[ones] : "");
}

std::string ParentalGate::QuestionText(int _first, int _second, bool _korean) {
    if (_korean)
        return "보호자만 풀어 주세요.\n" + NumberWords(_first, true) + " 곱하기 " + NumberWords(_second, true) +
               "의\n답을 눌러 주세요.";
    return "For a grown-up to answer:\nwhat is " + NumberWords(_first, false) + " times " +
           NumberWords(_second, false) + "?";
}

}  // namespace Tavrino
