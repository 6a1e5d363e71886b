/*
 * Loads save fixtures and turns their JSON descriptions into player records that tests can compare
 * with what the game reads. Bytes come from ReadFixture, are parsed by ReadFixtureJson, and are
 * copied field by field by SyncFromJson or AnsyncFromJson; PlayedWallet runs that whole chain. A
 * missing file or JSON key throws, so an incomplete fixture cannot pass as a record with default
 * values.
 */
#include "support/SaveFixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace TestSupport {

// Binary mode keeps the bytes exactly as stored, which encrypted saves need. The folder comes from
// a macro fixed at build time, so the working directory plays no part when that path is absolute.
std::vector<uint8_t> ReadFixture(const std::string& _name) {
    const std::string path = std::string(WORDSHOOT_TEST_FIXTURES) + "/saves/" + _name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the name without its extension: "ansync-played" reads "ansync-played.json".
nlohmann::json ReadFixtureJson(const std::string& _stem) {
    const auto bytes = ReadFixture(_stem + ".json");
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

Tavrino::SyncPlayer SyncFromJson(const nlohmann::json& _j) {
    // The values sit under "fields"; reading them with at() throws on an absent key, where
    // operator[] on a const object would not check.
    const auto& f = _j.at("fields");
    Tavrino::SyncPlayer p;
    p.current_Mode = f.at("current_Mode").get<int32_t>();
    p.current_Topic = f.at("current_Topic").get<int32_t>();
    p.current_CustomBall = f.at("current_CustomBall").get<int32_t>();
    p.effectSoundOff = f.at("effectSoundOff").get<bool>();
    p.BGMSoundOff = f.at("BGMSoundOff").get<bool>();
    p.getGift_RemaningTime = f.at("getGift_RemaningTime").get<double>();
    p.FB_Share_RemaningTime = f.at("FB_Share_RemaningTime").get<double>();
    // The date is stored as two numbers, and the ticks need 64 bits.
    p.gameOff_DateTime.Ticks = f.at("gameOff_DateTime").at("ticks").get<int64_t>();
    p.gameOff_DateTime.Kind = f.at("gameOff_DateTime").at("kindBits").get<int32_t>();
    for (const auto& t : f.at("list_TopicSuccess")) {
        Tavrino::TopicSuccess ts;
        // Exactly three entries are read: a shorter array throws, and further entries are ignored.
        for (size_t i = 0; i < 3; ++i) ts.Success[i] = t.at("Success").at(i).get<int32_t>();
        p.list_TopicSuccess.push_back(ts);
    }
    return p;
}

// The list members are assigned through pointers, so a newly constructed record must already have
// its lists allocated.
Tavrino::AnsyncPlayer AnsyncFromJson(const nlohmann::json& _j) {
    const auto& f = _j.at("fields");
    Tavrino::AnsyncPlayer p;
    p.playTutorial = f.at("playTutorial").get<bool>();
    p.IceCream = f.at("IceCream").get<int32_t>();
    p.Ruby = f.at("Ruby").get<int32_t>();
    *p.collect_Topics = f.at("collect_Topics").get<std::vector<int32_t>>();
    *p.collect_Stikers = f.at("collect_Stikers").get<std::vector<int32_t>>();
    for (size_t i = 0; i < 3; ++i) {
        (*p.GetBallCount)[i] = f.at("GetBallCount").at(i).get<int32_t>();
        (*p.BallOverLapCount)[i] = f.at("BallOverLapCount").at(i).get<int32_t>();
    }
    return p;
}

// Reads and parses the fixture again on each call, then replaces the ruby count alone.
Tavrino::AnsyncPlayer PlayedWallet(int32_t _ruby) {
    Tavrino::AnsyncPlayer a = AnsyncFromJson(ReadFixtureJson("ansync-played"));
    a.Ruby = _ruby;
    return a;
}

bool SameSync(const Tavrino::SyncPlayer& _a, const Tavrino::SyncPlayer& _b) {
    // Comparing the sizes first keeps the index below valid for both lists.
    if (_a.list_TopicSuccess.size() != _b.list_TopicSuccess.size()) return false;
    for (size_t i = 0; i < _a.list_TopicSuccess.size(); ++i)
        if (_a.list_TopicSuccess[i].Success != _b.list_TopicSuccess[i].Success) return false;
    // The remaining times are compared exactly, without a tolerance, so a save and load must give
    // back the same double.
    return _a.current_Mode == _b.current_Mode && _a.current_Topic == _b.current_Topic &&
           _a.current_CustomBall == _b.current_CustomBall && _a.effectSoundOff == _b.effectSoundOff &&
           _a.BGMSoundOff == _b.BGMSoundOff && _a.getGift_RemaningTime == _b.getGift_RemaningTime &&
           _a.FB_Share_RemaningTime == _b.FB_Share_RemaningTime && _a.gameOff_DateTime == _b.gameOff_DateTime;
}

// Compares what the lists hold, not the pointers, so two separately loaded records can be equal.
// The list pointers of both records must be set.
bool SameAnsync(const Tavrino::AnsyncPlayer& _a, const Tavrino::AnsyncPlayer& _b) {
    return _a.playTutorial == _b.playTutorial && _a.IceCream == _b.IceCream && _a.Ruby == _b.Ruby &&
           *_a.collect_Topics == *_b.collect_Topics && *_a.collect_Stikers == *_b.collect_Stikers &&
           *_a.GetBallCount == *_b.GetBallCount && *_a.BallOverLapCount == *_b.BallOverLapCount;
}

}  // namespace TestSupport
