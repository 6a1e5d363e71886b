// Korean particles chosen by the last syllable of the word they follow.
#include <gtest/gtest.h>

#include <string>

#include "core/KoreanText.h"

using Tavrino::Hangul::Ending;
using Tavrino::Hangul::EndingOf;
using Tavrino::Hangul::Particle;
using Tavrino::Hangul::WithParticle;

TEST(KoreanParticle, FollowsTheLastSyllable) {
    struct Case {
        const char* word;
        Particle particle;
        const char* expected;
    };
    const Case cases[] = {
        // 으로 / 로: 로 after a vowel and after ㄹ.
        {"원숭이", Particle::Direction, "원숭이로"},
        {"곰", Particle::Direction, "곰으로"},
        {"연필", Particle::Direction, "연필로"},
        {"물", Particle::Direction, "물로"},
        {"책", Particle::Direction, "책으로"},
        {"하나", Particle::Direction, "하나로"},
        // 을 / 를
        {"사과", Particle::Object, "사과를"},
        {"당근", Particle::Object, "당근을"},
        {"연필", Particle::Object, "연필을"},
        // 이 / 가
        {"개", Particle::Subject, "개가"},
        {"고양이", Particle::Subject, "고양이가"},
        {"말", Particle::Subject, "말이"},
        {"빵", Particle::Subject, "빵이"},
        // 은 / 는
        {"토끼", Particle::Topic, "토끼는"},
        {"사자", Particle::Topic, "사자는"},
        {"달걀", Particle::Topic, "달걀은"},
        // 과 / 와
        {"엄마", Particle::And, "엄마와"},
        {"선생님", Particle::And, "선생님과"},
        // A last word of several, and the topics' own names.
        {"곰 인형", Particle::Direction, "곰 인형으로"},
        {"손을 흔들다", Particle::Object, "손을 흔들다를"},
        {"동물", Particle::Direction, "동물로"},
        {"숫자", Particle::Direction, "숫자로"},
        // Not Hangul at the end: both forms.
        {"TV", Particle::Direction, "TV(으)로"},
        {"T셔츠1", Particle::Object, "T셔츠1을(를)"},
        {"", Particle::Subject, "이(가)"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithParticle(c.word, c.particle), c.expected) << c.word;
}

TEST(KoreanParticle, EndingsAtTheEdgesOfTheSyllableBlock) {
    EXPECT_EQ(EndingOf("가"), Ending::Vowel);      // U+AC00, the first syllable
    EXPECT_EQ(EndingOf("힣"), Ending::Consonant);  // U+D7A3, the last (final ㅎ)
    EXPECT_EQ(EndingOf("갈"), Ending::Rieul);
    EXPECT_EQ(EndingOf("ㄱ"), Ending::Other);        // a lone jamo is no syllable
    EXPECT_EQ(EndingOf("\xEA\xB0"), Ending::Other);  // a cut UTF-8 sequence
    EXPECT_EQ(EndingOf("abc"), Ending::Other);
}
