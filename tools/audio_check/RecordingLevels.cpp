/*
 * Measures an Ogg Vorbis recording and turns figures outside the limits into texts.
 * MeasureRecording decodes the file once, feeding a loudness meter and a mono mix from which the
 * silence at both ends is then found. LevelProblems judges one set of figures without touching the
 * file. LevelCheck::Check joins the two and collects loudness and size from call to call, so
 * Spread has its full meaning only after the last recording was checked.
 */
#include "audio_check/RecordingLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <ebur128.h>
#include <vorbis/vorbisfile.h>

namespace ContentTools {

namespace {

// Start and end sample of sound: the first and the last 10 ms frame above the silence level.
void SoundSpan(const std::vector<float>& _mono, long _rate, size_t& _first, size_t& _end) {
    // A frame is 10 ms, 480 samples at 48000 Hz. The lower bound of 1 keeps the loop below moving
    // at any rate.
    const size_t frame = size_t(std::max(1L, _rate / 100));
    // Decibels to amplitude: -50 dBFS is 10^-2.5, about 0.0032 of full scale.
    const double floor = std::pow(10.0, LevelLimits::SILENCE_DBFS / 20.0);
    // When no frame is loud enough both stay 0, and the caller then counts the whole recording as
    // silence after the voice.
    _first = _end = 0;
    bool any = false;
    // Only whole frames are looked at; a shorter rest at the end counts as silence.
    for (size_t start = 0; start + frame <= _mono.size(); start += frame) {
        double sum = 0;
        for (size_t i = start; i < start + frame; ++i) sum += double(_mono[i]) * _mono[i];
        // Compares the frame's root mean square, so a single click weighs little. A frame exactly
        // at the floor is still silent.
        if (std::sqrt(sum / double(frame)) <= floor) continue;
        if (!any) _first = start;
        any = true;
        _end = start + frame;
    }
}

}  // namespace

std::optional<RecordingLevels> MeasureRecording(const std::string& _path, std::string& _error) {
    OggVorbis_File vf;
    // From a successful open on, each way out has to pass ov_clear, which also closes the file.
    if (ov_fopen(_path.c_str(), &vf) != 0) {
        _error = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    RecordingLevels out;
    out.channels = info ? info->channels : 0;
    out.rate = info ? info->rate : 0;
    if (out.channels < 1 || out.rate < 8000) {
        ov_clear(&vf);
        _error = "no audio stream";
        return std::nullopt;
    }
    // The mode flags must name integrated loudness and true peak here, or the queries after the
    // loop have nothing to answer from.
    ebur128_state* meter = ebur128_init(unsigned(out.channels), static_cast<unsigned long>(out.rate),
                                        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> mono, frames;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Gives at most 4096 samples per channel and often fewer; 0 is the end and a negative
        // value an error, so one bad stretch rejects the whole file.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ebur128_destroy(&meter);
            ov_clear(&vf);
            _error = "damaged Vorbis data";
            return std::nullopt;
        }
        frames.resize(size_t(n) * size_t(out.channels));
        for (long i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < out.channels; ++c) {
                // The decoder keeps one array per channel, while the meter wants them interleaved:
                // in stereo, sample 5 of channel 1 goes to index 11.
                frames[size_t(i) * size_t(out.channels) + size_t(c)] = pcm[c][i];
                sum += pcm[c][i];
            }
            mono.push_back(sum / float(out.channels));
        }
        // The length is in samples per channel, not in floats.
        ebur128_add_frames_float(meter, frames.data(), size_t(n));
    }
    ov_clear(&vf);
    double loudness = -HUGE_VAL, peak = 0;
    ebur128_loudness_global(meter, &loudness);
    for (int c = 0; c < out.channels; ++c) {
        double p = 0;
        ebur128_true_peak(meter, unsigned(c), &p);
        // The loudest channel decides; the value is linear, with 1.0 as full scale.
        peak = std::max(peak, p);
    }
    ebur128_destroy(&meter);
    out.seconds = double(mono.size()) / double(out.rate);
    out.loudnessLufs = loudness;
    // A peak of 0.5 gives about -6.02 dBTP. Pure silence has no logarithm and is set to minus
    // infinity, which passes the peak limit.
    out.truePeakDbtp = peak > 0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    size_t first = 0, end = 0;
    SoundSpan(mono, out.rate, first, end);
    out.leadSeconds = double(first) / double(out.rate);
    // The end never lies past the last sample, so the unsigned subtraction cannot wrap.
    out.tailSeconds = double(mono.size() - end) / double(out.rate);
    return out;
}

std::vector<std::string> LevelProblems(const RecordingLevels& _m) {
    using L = LevelLimits;
    std::vector<std::string> out;
    char buf[160];
    if (_m.channels != 1) out.push_back(std::to_string(_m.channels) + " channels, the recordings are mono");
    // The finite test is needed for NaN, which would pass the comparison. Both edges are allowed:
    // -17 and -15 LUFS are still fine.
    if (!std::isfinite(_m.loudnessLufs) || std::fabs(_m.loudnessLufs - L::TARGET_LUFS) > L::LUFS_TOLERANCE) {
        std::snprintf(buf, sizeof buf, "loudness %.1f LUFS, needs %.0f +- %.0f", _m.loudnessLufs, L::TARGET_LUFS,
                      L::LUFS_TOLERANCE);
        out.push_back(buf);
    }
    if (_m.truePeakDbtp > L::MAX_TRUE_PEAK_DBTP) {
        std::snprintf(buf, sizeof buf, "true peak %.2f dBTP, at most %.0f", _m.truePeakDbtp, L::MAX_TRUE_PEAK_DBTP);
        out.push_back(buf);
    }
    if (_m.leadSeconds > L::MAX_LEAD_S) {
        std::snprintf(buf, sizeof buf, "%.0f ms of silence before the voice, at most %.0f", _m.leadSeconds * 1000,
                      L::MAX_LEAD_S * 1000);
        out.push_back(buf);
    }
    if (_m.tailSeconds > L::MAX_TAIL_S) {
        std::snprintf(buf, sizeof buf, "%.0f ms of silence after the voice, at most %.0f", _m.tailSeconds * 1000,
                      L::MAX_TAIL_S * 1000);
        out.push_back(buf);
    }
    return out;
}

std::vector<std::string> LevelCheck::Check(const std::string& _file, const std::string& _path) {
    std::string error;
    const auto m = MeasureRecording(_path, error);
    // A file that cannot be measured yields this one problem and adds nothing to the totals.
    if (!m) return {"cannot measure: " + error};
    // A loudness of minus infinity would become the quietest recording and make the spread
    // infinite.
    if (std::isfinite(m->loudnessLufs)) levels.push_back({_file, m->loudnessLufs});
    std::error_code ec;
    bytes += std::filesystem::file_size(_path, ec);
    if (report)
        std::printf("level %s %6.2f LUFS %6.2f dBTP lead %3.0f ms tail %3.0f ms %5.2f s\n", _file.c_str(),
                    m->loudnessLufs, m->truePeakDbtp, m->leadSeconds * 1000, m->tailSeconds * 1000, m->seconds);
    return LevelProblems(*m);
}

std::optional<std::string> LevelCheck::Spread() const {
    // With no entries minmax_element returns the end, which must not be read.
    if (levels.empty()) return std::nullopt;
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    char buf[240];
    std::snprintf(buf, sizeof buf, "loudness spreads %.2f LU (%s %.2f to %s %.2f), at most %.0f",
                  hi->second - lo->second, lo->first.c_str(), lo->second, hi->first.c_str(), hi->second,
                  LevelLimits::MAX_SPREAD_LU);
    // With the report on, the spread is printed even when it keeps the limit; the return value
    // speaks up only above it, so exactly 2 LU passes.
    if (report) std::printf("levels: %zu recordings, %.2f MB, %s\n", levels.size(), double(bytes) / 1e6, buf);
    if (hi->second - lo->second > LevelLimits::MAX_SPREAD_LU) return std::string(buf);
    return std::nullopt;
}

}  // namespace ContentTools
