#pragma once
// Loudness and silence of a recording, measured as the voice tool levels it:
// EBU R128 integrated loudness and true peak (libebur128), and the silence
// before the first and after the last 10 ms frame louder than -50 dBFS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ContentTools {

struct RecordingLevels {
    int channels = 0;
    long rate = 0;
    double seconds = 0;
    double loudnessLufs = 0;  // integrated; -inf when too short to measure
    double truePeakDbtp = 0;
    double leadSeconds = 0;
    double tailSeconds = 0;
};

// The figures of an Ogg Vorbis file; nothing (and the reason in _error) when it cannot be decoded.
std::optional<RecordingLevels> MeasureRecording(const std::string& _path, std::string& _error);

// The limits every spoken recording keeps.
struct LevelLimits {
    static constexpr double TARGET_LUFS = -16.0;
    static constexpr double LUFS_TOLERANCE = 1.0;
    static constexpr double MAX_TRUE_PEAK_DBTP = -1.0;
    static constexpr double MAX_LEAD_S = 0.150;
    static constexpr double MAX_TAIL_S = 0.250;
    static constexpr double MAX_SPREAD_LU = 2.0;
    static constexpr double SILENCE_DBFS = -50.0;
};

// What breaks the limits, one text per problem ("loudness -13.2 LUFS, needs -16 +- 1").
std::vector<std::string> LevelProblems(const RecordingLevels& _levels);

// The recordings of a whole check: each one's problems, and the spread of loudness
// over all of them. With _report, prints every recording's figures and a summary.
class LevelCheck {
public:
    explicit LevelCheck(bool _report) : report(_report) {}
    // _file names the recording in findings, _path is where it is.
    std::vector<std::string> Check(const std::string& _file, const std::string& _path);
    // The spread between the quietest and the loudest, when it passes its limit.
    std::optional<std::string> Spread() const;

private:
    bool report;
    std::vector<std::pair<std::string, double>> levels;  // file, integrated loudness
    uintmax_t bytes = 0;
};

}  // namespace ContentTools
