// The "For parents" page: reached from the info window only through the
// grown-up check, it lists after a restart what a played run recorded (the
// word chosen instead included), says a word, switches practising missed
// words, and resets the record only when asked twice. Drawn in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "saves/WordRecord.h"
#include "sound/SoundManager.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"
#include "ui/ParentsPage.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using Tavrino::ParentalGate;
using Tavrino::ParentsPage;
using Tavrino::WordRecord;
using Tavrino::WordStats;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;
using TestSupport::TempDir;
using TestSupport::ThrowOutcome;

namespace {

// Passed to the bot's search as the waits it may use to find a throw with the wanted outcome.
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

Engine::Node& GateWindow(ParentalGate& _gate) { return _gate.node().Part("Panel/Window"); }
// Answers the open gate through its keys, with the product or with one more than it. A failed
// ASSERT here leaves only this helper and the caller runs on, so callers check for themselves
// whether the page is open.
void PassGate(HeadlessGame& _game, bool _right) {
    ParentalGate* gate = ParentalGate::Current();
    ASSERT_TRUE(gate && gate->IsOpen());
    const std::string answer = std::to_string(gate->Answer() + (_right ? 0 : 1));
    for (char c : answer) _game.Tap(GateWindow(*gate).Find(std::string("Keys/Key") + c));
    _game.Tap(GateWindow(*gate).Find("Keys/KeyOK"));
    _game.Frames(2);
    // A wrong answer is shown for a moment before the gate closes.
    if (!_right) {
        ASSERT_TRUE(_game.RunUntil([&] { return !gate->IsOpen(); }, 300));
    }
}

// Gives an empty string for a null node or one without a Text, so a missing label shows up as a
// failed comparison and not as a crash.
std::string TextAt(Engine::Node* _n) {
    auto* t = _n ? _n->GetComponent<Engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

Engine::Node* Window(ParentsPage& _p) { return _p.node().Find("Panel/Window"); }

// Opens the info window and taps its "For parents" button.
void TapForParents(HeadlessGame& _game) {
    // Ends with the gate up, not the page: PassGate has to follow. The frames between the steps
    // let the info window come up before its button is tapped.
    auto* pop = _game.gm().Main_UI()->PopUpWnd;
    pop->InfoOpenButton();
    _game.Frames(2);
    _game.Tap(pop->InfoWndTr->Find("Parents"));
    _game.Frames(2);
}

// Current is tested for null first, since this is also asked before the page has ever been opened.
bool PageOpen() { return ParentsPage::Current() && ParentsPage::Current()->IsOpen(); }

// The index in the first topic, which is also the number CellNode takes. An unknown word gives the
// size of the list, one past the last cell.
int WordIndex(const GameManager& _g, const std::string& _word) {
    const auto& w = _g.Topics()[0].Words;
    return int(std::find(w.begin(), w.end(), _word) - w.begin());
}

// The wrong sum goes first, so the page cannot be open from an earlier right one when it is
// checked to be shut.
TEST(ParentsPage, OpensOnlyThroughTheGrownUpCheck) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    TapForParents(game);
    EXPECT_FALSE(PageOpen()) << "not before the check";
    PassGate(game, false);
    EXPECT_FALSE(PageOpen()) << "a wrong sum keeps it shut";
    TapForParents(game);
    PassGate(game, true);
    ASSERT_TRUE(PageOpen());
    EXPECT_TRUE(game.gm().IsPopUp()) << "throws wait while the page is up";
    game.Tap(Window(*ParentsPage::Current())->Find("Close"));
    EXPECT_FALSE(PageOpen());

    // The back key takes back the reset question, then closes the page, then the info window.
    auto* pop = game.gm().Main_UI()->PopUpWnd;
    TapForParents(game);
    PassGate(game, true);
    ASSERT_TRUE(PageOpen());
    // Stacks three layers, the reset question on the page on the info window, and takes them off
    // with one back press each.
    game.Tap(Window(*ParentsPage::Current())->Find("Reset"));
    ASSERT_TRUE(ParentsPage::Current()->AskingReset());
    game.PressBack();
    game.Frames(2);
    EXPECT_FALSE(ParentsPage::Current()->AskingReset());
    EXPECT_TRUE(PageOpen());
    game.PressBack();
    game.Frames(2);
    EXPECT_FALSE(PageOpen());
    // Looked at between the presses, so a single press that closed the page and the window
    // together would fail here.
    EXPECT_TRUE(pop->isPopInfo) << "the info window is still under it";
    game.PressBack();
    game.Frames(2);
    EXPECT_FALSE(pop->isPopInfo);
    EXPECT_FALSE(game.gm().IsPopUp());
}

// Two games share one saves folder. The first is destroyed at the end of its block before the
// second starts, so what the page lists can only have come through the disk.
TEST(ParentsPage, ListsAPlayedRunAfterARestartAndResetsOnlyWhenAskedTwice) {
    TempDir folder;
    std::string missed, chosen;
    {
        HeadlessOptions o;
        o.savesFrom = folder.Str();
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        game.StartRun(0, 0, 2);  // two boards standing still
        game.Frames(15);
        Bot bot(game);
        // Read before the throw, because afterwards the answer data may already belong to another
        // question.
        missed = game.gm().AnswerData().Word;
        // Looks for a throw that goes into a wrong board, not one that merely misses: only that
        // gives a word chosen instead.
        const auto o1 = bot.FindAndThrow([](const ThrowOutcome& t) { return t.wrong && !t.success; }, kWaits);
        ASSERT_TRUE(o1.has_value());
        // Boards are matched by BoardIndex, not by their place in the list. With no match the word
        // stays empty and the standing compared below would fail.
        for (auto* b : game.gm().ActiveBoards())
            if (b->BoardIndex == o1->enteredSlot) chosen = b->Word;
        // Leaves in the middle of the run by the quit question, as a player would, so the record
        // must have been kept without the run being finished.
        game.gm().Main_UI()->BackButtonClick();
        game.gm().Main_UI()->PopUpWnd->GameQuitWndTr->Find("Yes")->GetComponent<Engine::Button>()->Click();
        game.Frames(2);
    }
    HeadlessOptions o;
    o.savesFrom = folder.Str();
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    TapForParents(game);
    PassGate(game, true);
    ASSERT_TRUE(PageOpen());
    ParentsPage& page = *ParentsPage::Current();
    const int i = WordIndex(game.gm(), missed);
    Engine::Node* cell = page.CellNode(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(TextAt(cell->Find("English")), missed);
    EXPECT_FALSE(TextAt(cell->Find("Korean")).empty());
    // After a single wrong throw the word still counts as Learning, and the word chosen instead
    // takes the place of the right/asked numbers.
    EXPECT_EQ(TextAt(cell->Find("Standing")), "Learning · mistakes it for " + chosen);
    // A word that was neither asked nor chosen.
    int other = 0;
    // Only two words are passed over, so with no repeated words this stops at index 2 at the
    // latest; the topic needs at least three.
    while (game.gm().Topics()[0].Words[size_t(other)] == missed || game.gm().Topics()[0].Words[size_t(other)] == chosen)
        ++other;
    EXPECT_EQ(TextAt(page.CellNode(other)->Find("Standing")), "Not asked yet");

    // The speaker says the cell's word.
    auto* voice = game.gm().GetSoundManager()->Question_AudioSrc;
    // Emptied first, so the clip found after the tap must have been set by the speaker and not by
    // an earlier question.
    voice->SetClip(nullptr);
    game.Tap(cell->Find("Speaker"));
    ASSERT_TRUE(voice->Clip());
    EXPECT_NE(voice->Clip()->name.find(missed), std::string::npos) << voice->Clip()->name;

    // Practising missed words switches from the page and shows it.
    EXPECT_EQ(TextAt(Window(page)->Find("Practise/Label")), "Practise missed words: off");
    game.Tap(Window(page)->Find("Practise"));
    // The setting and the label are checked apart: a label that changed alone would leave the game
    // as it was.
    EXPECT_TRUE(game.gm().PractiseMissedWords());
    EXPECT_EQ(TextAt(Window(page)->Find("Practise/Label")), "Practise missed words: on");

    // Reset asks again; "cancel" keeps everything, "erase" clears it on disk.
    Engine::Node* confirm = Window(page)->Find("Confirm");
    game.Tap(Window(page)->Find("Reset"));
    ASSERT_TRUE(page.AskingReset());
    game.Tap(confirm->Find("No"));
    EXPECT_FALSE(page.AskingReset());
    // The mistake from the first game is still counted after "No", which shows that opening and
    // cancelling the question erases nothing.
    EXPECT_EQ(game.gm().Words().Stats(game.gm().Topics()[0].Name, missed).wrong, 1);
    game.Tap(Window(page)->Find("Reset"));
    game.Tap(confirm->Find("Yes"));
    EXPECT_EQ(game.gm().Words().Stats(game.gm().Topics()[0].Name, missed).asked, 0);
    // Read from the same cell as before, without reopening the page, so erasing must also redraw
    // the list.
    EXPECT_EQ(TextAt(cell->Find("Standing")), "Not asked yet");
    // The file must remain, as file_size throws on a missing one, but be too small to hold any
    // list of words.
    EXPECT_EQ(std::filesystem::file_size(game.gm().Words().Path()) < 64, true) << "the file on disk is empty too";
}

// Builds stats directly and checks nothing, so a row may hold numbers that no played run would
// give.
WordStats Numbers(int _asked, int _firstRight, int _wrong, std::map<std::string, int> _for = {}) {
    WordStats s;
    s.asked = _asked;
    s.firstRight = _firstRight;
    s.wrong = _wrong;
    s.mistakenFor = std::move(_for);
    return s;
}

// The rows pin the limits. 2 of 2 is still Learning, being asked too seldom; 4 of 5 is Mastered
// and shows its numbers despite a mistake; 3 of 5 is not. 6 of 9 stays Learning although 6 is more
// than 4, so the share counts and not the number. The word named is the one chosen most often, pig
// with 2 over cat with 1; at 1 each it is cat, the first in the map's order.
TEST(ParentsPage, StandingOfAWord) {
    struct Case {
        WordStats stats;
        const char* en;
        const char* ko;
    } cases[] = {
        {Numbers(0, 0, 0), "Not asked yet", "아직 안 나왔어요"},
        {Numbers(2, 2, 0), "Learning · 2/2", "배우는 중 · 2/2"},
        {Numbers(5, 4, 1, {{"cat", 1}}), "Mastered · 4/5", "잘 알아요 · 4/5"},
        {Numbers(5, 3, 1, {{"cat", 1}}), "Learning · mistakes it for cat", "배우는 중 · cat(으)로 헷갈려요"},
        {Numbers(6, 1, 2, {{"cat", 1}, {"pig", 1}}), "Keeps missing · mistakes it for cat",
         "자주 틀려요 · cat(으)로 헷갈려요"},
        {Numbers(3, 0, 3, {{"cat", 1}, {"pig", 2}}), "Keeps missing · mistakes it for pig",
         "자주 틀려요 · pig(으)로 헷갈려요"},
        {Numbers(9, 6, 2, {{"cat", 2}}), "Learning · mistakes it for cat", "배우는 중 · cat(으)로 헷갈려요"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParentsPage::StandingText(c.stats, false), c.en);
        EXPECT_EQ(ParentsPage::StandingText(c.stats, true), c.ko);
    }
    // Named in Korean, the word takes 로 after a vowel or ㄹ, 으로 after another consonant.
    const struct {
        // One row for each ending: a vowel, a consonant, ㄹ, and a name of two parts, where only
        // the last syllable decides.
        const char* instead;
        const char* ko;
    } korean[] = {
        {"원숭이", "배우는 중 · 원숭이로 헷갈려요"},
        {"곰", "배우는 중 · 곰으로 헷갈려요"},
        {"연필", "배우는 중 · 연필로 헷갈려요"},
        {"곰 인형", "배우는 중 · 곰 인형으로 헷갈려요"},
    };
    // The third argument is named in place of "cat". Without it, as in the table above, the
    // English word stands with both forms, "(으)로".
    for (const auto& k : korean)
        EXPECT_EQ(ParentsPage::StandingText(Numbers(5, 3, 1, {{"cat", 1}}), true, k.instead), k.ko);
}

// In Korean each cell shows the meaning from the sentence table, the game's one
// Korean word table, and names the word chosen instead in Korean with its particle.
TEST(ParentsPage, KoreanMeaningsComeFromTheSentenceTable) {
    HeadlessOptions o;
    o.language = "Korean";
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    auto& gm = game.gm();
    const auto& t = gm.Topics()[0];
    // An ASSERT, because the loop below reads Meanings at each word's index.
    ASSERT_EQ(t.Meanings.size(), t.Words.size());
    // Notes the mistakes straight into the record, so the test needs no throws and can choose the
    // pairs: monkey ends in a vowel in Korean and bear in a consonant, giving both particles.
    gm.Words().NoteAsked(t.Name, "dog", "2026-12-31");
    gm.Words().NoteWrong(t.Name, "dog", "monkey");
    gm.Words().NoteAsked(t.Name, "cat", "2026-12-31");
    gm.Words().NoteWrong(t.Name, "cat", "bear");
    // Opened directly, without the gate, which has its own test.
    ParentsPage::Open();
    game.Frames(2);
    ParentsPage& page = *ParentsPage::Current();
    EXPECT_EQ(TextAt(Window(page)->Find("Topic")), t.KoreanName + " (" + t.Name + ")");
    EXPECT_EQ(t.KoreanName, "동물");
    for (size_t i = 0; i < t.Words.size(); ++i)
        EXPECT_EQ(TextAt(page.CellNode(int(i))->Find("Korean")), t.Meanings[i]) << t.Words[i];
    // The loop only compares the page with the table; this fixes one real meaning, so a table with
    // its rows shifted would be noticed.
    EXPECT_EQ(TextAt(page.CellNode(WordIndex(gm, "dog"))->Find("Korean")), "개");
    EXPECT_EQ(TextAt(page.CellNode(WordIndex(gm, "dog"))->Find("Standing")), "배우는 중 · 원숭이로 헷갈려요");
    EXPECT_EQ(TextAt(page.CellNode(WordIndex(gm, "cat"))->Find("Standing")), "배우는 중 · 곰으로 헷갈려요");
}

// The day _n days before today, YYYY-MM-DD.
std::string DaysAgo(int _n) {
    // Goes back in steps of 86400 seconds and then takes the local calendar day, so 0 gives today.
    const std::time_t then = std::time(nullptr) - std::time_t(_n) * 86400;
    std::tm local{};
    localtime_r(&then, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

// A record with every standing in the first topic and runs over the last
// weeks, and the page open on it.
void StagePage(HeadlessGame& _g) {
    // Works on the record alone, with no throws, and must run before the page opens so that the
    // page is drawn from it.
    auto& gm = _g.gm();
    const auto& t = gm.Topics()[0];
    auto& r = gm.Words();
    // Earlier weeks: runs of other topics' levels, getting better.
    const int runs[] = {0, 1, 2, 0, 3, 2, 4};
    // Indexed by week like the runs, oldest first. Weeks 0 and 3 have no runs, leaving gaps in the
    // history. Week 4 has 3 runs of 10 askings with 6 right each, so 18 of 30.
    const int rightOfTen[] = {0, 4, 5, 0, 6, 7, 8};
    for (int week = 0; week < 7; ++week)
        for (int k = 0; k < runs[week]; ++k) {
            // Week 0 starts 49 days ago and week 6 starts 7 days ago. The k days added go further
            // back: the 4 runs of week 6 fall 7 to 10 days ago. With fewer than 8 runs a week no
            // two weeks overlap.
            const std::string day = DaysAgo((7 - week) * 7 + k);
            r.NoteRun(day);
            for (int level = 0; level < 10; ++level) {
                r.NoteAsked("Fruit", "apple", day);
                if (level < rightOfTen[week]) r.NoteFirstRight("Fruit", "apple");
            }
        }
    r.NoteRun(DaysAgo(0));
    // Each mistake is put down to the next word of the topic; the modulo makes the last word be
    // mistaken for the first instead of reading past the end.
    const auto play = [&](size_t _word, int _asked, int _first, int _wrongFor) {
        for (int k = 0; k < _asked; ++k) r.NoteAsked(t.Name, t.Words[_word], DaysAgo(0));
        for (int k = 0; k < _first; ++k) r.NoteFirstRight(t.Name, t.Words[_word]);
        for (int k = 0; k < _wrongFor; ++k) r.NoteWrong(t.Name, t.Words[_word], t.Words[(_word + 1) % t.Words.size()]);
    };
    // Five words answered right every time; the calls after it add weaker ones, down to word 7,
    // never right in three askings. Words from index 9 on stay unasked. The topic must have at
    // least nine words.
    for (size_t w = 0; w < 5; ++w) play(w, 5, 5, 0);
    play(5, 4, 2, 1);
    play(6, 2, 1, 0);
    play(7, 3, 0, 3);
    play(8, 4, 1, 2);
    r.Flush();
    ParentsPage::Open();
    _g.Frames(2);
}

// StagePage is passed as a function, so the helper can stage the same record in a game of each
// language.
TEST(ParentsPage, DrawsInBothLanguages) { TestSupport::DrawShotsInBothLanguages({{"parents_page", StagePage}}); }

}  // namespace
