/*
 * Puts values of a decoded record that lie outside the game's limits back into range, in place,
 * and reports each correction as a line of text. The two KeepInRange functions run small helpers
 * over the fields, and the helpers append to one shared list of notes, so an empty result means
 * nothing was changed. The settings check can consult the wallet, which should therefore have been
 * loaded and corrected first.
 */
#include "saves/RecordLimits.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Defines.h"

namespace Tavrino {

using ReadOnlys::Defines;

namespace {

template <class T>
std::string Text(T _v) {
    std::ostringstream s;
    s << _v;
    return s.str();
}

// Both bounds are inclusive. A value outside them becomes _fallback, not the nearer bound: a mode
// of 7 turns into 0.
void IntInRange(const char* _name, int32_t& _v, int32_t _lo, int32_t _hi, int32_t _fallback,
                std::vector<std::string>& _notes) {
    if (_v >= _lo && _v <= _hi) return;
    _notes.push_back(std::string(_name) + " " + Text(_v) + " is not in " + Text(_lo) + " to " + Text(_hi) + "; using " +
                     Text(_fallback));
    _v = _fallback;
}

void NotNegative(const char* _name, int32_t& _v, std::vector<std::string>& _notes) {
    if (_v >= 0) return;
    _notes.push_back(std::string(_name) + " " + Text(_v) + " is negative; using 0");
    _v = 0;
}

void Countdown(const char* _name, double& _v, double _period, std::vector<std::string>& _notes) {
    double to = _v;
    // Tested before the clamp, because NaN compares false with both bounds and std::clamp would
    // hand it back unchanged.
    if (!std::isfinite(_v)) to = 0;
    else
        to = std::clamp(_v, 0.0, _period);
    // NaN equals nothing, so it does not leave here and is replaced by 0 below.
    if (to == _v) return;
    _notes.push_back(std::string(_name) + " " + Text(_v) + " is not in 0 to " + Text(_period) + "; using " + Text(to));
    _v = to;
}

template <class Keep>
void DropEntries(const char* _name, std::vector<int32_t>& _list, Keep _keep, std::vector<std::string>& _notes) {
    for (auto it = _list.begin(); it != _list.end();) {
        if (_keep(*it)) {
            ++it;
            continue;
        }
        _notes.push_back(std::string(_name) + " entry " + Text(*it) + " is out of range; dropped");
        // erase returns the entry after the removed one, so the loop must not advance as well. The
        // remaining entries keep their order.
        it = _list.erase(it);
    }
}

}  // namespace

// Both list pointers must be set, since they are dereferenced without a test.
std::vector<std::string> RecordLimits::KeepInRange(AnsyncPlayer& _wallet) {
    std::vector<std::string> notes;
    DropEntries(
        "collect_Topics", *_wallet.collect_Topics, [](int32_t _t) { return _t >= 0 && _t < Defines::TOPIC_COUNT; },
        notes);
    DropEntries(
        "collect_Stikers", *_wallet.collect_Stikers, [](int32_t _s) { return _s >= 0; }, notes);
    return notes;
}

std::vector<std::string> RecordLimits::KeepInRange(SyncPlayer& _settings, const AnsyncPlayer* _wallet) {
    std::vector<std::string> notes;
    IntInRange("current_Mode", _settings.current_Mode, 0, Defines::MODE_TYPE_COUNT - 1, 0, notes);
    IntInRange("current_Topic", _settings.current_Topic, 0, Defines::TOPIC_COUNT - 1, 0, notes);
    // Without a wallet, ownership cannot be judged and only the sign of the skin number is
    // checked.
    if (_wallet && _wallet->collect_Stikers) {
        const auto& owned = *_wallet->collect_Stikers;
        const int32_t skin = _settings.current_CustomBall;
        if (std::find(owned.begin(), owned.end(), skin) == owned.end()) {
            const bool ownsFirst = std::find(owned.begin(), owned.end(), 0) != owned.end();
            // Skin 0 is preferred when owned, and is also used when nothing is owned. With skin 7
            // chosen, owned {3, 5} gives 3 and owned {3, 0} gives 0.
            const int32_t to = ownsFirst || owned.empty() ? 0 : owned.front();
            notes.push_back("current_CustomBall " + Text(skin) + " is not an owned ball; using " + Text(to));
            _settings.current_CustomBall = to;
        }
    } else {
        NotNegative("current_CustomBall", _settings.current_CustomBall, notes);
    }
    Countdown("getGift_RemaningTime", _settings.getGift_RemaningTime, Defines::GIFT_TIME, notes);
    Countdown("FB_Share_RemaningTime", _settings.FB_Share_RemaningTime, Defines::GIFT_TIME, notes);
    // Only a short list is changed; extra entries at the end stay.
    if (_settings.list_TopicSuccess.size() < size_t(Defines::TOPIC_COUNT)) {
        notes.push_back("list_TopicSuccess has " + Text(_settings.list_TopicSuccess.size()) + " topics; filled up to " +
                        Text(Defines::TOPIC_COUNT));
        _settings.list_TopicSuccess.resize(size_t(Defines::TOPIC_COUNT));
    }
    return notes;
}

}  // namespace Tavrino
