#pragma once
// Riddles in a child's words: every word of a riddle is one of the game's
// words, a word of the early-years list the content tools ship
// (tools/content/early_words.txt), or a word allowed with its reason
// (tools/content/riddle_words_allowed.txt); plurals, -ing, -ed, -er, -est,
// -ly and 's of those count as the word.
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ContentRules {

class Vocabulary {
public:
    // Words of a list, one or more a line, '#' starts a comment. With
    // _needsReason every line with a word must have one; lines without are
    // returned by number.
    std::vector<int> AddList(const std::string& _file, bool _needsReason) {
        std::vector<int> unreasoned;
        std::ifstream in(_file);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            const size_t hash = line.find('#');
            const auto words = Words(line.substr(0, hash));
            if (words.empty()) continue;
            if (_needsReason &&
                (hash == std::string::npos || line.find_first_not_of(" \t\r", hash + 1) == std::string::npos))
                unreasoned.push_back(n);
            known.insert(words.begin(), words.end());
        }
        loaded = true;
        return unreasoned;
    }
    void Add(const std::string& _text) {
        for (const auto& w : Words(_text)) known.insert(w);
    }
    bool Loaded() const { return loaded; }

    // The words of _text, lower case, split at everything but letters and
    // apostrophes inside a word; a closing "'s" is dropped, numbers skipped.
    static std::vector<std::string> Words(const std::string& _text) {
        std::vector<std::string> out;
        std::string cur;
        const auto flush = [&] {
            while (!cur.empty() && cur.back() == '\'') cur.pop_back();
            if (cur.size() > 2 && cur.compare(cur.size() - 2, 2, "'s") == 0) cur.resize(cur.size() - 2);
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        };
        for (char c : _text) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalpha(u)) cur += char(std::tolower(u));
            else if (c == '\'' && !cur.empty())
                cur += c;
            else
                flush();
        }
        flush();
        return out;
    }

    // The word, or a form of one on the lists ("hops" "hopping" "hopped" of hop, "babies" of baby).
    bool Knows(const std::string& _w) const {
        if (known.count(_w)) return true;
        const auto has = [&](const std::string& _s) { return !_s.empty() && known.count(_s) > 0; };
        const auto ends = [&](const char* _e) {
            const std::string e = _e;
            return _w.size() > e.size() + 1 && _w.compare(_w.size() - e.size(), e.size(), e) == 0;
        };
        const auto cut = [&](size_t _n) { return _w.substr(0, _w.size() - _n); };
        if (ends("ies") && has(cut(3) + "y")) return true;
        if (ends("ied") && has(cut(3) + "y")) return true;
        if (ends("es") && has(cut(2))) return true;
        if (ends("s") && has(cut(1))) return true;
        for (const char* e : {"ing", "ed", "er", "est"}) {
            if (!ends(e)) continue;
            const std::string stem = cut(std::string(e).size());
            if (has(stem) || has(stem + "e")) return true;
            if (stem.size() > 2 && stem.back() == stem[stem.size() - 2] && has(stem.substr(0, stem.size() - 1)))
                return true;
            if (!stem.empty() && stem.back() == 'i' && has(stem.substr(0, stem.size() - 1) + "y")) return true;
        }
        if (ends("ly") && (has(cut(2)) || (cut(2).back() == 'i' && has(cut(3) + "y")))) return true;
        return false;
    }

private:
    std::set<std::string> known;
    bool loaded = false;
};

}  // namespace ContentRules
