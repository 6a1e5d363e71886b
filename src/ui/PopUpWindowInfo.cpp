// The info (help) window with its three tabs, and the rewarded-video offer.
#include <chrono>
#include <cstdlib>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "platform/ui/Ui.h"
#include "ui/ParentalGate.h"
#include "ui/ParentsPage.h"
#include "ui/PopUpWindow.h"
#include "ui/ScrollBar.h"

namespace Tavrino {

namespace {

// Network time as .NET ticks; the device clock until the time server joins.
long long NowTicks() {
    using namespace std::chrono;
    // One tick is 100 nanoseconds, so a microsecond is 10 ticks and a second is 10,000,000.
    const long long unixTicks = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    return unixTicks + 621355968000000000LL;  // 0001-01-01 to 1970-01-01
}

}  // namespace

// The info window is tracked by isPopInfo alone. It neither calls OpenPopUp nor queues a close
// action, so InfoExitButton has to close it.
void PopUpWindow::InfoOpenButton() {
    Setup();
    Click();
    isPopInfo = true;
    if (InfoWndTr) InfoWndTr->SetActive(true);
    // The host is the info window's parent; it shows with it.
    Show(true);
}

void PopUpWindow::InfoTabButton(int _index) {
    Click();
    // Every tab is first put back to its unselected look, with its page hidden and its scroll bar
    // at 1, so the previous tab need not be remembered.
    for (int i = 0; i < 3; ++i) {
        if (InfoScrollBar[size_t(i)]) InfoScrollBar[size_t(i)]->SetValue(1);
        if (InfoButton[size_t(i)])
            if (auto* img = InfoButton[size_t(i)]->node().GetComponent<Engine::UiImage>())
                img->color = Engine::Color::White();
        if (auto* label = InfoButton_Text[size_t(i)]) {
            label->color = {0.2f, 0.2f, 0.2f, 1};
            label->fontSize = 50;
        }
        if (InfoWndTr) InfoWndTr->Part("Page" + std::to_string(i)).SetActive(false);
    }
    // An index outside 0 to 2 ends here, with no tab highlighted and all three pages hidden.
    if (_index < 0 || _index > 2) return;
    if (InfoButton[size_t(_index)])
        if (auto* img = InfoButton[size_t(_index)]->node().GetComponent<Engine::UiImage>())
            img->color = Engine::Color::Black();
    if (auto* label = InfoButton_Text[size_t(_index)]) {
        label->color = Engine::Color::White();
        label->fontSize = 60;
    }
    if (InfoWndTr) InfoWndTr->Part("Page" + std::to_string(_index)).SetActive(true);
}

void PopUpWindow::InfoExitButton() {
    Click();
    if (InfoWndTr) InfoWndTr->SetActive(false);
    isPopInfo = false;
    // Hide the host again unless a pop-up is still open beneath.
    if (!GameMgr->IsPopUp()) Show(false);
}

void PopUpWindow::InfoParentsButton() {
    Click();
    // What the child knows is for grown-ups only.
    ParentalGate::Open([] { ParentsPage::Open(); });
}

// For example, a count of 2 gives 1, 4 gives 2, and 5 or more gives 3.
int PopUpWindow::RewardForCount(int _count) { return _count < 3 ? 1 : (_count < 5 ? 2 : 3); }

// Showing the panel also counts the offer and queues the action that hides it again. Passing false
// hides the panel and touches neither the count nor the queue.
void PopUpWindow::SetActvieRewardAdButton(bool _bool) {
    Setup();
    if (_bool) {
        Engine::PrefsStore* prefs = Engine::Services::Get().prefs;
        if (prefs) {
            int n = prefs->GetInt(REWARD_AD_COUNT_KEY, 0);
            const long long now = NowTicks();
            // With no stored time, as on the first offer, the offer counts at once.
            bool count = !prefs->HasKey(REWARD_COUNT_TIME_KEY);
            if (!count) {
                const long long then = std::strtoll(prefs->GetString(REWARD_COUNT_TIME_KEY).c_str(), nullptr, 10);
                // Dividing by 1e7 turns ticks into seconds. With a stored count of 2 and 150
                // seconds since the last counted offer, the count becomes 3 and the panel shows "x
                // 2"; after 90 seconds it stays 2 and shows "x 1".
                count = double(now - then) / 1e7 > REWARD_COUNT_SECONDS;
            }
            if (count) {
                // The time moves only when an offer counts, so a string of quick offers cannot
                // keep pushing the next counted one away.
                prefs->SetString(REWARD_COUNT_TIME_KEY, std::to_string(now));
                ++n;
            }
            prefs->SetInt(REWARD_AD_COUNT_KEY, n);
            if (RewardAdPanel)
                if (auto* t = RewardAdPanel->Part("Amount").GetComponent<Engine::Text>())
                    t->text = "x " + std::to_string(RewardForCount(n));
        }
        // Queued behind the notice's close action, so whichever button closes the notice hides the
        // panel too.
        ListPopUpAction.push_back([this](bool) {
            if (RewardAdPanel) RewardAdPanel->SetActive(false);
        });
    }
    if (RewardAdPanel) RewardAdPanel->SetActive(_bool);
}

void PopUpWindow::RewardAdButtonClick() {
    Engine::PrefsStore* prefs = Engine::Services::Get().prefs;
    const int n = prefs ? prefs->GetInt(REWARD_AD_COUNT_KEY, 0) : 0;
    // Must give the same steps as RewardForCount, which filled in the amount on the panel.
    const int reward = n > 4 ? 3 : (n < 3 ? 1 : 2);
    // Cleared once the reward is worked out, so the next offers build up from zero again.
    if (prefs) prefs->SetInt(REWARD_AD_COUNT_KEY, 0);
    // Closes the notice and, through the queued action, the panel before the video is asked for.
    ClickOK();
    GameMgr->ShowRewardAd(reward);
}

}  // namespace Tavrino
