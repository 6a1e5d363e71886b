#pragma once
// The "For parents" page, opened from the info window through the grown-up
// check: per topic, each word with its picture, English and Korean, a
// speaker, and how the child stands with it (mastered, learning, keeps
// missing, with the word most often chosen instead), from the word record on
// this device. It switches practising missed words and resets the record
// (after asking again). It draws on its own canvas above every window.
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "saves/WordRecord.h"

namespace Engine {
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class ParentsPage : public Engine::Behaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Object/UI_ParentsPage";
    static constexpr int CELLS = 16;
    static constexpr int WEEKS = 8;

    // Opens the page of the current world on the current topic, building it on first use.
    static ParentsPage* Open();
    static ParentsPage* Current();

    void Awake() override;

    bool IsOpen() const;
    int Topic() const { return topic; }
    void ShowTopic(int _topic);
    void NextTopic(int _step);
    void TogglePractise();
    void AskReset();
    void ConfirmReset(bool _yes);
    bool AskingReset() const;
    void Close();
    // Says word _cell of the topic shown.
    void Speak(int _cell);

    // The line the page shows for one word; _insteadName names the word most
    // often chosen instead (empty: that word as recorded).
    static std::string StandingText(const WordStats& _stats, bool _korean, const std::string& _insteadName = {});
    // The Korean meaning of _topic's word _index (from the sentence table); empty when it has none.
    std::string KoreanWord(int _topic, size_t _index) const;

    Engine::Node* CellNode(int _cell) const;

private:
    void Refresh();
    void RefreshChart();

    Engine::Node* panel = nullptr;
    Engine::Node* window = nullptr;
    Engine::Node* confirm = nullptr;
    Engine::Text* topicText = nullptr;
    Engine::Text* summaryText = nullptr;
    Engine::Text* practiseText = nullptr;
    int topic = 0;
    bool wasPopUp = false;
    bool open = false;
    std::vector<Engine::SpritePtr> sprites;
    std::vector<Engine::AudioClipPtr> audios;
};

}  // namespace Tavrino
