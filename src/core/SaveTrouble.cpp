// The controller's side of failed saves: noted by each save, told once by a
// notice when the menu is up, and forgotten when the saves land again.
#include "core/SaveTrouble.h"

#include <algorithm>
#include <cerrno>

#include "core/GameManager.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {

// A full disk and a used-up quota both read as StorageFull; a denied write and a read-only file
// system both read as NotAllowed. Held never comes from here, since no errno stands for it.
SaveTrouble::Cause SaveTrouble::FromErrno(int _errno) {
    switch (_errno) {
        case ENOSPC:
        case EDQUOT:
            return Cause::StorageFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return Cause::NotAllowed;
        default:
            return Cause::Other;
    }
}

std::string SaveTrouble::Text(Cause _cause, bool _korean) {
    const char* why = "";
    switch (_cause) {
        case Cause::StorageFull:
            why = _korean ? "기기의 저장 공간이 가득 찼어요. 공간을 비우면 다음에 다시 저장해요."
                          : "The device's storage is full. The game saves again once there is room.";
            break;
        case Cause::NotAllowed:
            why = _korean ? "게임이 저장 파일을 바꿀 수 없어요. 저장 폴더의 권한을 확인해 주세요."
                          : "The game may not replace its save files. Please check the save folder's permissions.";
            break;
        case Cause::Held:
            why = _korean ? "시작할 때 읽을 수 없었던 저장 파일은 덮어쓰지 않아요."
                          : "A save file could not be read when the game started, so it is not written over.";
            break;
        // None shares the general text, so the notice has a reason under its heading even if no
        // cause was noted.
        case Cause::Other:
        case Cause::None:
            why = _korean ? "저장 파일을 쓸 수 없었어요. 다음에 다시 저장해요."
                          : "The save files could not be written. The game tries again at the next save.";
            break;
    }
    const std::string head = _korean ? NOTICE_KOR : NOTICE_EN;
    const std::string parents = _korean ? "부모님께: " : "For parents: ";
    return head + "\n<size=30>" + parents + why + "</size>";
}

// failingSaves holds each file name at most once, and the trouble ends only when the list is
// empty. If files A and B both fail and A then saves, B keeps the told flag and the pending cause
// as they are; once B saves too, both are reset and a later failure can raise a new notice.
void GameManager::NoteSaveResult(const std::string& _file, bool _saved, SaveTrouble::Cause _cause) {
    const auto it = std::find(failingSaves.begin(), failingSaves.end(), _file);
    if (_saved) {
        if (it != failingSaves.end()) failingSaves.erase(it);
        if (failingSaves.empty()) {
            // All is saved again: trouble later is news again.
            saveTroubleTold = false;
            saveTroublePending = SaveTrouble::Cause::None;
        }
        return;
    }
    if (it == failingSaves.end()) failingSaves.push_back(_file);
    // The first cause waits for its notice: a later failure does not replace it, and after the
    // telling nothing new is queued until the list has emptied.
    if (!saveTroubleTold && saveTroublePending == SaveTrouble::Cause::None) saveTroublePending = _cause;
}

// Each early return leaves the pending cause untouched, so a call at a bad moment loses nothing
// and a later call can still tell it.
void GameManager::TellSaveTrouble() {
    if (saveTroublePending == SaveTrouble::Cause::None || saveTroubleTold) return;
    // Between runs, with nothing else open and the tutorial over: never in the
    // middle of a throw.
    if (!main_UI || !main_UI->PopUpWnd || isPopUp || isPlayGame || initCount == 0 || isQuit ||
        !ansyncPlayerData.playTutorial)
        return;
    main_UI->PopUpWnd->PopUpNotice(ReadOnlys::ToInt(Defines::NoticeType::Sad),
                                   SaveTrouble::Text(saveTroublePending, IsKorean()), nullptr);
    // isPopUp was false on the way in, so if it is still false here the notice did not open. The
    // cause then stays pending instead of being marked as told.
    if (!isPopUp) return;
    saveTroubleTold = true;
    saveTroublePending = SaveTrouble::Cause::None;
}

}  // namespace Tavrino
