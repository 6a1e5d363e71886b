#pragma once
// Values a loaded save may hold but the game cannot use (a hand-edited or
// foreign file that still decodes): each is set back into range at load.
//
// Settings record: mode 0 to 2 and topic 0 to 19 (else 0); the ball skin
// must be one the wallet owns (else skin 0, or the first owned); the gift
// and share countdowns lie in 0 ... their period of five hours (NaN and
// infinities count as 0); a success-rate list shorter than the topic count
// is filled up with zeros.
// Wallet: owned topics outside 0 to 19 and negative sticker numbers are
// dropped. Balances are left as they are: spending may run into debt.
#include <string>
#include <vector>

#include "core/Records.h"

namespace Tavrino {

class RecordLimits {
public:
    // Each returns one line per value it changed ("current_Mode 7 ... 0").
    static std::vector<std::string> KeepInRange(AnsyncPlayer& _wallet);
    // _wallet: the loaded wallet, whose stickers the ball skin must be among.
    static std::vector<std::string> KeepInRange(SyncPlayer& _settings, const AnsyncPlayer* _wallet);
};

}  // namespace Tavrino
