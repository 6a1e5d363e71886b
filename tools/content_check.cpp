// content_check: checks the shipped content under an assets folder.
//
//   content_check [assets-folder]
//
//   content_check [--reviewed FILE] [--report] [--fit FILE]... [--reviewed-sentences FILE]
//                 [--words FILE]... [--allowed-words FILE] [assets-folder]
//
// Reads the tables with the game's own reader and checks what the reader
// trusts the data to get right: every topic has the same number of words,
// one picture and one recording per word in word order, a gap per part of
// each word in its sentence, sentences and riddles that give the word away
// nowhere (neither the word nor a part of it, nor another word of the topic
// as a lure), filled sentences that start with a capital, no word in two
// topics (nor nearly: "ski" and "skiing"), no duplicate pictures in a topic,
// pictures that read on the white board and no two pictures of a topic that
// look alike (see core/PictureCheck.h; pairs a person has looked at and kept
// are listed in the --reviewed file), a riddle and a sentence recording per
// word, every spoken recording mono at -16 LUFS +- 1 with its true peak at
// most -1 dBTP, at most 150 ms of silence before the voice and 250 ms after
// it, 2 LU between the quietest and the loudest, ball rows and grade totals, ball
// pictures and clips, backdrops of isTakeBG skins, tutorial rows, board
// counts and movements, effect sounds and music. With --fit (the language
// model's verdicts, tools/content/sentence_fit.py) a word of the topic that
// fits a sentence's gap about as well as the answer is a finding unless the
// --reviewed-sentences file keeps the pair with a reason; with --words (the
// beginner lists) and --allowed-words every riddle word must be on a list;
// the Korean texts' 을/를 and 으로/로 must follow their syllable (see
// content_rules/). Prints one line per
// finding as file:line: message and exits 1 when there is any. --report
// also prints every picture's board contrast and the closest pairs, and
// every recording's loudness, peak and silences.
#include <algorithm>
#include <cctype>
#include <cmath>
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

#include "audio_check/RecordingLevels.h"

#include "content_rules/KoreanParticles.h"
#include "content_rules/RiddleWords.h"
#include "content_rules/SentenceFit.h"
#include "core/Defines.h"
#include "core/Parser.h"
#include "core/PictureCheck.h"
#include "core/SentenceGaps.h"
#include "core/TableCheck.h"
#include "platform/Strings.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/ImagePixels.h"

namespace fs = std::filesystem;
using Tavrino::Parser;
using Tavrino::SentenceGaps;
using Tavrino::WordParts;
using Tavrino::ReadOnlys::Defines;

namespace {

struct Finding {
    std::string file;
    // 0 stands for a finding about a whole file or folder; main then leaves out the ":line" part.
    int line;
    std::string what;
};

// The rules that take files of the content tools.
struct TextRules {
    // Set as soon as --fit is given, even when the file could not be loaded. While it is false,
    // CheckSentenceFit does nothing.
    bool fitsGiven = false;
    // One object for all --fit files: main passes it to LoadFits once per option.
    ContentRules::SentenceFits fits;
    std::set<std::string> reviewedSentences;  // "Topic|answer|rival"
    // Filled from two sides: main adds the lists of --words and --allowed-words, and CheckTopics
    // adds the topics' own words before it looks at a riddle.
    ContentRules::Vocabulary vocabulary;
    // Collected by main while it reads the options, before a ContentCheck exists; Run puts them at
    // the head of its list.
    std::vector<Finding> fileFindings;  // unreadable files, kept pairs or allowed words without a reason
};

// Runs the checks over one assets folder and gathers their findings in one list. The tables come
// through the game's Parser and the files through Engine::Resources, so names resolve here as they
// do in the game. A failed check adds a finding and the run goes on, so one run shows as many
// problems as it can.
class ContentCheck {
public:
    // Members are initialised in the order they are declared, not in the order of this list.
    // parser is built from res and levelCheck from report, so res and report have to stay declared
    // ahead of them.
    ContentCheck(const std::string& _root, std::set<std::string> _reviewed, bool _report, TextRules _rules = {})
        : root(_root),
          reviewed(std::move(_reviewed)),
          report(_report),
          rules(std::move(_rules)),
          res(_root),
          parser(res) {}

    // Starts the list afresh from the option findings, then lets each check append to it. The
    // order of the calls is the order of the printed lines; the checks share no results with one
    // another apart from that list.
    std::vector<Finding> Run() {
        findings = rules.fileFindings;
        // CheckTopics, CheckBalls and CheckTutorial return without a finding when the parser gives
        // them no table, so a complaint about such a table can only come from this call.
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
    void Add(const std::string& _file, int _line, const std::string& _what) {
        findings.push_back({_file, _line, _what});
    }

    // A file that cannot be loaded gives no rows instead of an error.
    std::vector<std::vector<std::string>> Rows(const std::string& _path, char _sep) {
        auto text = res.LoadText(_path);
        return text ? Parser::SplitTable(*text, _sep) : std::vector<std::vector<std::string>>{};
    }

    static std::string Lower(const std::string& _s) { return Engine::Lower(_s); }

    // Splits a text into lower-case words for comparing. Every ASCII character that is neither
    // letter nor digit separates, so "Hot-dog!" gives "hot" and "dog", and "it's" gives "it" and
    // "s". Names and NamesWhole run both the text and the word through it, which makes them blind
    // to case, hyphens and punctuation.
    static std::vector<std::string> Tokens(const std::string& _text) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : _text) {
            // Bytes with the top bit set belong to UTF-8 letters outside ASCII; taking them as
            // word characters keeps such a letter, and a word containing it, in one piece. The
            // cast is needed because isalnum and tolower are undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
                cur += char(std::tolower(static_cast<unsigned char>(c)));
            } else if (!cur.empty()) {
                out.push_back(cur);
                cur.clear();
            }
        }
        // A text that ends in a letter has no separator to push its last word.
        if (!cur.empty()) out.push_back(cur);
        return out;
    }

    // The length is tested first: with a longer ending the unsigned subtraction would wrap round
    // to a huge offset and compare would throw.
    static bool EndsWith(const std::string& _s, const std::string& _end) {
        return _s.size() >= _end.size() && _s.compare(_s.size() - _end.size(), _end.size(), _end) == 0;
    }

    // "fires" for "fire", "salty" for "salt", "frying" for "fry".
    static bool Inflects(const std::string& _token, const std::string& _stem) {
        // The token must be longer than the stem and start with it unchanged. Equal words are no
        // inflection, so callers test for equality themselves.
        if (_token.size() <= _stem.size() || _token.compare(0, _stem.size(), _stem) != 0) return false;
        const std::string rest = _token.substr(_stem.size());
        // What follows the stem has to be one of these endings in full: "fires" leaves "s" and
        // matches "fire", while "firewood" leaves "wood" and does not.
        for (const char* end : {"s", "es", "ed", "er", "ers", "ing", "y", "ies", "ly"})
            if (rest == end) return true;
        return false;
    }

    // Short words that open or close longer ones by chance ("can" in "candle").
    static bool Common(const std::string& _t) {
        // Names asks this only for tokens shorter than the word's part and after its test for
        // equality, so a topic word that is itself on this list is still found.
        static const std::set<std::string> common = {"the", "and", "but", "can", "for", "you", "are", "not", "its",
                                                     "his", "her", "has", "was", "out", "all", "any", "our", "who",
                                                     "how", "use", "one", "two", "see", "she", "him", "too", "get"};
        return common.count(_t) > 0;
    }

    // The word, or the part of it, that a text names; empty when it names none.
    // Parts count from three letters: a blank- or hyphen-separated part, or a
    // word inside a compound ("sticks" in "chopsticks", "tea" in "teapot"),
    // also inflected ("papers" for "paper clip").
    static std::string Names(const std::string& _text, const std::string& _word) {
        // Looks for the complete word first and for parts of it afterwards. The two results can be
        // told apart: a complete match returns the word in lower case, a partial one returns the
        // token as it was found in the text. CheckTopics compares the result with Lower(w) to
        // choose its message for a riddle.
        const auto toks = Tokens(_text);
        const auto word = Tokens(_word);
        // A word without letters or digits would match at every position, as an empty run equals
        // anything.
        if (word.empty()) return "";
        // Slides the word's tokens along the text. The bound is written as a sum because
        // toks.size() - word.size() would wrap when the text is shorter than the word.
        for (size_t i = 0; i + word.size() <= toks.size(); ++i)
            if (std::equal(word.begin(), word.end(), toks.begin() + long(i))) return Lower(_word);
        for (const auto& t : toks)
            for (const auto& part : word) {
                // Very short parts, such as the "t" of "T-shirt", would turn up in texts by
                // accident.
                if (part.size() < 3) continue;
                // The text says the part itself or a longer form of it, such as "papers" for the
                // "paper" of "paper clip".
                if (t == part || Inflects(t, part)) return t;
                // From here on the token may be a piece of the part, so it has to be shorter than
                // it, have at least three letters and not be one of the common words.
                if (t.size() < 3 || Common(t) || t.size() >= part.size()) continue;
                // The letters of the part that the token leaves over. Three or more suggest a
                // compound: "tea" leaves "pot" of "teapot", "sticks" leaves "chop" of
                // "chopsticks". With fewer, the likeness is taken for chance: "pen" leaves only
                // "o" of "open" and is let through.
                const size_t rest = part.size() - t.size();
                // At the front a short remainder also counts when it is an ending: "salt" in a
                // text gives away "salty", whereas "star" does not give away "start".
                if (part.compare(0, t.size(), t) == 0 && (rest >= 3 || Inflects(part, t))) return t;
                if (EndsWith(part, t) && rest >= 3) return t;
            }
        return "";
    }

    // Another word of the topic named whole, or inflected ("bees" for "bee").
    static bool NamesWhole(const std::string& _text, const std::string& _word) {
        // Stricter than Names: all the words of _word must stand in the text side by side. A
        // shared part is no finding here, as two words of a topic may well have one in common.
        const auto toks = Tokens(_text);
        const auto word = Tokens(_word);
        // Without this an empty word would be found in every text, because the inner loop would
        // have nothing to refute.
        if (word.empty()) return false;
        for (size_t i = 0; i + word.size() <= toks.size(); ++i) {
            bool same = true;
            // Only the last word may be inflected: "hot dogs" names "hot dog", "hots dog" does
            // not.
            for (size_t k = 0; k < word.size() && same; ++k)
                same = toks[i + k] == word[k] || (k + 1 == word.size() && Inflects(toks[i + k], word[k]));
            if (same) return true;
        }
        return false;
    }

    // "skiing" and "ski", "glasses" and "glass", "singer" and "sing" share a stem.
    static std::string Stem(std::string _w) {
        // Reduces a word to a rough key that CheckAcrossTopics uses to find near repeats. The key
        // need not be a real word, it only has to come out the same for related forms: "glasses"
        // loses "es" and then one "s", "glass" loses its "s", and both end as "glas".
        _w = Lower(_w);
        // Longer endings come before the shorter ones they end in, and the loop stops after the
        // first that fits. "singers" therefore loses "ers" and becomes "sing"; with "s" first it
        // would stay "singer".
        for (const char* end : {"ing", "ers", "er", "es", "s"}) {
            const std::string e = end;
            // At least three letters must remain. "skiing" has six and may lose "ing"; "sing" has
            // four and keeps it.
            if (_w.size() > e.size() + 2 && EndsWith(_w, e)) {
                _w.resize(_w.size() - e.size());
                break;
            }
        }
        // Brings "bake" to "bak", which is also what "baking" leaves once its ending is gone.
        if (_w.size() > 3 && _w.back() == 'e') _w.pop_back();
        // Undoes a doubled last letter: "running" becomes "runn" and then "run". Three-letter keys
        // such as "bee" are left as they are.
        if (_w.size() > 3 && _w[_w.size() - 1] == _w[_w.size() - 2]) _w.pop_back();
        return _w;
    }

    // Counts what stands between blanks, so "ice-cream" is one word here although Tokens makes two
    // of it.
    static size_t WordCount(const std::string& _text) {
        std::istringstream in(_text);
        size_t n = 0;
        std::string w;
        while (in >> w) ++n;
        return n;
    }

    // Turns a resource path, which has no extension, into the real file's path below the assets
    // folder for use in a finding. When nothing resolves, the resource path itself has to do.
    std::string FileOf(const std::string& _resPath) {
        auto full = res.Resolve(_resPath);
        return full ? fs::relative(*full, root).string() : _resPath;
    }

    // Opened in binary mode so that the bytes compared in CheckFolder are exactly those on disk.
    std::string Slurp(const std::string& _file) {
        std::ifstream in(_file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The word a picture or recording file is named for ("03_hot_dog" -> "hot_dog").
    static std::string Expected(size_t _i, const std::string& _word) {
        // Builds the name without extension: the word's index from 0 in at least two digits, an
        // underscore, then the word with letters, digits and hyphens kept and other characters
        // replaced by '_'. Case is kept too, so word 3, "hot dog", gives "03_hot_dog" and "Hot
        // dog" would give "03_Hot_dog".
        std::string stem;
        for (char c : _word) stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
        char num[24];
        std::snprintf(num, sizeof num, "%02zu_", _i);
        return num + stem;
    }

    // Compares a topic's folder with its words by position: the n-th media file in the order of
    // res.List must carry the name of the n-th word. If one file in the middle is absent, the
    // following ones move up a place and are reported too, so the first naming finding and the
    // final count are the ones to read first.
    void CheckFolder(const std::string& _folder, const std::string& _kind, const std::vector<std::string>& _words,
                     bool _images) {
        const std::string file = _folder + "/";
        const auto names = res.List(_folder);
        // Position among files of the right kind. A stray file of another type is reported but not
        // counted, so it does not push the later files out of step with their words.
        size_t media = 0;
        std::map<std::string, std::string> seen;  // content -> file
        for (const auto& n : names) {
            auto full = res.Resolve(_folder + "/" + n);
            if (!full) continue;
            const std::string ext = Lower(fs::path(*full).extension().string());
            const bool ok =
                _images ? (ext == ".png" || ext == ".jpg" || ext == ".jpeg") : (ext == ".ogg" || ext == ".wav");
            if (!ok) {
                Add(file + fs::path(*full).filename().string(), 0, "not a " + _kind + " file");
                continue;
            }
            // Files beyond the last word have no name to compare with; they show up in the count
            // at the end.
            if (media < _words.size() && n != Expected(media, _words[media]))
                Add(file + fs::path(*full).filename().string(), 0,
                    _kind + " " + std::to_string(media) + " is named for another word than \"" + _words[media] + "\"");
            if (_images) {
                // Finds only files that are identical byte for byte. Pictures that merely resemble
                // each other are left to CheckPictures.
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
            Add(file, 0,
                std::to_string(media) + " " + _kind + "s for " + std::to_string(_words.size()) + " words" +
                    (media < _words.size() ? " (missing)" : " (extra)"));
    }

    // Checks the topic, sentence and riddle tables together, since entry i of a topic's sentences
    // and riddles belongs to its word i, then the topic's media folders. The checks that compare
    // topics or recordings with one another follow after the loop.
    void CheckTopics() {
        auto topics = parser.ParsingTopic();
        if (!topics) return;
        const std::string topicFile = FileOf(Defines::CSV_TOPIC_PATH);
        const std::string sentFile = FileOf(Defines::CSV_SENTENCE_PATH);
        const std::string quizFile = FileOf(Defines::CSV_QUIZ_PATH);
        if (int(topics->size()) != Defines::TOPIC_COUNT)
            Add(topicFile, 1,
                std::to_string(topics->size()) + " topics, the game has " + std::to_string(Defines::TOPIC_COUNT));
        const auto rows = Rows(Defines::CSV_TOPIC_PATH, ',');
        // The words of all topics go in before the first riddle is checked, so a riddle may use a
        // word that belongs to a later topic.
        for (const auto& t : *topics)
            for (const auto& w : t.Words) rules.vocabulary.Add(w);
        std::set<std::string> names;
        for (const auto& t : *topics) {
            if (!names.insert(t.Name).second) Add(topicFile, 1, "topic name \"" + t.Name + "\" appears twice");
            // The first topic's column sets the length for the others. Blank cells are not
            // counted, so a blank in the first topic is reported as well.
            size_t filled = 0;
            for (const auto& w : t.Words) filled += !w.empty();
            if (filled != topics->front().Words.size() || t.Words.size() != topics->front().Words.size())
                Add(topicFile, 0,
                    "topic " + t.Name + " has " + std::to_string(filled) + " words, topic " + topics->front().Name +
                        " " + std::to_string(topics->front().Words.size()));
            // Lower-case word to the index where it first occurred. The entry is not overwritten,
            // so a third occurrence also points to the first line.
            std::map<std::string, size_t> firstRow;
            for (size_t i = 0; i < t.Words.size(); ++i) {
                const auto key = Lower(t.Words[i]);
                if (key.empty()) continue;
                auto it = firstRow.find(key);
                if (it != firstRow.end())
                    Add(topicFile, int(i) + 2,
                        "word \"" + t.Words[i] + "\" of topic " + t.Name + " repeats line " +
                            std::to_string(it->second + 2));
                else
                    firstRow[key] = i;
            }
            // A topic without sentences or riddles gets an empty list; the size comparisons below
            // then report it and the bounds tests in the word loop skip it.
            const auto sentences = t.Sentence.value_or(std::vector<std::string>{});
            const auto quiz = t.Quiz.value_or(std::vector<std::string>{});
            if (sentences.size() != t.Words.size())
                Add(sentFile, 0,
                    "topic " + t.Name + " has " + std::to_string(sentences.size()) + " sentences for " +
                        std::to_string(t.Words.size()) + " words");
            if (quiz.size() != t.Words.size())
                Add(quizFile, 0,
                    "topic " + t.Name + " has " + std::to_string(quiz.size()) + " riddles for " +
                        std::to_string(t.Words.size()) + " words");
            for (size_t i = 0; i < t.Words.size(); ++i) {
                const std::string& w = t.Words[i];
                const int line = int(i) + 2;
                if (i < sentences.size()) {
                    // The player fills one gap per part, so a sentence with too few or too many
                    // gaps cannot be completed properly.
                    const size_t parts = WordParts(w).size();
                    const int gaps = SentenceGaps(sentences[i]);
                    if (size_t(gaps) != parts)
                        Add(sentFile, line,
                            t.Name + " \"" + w + "\": sentence has " + std::to_string(gaps) + " gap(s), the word " +
                                std::to_string(parts) + " part(s)");
                    // Besides the whole word, a part of it or a compound piece left in the
                    // sentence counts as giving the answer away.
                    const auto named = Names(sentences[i], w);
                    if (!named.empty())
                        Add(sentFile, line,
                            t.Name + " \"" + w + "\": the sentence names \"" + named + "\" besides the gap");
                    // A sentence that begins with its gap begins with the answer once filled, so
                    // the word has to bring the capital letter.
                    if (!sentences[i].empty() && sentences[i][0] == '_' && !w.empty() &&
                        std::islower(static_cast<unsigned char>(w[0])))
                        Add(sentFile, line,
                            t.Name + " \"" + w + "\": the filled sentence would start with a small letter");
                    // Another word of the topic in the sentence would point the player to a wrong
                    // answer. NamesWhole is used so that a shared part alone does not count.
                    for (const auto& other : t.Words)
                        if (other != w && !other.empty() && NamesWhole(sentences[i], other))
                            Add(sentFile, line,
                                t.Name + " \"" + w + "\": the sentence names \"" + other +
                                    "\", another word of the topic");
                    CheckSentenceFit(sentFile, line, t, sentences, i);
                }
                if (i < quiz.size()) {
                    // Names returns the lower-case word for a complete match, which is how the two
                    // messages below are chosen.
                    const auto named = Names(quiz[i], w);
                    if (named == Lower(w)) Add(quizFile, line, t.Name + " \"" + w + "\": the riddle contains the word");
                    else if (!named.empty())
                        Add(quizFile, line,
                            t.Name + " \"" + w + "\": the riddle contains \"" + named + "\", a part of the word");
                    for (const auto& other : t.Words)
                        if (other != w && !other.empty() && NamesWhole(quiz[i], other))
                            Add(quizFile, line,
                                t.Name + " \"" + w + "\": the riddle names \"" + other +
                                    "\", another word of the topic");
                    if (WordCount(quiz[i]) > 12)
                        Add(quizFile, line,
                            t.Name + " \"" + w + "\": the riddle has " + std::to_string(WordCount(quiz[i])) +
                                " words, at most 12");
                    if (quiz[i].empty()) Add(quizFile, line, t.Name + " \"" + w + "\": empty riddle");
                    CheckRiddleWords(quizFile, line, t.Name, w, quiz[i]);
                }
                // The Korean riddles are reported against the riddle table, the meanings against
                // the sentence table. Either column may be shorter than the word list; an empty
                // text then takes the place of the entry.
                for (const auto& [file, text] : {std::pair{quizFile, i < t.QuizKorean.size() ? t.QuizKorean[i] : ""},
                                                 std::pair{sentFile, i < t.Meanings.size() ? t.Meanings[i] : ""}})
                    for (const auto& wrong : ContentRules::WrongParticles(text))
                        Add(file, line,
                            t.Name + " \"" + w + "\": \"" + wrong.word + "\" needs " + wrong.wanted +
                                " after its last syllable");
            }
            // Each word needs a picture, a recording of itself, one of its riddle and one of its
            // sentence. The four folders follow the same naming and order.
            CheckFolder(std::string(Defines::TOPIC_IMAGE_PATH) + t.Name, "picture", t.Words, true);
            CheckFolder(std::string(Defines::TOPIC_SOUND_PATH) + t.Name, "recording", t.Words, false);
            CheckFolder(std::string(Defines::TOPIC_RIDDLE_SOUND_PATH) + t.Name, "riddle recording", t.Words, false);
            CheckFolder(std::string(Defines::TOPIC_SENTENCE_SOUND_PATH) + t.Name, "sentence recording", t.Words, false);
            for (const char* folder :
                 {Defines::TOPIC_SOUND_PATH, Defines::TOPIC_RIDDLE_SOUND_PATH, Defines::TOPIC_SENTENCE_SOUND_PATH})
                CheckLevels(std::string(folder) + t.Name);
            CheckPictures(t.Name, t.Words);
        }
        // Both calls need the whole loop behind them: the first compares words between topics, the
        // second the levels that CheckLevels measured in all the recording folders.
        CheckAcrossTopics(*topics, topicFile);
        CheckLevelSpread();
        (void)rows;
    }

    // A word of the topic that fills the sentence's gap about as well as the answer.
    void CheckSentenceFit(const std::string& _file, int _line, const Tavrino::TopicData& _t,
                          const std::vector<std::string>& _sentences, size_t _i) {
        // Without a --fit file there are no verdicts to judge by, and each sentence would be
        // reported as lacking one.
        if (!rules.fitsGiven) return;
        const std::string& _word = _t.Words[_i];
        // No value means that there is no verdict for this sentence; an empty list means that
        // there is one and no word comes close.
        const auto rivals = ContentRules::Rivals(rules.fits, _sentences, _t.Words, _i);
        if (!rivals) {
            Add(_file, _line,
                _t.Name + " \"" + _word +
                    "\": no language-model verdict for this sentence (run tools/content/sentence_fit.py)");
            return;
        }
        for (const auto& r : *rivals) {
            // The answer comes first and the rival second. The direction matters, because a rival
            // in one word's sentence says nothing about the reverse case, so a kept pair covers
            // only this one.
            if (rules.reviewedSentences.count(_t.Name + "|" + _word + "|" + r.word)) continue;
            char how[128];
            // behind is how far the rival scores below the answer. A negative value means that it
            // scores above it, so the sign is turned for the message: -0.35 prints as "better (by
            // 0.35".
            if (r.behind < 0)
                std::snprintf(how, sizeof how, "fits the gap better (by %.2f, for both models)", -r.behind);
            else
                std::snprintf(how, sizeof how,
                              "fits the gap nearly as well (%.2f behind, margin %.2f, for both models)", r.behind,
                              rules.fits.margin);
            Add(_file, _line, _t.Name + " \"" + _word + "\": \"" + r.word + "\" " + how);
        }
    }

    // Every word of a riddle on a beginner list.
    void CheckRiddleWords(const std::string& _file, int _line, const std::string& _topic, const std::string& _word,
                          const std::string& _riddle) {
        if (!rules.vocabulary.Loaded()) return;
        // A word repeated within one riddle is reported once; the same word in another riddle is
        // reported again.
        std::set<std::string> told;
        for (const auto& token : ContentRules::Vocabulary::Words(_riddle))
            if (!rules.vocabulary.Knows(token) && told.insert(token).second)
                Add(_file, _line,
                    _topic + " \"" + _word + "\": the riddle's \"" + token +
                        "\" is on no beginner list (say it more simply, or allow it with a reason)");
    }

    // Every spoken recording at one loudness, with short silences around it.
    void CheckLevels(const std::string& _folder) {
        // Measures only .ogg files; file types are judged by CheckFolder. The measurements also
        // stay in levelCheck, where Spread uses them later.
        for (const auto& n : res.List(_folder)) {
            auto full = res.Resolve(_folder + "/" + n);
            if (!full || Lower(fs::path(*full).extension().string()) != ".ogg") continue;
            const std::string file = _folder + "/" + fs::path(*full).filename().string();
            for (const auto& problem : levelCheck.Check(file, *full)) Add(file, 0, problem);
        }
    }

    // Compares the recordings measured so far with one another, so it must come after the last
    // CheckLevels call. The result concerns the collection as a whole and has no single file to
    // name.
    void CheckLevelSpread() {
        if (auto problem = levelCheck.Spread()) Add("Sound/", 0, *problem);
    }

    // No word in two topics, nor nearly ("ski" in one, "skiing" in another).
    void CheckAcrossTopics(const std::vector<Tavrino::TopicData>& _topics, const std::string& _file) {
        // The first topic to use a stem keeps it, and later topics are compared with that entry.
        // Repeats within a single topic are passed over here, as CheckTopics looks for those
        // itself.
        std::map<std::string, std::pair<std::string, std::string>> byStem;  // stem -> topic, word
        for (const auto& t : _topics)
            for (size_t i = 0; i < t.Words.size(); ++i) {
                const auto& w = t.Words[i];
                if (w.empty()) continue;
                // The phrase is stemmed as one string, so only its end changes: "hot dogs" and
                // "hot dog" get the same key.
                const auto key = Stem(w);
                auto it = byStem.find(key);
                if (it == byStem.end()) {
                    byStem[key] = {t.Name, w};
                } else if (it->second.first != t.Name) {
                    // One message for two cases: the words are the same apart from case, or they
                    // only share a stem, as "ski" and "skiing" do.
                    Add(_file, int(i) + 2,
                        "word \"" + w + "\" of topic " + t.Name +
                            (Lower(it->second.second) == Lower(w)
                                 ? " is also in topic "
                                 : " is nearly \"" + it->second.second + "\" of topic ") +
                            it->second.first);
                }
            }
    }

    // Every picture reads on the white board; no two pictures of a topic look alike.
    void CheckPictures(const std::string& _topic, const std::vector<std::string>& _words) {
        // Pairs the i-th file with the i-th word, which holds only when the folder is complete and
        // in order; CheckFolder, called before, reports when it is not. Each picture is first
        // judged alone against the white board, then against the others of its topic.
        const std::string folder = std::string(Defines::TOPIC_IMAGE_PATH) + _topic;
        const auto names = res.List(folder);
        std::vector<Tavrino::PictureLook> looks;
        // Holds the words, not file names, in step with looks: both grow together, and a picture
        // that cannot be decoded enters neither, so index a means the same picture in both.
        std::vector<std::string> files;
        for (size_t i = 0; i < names.size() && i < _words.size(); ++i) {
            auto full = res.Resolve(folder + "/" + names[i]);
            if (!full) continue;
            const auto img = Engine::LoadRgbaImage(*full);
            const std::string file = folder + "/" + fs::path(*full).filename().string();
            if (!img) {
                Add(file, 0, "cannot be decoded");
                continue;
            }
            // A fraction from 0 to 1, which is why the message multiplies it and the limit by 100.
            const float contrast = Tavrino::BoardContrast(*img);
            if (report) std::printf("contrast %-10s %-16s %.3f\n", _topic.c_str(), _words[i].c_str(), contrast);
            if (contrast < Tavrino::MIN_BOARD_CONTRAST) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "only %.0f%% of \"%s\" stands out from the white board (needs %.0f%%)",
                              contrast * 100, _words[i].c_str(), Tavrino::MIN_BOARD_CONTRAST * 100);
                Add(file, 0, msg);
            }
            looks.push_back(Tavrino::LookOf(*img));
            files.push_back(_words[i]);
        }
        // Starting b after a visits each pair once and compares no picture with itself; 20
        // pictures make 190 pairs.
        for (size_t a = 0; a < looks.size(); ++a)
            for (size_t b = a + 1; b < looks.size(); ++b) {
                const auto d = Tavrino::LookAlike(looks[a], looks[b]);
                // This limit only keeps the report short. Whether a pair becomes a finding is
                // decided by Alike below.
                if (report && d.relative < 0.45f)
                    std::printf("alike    %-10s %-16s %-16s absolute %5.2f relative %.3f\n", _topic.c_str(),
                                files[a].c_str(), files[b].c_str(), d.absolute, d.relative);
                // A look-alike pair has no direction, so the reviewed file may list its two words
                // either way round. The spelling and case must be those of the topic table.
                if (!d.Alike() || reviewed.count(_topic + "|" + files[a] + "|" + files[b]) ||
                    reviewed.count(_topic + "|" + files[b] + "|" + files[a]))
                    continue;
                char msg[200];
                std::snprintf(msg, sizeof msg,
                              "pictures of \"%s\" and \"%s\" look alike (difference %.1f, %.2f of their contrast)",
                              files[a].c_str(), files[b].c_str(), d.absolute, d.relative);
                Add(folder + "/", 0, msg);
            }
    }

    // Checks the skin table first and then what belongs to each skin. A skin's row index is its
    // number in the names of its backdrop, sheet and clips, so moving a row changes which files it
    // gets.
    void CheckBalls() {
        auto balls = parser.ParsingBallData();
        if (!balls) return;
        const std::string file = FileOf(Defines::CSV_BALL_PATH);
        // Indexed by Type: 0 Normal, 1 Rare, 2 Unique. The range test keeps other values from
        // writing outside the array.
        int count[3] = {0, 0, 0};
        for (const auto& b : *balls)
            if (b.Type >= 0 && b.Type <= 2) ++count[b.Type];
        // These numbers have to change together with the table when skins are added or change
        // grade.
        const int want[3] = {70, 40, 44};  // the owned-of-total counts of the collection window
        const char* grade[3] = {"Normal", "Rare", "Unique"};
        for (int g = 0; g < 3; ++g)
            if (count[g] != want[g])
                Add(file, 0,
                    std::to_string(count[g]) + " " + grade[g] + " skins, the collection shows " +
                        std::to_string(want[g]));
        if (!balls->empty() && balls->front().Type != 0)
            Add(file, 2, "skin 0, every player's first ball, must be Normal");
        // The theme skins are known by fixed numbers, so a row inserted before them would put
        // another skin in their place.
        for (int n : {int(Defines::UniqueBallType::Flower), int(Defines::UniqueBallType::Star),
                      int(Defines::UniqueBallType::Fall), int(Defines::UniqueBallType::Winter)})
            if (n < int(balls->size()) && ((*balls)[size_t(n)].Type != 2 || !(*balls)[size_t(n)].isTakeBG))
                Add(file, n + 2, "theme skin " + std::to_string(n) + " must be Unique and bring its backdrop");
        for (size_t n = 0; n < balls->size(); ++n)
            if ((*balls)[n].isTakeBG && !res.Resolve(std::string(Defines::BG_IMAGE_PATH_NEW) + std::to_string(n)))
                Add(file, int(n) + 2,
                    "skin " + std::to_string(n) + " has isTakeBG but no backdrop " + Defines::BG_IMAGE_PATH_NEW +
                        std::to_string(n));

        // Pictures: each skin's own sheet, with "Ball_<n>_0_0" for every skin in order.
        std::set<std::string> frames;
        // The skin whose first picture is expected next. It moves on only when exactly that name
        // turns up, through all the sheets in order. If the picture of skin 5 is missing, it stays
        // at 5 to the end and gives one finding instead of one for each later skin.
        size_t next = 0;
        for (size_t s = 0; s < balls->size(); ++s) {
            const std::string path = std::string(Defines::BALL_SPITES_PATH) + std::to_string(s);
            if (!res.Resolve(path)) {
                Add(path + ".png", 0, "missing ball sheet");
                continue;
            }
            for (const auto& sp : res.LoadSheet(path)) {
                // Names from all sheets go into one set before any clip is examined, so a clip may
                // use frames from another skin's sheet.
                frames.insert(sp->name);
                // A frame may touch the right or lower edge of its sheet but not pass it.
                if (sp->rect.x < 0 || sp->rect.y < 0 || sp->rect.x + sp->rect.w > sp->image->width ||
                    sp->rect.y + sp->rect.h > sp->image->height)
                    Add(FileOf(path), 0, sp->name + " lies outside the sheet");
                if (next < balls->size() &&
                    sp->name == Defines::BALL_NAME_PATH + std::to_string(next) + Defines::BALL_NAME_INDEX_PATH)
                    ++next;
            }
        }
        if (next < balls->size())
            Add("Image/Ball/", 0,
                "the ball pictures stop matching at skin " + std::to_string(next) + " (Ball_" + std::to_string(next) +
                    "_0_0 missing or out of order)");

        // Clips: the idle clip of every skin, the hit clip where Ani_Hit is set; frames must exist.
        for (size_t n = 0; n < balls->size(); ++n) {
            const std::string path = std::string(Defines::BALL_ANI_PATH) + std::to_string(n);
            auto text = res.LoadText(path);
            if (!text) {
                Add(path + ".json", 0, "missing clips of skin " + std::to_string(n));
                continue;
            }
            // The last argument turns exceptions off: text that is not JSON gives a discarded
            // value, which is no object and is reported just below.
            const auto doc = nlohmann::json::parse(*text, nullptr, false);
            const std::string f = FileOf(path);
            if (!doc.is_object()) {
                Add(f, 0, "not a JSON object");
                continue;
            }
            // Loads the clips the way the game does. A refusal becomes a finding, and the checks
            // below still go on with the document parsed above.
            try {
                Engine::Animator::LoadOverrides(res, path);
            } catch (const std::exception& e) {
                Add(f, 0, std::string("the game cannot load these clips: ") + e.what());
            }
            for (const char* clip : {Defines::BALL_ANI_IDLE_NAME, Defines::BALL_ANI_HIT_NAME}) {
                // The idle clip is required for every skin, the hit clip only where the table sets
                // Ani_Hit. A hit clip that exists without the flag still has its frames checked.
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

    // Checks each level of each mode by itself and collects the movement types of all modes, so
    // that an unused type can be reported at the end.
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
                // Movements that carry boards sideways; only these can bring in a second row that
                // starts off screen.
                const bool slides = move == int(Defines::MoveType::Left) || move == int(Defines::MoveType::Right) ||
                                    move == int(Defines::MoveType::Multi_Horizontal);
                // Needed only to free circling levels from the rule that a moving level has a
                // speed above 0.
                const bool circles =
                    move == int(Defines::MoveType::Clockwise) || move == int(Defines::MoveType::ErClockwise);
                if (count == 6 && (!slides || v <= 0))
                    Add(file, line, "the second row of 6 boards starts off screen and must slide");
                // Multi_Horizontal is not included: the rule concerns only the two movements that
                // swing back and forth.
                if (count == 2 && (move == int(Defines::MoveType::Left) || move == int(Defines::MoveType::Right)))
                    Add(file, line, "two boards swinging back and forth run into each other");
                if (!circles && move != int(Defines::MoveType::Stop) && v <= 0)
                    Add(file, line, "a moving level needs a speed above 0");
                if (move == int(Defines::MoveType::Stop) && v != 0)
                    Add(file, line, "a Stop level needs speed 0 to stand still");
            }
        }
        // Takes Multi_Horizontal as the highest movement type. A type added after it in the enum
        // would not be looked for until this bound is raised.
        for (int t = 0; t <= int(Defines::MoveType::Multi_Horizontal); ++t)
            if (!moves.count(t)) Add("CSVData/", 0, "movement type " + std::to_string(t) + " is used by no level");
    }

    void CheckTutorial() {
        const auto data = parser.ParsingTutorialData();
        const std::string file = FileOf(Defines::CSV_TUTORIAL_PATH);
        if (!data || !data->Kor || !data->En) return;
        for (size_t r = 0; r < data->Kor->size(); ++r) {
            if ((*data->Kor)[r].empty()) Add(file, int(r) + 2, "empty Korean text");
            // English can be lacking in three ways: the column is shorter, the cell has no value,
            // or its text is empty. The tests must stay in this order, since each one makes the
            // next safe to evaluate.
            if (r >= data->En->size() || !(*data->En)[r] || (*data->En)[r]->empty())
                Add(file, int(r) + 2, "empty English text");
        }
    }

    // The effects are identified by position, so the list here must match the folder in number,
    // order and spelling. A new effect needs its file and its name at the same place, and an
    // effect put in the middle renumbers those after it.
    void CheckSounds() {
        const auto effects = res.List(Defines::EFFECT_SOUND_PATH);
        const char* names[] = {"Bounce", "ButtonClick", "CleanShoot", "Fail", "GetStiker", "Icecream",
                               "Shoot",  "Success",     "GetItem",    "Logo", "Result"};
        const size_t want = std::size(names);
        if (effects.size() != want)
            Add(std::string(Defines::EFFECT_SOUND_PATH) + "/", 0,
                std::to_string(effects.size()) + " effect sounds, the game plays " + std::to_string(want));
        // Goes only as far as both lists reach; a difference in length has been reported above.
        // Name 4, for example, is expected as "04_GetStiker".
        for (size_t i = 0; i < std::min(want, effects.size()); ++i) {
            char num[8];
            std::snprintf(num, sizeof num, "%02zu_", i);
            if (effects[i] != num + std::string(names[i]))
                Add(std::string(Defines::EFFECT_SOUND_PATH) + "/" + effects[i], 0,
                    std::string("effect ") + std::to_string(i) + " should be " + num + names[i]);
        }
        if (!res.Resolve("Sound/BGM/Main")) Add("Sound/BGM/Main.ogg", 0, "missing music");
    }

    // Looks for pictures, the font and clips that no table mentions, so the checks above would not
    // notice their absence.
    void CheckArt() {
        for (const char* p : {Defines::BG_IMAGE_PATH, Defines::BG_PARTICLE_TEXTURE_PATH})
            if (!res.Resolve(p)) Add(p, 0, "missing picture");
        for (int i = 0; i < Defines::TOPIC_COUNT; ++i)
            if (!res.Resolve("Image/TopicIcon/" + std::to_string(i)))
                Add("Image/TopicIcon/" + std::to_string(i), 0, "missing topic picture");
        // The tabs need exactly six pictures; the two folders below need only a minimum and may
        // hold more.
        if (res.List("Image/CustomButtons").size() != 6) Add("Image/CustomButtons/", 0, "needs the six tab pictures");
        if (res.List("Image/FlyingIcons_Die").size() < 4)
            Add("Image/FlyingIcons_Die/", 0, "needs four caught pictures");
        if (res.List("Image/GetItemPop").size() < 2)
            Add("Image/GetItemPop/", 0, "needs the two item window backgrounds");
        if (!res.Resolve("Font/NanumSquareRoundB")) Add("Font/NanumSquareRoundB.ttf", 0, "missing font");
        // Clips of the art; the flying gift needs its eight flight paths by trigger name.
        const std::map<std::string, std::vector<std::string>> clips = {
            {"Animation/FlyingGift/Paths",
             {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"}},
            {"Animation/Board/SuccessEffect", {"SuccessEffect"}},
            {"Animation/UI/InfoSwipe", {"InfoSwipe"}},
            {"Animation/Tavrino/Moods", {"Idle", "Success", "Fail", "Burning"}},
        };
        for (const auto& [path, names] : clips) {
            // The try block sits inside the loop, so a clip file that cannot be loaded gives one
            // finding and the next ones are still checked.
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
    std::set<std::string> reviewed;  // "Topic|word|word" pairs kept after a look
    bool report = false;
    // Not const, as CheckTopics adds the topics' words to its vocabulary.
    TextRules rules;
    Engine::Resources res;
    Parser parser;
    std::vector<Finding> findings;
    // Kept for the whole run because it gathers the levels of the recordings that Spread compares.
    ContentTools::LevelCheck levelCheck{report};
};

}  // namespace

// Pairs of look-alike pictures kept after a person looked at them: one
// "Topic|word|word" per line; '#' starts a comment.
std::set<std::string> ReadReviewed(const std::string& _file) {
    std::set<std::string> out;
    std::ifstream in(_file);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line. Blanks at the end are
        // then removed, including the carriage return of Windows line ends and those before a
        // comment; blanks at the start or around '|' stay and would keep the pair from matching.
        line = line.substr(0, line.find('#'));
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (!line.empty()) out.insert(line);
    }
    return out;
}

// Reads the options, runs the checks and prints the result. Exit code 0 means no findings, 1 means
// findings, and 2 means that the run did not start because a file or folder was not there.
int main(int argc, char** argv) {
    std::string root = WORDSHOOT_SOURCE_ASSETS;
    std::set<std::string> reviewed;
    bool report = false;
    TextRules rules;
    // Tests the argument after option _i without consuming it; the caller steps past it. The count
    // is checked first, so argv is not read beyond its end when the option comes last.
    const auto needFile = [&](int _i, const char* _what) {
        if (_i + 1 < argc && fs::is_regular_file(argv[_i + 1])) return true;
        std::fprintf(stderr, "content_check: no %s file %s\n", _what, _i + 1 < argc ? argv[_i + 1] : "(none)");
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--report") {
            report = true;
        } else if (a == "--fit") {
            if (!needFile(i, "sentence-fit")) return 2;
            std::string error;
            // ++i steps onto the file name, so argv[i] in the next line is that same file. A file
            // that exists but cannot be read as verdicts becomes a finding and does not stop the
            // run.
            if (!ContentRules::LoadFits(argv[++i], rules.fits, error))
                rules.fileFindings.push_back({argv[i], 0, error});
            rules.fitsGiven = true;
        } else if (a == "--reviewed-sentences") {
            if (!needFile(i, "reviewed-sentences")) return 2;
            std::vector<int> unreasoned;
            // Fills unreasoned with the line numbers of pairs that lack a reason; each becomes a
            // finding at its own line.
            rules.reviewedSentences = ContentRules::ReadReviewedWithReasons(argv[++i], unreasoned);
            for (int n : unreasoned)
                rules.fileFindings.push_back({argv[i], n, "a kept pair needs its reason after '#'"});
        } else if (a == "--words" || a == "--allowed-words") {
            if (!needFile(i, "word-list")) return 2;
            // The flag tells the two options apart: only the allowed words owe a reason. i is
            // moved on after the loop because the body still needs argv[i + 1].
            for (int n : rules.vocabulary.AddList(argv[i + 1], a == "--allowed-words"))
                rules.fileFindings.push_back({argv[i + 1], n, "allowed words need their reason after '#'"});
            ++i;
        } else if (a == "--reviewed" && i + 1 < argc) {
            if (!fs::is_regular_file(argv[i + 1])) {
                std::fprintf(stderr, "content_check: no reviewed-pairs file %s\n", argv[i + 1]);
                return 2;
            }
            reviewed = ReadReviewed(argv[++i]);
        } else {
            // Any other argument is taken as the assets folder, and the last one given wins. A
            // mistyped option also lands here and is then stopped by the folder test below.
            root = a;
        }
    }
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "content_check: %s is not a folder\n", root.c_str());
        return 2;
    }
    // reviewed and rules are moved into the checker and must not be used after this line.
    ContentCheck check(root, std::move(reviewed), report, std::move(rules));
    const auto findings = check.Run();
    // The string built from the line number is a temporary that lives until the printf call is
    // finished, so its c_str() stays valid that long.
    for (const auto& f : findings)
        std::printf("%s%s: %s\n", f.file.c_str(), f.line > 0 ? (":" + std::to_string(f.line)).c_str() : "",
                    f.what.c_str());
    if (findings.empty()) {
        std::printf("content_check: %s is fine\n", root.c_str());
        return 0;
    }
    std::printf("content_check: %zu finding(s)\n", findings.size());
    return 1;
}
