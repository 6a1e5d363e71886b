#pragma once
// The store version check: at start-up the game reads the version published
// on its store page and, when the store has a newer one, asks the player to
// update, opens the store (behind the grown-up check) after 3 seconds and
// quits. Versions compare number by number, so 1.10 is newer than 1.9. A
// failed fetch, a page without the marker or a version that does not read
// means no update.
//
// Children by position: 0 the update notice (its child 0 the panel, whose
// child 1 is InfoText).
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/net/WebFetch.h"

namespace Engine {
class Text;
}

namespace Tavrino {

class GameManager;

class VersionCheck : public Engine::Behaviour {
public:
    static constexpr const char* MARKER = "softwareVersion";
    // How far after the marker the '>' before the number may be.
    static constexpr size_t MARKER_WINDOW = 30;
    static constexpr double UPDATE_WAIT_SECONDS = 3.0;
    static constexpr const char* UPDATE_KOR = "업데이트를 해주세요.\n잠시후 스토어로 이동합니다.";
    static constexpr const char* UPDATE_EN = "Please update game.\nAfter a while, we will go to the store.";

    void Awake() override;

    Engine::Sequence PlayStoreVersionCheck();
    void Call_PlayStoreVersionCheck();
    Engine::Sequence VersionUpdateCall();

    // "1.10.2" -> {1, 10, 2}; leading blanks allowed, then numbers joined by
    // single dots up to the first other character. Nothing when it does not read.
    static std::optional<std::vector<int>> ParseVersion(const std::string& _text);
    // The version text after the marker of a store page, or nothing.
    static std::optional<std::string> StoreVersionText(const std::string& _page);
    // True only when the store's version reads and is greater.
    static bool IsNewer(const std::string& _store, const std::string& _app);

    std::string url;
    bool isTestMode = false;
    bool isSamePlayStoreVersion = false;
    bool isConnetWWW = false;
    // The store's page showed a newer version: the notice is up.
    bool isUpdating = false;
    GameManager* GameMgr = nullptr;
    Engine::Text* InfoText = nullptr;

private:
    void ShowUpdateNotice();
    void LeaveForTheStore(bool _openStore);
    Engine::WebRequestPtr request;
};

}  // namespace Tavrino
