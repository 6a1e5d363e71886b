/*
 * Checks table parsing from the bottom up: splitting text into rows and cells, reading single
 * numbers, then building topic, mode, ball and tutorial data from files. The file tests write
 * their tables into a temporary directory that serves as the root of Resources, and must do so
 * before the parsing call. Word, mode and ball tables are split at commas, while sentence, quiz
 * and tutorial tables are split at slashes. The last tests hand sprites to AssignBallPictures and
 * check which ball gets which picture, where the order of the sprites decides the result.
 */
#include <gtest/gtest.h>

#include "core/Parser.h"
#include "platform/files/Resources.h"
#include "support/TempDir.h"

using Tavrino::Parser;
using TestSupport::TempDir;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One input and the rows it must give. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct SplitCase {
    const char* name;
    std::string text;
    char sep;
    Rows expected;
};

class SplitTableTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTableTest, FollowsLineAndCellRules) {
    EXPECT_EQ(Parser::SplitTable(GetParam().text, GetParam().sep), GetParam().expected);
}

// An empty line counts as a row with one empty cell, but an empty text has no rows at all. Only
// one final line feed is dropped: "a,b\nc,d\n\n" gives three rows, the last holding a single empty
// cell.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitTableTest,
    ::testing::Values(SplitCase{"NoTrailingLf", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
                      SplitCase{"OneTrailingLfDropped", "a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}}},
                      SplitCase{"TwoTrailingLfGiveEmptyRow", "a,b\nc,d\n\n", ',', {{"a", "b"}, {"c", "d"}, {""}}},
                      SplitCase{"InnerEmptyLineIsRow", "a\n\nb", ',', {{"a"}, {""}, {"b"}}},
                      SplitCase{"CrLfSameAsLf", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
                      SplitCase{"LastCellCutAtFirstCr", "a,b\rjunk\rmore\n", ',', {{"a", "b"}}},
                      SplitCase{
                          "CommaInsideSlashTable", "x/I like red, blue/y\n", '/', {{"x", "I like red, blue", "y"}}},
                      SplitCase{"EmptyCellsKept", ",,\n", ',', {{"", "", ""}}}, SplitCase{"EmptyText", "", ',', {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParserNumbers, IntegersAndDecimals) {
    EXPECT_EQ(Parser::ParseInt(" 12 "), 12);
    EXPECT_EQ(Parser::ParseInt("-3"), -3);
    // Spaces around a number are accepted, but other characters left over make the whole parse
    // fail, so "1x" is not read as 1 and "1,5" below is not read as 1.
    EXPECT_FALSE(Parser::ParseInt("1x").has_value());
    EXPECT_FALSE(Parser::ParseInt("").has_value());
    EXPECT_FLOAT_EQ(*Parser::ParseFloat(" 1.25"), 1.25f);
    EXPECT_FLOAT_EQ(*Parser::ParseFloat("3"), 3.0f);
    EXPECT_FALSE(Parser::ParseFloat("1,5").has_value());
}

class ParserTables : public ::testing::Test {
protected:
    // The order of these three matters: res takes its root from dir, and parser is built on res.
    TempDir dir;
    Engine::Resources res{dir.Str()};
    Parser parser{res};
};

TEST_F(ParserTables, HeaderFixesTopicCountAndWordRows) {
    dir.Write("CSVData/TopicWords.csv", "Animal,Fruit\ncat,apple\ndog,banana,extra\n");
    dir.Write("CSVData/Sentence.csv",
              "k/s/k/s/k/s\n고양이/The ___ says meow./사과/An ___ a day./x/ignored\nk/Dog ___/k/Banana ___/x/y\n");
    auto topics = parser.ParsingTopic();
    ASSERT_TRUE(topics.has_value());
    ASSERT_EQ(topics->size(), 2u);
    EXPECT_EQ((*topics)[1].Name, "Fruit");
    EXPECT_EQ((*topics)[1].Level, 1);
    // The header names two topics, so "extra", the third cell of the last row, belongs to none and
    // is not counted.
    EXPECT_EQ((*topics)[1].Word_Count, 2);
    EXPECT_EQ((*topics)[1].Words, (std::vector<std::string>{"apple", "banana"}));
    // Only the second column of each pair is read; the third pair has no topic.
    ASSERT_TRUE((*topics)[0].Sentence.has_value());
    EXPECT_EQ(*(*topics)[0].Sentence, (std::vector<std::string>{"The ___ says meow.", "Dog ___"}));
    EXPECT_EQ((*topics)[1].Sentence->at(0), "An ___ a day.");
    // The first column of each pair is the Korean: the topic's name in the header, then each
    // word's meaning; a row short of a cell gives an empty meaning.
    EXPECT_EQ((*topics)[0].KoreanName, "k");
    EXPECT_EQ((*topics)[0].Meanings, (std::vector<std::string>{"고양이", "k"}));
    EXPECT_EQ((*topics)[1].Meanings, (std::vector<std::string>{"사과", "k"}));
    // No quiz table: the lists stay unset.
    EXPECT_FALSE((*topics)[0].Quiz.has_value());
    EXPECT_TRUE((*topics)[0].QuizKorean.empty());
}

// Quiz lists run parallel: entry i of QuizKorean is the meaning of entry i of Quiz.
TEST_F(ParserTables, QuizKoreanFromTheFirstColumnOfEachPair) {
    dir.Write("CSVData/TopicWords.csv", "A,B\nx,y\nz,w\n");
    dir.Write("CSVData/QuizWords.csv", "가/A/나/B\n짖어요./It barks./노래요./It is yellow.\n빨개요./It is red.\n");
    auto topics = parser.ParsingTopic();
    ASSERT_TRUE(topics);
    EXPECT_EQ((*topics)[0].QuizKorean, (std::vector<std::string>{"짖어요.", "빨개요."}));
    EXPECT_EQ(*(*topics)[0].Quiz, (std::vector<std::string>{"It barks.", "It is red."}));
    // The second row has cells for the first topic only. The second topic still gets an empty
    // entry for it, which keeps its list in step with the rows.
    EXPECT_EQ((*topics)[1].QuizKorean, (std::vector<std::string>{"노래요.", ""}));
}

TEST_F(ParserTables, HeaderOnlyPairTableGivesEmptyLists) {
    dir.Write("CSVData/TopicWords.csv", "A,B\nx,y\n");
    dir.Write("CSVData/QuizWords.csv", "k/q/k/q/k\n");
    auto topics = parser.ParsingTopic();
    ASSERT_TRUE(topics);
    // A table with a header but no rows gives a list that is set and empty, whereas a table that
    // does not exist leaves the list unset. The fifth header cell has no partner and no topic, and
    // does no harm.
    ASSERT_TRUE((*topics)[1].Quiz.has_value());
    EXPECT_TRUE((*topics)[1].Quiz->empty());
}

TEST_F(ParserTables, MissingTablesLeaveDataAbsent) {
    EXPECT_FALSE(parser.ParsingTopic().has_value());
    EXPECT_FALSE(parser.ParsingBallData().has_value());
    EXPECT_FALSE(parser.ParsingModeData(0).BoardCount.has_value());
    // The tutorial result is dereferenced without a check, so it must be present even when its
    // table is not; only the list inside is unset. Topics and balls instead report a missing table
    // through the outer value.
    EXPECT_FALSE(parser.ParsingTutorialData()->Kor.has_value());
}

// The row "2,3,4" ends before the Velocity column. It still adds 0 to Velocity, so the three lists
// keep one entry per row and can be read with the same index.
TEST_F(ParserTables, ShortModeRowGivesZeroVelocity) {
    dir.Write("CSVData/ChallengeMode.csv", "Level,Board,Move,Velocity\n1,2,1,0.5\n2,3,4\n");
    const auto mode = parser.ParsingModeData(1);
    ASSERT_TRUE(mode.Velocity.has_value());
    EXPECT_EQ(*mode.BoardCount, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(*mode.MoveType, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(*mode.Velocity, (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(ParserTables, BallFlagsAreNonZero) {
    dir.Write("CSVData/BallData.csv", "Index,Type,Hit,BG\n0,0,0,0\n1,2,3,1\n");
    const auto balls = parser.ParsingBallData();
    ASSERT_EQ(balls->size(), 2u);
    EXPECT_EQ((*balls)[1].Type, 2);
    // The Hit cell holds 3, so the flag is true for a value other than 1 as well.
    EXPECT_TRUE((*balls)[1].Ani_Hit);
    EXPECT_TRUE((*balls)[1].isTakeBG);
    EXPECT_FALSE((*balls)[0].Ani_Hit);
}

TEST_F(ParserTables, TutorialRowWithOneCellHasNoEnglish) {
    dir.Write("CSVData/TutorialText.csv", "kor/en\n모드/Mode\n주제만\n");
    const auto tut = parser.ParsingTutorialData();
    // The header "kor/en" is not an entry, which leaves two. The row with one cell keeps its place
    // in En as an unset value rather than an empty string, so Kor and En still line up.
    ASSERT_EQ(tut->Kor->size(), 2u);
    EXPECT_EQ((*tut->En)[0], std::optional<std::string>("Mode"));
    EXPECT_FALSE((*tut->En)[1].has_value());
}

}  // namespace

#include "core/GameManager.h"

namespace {

// Only the name is filled in, because the tests match pictures to balls by name alone.
Engine::SpritePtr Named(const std::string& _name) {
    auto sp = std::make_shared<Engine::Sprite>();
    sp->name = _name;
    return sp;
}

// After ball 0 takes Ball_0_0_0, the search for ball 1 steps over Ball_0_0_1, whose last number is
// not 0, and takes the third sprite.
TEST(BallPictures, FurtherFramesArePassedOver) {
    std::vector<Tavrino::BallData> balls(3);
    const std::vector<std::vector<Engine::SpritePtr>> sheets{
        {Named("Ball_0_0_0"), Named("Ball_0_0_1"), Named("Ball_1_0_0")}, {Named("Ball_2_0_0")}};
    Tavrino::AssignBallPictures(balls, sheets);
    EXPECT_EQ(balls[0].Image, sheets[0][0]);
    EXPECT_EQ(balls[1].Image, sheets[0][2]);
    EXPECT_EQ(balls[2].Image, sheets[1][0]) << "the search goes on into the next sheet";
}

// The search only moves forward. Looking for Ball_3_0_0 runs past Ball_4_0_0 to the end, so ball 4
// has nothing left to find.
TEST(BallPictures, AMissingPictureStopsTheMatching) {
    std::vector<Tavrino::BallData> balls(5);
    Tavrino::AssignBallPictures(balls,
                                {{Named("Ball_0_0_0"), Named("Ball_1_0_0"), Named("Ball_2_0_0"), Named("Ball_4_0_0")}});
    EXPECT_TRUE(balls[2].Image);
    EXPECT_FALSE(balls[3].Image);
    EXPECT_FALSE(balls[4].Image) << "Ball_4_0_0 exists but comes after the missing Ball_3_0_0";
}

// Ball_1_0_0 is passed while looking for Ball_0_0_0 and is not visited again, so sprites must come
// in ball order to be matched.
TEST(BallPictures, PicturesOutOfOrderAreNotFound) {
    std::vector<Tavrino::BallData> balls(2);
    Tavrino::AssignBallPictures(balls, {{Named("Ball_1_0_0"), Named("Ball_0_0_0")}});
    EXPECT_TRUE(balls[0].Image);
    EXPECT_FALSE(balls[1].Image);
}

}  // namespace
