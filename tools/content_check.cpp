// content_check: checks the shipped content under an assets folder.
//
//   content_check [assets-folder]
//
// Reads the tables with the game's own reader and checks what the reader
// trusts the data to get right: every topic has the same number of words,
// one picture and one recording per word in word order, a gap per part of
// each word in its sentence, riddles that do not give the word away, no
// duplicate words or pictures in a topic, ball rows and grade totals, ball
// pictures and clips, backdrops of isTakeBG skins, tutorial rows, board
// counts and movements, effect sounds and music. Prints one line per
// finding as file:line: message and exits 1 when there is any.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Defines.h"
#include "core/Parser.h"
#include "core/TableCheck.h"
#include "platform/Animator.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
using Tavrino::Parser;
using Tavrino::ReadOnlys::Defines;

namespace {

struct Finding {
    std::string file;
    int line;
    std::string what;
};

class ContentCheck {
public:
    explicit ContentCheck(const std::string& _root) : root(_root), res(_root), parser(res) {}

    std::vector<Finding> Run() {
        for (const auto& p : Tavrino::CheckTables(res)) Add(p.file, p.line, p.what);
        CheckTopics();
        CheckBalls();
        CheckModes();
        CheckTutorial();
        CheckSounds();
        CheckArt();
        return findings;
    }

private:
    void Add(const std::string& _file, int _line, const std::string& _what) { findings.push_back({_file, _line, _what}); }

    std::vector<std::vector<std::string>> Rows(const std::string& _path, char _sep) {
        auto text = res.LoadText(_path);
        return text ? Parser::SplitTable(*text, _sep) : std::vector<std::vector<std::string>>{};
    }

    static std::string Lower(std::string _s) {
        std::transform(_s.begin(), _s.end(), _s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return _s;
    }

    // The parts a sentence needs one gap for: the word split at blanks and hyphens.
    static std::vector<std::string> Parts(const std::string& _word) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : _word) {
            if (c == ' ' || c == '-') {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }

    static int Gaps(const std::string& _sentence) {
        int n = 0;
        bool in = false;
        for (char c : _sentence) {
            if (c == '_' && !in) ++n;
            in = c == '_';
        }
        return n;
    }

    static std::vector<std::string> Tokens(const std::string& _text) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : _text) {
            if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
                cur += char(std::tolower(static_cast<unsigned char>(c)));
            } else if (!cur.empty()) {
                out.push_back(cur);
                cur.clear();
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }

    // True when the riddle names the word, or a part of it of three or more letters.
    static bool Names(const std::string& _riddle, const std::string& _word) {
        const auto toks = Tokens(_riddle);
        const auto word = Tokens(_word);
        if (word.empty()) return false;
        for (size_t i = 0; i + word.size() <= toks.size(); ++i)
            if (std::equal(word.begin(), word.end(), toks.begin() + long(i))) return true;
        if (word.size() == 1 && Parts(_word).size() == 1) return false;
        for (const auto& part : Parts(_word)) {
            const auto lp = Lower(part);
            if (lp.size() >= 3 && std::find(toks.begin(), toks.end(), lp) != toks.end()) return true;
        }
        return false;
    }

    static size_t WordCount(const std::string& _text) {
        std::istringstream in(_text);
        size_t n = 0;
        std::string w;
        while (in >> w) ++n;
        return n;
    }

    std::string FileOf(const std::string& _resPath) {
        auto full = res.Resolve(_resPath);
        return full ? fs::relative(*full, root).string() : _resPath;
    }

    std::string Slurp(const std::string& _file) {
        std::ifstream in(_file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The word a picture or recording file is named for ("03_hot_dog" -> "hot_dog").
    static std::string Expected(size_t _i, const std::string& _word) {
        std::string stem;
        for (char c : _word) stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
        char num[24];
        std::snprintf(num, sizeof num, "%02zu_", _i);
        return num + stem;
    }

    void CheckFolder(const std::string& _folder, const std::string& _kind, const std::vector<std::string>& _words,
                     bool _images) {
        const std::string file = _folder + "/";
        const auto names = res.List(_folder);
        size_t media = 0;
        std::map<std::string, std::string> seen;  // content -> file
        for (const auto& n : names) {
            auto full = res.Resolve(_folder + "/" + n);
            if (!full) continue;
            const std::string ext = Lower(fs::path(*full).extension().string());
            const bool ok = _images ? (ext == ".png" || ext == ".jpg" || ext == ".jpeg") : (ext == ".ogg" || ext == ".wav");
            if (!ok) {
                Add(file + fs::path(*full).filename().string(), 0, "not a " + _kind + " file");
                continue;
            }
            if (media < _words.size() && n != Expected(media, _words[media]))
                Add(file + fs::path(*full).filename().string(), 0,
                    _kind + " " + std::to_string(media) + " is named for another word than \"" + _words[media] + "\"");
            if (_images) {
                const std::string bytes = Slurp(*full);
                auto it = seen.find(bytes);
                if (it != seen.end())
                    Add(file + fs::path(*full).filename().string(), 0, "same picture as " + it->second);
                else
                    seen[bytes] = fs::path(*full).filename().string();
            }
            ++media;
        }
        if (media != _words.size())
            Add(file, 0, std::to_string(media) + " " + _kind + "s for " + std::to_string(_words.size()) + " words" +
                             (media < _words.size() ? " (missing)" : " (extra)"));
    }

    void CheckTopics() {
        auto topics = parser.ParsingTopic();
        if (!topics) return;
        const std::string topicFile = FileOf(Defines::CSV_TOPIC_PATH);
        const std::string sentFile = FileOf(Defines::CSV_SENTENCE_PATH);
        const std::string quizFile = FileOf(Defines::CSV_QUIZ_PATH);
        if (int(topics->size()) != Defines::TOPIC_COUNT)
            Add(topicFile, 1, std::to_string(topics->size()) + " topics, the game has " + std::to_string(Defines::TOPIC_COUNT));
        const auto rows = Rows(Defines::CSV_TOPIC_PATH, ',');
        std::set<std::string> names;
        for (const auto& t : *topics) {
            if (!names.insert(t.Name).second) Add(topicFile, 1, "topic name \"" + t.Name + "\" appears twice");
            size_t filled = 0;
            for (const auto& w : t.Words) filled += !w.empty();
            if (filled != topics->front().Words.size() || t.Words.size() != topics->front().Words.size())
                Add(topicFile, 0, "topic " + t.Name + " has " + std::to_string(filled) + " words, topic " +
                                      topics->front().Name + " " + std::to_string(topics->front().Words.size()));
            std::map<std::string, size_t> firstRow;
            for (size_t i = 0; i < t.Words.size(); ++i) {
                const auto key = Lower(t.Words[i]);
                if (key.empty()) continue;
                auto it = firstRow.find(key);
                if (it != firstRow.end())
                    Add(topicFile, int(i) + 2, "word \"" + t.Words[i] + "\" of topic " + t.Name + " repeats line " +
                                                   std::to_string(it->second + 2));
                else
                    firstRow[key] = i;
            }
            const auto sentences = t.Sentence.value_or(std::vector<std::string>{});
            const auto quiz = t.Quiz.value_or(std::vector<std::string>{});
            if (sentences.size() != t.Words.size())
                Add(sentFile, 0, "topic " + t.Name + " has " + std::to_string(sentences.size()) + " sentences for " +
                                     std::to_string(t.Words.size()) + " words");
            if (quiz.size() != t.Words.size())
                Add(quizFile, 0, "topic " + t.Name + " has " + std::to_string(quiz.size()) + " riddles for " +
                                     std::to_string(t.Words.size()) + " words");
            for (size_t i = 0; i < t.Words.size(); ++i) {
                const std::string& w = t.Words[i];
                const int line = int(i) + 2;
                if (i < sentences.size()) {
                    const size_t parts = Parts(w).size();
                    const int gaps = Gaps(sentences[i]);
                    if (size_t(gaps) != parts)
                        Add(sentFile, line, t.Name + " \"" + w + "\": sentence has " + std::to_string(gaps) + " gap(s), the word " +
                                                std::to_string(parts) + " part(s)");
                }
                if (i < quiz.size()) {
                    if (Names(quiz[i], w)) Add(quizFile, line, t.Name + " \"" + w + "\": the riddle contains the word");
                    if (WordCount(quiz[i]) > 12)
                        Add(quizFile, line, t.Name + " \"" + w + "\": the riddle has " + std::to_string(WordCount(quiz[i])) +
                                                " words, at most 12");
                    if (quiz[i].empty()) Add(quizFile, line, t.Name + " \"" + w + "\": empty riddle");
                }
            }
            CheckFolder(std::string(Defines::TOPIC_IMAGE_PATH) + t.Name, "picture", t.Words, true);
            CheckFolder(std::string(Defines::TOPIC_SOUND_PATH) + t.Name, "recording", t.Words, false);
        }
        (void)rows;
    }

    void CheckBalls() {
        auto balls = parser.ParsingBallData();
        if (!balls) return;
        const std::string file = FileOf(Defines::CSV_BALL_PATH);
        int count[3] = {0, 0, 0};
        for (const auto& b : *balls)
            if (b.Type >= 0 && b.Type <= 2) ++count[b.Type];
        const int want[3] = {70, 40, 44};  // the owned-of-total counts of the collection window
        const char* grade[3] = {"Normal", "Rare", "Unique"};
        for (int g = 0; g < 3; ++g)
            if (count[g] != want[g])
                Add(file, 0, std::to_string(count[g]) + " " + grade[g] + " skins, the collection shows " + std::to_string(want[g]));
        if (!balls->empty() && balls->front().Type != 0) Add(file, 2, "skin 0, every player's first ball, must be Normal");
        for (int n : {int(Defines::UniqueBallType::Flower), int(Defines::UniqueBallType::Star),
                      int(Defines::UniqueBallType::Fall), int(Defines::UniqueBallType::Winter)})
            if (n < int(balls->size()) && ((*balls)[size_t(n)].Type != 2 || !(*balls)[size_t(n)].isTakeBG))
                Add(file, n + 2, "theme skin " + std::to_string(n) + " must be Unique and bring its backdrop");
        for (size_t n = 0; n < balls->size(); ++n)
            if ((*balls)[n].isTakeBG && !res.Resolve(std::string(Defines::BG_IMAGE_PATH_NEW) + std::to_string(n)))
                Add(file, int(n) + 2, "skin " + std::to_string(n) + " has isTakeBG but no backdrop " +
                                          Defines::BG_IMAGE_PATH_NEW + std::to_string(n));

        // Pictures: "Ball_<n>_0_0" for every skin, in increasing order across the six sheets.
        std::set<std::string> frames;
        size_t next = 0;
        for (int s = 0; s < 6; ++s) {
            const std::string path = std::string(Defines::BALL_SPITES_PATH) + std::to_string(s);
            if (!res.Resolve(path)) {
                Add(path + ".png", 0, "missing ball sheet");
                continue;
            }
            for (const auto& sp : res.LoadSheet(path)) {
                frames.insert(sp->name);
                if (sp->rect.x < 0 || sp->rect.y < 0 || sp->rect.x + sp->rect.w > sp->image->width ||
                    sp->rect.y + sp->rect.h > sp->image->height)
                    Add(FileOf(path), 0, sp->name + " lies outside the sheet");
                if (next < balls->size() && sp->name == Defines::BALL_NAME_PATH + std::to_string(next) + Defines::BALL_NAME_INDEX_PATH)
                    ++next;
            }
        }
        if (next < balls->size())
            Add("Image/Ball/", 0, "the ball pictures stop matching at skin " + std::to_string(next) +
                                      " (Ball_" + std::to_string(next) + "_0_0 missing or out of order)");

        // Clips: the idle clip of every skin, the hit clip where Ani_Hit is set; frames must exist.
        for (size_t n = 0; n < balls->size(); ++n) {
            const std::string path = std::string(Defines::BALL_ANI_PATH) + std::to_string(n);
            auto text = res.LoadText(path);
            if (!text) {
                Add(path + ".json", 0, "missing clips of skin " + std::to_string(n));
                continue;
            }
            const auto doc = nlohmann::json::parse(*text, nullptr, false);
            const std::string f = FileOf(path);
            if (!doc.is_object()) {
                Add(f, 0, "not a JSON object");
                continue;
            }
            try {
                Engine::Animator::LoadOverrides(res, path);
            } catch (const std::exception& e) {
                Add(f, 0, std::string("the game cannot load these clips: ") + e.what());
            }
            for (const char* clip : {Defines::BALL_ANI_IDLE_NAME, Defines::BALL_ANI_HIT_NAME}) {
                const bool hit = std::string(clip) == Defines::BALL_ANI_HIT_NAME;
                if (!doc.contains(clip)) {
                    if (!hit || (*balls)[n].Ani_Hit) Add(f, 0, std::string("no ") + clip + " clip");
                    continue;
                }
                const auto& fr = doc[clip]["frames"];
                if (!fr.is_array() || fr.empty()) Add(f, 0, std::string(clip) + " has no frames");
                else
                    for (const auto& name : fr)
                        if (!name.is_string() || !frames.count(name.get<std::string>()))
                            Add(f, 0, std::string(clip) + " frame " + name.dump() + " is on no ball sheet");
            }
        }
    }

    void CheckModes() {
        std::set<int> moves;
        for (int m = 0; m < Defines::MODE_TYPE_COUNT; ++m) {
            const auto data = parser.ParsingModeData(m);
            const std::string file = FileOf(Parser::ModeTablePath(m));
            if (!data.BoardCount || !data.MoveType || !data.Velocity) continue;
            for (size_t l = 0; l < data.BoardCount->size(); ++l) {
                const int count = (*data.BoardCount)[l], move = (*data.MoveType)[l];
                const float v = (*data.Velocity)[l];
                const int line = int(l) + 2;
                moves.insert(move);
                const bool slides = move == int(Defines::MoveType::Left) || move == int(Defines::MoveType::Right) ||
                                    move == int(Defines::MoveType::Multi_Horizontal);
                const bool circles = move == int(Defines::MoveType::Clockwise) || move == int(Defines::MoveType::ErClockwise);
                if (count == 6 && (!slides || v <= 0))
                    Add(file, line, "the second row of 6 boards starts off screen and must slide");
                if (count == 2 && (move == int(Defines::MoveType::Left) || move == int(Defines::MoveType::Right)))
                    Add(file, line, "two boards swinging back and forth run into each other");
                if (!circles && move != int(Defines::MoveType::Stop) && v <= 0)
                    Add(file, line, "a moving level needs a speed above 0");
                if (move == int(Defines::MoveType::Stop) && v != 0) Add(file, line, "a Stop level needs speed 0 to stand still");
            }
        }
        for (int t = 0; t <= int(Defines::MoveType::Multi_Horizontal); ++t)
            if (!moves.count(t)) Add("CSVData/", 0, "movement type " + std::to_string(t) + " is used by no level");
    }

    void CheckTutorial() {
        const auto data = parser.ParsingTutorialData();
        const std::string file = FileOf(Defines::CSV_TUTORIAL_PATH);
        if (!data || !data->Kor || !data->En) return;
        for (size_t r = 0; r < data->Kor->size(); ++r) {
            if ((*data->Kor)[r].empty()) Add(file, int(r) + 2, "empty Korean text");
            if (r >= data->En->size() || !(*data->En)[r] || (*data->En)[r]->empty()) Add(file, int(r) + 2, "empty English text");
        }
    }

    void CheckSounds() {
        const auto effects = res.List(Defines::EFFECT_SOUND_PATH);
        const char* names[] = {"Bounce", "ButtonClick", "CleanShoot", "Fail", "GetStiker", "Icecream",
                               "Shoot", "Success", "GetItem", "Logo", "Result"};
        const size_t want = std::size(names);
        if (effects.size() != want)
            Add(std::string(Defines::EFFECT_SOUND_PATH) + "/", 0,
                std::to_string(effects.size()) + " effect sounds, the game plays " + std::to_string(want));
        for (size_t i = 0; i < std::min(want, effects.size()); ++i) {
            char num[8];
            std::snprintf(num, sizeof num, "%02zu_", i);
            if (effects[i] != num + std::string(names[i]))
                Add(std::string(Defines::EFFECT_SOUND_PATH) + "/" + effects[i], 0,
                    std::string("effect ") + std::to_string(i) + " should be " + num + names[i]);
        }
        if (!res.Resolve("Sound/BGM/Main")) Add("Sound/BGM/Main.ogg", 0, "missing music");
    }

    void CheckArt() {
        for (const char* p : {Defines::BG_IMAGE_PATH, Defines::BG_PARTICLE_TEXTURE_PATH})
            if (!res.Resolve(p)) Add(p, 0, "missing picture");
        for (int i = 0; i < Defines::TOPIC_COUNT; ++i)
            if (!res.Resolve("Image/TopicIcon/" + std::to_string(i))) Add("Image/TopicIcon/" + std::to_string(i), 0, "missing topic picture");
        if (res.List("Image/CustomButtons").size() != 6) Add("Image/CustomButtons/", 0, "needs the six tab pictures");
        if (res.List("Image/FlyingIcons_Die").size() < 4) Add("Image/FlyingIcons_Die/", 0, "needs four caught pictures");
        if (res.List("Image/GetItemPop").size() < 2) Add("Image/GetItemPop/", 0, "needs the two item window backgrounds");
        if (!res.Resolve("Font/NanumSquareRoundB")) Add("Font/NanumSquareRoundB.ttf", 0, "missing font");
        // Clips of the art; the flying gift needs its eight flight paths by trigger name.
        const std::map<std::string, std::vector<std::string>> clips = {
            {"Animation/FlyingGift/Paths", {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"}},
            {"Animation/Board/SuccessEffect", {"SuccessEffect"}},
            {"Animation/UI/InfoSwipe", {"InfoSwipe"}},
            {"Animation/Tavrino/Moods", {"Idle", "Success", "Fail", "Burning"}},
        };
        for (const auto& [path, names] : clips) {
            try {
                const auto loaded = Engine::Animator::LoadOverrides(res, path);
                for (const auto& n : names)
                    if (!loaded.count(n)) Add(FileOf(path), 0, "no clip \"" + n + "\"");
            } catch (const std::exception& e) {
                Add(path + ".json", 0, std::string("the game cannot load these clips: ") + e.what());
            }
        }
    }

    std::string root;
    Engine::Resources res;
    Parser parser;
    std::vector<Finding> findings;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : WORDSHOOT_SOURCE_ASSETS;
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "content_check: %s is not a folder\n", root.c_str());
        return 2;
    }
    ContentCheck check(root);
    const auto findings = check.Run();
    for (const auto& f : findings)
        std::printf("%s%s: %s\n", f.file.c_str(), f.line > 0 ? (":" + std::to_string(f.line)).c_str() : "", f.what.c_str());
    if (findings.empty()) {
        std::printf("content_check: %s is fine\n", root.c_str());
        return 0;
    }
    std::printf("content_check: %zu finding(s)\n", findings.size());
    return 1;
}
