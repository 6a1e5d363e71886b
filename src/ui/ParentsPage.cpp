/*
 * Shows a parent how the child stands with each word of a topic, with weekly results and a switch
 * for practising missed words. Open builds the page on first use and goes to the player's current
 * topic; ShowTopic loads that topic's pictures and sounds, and Refresh then redraws the cells, the
 * summary, the chart and the switch. The buttons change the topic, the setting or the record and
 * redraw afterwards, so the screen follows the data. The word record belongs to the game manager;
 * the page keeps only the topic number and the loaded media.
 */
#include "ui/ParentsPage.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/KoreanText.h"
#include "core/Parser.h"
#include "core/TopicMedia.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"

namespace Tavrino {

namespace {

// The chart: a caption, then the weeks' bars (a column and its figure).
constexpr float BAR_MAX = 100;

Engine::Node* PartOf(Engine::Node* _n, const std::string& _name) { return _n ? &_n->Part(_name) : nullptr; }
Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }
void Wire(Engine::Node* _n, std::function<void()> _handler) {
    if (auto* b = _n ? _n->GetComponent<Engine::Button>() : nullptr) b->AddListener(std::move(_handler));
}
GameManager* Game() { return GameManager::IsNull() ? nullptr : GameManager::Inst(); }
bool Korean() { return Game() && Game()->IsKorean(); }
void Click() {
    if (Game() && Game()->GetSoundManager()) Game()->GetSoundManager()->PlayClick();
}

// Unasked words leave the switch and take the neutral grey at the end.
Engine::Color TintOf(WordRecord::Standing _s) {
    switch (_s) {
        case WordRecord::Standing::Mastered:
            return {0.80f, 0.95f, 0.80f, 1};
        case WordRecord::Standing::Learning:
            return {1.00f, 0.95f, 0.75f, 1};
        case WordRecord::Standing::KeepsMissing:
            return {1.00f, 0.82f, 0.80f, 1};
        case WordRecord::Standing::Unasked:
            break;
    }
    return {0.93f, 0.93f, 0.93f, 1};
}

}  // namespace

ParentsPage* ParentsPage::Current() {
    for (const auto& root : Engine::World::Current().Roots())
        if (!root->IsDestroyed())
            if (auto* page = root->GetComponent<ParentsPage>()) return page;
    return nullptr;
}

ParentsPage* ParentsPage::Open() {
    ParentsPage* page = Current();
    if (!page) {
        Engine::Node* root = Engine::World::Current().Instantiate(TEMPLATE_PATH);
        page = root ? root->GetComponent<ParentsPage>() : nullptr;
        if (!page) return nullptr;
    }
    GameManager* g = Game();
    // The overlay is taken only on the change from closed to open. A second Open while the page is
    // up must not overwrite wasPopUp, which Close hands back; it just returns to the current
    // topic.
    if (!page->open && g) {
        page->wasPopUp = g->OpenOverlay();
    }
    page->open = true;
    if (page->panel) page->panel->SetActive(true);
    if (page->confirm) page->confirm->SetActive(false);
    page->ShowTopic(g ? g->SyncPlayerData()->current_Topic : 0);
    return page;
}

void ParentsPage::Awake() {
    panel = PartOf(&node(), "Panel");
    window = PartOf(panel, "Window");
    topicText = TextOf(PartOf(window, "Topic"));
    summaryText = TextOf(PartOf(window, "Summary"));
    practiseText = TextOf(PartOf(PartOf(window, "Practise"), "Label"));
    confirm = PartOf(window, "Confirm");
    // The step may lead past either end of the list, because ShowTopic wraps it round.
    Wire(PartOf(window, "Previous"), [this] { NextTopic(-1); });
    Wire(PartOf(window, "Next"), [this] { NextTopic(1); });
    Wire(PartOf(window, "Practise"), [this] { TogglePractise(); });
    Wire(PartOf(window, "Reset"), [this] { AskReset(); });
    Wire(PartOf(window, "Close"), [this] { Close(); });
    Wire(PartOf(confirm, "Yes"), [this] { ConfirmReset(true); });
    Wire(PartOf(confirm, "No"), [this] { ConfirmReset(false); });
    // The cell number is captured by value, so each speaker keeps its own word.
    for (int i = 0; i < CELLS; ++i) Wire(PartOf(CellNode(i), "Speaker"), [this, i] { Speak(i); });
    if (panel) panel->SetActive(false);
}

// Gives an empty string for an unknown topic or a word without a meaning; Refresh relies on this
// to fall back to the recorded word.
std::string ParentsPage::KoreanWord(int _topic, size_t _index) const {
    // The meanings of the sentence table, the game's one Korean word table.
    GameManager* g = Game();
    if (!g || _topic < 0 || size_t(_topic) >= g->Topics().size()) return {};
    const auto& meanings = g->Topics()[size_t(_topic)].Meanings;
    return _index < meanings.size() ? meanings[_index] : std::string();
}

Engine::Node* ParentsPage::CellNode(int _cell) const {
    return PartOf(PartOf(window, "List"), "Word" + std::to_string(_cell));
}

bool ParentsPage::IsOpen() const { return open; }
bool ParentsPage::AskingReset() const { return confirm && confirm->activeSelf(); }

void ParentsPage::ShowTopic(int _topic) {
    GameManager* g = Game();
    const int count = g ? int(g->Topics().size()) : 0;
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. With 5 topics, -1 gives -1, then 4, the last topic; 5 gives 0, the
    // first. No topics at all gives 0 without dividing by zero.
    topic = count > 0 ? ((_topic % count) + count) % count : 0;
    if (g && topic < count) {
        auto& res = *Engine::Services::Get().resources;
        const TopicData& t = g->Topics()[size_t(topic)];
        // The lists are made for the number of words in the topic, and a cell uses its own number
        // to look up its word, picture and sound alike.
        sprites = TopicMedia::ByNumber(res.LoadAllSprites(Defines::TOPIC_IMAGE_PATH + t.Name), t.Words.size());
        audios = TopicMedia::ByNumber(res.LoadAllAudio(Defines::TOPIC_SOUND_PATH + t.Name), t.Words.size());
    }
    Refresh();
}

void ParentsPage::NextTopic(int _step) {
    Click();
    ShowTopic(topic + _step);
}

std::string ParentsPage::StandingText(const WordStats& _s, bool _korean, const std::string& _insteadName) {
    // The caller's name for the mistaken word wins, which lets Refresh pass a Korean one;
    // otherwise the word is shown as recorded.
    const std::string instead = _insteadName.empty() ? _s.MostMistakenFor() : _insteadName;
    switch (WordRecord::StandingOf(_s)) {
        case WordRecord::Standing::Unasked:
            return _korean ? "아직 안 나왔어요" : "Not asked yet";
        // The figures are first-time right answers over times asked, so 4 right out of 5 reads
        // "4/5".
        case WordRecord::Standing::Mastered:
            return (_korean ? "잘 알아요 · " : "Mastered · ") + std::to_string(_s.firstRight) + "/" +
                   std::to_string(_s.asked);
        case WordRecord::Standing::Learning:
            // A word still being learnt names its usual mix-up if there is one, and otherwise
            // shows the score. The Korean particle changes its form with the ending of the word
            // before it, so it is attached by a helper instead of being written into the text.
            if (!instead.empty())
                return _korean
                           ? "배우는 중 · " + Hangul::WithParticle(instead, Hangul::Particle::Direction) + " 헷갈려요"
                           : "Learning · mistakes it for " + instead;
            return (_korean ? "배우는 중 · " : "Learning · ") + std::to_string(_s.firstRight) + "/" +
                   std::to_string(_s.asked);
        case WordRecord::Standing::KeepsMissing:
            return _korean ? "자주 틀려요 · " + Hangul::WithParticle(instead, Hangul::Particle::Direction) + " 헷갈려요"
                           : "Keeps missing · mistakes it for " + instead;
    }
    return {};
}

void ParentsPage::Refresh() {
    GameManager* g = Game();
    const bool ko = Korean();
    // The topic number is checked again because ShowTopic settles on 0 even when there are no
    // topics.
    if (!g || topic >= int(g->Topics().size())) return;
    const TopicData& t = g->Topics()[size_t(topic)];
    const std::string koName = t.KoreanName.empty() ? t.Name : t.KoreanName;
    if (topicText) topicText->text = ko ? koName + " (" + t.Name + ")" : t.Name;
    int mastered = 0, learning = 0, missing = 0;
    for (int i = 0; i < CELLS; ++i) {
        Engine::Node* cell = CellNode(i);
        if (!cell) continue;
        // Cells beyond the topic's last word are hidden, and they must be switched on again for a
        // longer topic, so the state is set both ways.
        const bool used = size_t(i) < t.Words.size();
        cell->SetActive(used);
        if (!used) continue;
        const std::string& word = t.Words[size_t(i)];
        const WordStats s = g->Words().Stats(t.Name, word);
        const auto standing = WordRecord::StandingOf(s);
        // A comparison counts as 1 or 0, so each shown word adds to one of these totals at most;
        // unasked words add to none.
        mastered += standing == WordRecord::Standing::Mastered;
        learning += standing == WordRecord::Standing::Learning;
        missing += standing == WordRecord::Standing::KeepsMissing;
        if (auto* tint = PartOf(cell, "Tint") ? PartOf(cell, "Tint")->GetComponent<Engine::UiImage>() : nullptr)
            tint->color = TintOf(standing);
        if (auto* pic = PartOf(cell, "Picture") ? PartOf(cell, "Picture")->GetComponent<Engine::UiImage>() : nullptr)
            pic->sprite = size_t(i) < sprites.size() ? sprites[size_t(i)] : nullptr;
        if (auto* en = TextOf(PartOf(cell, "English"))) en->text = word;
        if (auto* kr = TextOf(PartOf(cell, "Korean"))) kr->text = KoreanWord(topic, size_t(i));
        // In Korean the word chosen instead is named in Korean too, when the table has it.
        std::string instead;
        if (ko) {
            // With no mistake on record, or a word from outside this topic, the search ends
            // without a match and instead stays empty, so StandingText uses the recorded word.
            const auto at = std::find(t.Words.begin(), t.Words.end(), s.MostMistakenFor());
            if (at != t.Words.end()) instead = KoreanWord(topic, size_t(at - t.Words.begin()));
        }
        if (auto* st = TextOf(PartOf(cell, "Standing"))) st->text = StandingText(s, ko, instead);
    }
    if (summaryText)
        summaryText->text = ko ? "잘 알아요 " + std::to_string(mastered) + " · 배우는 중 " + std::to_string(learning) +
                                     " · 자주 틀려요 " + std::to_string(missing)
                               : "Mastered " + std::to_string(mastered) + " · Learning " + std::to_string(learning) +
                                     " · Keeps missing " + std::to_string(missing);
    RefreshChart();
    if (practiseText) {
        const bool on = g->PractiseMissedWords();
        practiseText->text = ko ? std::string("틀린 낱말 먼저 연습: ") + (on ? "켜짐" : "꺼짐")
                                : std::string("Practise missed words: ") + (on ? "on" : "off");
    }
}

void ParentsPage::RefreshChart() {
    GameManager* g = Game();
    Engine::Node* chart = PartOf(window, "Chart");
    if (!g || !chart) return;
    // The loop below reads WEEKS entries from this result without a further check, so both must
    // use the same count.
    const auto weeks = g->Words().Weeks(WordRecord::Today(), WEEKS);
    for (int i = 0; i < WEEKS; ++i) {
        Engine::Node* bar = PartOf(chart, "Week" + std::to_string(i));
        const DayStats& w = weeks[size_t(i)];
        // Weeks without any levels get 0 instead of a division by zero.
        const float rate = w.levels > 0 ? float(w.firstRight) / float(w.levels) : 0.0f;
        // A week that was played always shows at least a stub of 4, even with nothing right, to
        // set it apart from a week without play at height 0. With 30 of 40 levels right first
        // time, the rate 0.75 gives a height of 75.
        const float height = w.runs > 0 ? std::max(4.0f, rate * BAR_MAX) : 0.0f;
        if (Engine::Node* column = PartOf(bar, "Column"))
            if (auto* r = column->GetComponent<Engine::RectTransform>())
                r->sizeDelta.Change([&](auto& v_) { v_.y = height; });
        if (Engine::Node* figure = PartOf(bar, "Figure")) {
            // The figure rides 4 above the top of its column, so it has to move whenever the
            // height changes.
            figure->localPosition.Change([&](auto& v_) { v_.y = height + 4; });
            // Shows the runs and the rounded percentage: 3 runs at a rate of 0.756 read "3 · 76%".
            // The added half turns the cutting off by int into rounding. A week without runs
            // clears the text.
            if (auto* t = figure->GetComponent<Engine::Text>())
                t->text =
                    w.runs > 0 ? std::to_string(w.runs) + " · " + std::to_string(int(rate * 100 + 0.5f)) + "%" : "";
        }
    }
}

void ParentsPage::TogglePractise() {
    Click();
    // The setting lives in the game manager; Refresh reads it back from there for the label.
    if (GameManager* g = Game()) g->SetPractiseMissedWords(!g->PractiseMissedWords());
    Refresh();
}

// Nothing is erased here: this only brings up the question, and ConfirmReset acts on the answer.
void ParentsPage::AskReset() {
    Click();
    if (confirm) confirm->SetActive(true);
}

void ParentsPage::ConfirmReset(bool _yes) {
    Click();
    if (confirm) confirm->SetActive(false);
    // Reset clears the record through the game manager, so it is not limited to the topic on show.
    // The redraw afterwards takes the new standings into the cells and the chart.
    if (_yes)
        if (GameManager* g = Game()) g->Words().Reset();
    Refresh();
}

// A word without a loaded sound does nothing. The sound goes through the question's audio source,
// so it replaces the clip that was set there.
void ParentsPage::Speak(int _cell) {
    GameManager* g = Game();
    if (!g || !g->GetSoundManager() || !g->GetSoundManager()->Question_AudioSrc) return;
    if (_cell < 0 || size_t(_cell) >= audios.size() || !audios[size_t(_cell)]) return;
    g->GetSoundManager()->Question_AudioSrc->SetClip(audios[size_t(_cell)]);
    g->GetSoundManager()->Question_AudioSrc->Play();
}

void ParentsPage::Close() {
    // A second call must stop here, or CloseOverlay would run again without a matching
    // OpenOverlay.
    if (!open) return;
    Click();
    open = false;
    if (confirm) confirm->SetActive(false);
    if (panel) panel->SetActive(false);
    if (GameManager* g = Game()) g->CloseOverlay(wasPopUp);
}

}  // namespace Tavrino
