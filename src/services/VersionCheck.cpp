/*
 * Compares the version on the store page with the device's and, if the store is ahead, ends the
 * running game. Awake starts the fetch sequence, which waits for the page, cuts out the version
 * text and compares it. A newer version leads to the notice, a short wait and the parental gate,
 * whose two answers both finish in LeaveForTheStore. The static helpers return nothing or false
 * for text they can't read, so a bad page never triggers the notice. isConnetWWW turns true when
 * the fetch step is over, whether or not it succeeded.
 */
#include "services/VersionCheck.h"

#include <algorithm>
#include <cctype>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Settings.h"
#include "platform/ui/Ui.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"

namespace Tavrino {

namespace {

bool IsBlank(char _c) { return _c == ' ' || _c == '\t' || _c == '\r' || _c == '\n'; }
// The cast matters because isdigit is undefined for negative char values, which page bytes outside
// ASCII can be.
bool IsDigit(char _c) { return std::isdigit(static_cast<unsigned char>(_c)) != 0; }

}  // namespace

void VersionCheck::Awake() {
    GameMgr = GameManager::Inst();
    InfoText = node().Part("Notice/Panel/InfoText").GetComponent<Engine::Text>();
    const Engine::Settings* settings = Engine::Services::Get().settings;
    url = settings ? settings->GetString("store.page_url") : "";
    // Without settings this is false and the url is empty, so the sequence starts but ends before
    // any fetch.
    isTestMode = settings && settings->GetBool("store.skip_version_check", false);
    if (isTestMode) {
        isSamePlayStoreVersion = true;
        return;
    }
    StartSequence(PlayStoreVersionCheck());
}

void VersionCheck::Call_PlayStoreVersionCheck() {
    // The old sequence has to stop before the request is dropped, because its wait condition
    // dereferences request.
    StopAllSequences();
    request.reset();
    StartSequence(PlayStoreVersionCheck());
}

Engine::Sequence VersionCheck::PlayStoreVersionCheck() {
    isConnetWWW = false;
    Engine::WebFetch* web = Engine::Services::Get().web;
    if (!web || url.empty()) {
        isConnetWWW = true;
        co_return;
    }
    // The fetcher moves the transfer on between frames; this waits without holding one up.
    request = web->Get(url);
    co_await Engine::WaitUntil([this] { return request->done; });
    isConnetWWW = true;
    // Moved to a local so the page stays alive for the parsing below while the member is free for
    // another check.
    const Engine::WebRequestPtr page = std::move(request);
    request.reset();
    if (!page->ok) co_return;

    const std::optional<std::string> store = StoreVersionText(page->body);
    if (!store || !ParseVersion(*store)) co_return;  // nothing to compare: no update
    const std::string app = Engine::Services::Get().device->VersionText();
    // Also taken when the device's own version does not read, as IsNewer is then false.
    if (!IsNewer(*store, app)) {
        node().Destroy();
        co_return;
    }
    // The page may come in while the logo still shows: the notice needs the menu.
    co_await Engine::WaitUntil([this] { return GameMgr->Main_UI() != nullptr; });
    ShowUpdateNotice();
    StartSequence(VersionUpdateCall());
}

void VersionCheck::ShowUpdateNotice() {
    isUpdating = true;
    GameMgr->Main_UI()->SetEnableMainWnd(false, true, false);
    node().Part("Notice").SetActive(true);
    if (InfoText) InfoText->text = GameMgr->IsKorean() ? UPDATE_KOR : UPDATE_EN;
}

Engine::Sequence VersionCheck::VersionUpdateCall() {
    co_await Engine::WaitForSeconds(UPDATE_WAIT_SECONDS);
    // The store is outside the game: a grown-up lets it open. Either way this version ends here.
    if (!ParentalGate::Open([this] { LeaveForTheStore(true); }, [this] { LeaveForTheStore(false); }))
        LeaveForTheStore(false);
}

void VersionCheck::LeaveForTheStore(bool _openStore) {
    auto& services = Engine::Services::Get();
    // Only the opening of the store depends on the answer; the game quits in both cases.
    if (_openStore && services.settings) services.device->OpenAddress(services.settings->GetString("store.app_link"));
    GameMgr->GameQuit();
}

// Reads numbers joined by dots: " 1.10 x" gives {1, 10}, while "1." and "1..2" give nothing,
// because each dot must be followed by a digit.
std::optional<std::vector<int>> VersionCheck::ParseVersion(const std::string& _text) {
    size_t i = 0;
    while (i < _text.size() && IsBlank(_text[i])) ++i;
    std::vector<int> parts;
    for (;;) {
        size_t digits = 0;
        long value = 0;
        while (i < _text.size() && IsDigit(_text[i])) {
            // Nine digits reach at most 999999999, which fits an int; a tenth rejects the whole
            // text.
            if (++digits > 9) return std::nullopt;
            value = value * 10 + (_text[i] - '0');
            ++i;
        }
        if (digits == 0) return std::nullopt;
        parts.push_back(int(value));
        if (i < _text.size() && _text[i] == '.') {
            ++i;
            continue;
        }
        // Numbers run straight into letters ("1.3beta") only on a garbled page.
        if (i < _text.size() && std::isalpha(static_cast<unsigned char>(_text[i]))) return std::nullopt;
        return parts;
    }
}

std::optional<std::string> VersionCheck::StoreVersionText(const std::string& _page) {
    const size_t at = _page.find(MARKER);
    if (at == std::string::npos) return std::nullopt;
    // The window counts from the start of the marker, which itself takes 15 of the 30 characters.
    // For softwareVersion"> 1.4 < the '>' is at offset 16, reading starts at 17, the blank is
    // skipped and the result is 1.4.
    const std::string window = _page.substr(at, MARKER_WINDOW);
    const size_t close = window.find('>');
    if (close == std::string::npos) return std::nullopt;
    size_t i = at + close + 1;
    while (i < _page.size() && IsBlank(_page[i])) ++i;
    size_t end = i;
    // Letters are taken along so that "1.3beta" reaches ParseVersion whole and is refused, instead
    // of being cut to a believable 1.3. At most 32 characters are taken.
    while (end < _page.size() && end - i < 32 &&
           (IsDigit(_page[end]) || _page[end] == '.' || std::isalpha(static_cast<unsigned char>(_page[end]))))
        ++end;
    if (end == i) return std::nullopt;
    return _page.substr(i, end - i);
}

bool VersionCheck::IsNewer(const std::string& _store, const std::string& _app) {
    auto store = ParseVersion(_store);
    auto app = ParseVersion(_app);
    if (!store || !app) return false;
    const size_t n = std::max(store->size(), app->size());
    // Padding with zeros makes 1.2 equal to 1.2.0; without it the longer list would count as
    // greater. The vectors then compare from the first number on, so {1, 10} beats {1, 9}.
    store->resize(n, 0);
    app->resize(n, 0);
    return *store > *app;
}

}  // namespace Tavrino
