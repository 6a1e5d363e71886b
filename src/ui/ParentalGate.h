#pragma once
// The grown-up check in front of everything that leaves the game (a share,
// the store, a web address). It asks for the sum of two two-digit numbers
// written out in words in the player's language, to be typed on a key pad:
// easy for a parent, out of reach for a young child. It draws on its own
// canvas above every window and holds the pop-up flag while it is open.
//
//   ParentalGate::Open([this] { LeaveForTheStore(); });
//
// A right answer runs the passed action once; a wrong answer, the close
// button or the back key runs the refused action (if any) and nothing else.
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
    // The two numbers are drawn from here (both ends included).
    static constexpr int LOWEST = 11;
    static constexpr int HIGHEST = 49;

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

    int First() const { return first; }
    int Second() const { return second; }
    const std::string& Entry() const { return entry; }

    // "thirty-seven" / "삼십칠" for 0..99.
    static std::string NumberWords(int _n, bool _korean);
    static std::string QuestionText(int _first, int _second, bool _korean);

private:
    void Show(bool _shown);
    void Close(bool _passed);
    void RefreshEntry();

    Engine::Node* panel = nullptr;
    Engine::Text* question = nullptr;
    Engine::Text* digits = nullptr;
    Action onPassed;
    Action onRefused;
    bool open = false;
    bool wasPopUp = false;
    int first = 0;
    int second = 0;
    std::string entry;
    // Its own generator: the check must not move the game's seeded draws.
    std::mt19937 random;
};

}  // namespace Tavrino
