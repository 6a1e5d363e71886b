#pragma once
// The grown-up check in front of everything that leaves the game (a share,
// the store, a web address). It asks for the product of a two-digit and a
// one-digit number written out in words in the player's language, to be
// typed on a key pad: easy for a parent, out of reach for a child who can
// read the words but has not learnt to multiply them. It draws on its own
// canvas above every window and holds the pop-up flag while it is open.
//
//   ParentalGate::Open([this] { LeaveForTheStore(); });
//
// A right answer runs the passed action once. A wrong answer says so for a
// moment and then closes; it, the close button or the back key runs the
// refused action (if any) and nothing else.
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/Component.h"

namespace Engine {
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class ParentalGate : public Engine::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr const char* TEMPLATE_PATH = "Object/UI_ParentalGate";
    static constexpr int MAX_DIGITS = 3;
    // The two-digit number is drawn from here (both ends included), leaving
    // out the easy ones: tens (20) and repeated digits (22).
    static constexpr int LOWEST = 12;
    static constexpr int HIGHEST = 49;
    // ... and the one-digit number from here.
    static constexpr int LOWEST_FACTOR = 3;
    static constexpr int HIGHEST_FACTOR = 9;
    // How long a wrong answer is shown before the gate closes (real time: the game may be paused).
    static constexpr double WRONG_SHOWN_SECONDS = 2.0;
    static constexpr const char* WRONG_EN = "That is not the answer.\nPlease ask a grown-up.";
    static constexpr const char* WRONG_KOR = "답이 틀렸어요.\n보호자에게 부탁해 주세요.";

    // Opens the gate of the current world, building it on first use. False
    // (and neither action runs) while it is already open.
    static bool Open(Action _passed, Action _refused = {});
    // The gate of the current world, or nullptr before its first use.
    static ParentalGate* Current();
    // True when the gate of the current world is open.
    static bool IsOpenNow();

    void Awake() override;

    bool IsOpen() const { return open; }
    void PressDigit(int _digit);
    void Erase();
    // Checks the typed answer and closes the gate.
    void Confirm();
    // The close button and the back key.
    void Cancel();

    // The two-digit number, the one-digit number and their product.
    int First() const { return first; }
    int Second() const { return second; }
    int Answer() const { return first * second; }
    const std::string& Entry() const { return entry; }
    // A wrong answer is on show; the gate closes by itself.
    bool ShowingWrong() const { return showingWrong; }
    // The question (or the wrong-answer message) as shown.
    std::string ShownText() const;

    // "thirty-seven" / "삼십칠" for 0..99.
    static std::string NumberWords(int _n, bool _korean);
    static std::string QuestionText(int _first, int _second, bool _korean);
    // Whether _n may be the two-digit number.
    static bool Askable(int _n);

private:
    void Show(bool _shown);
    void Close(bool _passed);
    void RefreshEntry();
    Engine::Sequence ShowWrongThenClose(int _opening);

    Engine::Node* panel = nullptr;
    Engine::Text* question = nullptr;
    Engine::Text* digits = nullptr;
    Action onPassed;
    Action onRefused;
    bool open = false;
    bool wasPopUp = false;
    bool showingWrong = false;
    int openings = 0;
    int first = 0;
    int second = 0;
    std::string entry;
    // Its own generator: the check must not move the game's seeded draws.
    std::mt19937 random;
};

}  // namespace Tavrino
