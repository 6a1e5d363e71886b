// The table reader and the strict start-up check of the tables. The first
// byte picks the separator and the table the rest replaces; the other seven
// tables are the shipped ones.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "core/Parser.h"
#include "core/TableCheck.h"
#include "platform/files/Resources.h"

namespace {

// Puts an input through the splitter and number parsers in memory, then writes it over one table
// in a scratch copy of the assets and runs CheckTables on the whole set. The copy outlives a
// single input, so the replaced table is put back at the end.
const char* const kTables[] = {"TopicWords.csv",   "Sentence.csv",      "QuizWords.csv", "BallData.csv",
                               "PracticeMode.csv", "ChallengeMode.csv", "HardMode.csv",  "TutorialText.csv"};

// The static initialiser copies the tables on the first call only; later calls return the same
// folder.
const std::filesystem::path& Assets() {
    static const std::filesystem::path root = [] {
        const auto dir = FuzzSupport::Folder() / "assets";
        std::filesystem::create_directories(dir / "CSVData");
        for (const char* t : kTables)
            std::filesystem::copy_file(std::filesystem::path(WORDSHOOT_FUZZ_ASSETS) / "CSVData" / t,
                                       dir / "CSVData" / t, std::filesystem::copy_options::overwrite_existing);
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    // An empty input has no selector byte, and _size - 1 would wrap round.
    if (_size == 0) return 0;
    const char separator = static_cast<char>(_data[0]);
    const std::string text(reinterpret_cast<const char*>(_data + 1), _size - 1);
    for (const auto& row : Tavrino::Parser::SplitTable(text, separator))
        for (const auto& cell : row) {
            Tavrino::Parser::ParseInt(cell);
            Tavrino::Parser::ParseFloat(cell);
        }

    // Byte 44 is a comma separator and, as 44 % 8 = 4, replaces PracticeMode.csv.
    const char* table = kTables[_data[0] % 8];
    const auto file = Assets() / "CSVData" / table;
    FuzzSupport::Put(file, _data + 1, _size - 1);
    Engine::Resources res(Assets().string());
    Tavrino::CheckTables(res);
    // Without this, later inputs would also meet this one's table.
    std::filesystem::copy_file(std::filesystem::path(WORDSHOOT_FUZZ_ASSETS) / "CSVData" / table, file,
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}
