#include "core/KoreanText.h"

#include <cstdint>

namespace Tavrino::Hangul {

namespace {

// The code point of the last UTF-8 character of _s; 0 when there is none or it is cut.
uint32_t LastCodePoint(const std::string& _s) {
    if (_s.empty()) return 0;
    size_t start = _s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(_s[start]) & 0xC0) == 0x80) --start;
    const auto lead = static_cast<unsigned char>(_s[start]);
    const size_t len = _s.size() - start;
    uint32_t cp = 0;
    if (lead < 0x80 && len == 1) return lead;
    if ((lead & 0xE0) == 0xC0 && len == 2) cp = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0 && len == 3)
        cp = lead & 0x0Fu;
    else if ((lead & 0xF8) == 0xF0 && len == 4)
        cp = lead & 0x07u;
    else
        return 0;
    for (size_t i = start + 1; i < _s.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(_s[i]) & 0x3Fu);
    return cp;
}

constexpr uint32_t HANGUL_FIRST = 0xAC00, HANGUL_LAST = 0xD7A3;
constexpr uint32_t FINALS = 28;      // no final consonant, then the 27 finals
constexpr uint32_t FINAL_RIEUL = 8;  // ㄹ among the finals

}  // namespace

Ending EndingOf(const std::string& _utf8) {
    const uint32_t cp = LastCodePoint(_utf8);
    if (cp < HANGUL_FIRST || cp > HANGUL_LAST) return Ending::Other;
    const uint32_t final = (cp - HANGUL_FIRST) % FINALS;
    if (final == 0) return Ending::Vowel;
    return final == FINAL_RIEUL ? Ending::Rieul : Ending::Consonant;
}

std::string ParticleFor(const std::string& _word, Particle _particle) {
    // After a consonant, after a vowel, and both for a word that is not Hangul.
    struct Forms {
        const char* consonant;
        const char* vowel;
        const char* either;
    };
    static const Forms forms[] = {
        {"을", "를", "을(를)"}, {"이", "가", "이(가)"},   {"은", "는", "은(는)"},
        {"과", "와", "과(와)"}, {"으로", "로", "(으)로"},
    };
    const Forms& f = forms[static_cast<int>(_particle)];
    switch (EndingOf(_word)) {
        case Ending::Vowel:
            return f.vowel;
        case Ending::Rieul:
            return _particle == Particle::Direction ? f.vowel : f.consonant;
        case Ending::Consonant:
            return f.consonant;
        case Ending::Other:
            break;
    }
    return f.either;
}

std::string WithParticle(const std::string& _word, Particle _particle) { return _word + ParticleFor(_word, _particle); }

}  // namespace Tavrino::Hangul
