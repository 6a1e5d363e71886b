#pragma once
// The language models' verdicts on the Hard-mode sentences, read from the
// cache that tools/content/sentence_fit.py writes: per sentence and model the
// score of each word of its topic in the gap. A word fits a sentence by its
// score there minus its mean score over the topic's sentences; a rival within
// the file's margin of the answer for every model is a finding unless a person
// kept the pair (reviewed list, each pair with its reason).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

namespace ContentRules {

inline std::string Sha256Hex(const std::string& _text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(_text.data(), _text.size(), digest, &len, EVP_sha256(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

// The cache key of a sentence: the same as sentence_fit.py's key().
inline std::string FitKey(const std::string& _sentence, const std::string& _answer,
                          const std::vector<std::string>& _words) {
    std::string text = _sentence + "\n" + _answer + "\n";
    for (size_t i = 0; i < _words.size(); ++i) text += (i ? "|" : "") + _words[i];
    return Sha256Hex(text);
}

struct SentenceFits {
    float margin = 0;
    std::vector<std::string> models;
    // key -> model -> word -> score
    std::map<std::string, std::map<std::string, std::map<std::string, float>>> scores;
};

// Adds one cache file to _into (the first file's margin and models hold); false with _error when unreadable.
inline bool LoadFits(const std::string& _file, SentenceFits& _into, std::string& _error) {
    std::ifstream in(_file);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("sentences") || !doc["sentences"].is_object() || !doc.contains("models") ||
        !doc["models"].is_array()) {
        _error = "not a sentence_fit cache";
        return false;
    }
    if (_into.models.empty()) {
        for (const auto& m : doc["models"])
            if (m.is_string()) _into.models.push_back(m.get<std::string>());
        _into.margin = doc.value("margin", 0.0f);
    }
    for (const auto& [k, e] : doc["sentences"].items()) {
        if (!e.is_object() || !e.contains("scores") || !e["scores"].is_object()) continue;
        for (const auto& [model, words] : e["scores"].items()) {
            if (!words.is_object()) continue;
            auto& s = _into.scores[k][model];
            for (const auto& [w, v] : words.items())
                if (v.is_number()) s[w] = v.get<float>();
        }
    }
    return true;
}

struct Rival {
    std::string word;
    float behind;  // the answer's fit minus the rival's, the larger of the models': negative when both find it better
};

// The words that fit sentence _i of a topic within the margin of its answer for every model;
// nullopt when the cache lacks a model's verdict on that sentence.
inline std::optional<std::vector<Rival>> Rivals(const SentenceFits& _fits, const std::vector<std::string>& _sentences,
                                                const std::vector<std::string>& _words, size_t _i) {
    if (_fits.models.empty()) return std::nullopt;
    const auto own = _fits.scores.find(FitKey(_sentences[_i], _words[_i], _words));
    if (own == _fits.scores.end()) return std::nullopt;
    std::map<std::string, float> worst;  // rival -> the larger gap over the models; absent: outside a model's margin
    bool first = true;
    for (const auto& model : _fits.models) {
        const auto ownScores = own->second.find(model);
        if (ownScores == own->second.end()) return std::nullopt;
        // The topic's sentences this model has scored; a word's fit is its score minus its mean over them.
        std::vector<const std::map<std::string, float>*> rows;
        for (size_t k = 0; k < _sentences.size() && k < _words.size(); ++k) {
            if (_sentences[k].empty() || _words[k].empty()) continue;
            const auto it = _fits.scores.find(FitKey(_sentences[k], _words[k], _words));
            if (it == _fits.scores.end()) continue;
            const auto m = it->second.find(model);
            if (m != it->second.end()) rows.push_back(&m->second);
        }
        const auto fit = [&](const std::string& _w) -> std::optional<float> {
            const auto s = ownScores->second.find(_w);
            if (s == ownScores->second.end()) return std::nullopt;
            float sum = 0;
            for (const auto* r : rows) {
                const auto v = r->find(_w);
                if (v == r->end()) return std::nullopt;
                sum += v->second;
            }
            return s->second - sum / float(rows.size());
        };
        const auto answer = fit(_words[_i]);
        if (!answer) return std::nullopt;
        std::map<std::string, float> within;
        for (const auto& w : _words) {
            if (w == _words[_i] || w.empty()) continue;
            const auto f = fit(w);
            if (!f) return std::nullopt;
            if (*f >= *answer - _fits.margin) within[w] = *answer - *f;
        }
        if (first) {
            worst = within;
        } else {
            for (auto it = worst.begin(); it != worst.end();) {
                const auto w = within.find(it->first);
                if (w == within.end()) {
                    it = worst.erase(it);
                } else {
                    it->second = std::max(it->second, w->second);
                    ++it;
                }
            }
        }
        first = false;
    }
    std::vector<Rival> out;
    for (const auto& w : _words)
        if (const auto it = worst.find(w); it != worst.end()) out.push_back({w, it->second});
    return out;
}

// Pairs kept after a look, "Topic|word|word  # reason", one a line; a pair
// without a reason is returned in _unreasoned (by line number).
inline std::set<std::string> ReadReviewedWithReasons(const std::string& _file, std::vector<int>& _unreasoned) {
    std::set<std::string> out;
    std::ifstream in(_file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const size_t hash = line.find('#');
        std::string pair = line.substr(0, hash);
        while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t' || pair.back() == '\r')) pair.pop_back();
        if (pair.empty()) continue;
        std::string reason = hash == std::string::npos ? "" : line.substr(hash + 1);
        if (reason.find_first_not_of(" \t\r") == std::string::npos) _unreasoned.push_back(n);
        out.insert(pair);
    }
    return out;
}

}  // namespace ContentRules
