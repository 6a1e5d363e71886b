#pragma once
// The real save files in tests/fixtures/saves and their expected values.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Records.h"

namespace TestSupport {

std::vector<uint8_t> ReadFixture(const std::string& _name);
nlohmann::json ReadFixtureJson(const std::string& _stem);

// The records the JSON of a fixture describes.
Tavrino::SyncPlayer SyncFromJson(const nlohmann::json& _j);
Tavrino::AnsyncPlayer AnsyncFromJson(const nlohmann::json& _j);

// The played wallet of the fixtures with another ruby balance (tests that
// save over and over tell the saves apart by it).
Tavrino::AnsyncPlayer PlayedWallet(int32_t _ruby);

bool SameSync(const Tavrino::SyncPlayer& _a, const Tavrino::SyncPlayer& _b);
bool SameAnsync(const Tavrino::AnsyncPlayer& _a, const Tavrino::AnsyncPlayer& _b);

// The fixtures' key material (the build's default).
struct FixtureKey {
    static constexpr const char* PASSWORD = "wordshoot-save-v1";
    static constexpr const char* SALT_HEX = "576F726453686F6F7453616C74303121";
    static constexpr int KEY = 32;
    static constexpr int IV = 16;
    static constexpr int SIZE = 128;
};

}  // namespace TestSupport
