#pragma once
// The strict pass over the data tables at start-up. The reader itself is
// forgiving; this check stops the game with a message naming the file and
// line when a table is missing or damaged, instead of playing with holes.
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {
class Resources;
}

namespace Tavrino {

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TableProblem {
    std::string file;  // path under the assets folder, with extension
    int line = 0;      // 1-based; 0 when the whole file is meant
    std::string what;
    std::string ToString() const;
};

// Every problem found in the eight tables.
std::vector<TableProblem> CheckTables(Engine::Resources& _resources);
// Throws StartupError listing the problems, if any.
void RequireValidTables(Engine::Resources& _resources);

}  // namespace Tavrino
