#pragma once
// A topic's pictures and recordings (the word, its riddle and its sentence,
// each in its own folder) belong to its words by the number their file
// names start with: "03_tiger.png" and "03_tiger.ogg" are word 3, the
// word on row 3 of the topic table after its header (counted from 0). The
// rest of the name is free (the content tools write the word there). A
// folder listing alone would shift every later picture onto the wrong word
// when one file goes missing, so start-up checks every topic folder and
// stops with the file and the word when a picture or recording is missing,
// doubled, unnumbered or numbered past the topic's words.
#include <memory>
#include <string>
#include <vector>

#include "core/Records.h"
#include "core/TableCheck.h"

namespace Engine {
class Resources;
}

namespace Tavrino {

class TopicMedia {
public:
    // The number a file name starts with ("03_tiger" -> 3), or -1 when it
    // does not start with digits followed by '_'.
    static int NumberOf(const std::string& _name);

    // _items placed by their number, one slot per word; a slot without a
    // file stays empty, files without a number or past the words are left out.
    template <class Ptr>
    static std::vector<Ptr> ByNumber(const std::vector<Ptr>& _items, size_t _words) {
        std::vector<Ptr> out(_words);
        for (const auto& item : _items) {
            const int n = item ? NumberOf(item->name) : -1;
            if (n >= 0 && size_t(n) < _words && !out[size_t(n)]) out[size_t(n)] = item;
        }
        return out;
    }

    // Every problem in the picture and the three recording folders of _topics.
    static std::vector<TableProblem> Check(Engine::Resources& _resources, const std::vector<TopicData>& _topics);
    // Throws StartupError listing them, if any.
    static void Require(Engine::Resources& _resources, const std::vector<TopicData>& _topics);
};

}  // namespace Tavrino
