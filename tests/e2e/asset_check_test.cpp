// Damaged or missing assets stop start-up with a message naming the file
// (and the word, for topic pictures and recordings) instead of teaching the
// wrong word, showing no text or crashing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/TopicMedia.h"
#include "platform/render/ImageHeader.h"
#include "support/AssetsCopy.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::AssetsCopy;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

// Starts the game on _assets and returns why it stopped ("" when it reached the menu).
std::string StartOn(const AssetsCopy& _assets, bool _render = false) {
    // Turns the outcome of a start into a text the tests can search. An exception from the
    // constructor or from the run gives its message, and a start that neither throws nor reaches
    // the menu gives "no menu", so a silent stall is not taken for success. The window is small, a
    // fifth of 540x960 each way, to keep the many starts cheap.
    HeadlessOptions o;
    o.assetsRoot = _assets.Root();
    o.render = _render;
    o.width = 108;
    o.height = 192;
    try {
        HeadlessGame game(o);
        if (!game.RunUntilMenu()) return "no menu";
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string Json(const nlohmann::json& _j) { return _j.dump(); }

// The ball's template with one change.
template <class Change>
void BallWith(const AssetsCopy& _assets, Change _change) {
    // Starts from the shipped template and not from the one in the copy, so a change made to the
    // copy's ball earlier would be lost. _change gets the parsed JSON by reference and edits it in
    // place.
    auto ball = nlohmann::json::parse(AssetsCopy::Shipped("Layout/Object/Ball.json"));
    _change(ball);
    _assets.Put("Layout/Object/Ball.json", Json(ball));
}

TEST(AssetCheck, EachBadAssetStopsStartUpNamingFileAndWord) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and are handed
        // the copy to damage as their argument.
        void (*damage)(const AssetsCopy&);
        // Only a part of the message has to match, so wording outside this text may change freely.
        const char* says;
        // Set for the two font cases alone: their fault is about showing text, so they are started
        // with rendering on.
        bool render;
    };
    const Case cases[] = {
        {"a missing picture", [](const AssetsCopy& _a) { _a.Remove("Image/Topic/Animals/04_tiger.png"); },
         "Image/Topic/Animals: no picture for word 4 \"tiger\"", false},
        {"a missing recording", [](const AssetsCopy& _a) { _a.Remove("Sound/Topic/Animals/04_tiger.ogg"); },
         "Sound/Topic/Animals: no recording for word 4 \"tiger\"", false},
        {"a missing riddle recording", [](const AssetsCopy& _a) { _a.Remove("Sound/Riddle/Animals/04_tiger.ogg"); },
         "Sound/Riddle/Animals: no riddle recording for word 4 \"tiger\"", false},
        {"a missing sentence recording", [](const AssetsCopy& _a) { _a.Remove("Sound/Sentence/Fruit/00_apple.ogg"); },
         "Sound/Sentence/Fruit: no sentence recording for word 0 \"apple\"", false},
        {"two pictures for one word",
         [](const AssetsCopy& _a) {
             // The same picture under another name that also begins with 04, so two files claim
             // word 4. The clash lies in the number, not in the content.
             _a.Put("Image/Topic/Animals/04_tiger2.png", AssetsCopy::Shipped("Image/Topic/Animals/04_tiger.png"));
         },
         "a second picture for word 4 \"tiger\"", false},
        {"a picture without a number",
         [](const AssetsCopy& _a) {
             _a.Put("Image/Topic/Animals/tiger.png", AssetsCopy::Shipped("Image/Topic/Animals/04_tiger.png"));
         },
         "Image/Topic/Animals/tiger.png: the picture has no word number", false},
        {"a recording past the words",
         [](const AssetsCopy& _a) {
             // Word numbers start at 0, as 00_dog shows, so a topic whose last word is 15 has no
             // place for 16.
             _a.Put("Sound/Topic/Animals/16_extra.ogg", AssetsCopy::Shipped("Sound/Topic/Animals/00_dog.ogg"));
         },
         "Sound/Topic/Animals/16_extra.ogg: topic Animals has no word 16", false},
        {"a missing font", [](const AssetsCopy& _a) { _a.Remove("Font/NanumSquareRoundB.ttf"); },
         "no text can be shown", true},
        {"a font that is not one", [](const AssetsCopy& _a) { _a.Put("Font/NanumSquareRoundB.ttf", "not a font"); },
         "no text can be shown", true},
        {"a template that includes itself",
         [](const AssetsCopy& _a) {
             auto ball = nlohmann::json::parse(AssetsCopy::Shipped("Layout/Object/Ball.json"));
             // The ball gains a child made from Ball_Loop, and Ball_Loop's own child is made from
             // the ball again. The expected message lists the chain up to the first name that
             // repeats: Ball, Ball_Loop, Ball.
             ball["children"].push_back({{"template", "Object/Ball_Loop"}});
             _a.Put("Layout/Object/Ball.json", Json(ball));
             _a.Put("Layout/Object/Ball_Loop.json",
                    Json({{"name", "Loop"}, {"children", {{{"template", "Object/Ball"}}}}}));
         },
         "include each other in a circle: Object/Ball -> Object/Ball_Loop -> Object/Ball", false},
        {"a name that is a number",
         [](const AssetsCopy& _a) {
             auto ball = nlohmann::json::parse(AssetsCopy::Shipped("Layout/Object/Ball.json"));
             // The message must give the file and the path of the node inside it, counted from 0,
             // so the first child is /children/0.
             ball["children"][0]["name"] = 5;
             _a.Put("Layout/Object/Ball.json", Json(ball));
         },
         "Layout/Object/Ball.json, node /children/0: type must be string, but is number", false},
        {"a component field of the wrong kind",
         [](const AssetsCopy& _a) {
             auto ball = nlohmann::json::parse(AssetsCopy::Shipped("Layout/Object/Ball.json"));
             // The expected text ends right after the node's path, which leaves the rest of the
             // wording open and pins only where the fault lies.
             ball["components"][0]["type"] = true;
             _a.Put("Layout/Object/Ball.json", Json(ball));
         },
         "Layout/Object/Ball.json, node /components/0: ", false},
        // Values of the wrong form stop start-up too, never fall back to a default.
        {"a colour that is not hexadecimal",
         [](const AssetsCopy& _a) {
             // The length is right, eight digits after the #, so only the letter G, which is no
             // hexadecimal digit, can cause the refusal.
             BallWith(_a, [](nlohmann::json& _b) { _b["children"][0]["components"][0]["color"] = "#GG0000FF"; });
         },
         "Layout/Object/Ball.json, node /children/0/components/0: \"color\" must be \"#RRGGBB\"", false},
        {"a colour cut short",
         [](const AssetsCopy& _a) {
             // Here all digits are valid and only the length is wrong.
             BallWith(_a, [](nlohmann::json& _b) { _b["children"][0]["components"][0]["color"] = "#FF00"; });
         },
         "Layout/Object/Ball.json, node /children/0/components/0: \"color\" must be", false},
        {"a colour of two numbers",
         [](const AssetsCopy& _a) {
             // The braces make a JSON list of two numbers, so this case covers a colour given as a
             // list instead of as text.
             BallWith(_a, [](nlohmann::json& _b) { _b["children"][0]["components"][0]["color"] = {1, 0}; });
         },
         "Layout/Object/Ball.json, node /children/0/components/0: \"color\" must be", false},
        {"an unknown body",
         [](const AssetsCopy& _a) {
             BallWith(_a, [](nlohmann::json& _b) { _b["components"][0]["body"] = "Floating"; });
         },
         "Layout/Object/Ball.json, node /components/0: unknown \"body\" \"Floating\"", false},
        {"an unknown alignment",
         [](const AssetsCopy& _a) {
             BallWith(_a, [](nlohmann::json& _b) {
                 // The new child is added behind the ball's existing one, which is why the message
                 // has to name /children/1. A further child in the shipped template would shift
                 // that number.
                 _b["children"].push_back(
                     {{"name", "Label"}, {"components", {{{"type", "Text"}, {"align", "Middle"}}}}});
             });
         },
         "Layout/Object/Ball.json, node /children/1/components/0: unknown \"align\" \"Middle\"", false},
        {"a size of three numbers",
         [](const AssetsCopy& _a) {
             BallWith(_a, [](nlohmann::json& _b) { _b["children"][0]["components"][0]["size"] = {1, 2, 3}; });
         },
         "Layout/Object/Ball.json, node /children/0/components/0: \"size\" must be two numbers", false},
        {"a position of one number",
         [](const AssetsCopy& _a) { BallWith(_a, [](nlohmann::json& _b) { _b["pos"] = {1}; }); },
         "Layout/Object/Ball.json, node /: \"pos\" must be a list of 2 or 3 numbers", false},
        {"a position that holds a text",
         [](const AssetsCopy& _a) { BallWith(_a, [](nlohmann::json& _b) {
                                        // The list has an allowed length, so the text inside it is
                                        // what must be refused, and the message quotes it.
                                        _b["children"][0]["pos"] = {0, "up"};
                                    }); },
         "Layout/Object/Ball.json, node /children/0: \"pos\" holds \"up\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so faults do not add up and the message can come only
        // from the case at hand.
        AssetsCopy assets;
        c.damage(assets);
        const std::string said = StartOn(assets, c.render);
        // A start that wrongly succeeds returns an empty text, in which the expected words are not
        // found, so it fails here too.
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

TEST(AssetCheck, PicturesPairWithWordsByTheirNumberNotTheirPlace) {
    // "10_" sorts before "2_" by name: pairing by place would swap them.
    struct Item {
        // ByNumber is used with a bare struct, which shows that it needs nothing from an item but
        // its name.
        std::string name;
    };
    auto item = [](const char* _n) { return std::make_shared<Item>(Item{_n}); };
    // Listed in the order that sorting by name gives, with one name that has no number and one
    // whose number is past the eleven words.
    const std::vector<std::shared_ptr<Item>> items = {item("00_dog"), item("10_cow"), item("2_rabbit"), item("x"),
                                                      item("12_far")};
    // The result has one entry per word, 0 to 10, whatever the number of items. "x" and "12_far"
    // fit none of them and must not make it longer.
    const auto byNumber = Tavrino::TopicMedia::ByNumber(items, 11);
    ASSERT_EQ(byNumber.size(), 11u);
    EXPECT_EQ(byNumber[0]->name, "00_dog");
    EXPECT_EQ(byNumber[2]->name, "2_rabbit");
    EXPECT_EQ(byNumber[10]->name, "10_cow");
    // A word without an item is left null and its place is kept, so later words do not move up.
    EXPECT_EQ(byNumber[1], nullptr);
    // A number counts only when digits open the name and an underscore follows them. Leading zeros
    // change nothing, and "003_" needs no text after the underscore, but "03" and "03tiger" lack
    // the underscore and give -1.
    for (const auto& [name, number] : std::vector<std::pair<std::string, int>>{
             {"03_tiger", 3}, {"3_tiger", 3}, {"003_", 3}, {"tiger", -1}, {"03tiger", -1}, {"03", -1}, {"_03", -1}})
        EXPECT_EQ(Tavrino::TopicMedia::NumberOf(name), number) << name;
}

TEST(AssetCheck, TheShippedTopicsHaveAPictureAndARecordingForEveryWord) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& gm = game.gm();
    for (int t = 0; t < int(gm.Topics().size()); ++t) {
        // Sprites and Audios hold one topic at a time, so this load has to come before the checks
        // of each topic.
        gm.LoadTopicResouces(t);
        const auto& words = gm.Topics()[size_t(t)].Words;
        // The lists are indexed by word below, so a size that differs must stop the test first.
        ASSERT_EQ(gm.Sprites().size(), words.size());
        for (size_t w = 0; w < words.size(); ++w) {
            // An assertion and not an expectation, because the next two lines read the names
            // through these pointers.
            ASSERT_TRUE(gm.Sprites()[w] && gm.Audios()[w]) << gm.Topics()[size_t(t)].Name << " " << w;
            // The file's own number must equal the word's index: for word 4 the name has to start
            // with 04 or 4. A mere count of files would not notice two that are swapped.
            EXPECT_EQ(Tavrino::TopicMedia::NumberOf(gm.Sprites()[w]->name), int(w));
            EXPECT_EQ(Tavrino::TopicMedia::NumberOf(gm.Audios()[w]->name), int(w));
        }
    }
}

// A PNG header only: what a small file can claim before any pixel is decoded.
std::string PngHeader(uint32_t _w, uint32_t _h) {
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first of them.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and then height are appended with the highest byte first, as PNG stores them: 16384
    // becomes 00 00 40 00.
    for (uint32_t v : {_w, _h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xff));
    // Holds zero bytes too, so it needs its length as well. No pixel data follows, which keeps the
    // file tiny however large a picture it claims.
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

TEST(AssetCheck, APictureIsMeasuredFromItsHeaderBeforeItIsDecoded) {
    TestSupport::TempDir dir;
    struct Case {
        uint32_t w, h;
        bool fits;
    };
    // The sides are bounded and not just the area: 9000 x 10 is only 90,000 pixels and is refused,
    // while 8192 x 2048 has over 16 million and fits.
    for (const Case c :
         {Case{16384, 16384, false}, Case{9000, 10, false}, Case{8192, 2048, true}, Case{1600, 3040, true}}) {
        const auto file = dir.Write("p.png", PngHeader(c.w, c.h));
        std::string why;
        EXPECT_EQ(Engine::PictureFitsToDecode(file.string(), &why), c.fits) << c.w << "x" << c.h;
        if (!c.fits) {
            // A refusal must name both the file and the claimed size, such as "9000x10", so that
            // the picture can be found and shrunk.
            EXPECT_NE(why.find(file.string()), std::string::npos) << why;
            EXPECT_NE(why.find(std::to_string(c.w) + "x" + std::to_string(c.h)), std::string::npos) << why;
        }
    }
    std::string why;
    EXPECT_FALSE(Engine::PictureFitsToDecode(dir.Write("q.png", "not a picture").string(), &why));
}

// The settings file is opened as the saves are: a pipe in its place does not
// hang start-up, and a huge (sparse) file is not read through.
TEST(AssetCheck, ASettingsFileThatIsNoneStopsStartUpAtOnceNamingIt) {
    struct Case {
        const char* what;
        // Puts something unusual at the path it is given. It returns void, which the gtest
        // assertion in the first case needs.
        void (*make)(const fs::path& _file);
        const char* says;
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path& _f) { ASSERT_EQ(::mkfifo(_f.c_str(), 0644), 0); }, "is not a regular file"},
        {"two gigabytes",
         [](const fs::path& _f) {
             // The temporary stream is closed at the end of this statement, so the text is on disk
             // before the file is stretched.
             std::ofstream(_f) << "[time]\n";
             // 2 shifted by 30 is 2147483648, the count the message must show. It does not fit a
             // signed 32-bit int, hence the ull. Growing the file this way writes no data.
             fs::resize_file(_f, 2ull << 30);
         },
         "is 2147483648 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetsCopy assets;
        // The shipped settings have to go first, because mkfifo fails when the path is already
        // taken.
        assets.Remove("config/settings.toml");
        c.make(assets.Path("config/settings.toml"));
        const std::string said = StartOn(assets);
        // The whole path is expected, directly followed by the reason, so the message must point
        // at this copy's file.
        EXPECT_NE(said.find(assets.Path("config/settings.toml").string() + ": " + c.says), std::string::npos) << said;
    }
}

TEST(AssetCheck, AHugePictureIsNotDecodedAndTheGamePlaysOn) {
    AssetsCopy assets;
    // The logo's picture, as a file that claims 16384 x 16384.
    const std::string logo = "Image/Logo/1_Title.png";
    // Without the logo in the assets, the file put there might never be loaded and the test would
    // prove nothing, so it is skipped.
    if (!fs::exists(assets.Path(logo))) GTEST_SKIP() << "no " << logo;
    assets.Put(logo, PngHeader(16384, 16384));
    ::testing::internal::CaptureStderr();
    // Rendering is on so that pictures are really loaded.
    const std::string said = StartOn(assets, true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // An oversized picture is not fatal, unlike the damaged assets in the table above: the menu is
    // still reached, and the claimed size is reported on the error stream.
    EXPECT_EQ(said, "");
    EXPECT_NE(err.find("16384x16384"), std::string::npos) << err;
}

// --width and --height: bounded to what the renderer takes, with a message.
TEST(AssetCheck, TheWindowSizeIsBounded) {
    TestSupport::TempDir data, logs;
    struct Case {
        const char* w;
        const char* h;
        int code;
        const char* says;
    };
    // A side that is too large is cut to 8192 while the other stays at 120, and the program runs
    // on with exit code 0. A window that is too small is refused with code 1.
    for (const Case c :
         {Case{"30000", "120", 0, "larger than 8192x8192; using 8192x120"}, Case{"10", "10", 1, "too small"}}) {
        // Runs the real program through the shell, with its errors sent to a file and its normal
        // output dropped. The redirection empties err.txt on each run, so the second case cannot
        // match the first one's message.
        const std::string cmd = std::string(WORDSHOOT_BINARY) + " --headless --frames 2 --width " + c.w + " --height " +
                                c.h + " --data " + data.Str() + " 2>" + (logs.Path() / "err.txt").string() +
                                " >/dev/null";
        // The call waits for the program to end, so err.txt is complete when it is read. What it
        // returns is a wait status, from which WEXITSTATUS takes the exit code.
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.w << "x" << c.h;
        std::ifstream in(logs.Path() / "err.txt");
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_NE(s.str().find(c.says), std::string::npos) << s.str();
    }
}

}  // namespace
