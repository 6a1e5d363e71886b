#pragma once
// Korean particles written into the tables: a word ending in 을/를 or
// 으로/로 must follow its last syllable (을 and 으로 after a final consonant,
// 로 also after ㄹ). Only these two are checked: 이/가, 은/는 and 와/과 also
// end many plain words (고양이, 먹는, 사과).
#include <string>
#include <vector>

#include "core/KoreanText.h"

namespace ContentRules {

// The words of _text (split at blanks, closing punctuation dropped) whose particle does not
// follow the syllable before it, each with the particle it needs.
struct WrongParticle {
    std::string word;
    std::string wanted;
};

inline std::vector<WrongParticle> WrongParticles(const std::string& _text) {
    using Tavrino::Hangul::Ending;
    using Tavrino::Hangul::EndingOf;
    // Plain words that end like a particle.
    static const std::vector<std::string> plain = {"가을", "마을", "노을", "겨울을", "선로",
                                                   "통로", "도로", "진로", "경로",   "항로"};
    std::vector<WrongParticle> out;
    size_t i = 0;
    while (i < _text.size()) {
        size_t j = _text.find(' ', i);
        if (j == std::string::npos) j = _text.size();
        std::string w = _text.substr(i, j - i);
        i = j + 1;
        while (!w.empty() && std::string(".,!?~'\")").find(w.back()) != std::string::npos) w.pop_back();
        bool isPlain = false;
        for (const auto& p : plain) isPlain = isPlain || w == p;
        if (isPlain) continue;
        const auto endsWith = [&](const std::string& _e) {
            return w.size() > _e.size() && w.compare(w.size() - _e.size(), _e.size(), _e) == 0;
        };
        struct Rule {
            const char* afterConsonant;
            const char* afterVowel;
            bool rieulTakesVowelForm;
        };
        for (const Rule& r : {Rule{"으로", "로", true}, Rule{"을", "를", false}}) {
            for (const char* form : {r.afterConsonant, r.afterVowel}) {
                const std::string f = form;
                if (!endsWith(f)) continue;
                // 으로 ends in 로 too: the longer form is the one written.
                if (f == r.afterVowel && endsWith(r.afterConsonant)) continue;
                const Ending e = EndingOf(w.substr(0, w.size() - f.size()));
                if (e == Ending::Other) continue;
                const bool consonant = e == Ending::Consonant || (e == Ending::Rieul && !r.rieulTakesVowelForm);
                const std::string wanted = consonant ? r.afterConsonant : r.afterVowel;
                if (wanted != f) out.push_back({w, wanted});
            }
        }
    }
    return out;
}

}  // namespace ContentRules
