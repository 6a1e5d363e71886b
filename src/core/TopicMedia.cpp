/*
 * Compares each topic's media folders with its word list and gathers every mismatch. Check runs
 * CheckFolder once for the pictures and once for each kind of recording; CheckFolder matches files
 * to words by the number from NumberOf. Require throws the whole list as one StartupError, or
 * returns quietly when it is empty.
 */
#include "core/TopicMedia.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "core/Defines.h"
#include "platform/files/Resources.h"

namespace Tavrino {
using ReadOnlys::Defines;

int TopicMedia::NumberOf(const std::string& _name) {
    size_t i = 0;
    long n = 0;
    while (i < _name.size() && _name[i] >= '0' && _name[i] <= '9' && i < 6) n = n * 10 + (_name[i++] - '0');
    // "03_tiger" stops at i = 2 with n = 3 and finds its '_'. A bare "12" or "tiger" gives -1. At
    // most six digits are read, so n fits an int; a seventh digit stands where the '_' must be and
    // also gives -1.
    if (i == 0 || i >= _name.size() || _name[i] != '_') return -1;
    return int(n);
}

namespace {

// One folder: each word needs exactly one file, and each file a word.
template <class Ptr, class FileOf>
void CheckFolder(const std::string& _folder, const char* _kind, const TopicData& _topic, const std::vector<Ptr>& _items,
                 FileOf _fileOf, std::vector<TableProblem>& _problems) {
    // Holds the first file seen for each word number; files with no number or one past the words
    // are never entered, so they cannot hide a missing word.
    std::map<int, std::string> byNumber;
    for (const auto& item : _items) {
        const std::string file = _folder + "/" + std::filesystem::path(_fileOf(*item)).filename().string();
        const int n = TopicMedia::NumberOf(item->name);
        // This must come before the size_t cast below, which would turn -1 into a huge number and
        // report the wrong problem.
        if (n < 0) {
            _problems.push_back({file, 0, std::string("the ") + _kind + " has no word number (NN_word)"});
        } else if (size_t(n) >= _topic.Words.size()) {
            _problems.push_back({file, 0,
                                 "topic " + _topic.Name + " has no word " + std::to_string(n) + " (it has " +
                                     std::to_string(_topic.Words.size()) + ")"});
        } else if (!byNumber.emplace(n, file).second) {
            // A failed emplace leaves the map as it was, so byNumber[n] is still the first file.
            _problems.push_back({file, 0,
                                 std::string("a second ") + _kind + " for word " + std::to_string(n) + " \"" +
                                     _topic.Words[size_t(n)] + "\" (the first is " + byNumber[n] + ")"});
        }
    }
    // The second pass goes by words, since a file that is missing leaves no trace in the listing.
    for (size_t w = 0; w < _topic.Words.size(); ++w) {
        if (byNumber.count(int(w))) continue;
        char number[24];
        // Pads to two digits, so word 3 is asked for as "03_..." and word 120 as "120_...". The
        // buffer holds the longest 64-bit size_t, 20 digits and the end mark.
        std::snprintf(number, sizeof number, "%02zu", w);
        _problems.push_back({_folder, 0,
                             std::string("no ") + _kind + " for word " + std::to_string(w) + " \"" + _topic.Words[w] +
                                 "\" (a file named " + number + "_...)"});
    }
}

}  // namespace

std::vector<TableProblem> TopicMedia::Check(Engine::Resources& _res, const std::vector<TopicData>& _topics) {
    std::vector<TableProblem> problems;
    for (const auto& t : _topics) {
        const std::string pictures = Defines::TOPIC_IMAGE_PATH + t.Name;
        const std::string sounds = Defines::TOPIC_SOUND_PATH + t.Name;
        // The number is taken from the sprite's name; the lambda only supplies the file to show in
        // the message, and falls back to the name when the sprite has no image.
        CheckFolder(
            pictures, "picture", t, _res.LoadAllSprites(pictures),
            [](const Engine::Sprite& _s) { return _s.image ? _s.image->file : _s.name; }, problems);
        const std::string riddles = Defines::TOPIC_RIDDLE_SOUND_PATH + t.Name;
        const std::string sentences = Defines::TOPIC_SENTENCE_SOUND_PATH + t.Name;
        const auto fileOf = [](const Engine::AudioClip& _c) { return _c.file; };
        // Each folder is checked with its own map, so word 3 may have a file in each of them
        // without counting as doubled.
        CheckFolder(sounds, "recording", t, _res.LoadAllAudio(sounds), fileOf, problems);
        CheckFolder(riddles, "riddle recording", t, _res.LoadAllAudio(riddles), fileOf, problems);
        CheckFolder(sentences, "sentence recording", t, _res.LoadAllAudio(sentences), fileOf, problems);
    }
    return problems;
}

void TopicMedia::Require(Engine::Resources& _res, const std::vector<TopicData>& _topics) {
    const auto problems = Check(_res, _topics);
    if (problems.empty()) return;
    std::string msg = "pictures or recordings do not match their words:";
    for (const auto& p : problems) msg += "\n  " + _res.Root() + p.ToString();
    throw StartupError(msg);
}

}  // namespace Tavrino
