#pragma once
// Saves that fail while the game runs (a full disk, a file the game may not
// replace): the child's progress since the last good save would be lost
// without a word, so a parent is told once, with the reason, and every later
// save tries again.
#include <string>

namespace Tavrino {

struct SaveTrouble {
    enum class Cause { None, StorageFull, NotAllowed, Held, Other };

    static constexpr const char* NOTICE_EN = "Your progress can't be saved right now";
    static constexpr const char* NOTICE_KOR = "지금은 진행 상황을 저장할 수 없어요";

    // What a failed write's errno means to a parent.
    static Cause FromErrno(int _errno);
    // The notice with the reason under it, in Korean or English.
    static std::string Text(Cause _cause, bool _korean);
};

}  // namespace Tavrino
