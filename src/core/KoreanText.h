#pragma once
// Korean particles that follow a word built into a text at run time: 을/를,
// 이/가, 은/는, 과/와 and 으로/로 depend on whether the word's last syllable
// ends in a consonant (받침), and 으로/로 also on whether that consonant is
// ㄹ ("연필로", not "연필으로"). A word that does not end in a Hangul syllable
// (an English word, a digit) gets both forms, "TV을(를)".
#include <string>

namespace Tavrino::Hangul {

enum class Particle {
    Object,     // 을 / 를
    Subject,    // 이 / 가
    Topic,      // 은 / 는
    And,        // 과 / 와
    Direction,  // 으로 / 로
};

// The final consonant of the last character of _utf8.
enum class Ending {
    Vowel,      // a Hangul syllable without a final consonant: 사과
    Rieul,      // a Hangul syllable ending in ㄹ: 연필
    Consonant,  // a Hangul syllable ending in another consonant: 원숭이 has none, 곰 has ㅁ
    Other,      // not a Hangul syllable, or empty
};
Ending EndingOf(const std::string& _utf8);

// The particle that follows _word: "원숭이" + Direction -> "로", "곰" + Object -> "을".
std::string ParticleFor(const std::string& _word, Particle _particle);

// _word followed by its particle: "원숭이로", "연필로", "곰으로", "TV(으)로".
std::string WithParticle(const std::string& _word, Particle _particle);

}  // namespace Tavrino::Hangul
