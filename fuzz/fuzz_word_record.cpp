// The word record: whatever is on disk as the record (and as its backup,
// the same bytes) loads without harm, its answers stay in range, and a run
// merged into it is written and reads back.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzFolder.h"
#include "core/Records.h"
#include "platform/files/SafeFile.h"
#include "saves/WordRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const auto folder = FuzzSupport::Folder();
    const auto path = folder / Tavrino::WordRecord::FILE_NAME;
    for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
    FuzzSupport::Put(path, _data, _size);
    FuzzSupport::Put(Engine::SafeFile::BackupPath(path.string()), _data, _size);

    Tavrino::WordRecord record;
    record.Load(path.string());
    Tavrino::TopicData topic;
    topic.Name = "Animals";
    topic.Words = {"dog", "cat", "tiger"};
    for (const auto& w : record.MostMissed(topic, 3))
        if (w != "dog" && w != "cat" && w != "tiger") std::abort();
    for (const auto& week : record.Weeks("2027-01-01", 8))
        if (week.runs < 0 || week.levels < 0 || week.firstRight < 0) std::abort();
    const Tavrino::WordStats before = record.Stats("Animals", "dog");
    if (before.asked < 0 || before.wrong < 0 || before.firstRight > before.asked) std::abort();
    Tavrino::WordRecord::StandingOf(before);

    record.NoteRun("2027-01-01");
    record.NoteAsked("Animals", "dog", "2027-01-01");
    record.NoteWrong("Animals", "dog", "cat");
    if (!record.Flush()) return 0;  // a record it may not write over (held) is left alone
    Tavrino::WordRecord again;
    again.Load(path.string());
    const int asked = again.Stats("Animals", "dog").asked;
    if (asked < 1 || (before.asked < 1000000000 && asked != before.asked + 1)) std::abort();
    return 0;
}
