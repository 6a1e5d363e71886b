#pragma once
// Reads the game's text tables into records. The reader is forgiving (a short
// row or a bad number gives empty or zero values); TableCheck is the strict
// pass that start-up runs to stop on a damaged table.
#include <optional>
#include <string>
#include <vector>

#include "core/Records.h"

namespace Engine {
class Resources;
}

namespace Tavrino {

class Parser {
public:
    explicit Parser(Engine::Resources& _resources) : resources(_resources) {}

    // The text asset loaded last (empty when that table was missing).
    std::optional<std::string> csvFile;

    std::optional<std::vector<TopicData>> ParsingTopic();
    void ParsingSentenceData(std::vector<TopicData>& _topic);
    void ParsingQuizData(std::vector<TopicData>& _topic);
    std::optional<std::vector<BallData>> ParsingBallData();
    ModeData ParsingModeData(int _ModeType);
    TutorialDataPtr ParsingTutorialData();

    // Table path of a mode ("CSVData/PracticeMode", ...).
    static std::string ModeTablePath(int _ModeType);

    // Line and cell rules shared by every table: split at LF, drop one empty
    // last line, split cells at the separator, cut the last cell at its first CR.
    static std::vector<std::vector<std::string>> SplitTable(const std::string& _text, char _separator);
    // Decimal integer with surrounding white space; nothing when it is not one.
    static std::optional<int> ParseInt(const std::string& _cell);
    static std::optional<float> ParseFloat(const std::string& _cell);

private:
    bool Load(const std::string& _path);
    void ParsingPairs(const std::string& _path, std::vector<TopicData>& _topic, bool _sentence);

    Engine::Resources& resources;
};

}  // namespace Tavrino
