// The save streams against real files written by the .NET runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "saves/SaveFormat.h"
#include "support/SaveFixtures.h"

using namespace Tavrino;
using namespace TestSupport;
using Engine::Nrbf::Graph;
using Engine::Nrbf::Object;
using Engine::Nrbf::Value;

namespace {

// Reads and writes the two save records, each with its own reader, and compares them with fixtures
// that pair a raw stream with a JSON account of the same values. The first tests demand exact
// values and exact bytes. The later ones alter a stream and read it again, either by parsing it to
// a graph, editing objects and writing it back, or by patching bytes in place. Some altered
// streams must still be read, others must be refused.
const char* const SYNC_STEMS[] = {"sync-fresh", "sync-played-local", "sync-played-unspecified"};
const char* const ANSYNC_STEMS[] = {"ansync-fresh", "ansync-played"};

// Returns a copy the test may edit. A failed parse is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and an empty graph is handed back instead of reading an
// empty result.
Graph ParseFixture(const std::string& _stem) {
    const auto bytes = ReadFixture(_stem + ".nrbf");
    auto g = Engine::Nrbf::Reader::Parse(bytes.data(), bytes.size());
    EXPECT_TRUE(g.has_value());
    return g ? *g : Graph{};
}

// Works on its own copy, so the caller's bytes stay as they were. Equal lengths matter because
// strings in the stream carry a length prefix and the copy overwrites in place.
std::vector<uint8_t> Replace(std::vector<uint8_t> _bytes, const std::string& _from, const std::string& _to) {
    // Every occurrence; _to has the length of _from.
    auto it = std::search(_bytes.begin(), _bytes.end(), _from.begin(), _from.end());
    // Without this check a pattern missing from the fixture would leave the stream unaltered, and
    // the test would no longer try what it claims to.
    EXPECT_NE(it, _bytes.end()) << _from;
    for (; it != _bytes.end(); it = std::search(it + 1, _bytes.end(), _from.begin(), _from.end()))
        std::copy(_to.begin(), _to.end(), it);
    return _bytes;
}

}  // namespace

TEST(SaveFormat, EveryFixtureReadsToItsValuesAndWritesBackByteForByte) {
    for (const char* stem : SYNC_STEMS) {
        SCOPED_TRACE(stem);
        const auto json = ReadFixtureJson(stem);
        const auto bytes = ReadFixture(std::string(stem) + ".nrbf");
        ASSERT_EQ(bytes.size(), json.at("nrbfBytes").get<size_t>());
        std::string error;
        const auto read = SaveFormat::ReadSync(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(read) << error;
        const SyncPlayer expected = SyncFromJson(json);
        EXPECT_TRUE(SameSync(*read, expected));
        // Writes the values taken from the JSON, not those just read, so a mistake in the reader
        // cannot cancel out one in the writer.
        EXPECT_EQ(SaveFormat::Write(expected), bytes);
        EXPECT_FALSE(SaveFormat::ReadAnsync(bytes.data(), bytes.size())) << "root of the other record";
    }
    for (const char* stem : ANSYNC_STEMS) {
        SCOPED_TRACE(stem);
        const auto json = ReadFixtureJson(stem);
        const auto bytes = ReadFixture(std::string(stem) + ".nrbf");
        std::string error;
        const auto read = SaveFormat::ReadAnsync(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(read) << error;
        const AnsyncPlayer expected = AnsyncFromJson(json);
        EXPECT_TRUE(SameAnsync(*read, expected));
        EXPECT_EQ(SaveFormat::Write(expected), bytes);
        EXPECT_FALSE(SaveFormat::ReadSync(bytes.data(), bytes.size())) << "root of the other record";
    }
}

TEST(SaveFormat, ListInternalsFollowTheRuntime) {
    // Capacity as List<T>.Add grows it, the count as _size and as _version.
    for (const char* stem : {"sync-fresh", "ansync-fresh", "ansync-played"}) {
        SCOPED_TRACE(stem);
        const auto json = ReadFixtureJson(stem);
        for (const auto& [name, list] : json.at("lists").items()) {
            const size_t size = list.at("size").get<size_t>();
            EXPECT_EQ(SaveFormat::ListCapacity(size), list.at("capacity").get<int32_t>()) << name;
            // List<T> raises its version on each Add, so a list filled by Add alone has a version
            // equal to its count.
            EXPECT_EQ(size, list.at("version").get<size_t>()) << name;
        }
    }
    EXPECT_EQ(SaveFormat::ListCapacity(0), 0);
    // Growth starts at 4 and doubles: 4, 8, 16, 32. The 17th item no longer fits in 16, while a
    // list never added to stays at 0.
    EXPECT_EQ(SaveFormat::ListCapacity(17), 32);
}

TEST(SaveFormat, EveryCutOfAStreamIsUnreadable) {
    for (const char* stem : {"sync-played-local", "ansync-played"}) {
        const auto bytes = ReadFixture(std::string(stem) + ".nrbf");
        const bool sync = stem[0] == 's';
        // Runs from no bytes to all but the last one; the full length is left out because that
        // stream is readable.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const bool readable = sync ? SaveFormat::ReadSync(bytes.data(), n).has_value()
                                       : SaveFormat::ReadAnsync(bytes.data(), n).has_value();
            ASSERT_FALSE(readable) << stem << " cut to " << n << " bytes";
        }
    }
}

TEST(SaveFormat, AcceptsWhatOtherConformingWritersEmit) {
    // TopicSuccess as a class: items are references, spare slots a null run.
    {
        Graph g = ParseFixture("sync-played-local");
        for (auto& o : g.objects)
            if (o.kind == Object::Kind::Class && o.classInfo->name == "TopicSuccess") o.inlined = false;
        // The list holds 20 topics in an array of 32, so slots 20 to 31 become null: 12 of them,
        // the count in the run searched for below.
        for (auto& o : g.objects)
            if (o.kind == Object::Kind::Array && o.itemType.className == "TopicSuccess")
                for (size_t i = 20; i < o.values.size(); ++i) o.values[i] = Value::Null();
        const auto bytes = Engine::Nrbf::Writer::Write(g);
        const std::vector<uint8_t> nullRun = {0x0d, 0x0c};  // ObjectNullMultiple256, 12
        // Proves the writer really emitted the run; otherwise the read below would not exercise
        // it.
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), nullRun.begin(), nullRun.end()), bytes.end());
        const auto read = SaveFormat::ReadSync(bytes.data(), bytes.size());
        ASSERT_TRUE(read);
        EXPECT_TRUE(SameSync(*read, SyncFromJson(ReadFixtureJson("sync-played-local"))));
    }
    // Another library name (long enough for a two-byte length prefix) and an
    // older core library version in the list names.
    {
        const AnsyncPlayer expected = AnsyncFromJson(ReadFixtureJson("ansync-played"));
        // The length prefix holds 7 bits a byte, so anything above 127 needs a second one: 140 is
        // written as 0x8c 0x01.
        const std::string library(140, 'L');
        auto bytes = SaveFormat::Write(expected, library);
        bytes = Replace(bytes, "mscorlib, Version=4.0.0.0", "mscorlib, Version=2.0.0.0");
        const auto read = SaveFormat::ReadAnsync(bytes.data(), bytes.size());
        ASSERT_TRUE(read);
        EXPECT_TRUE(SameAnsync(*read, expected));
        const auto sync = SaveFormat::Write(SyncFromJson(ReadFixtureJson("sync-fresh")), library);
        EXPECT_TRUE(SaveFormat::ReadSync(sync.data(), sync.size()));
    }
    // Kind bits 3 (a Local time in the repeated hour) read as Local.
    {
        auto bytes = ReadFixture("sync-played-local.nrbf");
        // The date is 8 little-endian bytes from 0x01b5, with the kind in the top two bits of the
        // last. 0x88 has kind bits 10, which is 2, Local; 0xc8 has 11, which is 3. The low six
        // bits stay 0x08, so the ticks do not change.
        ASSERT_EQ(bytes[0x01b5 + 7], 0x88);
        bytes[0x01b5 + 7] = 0xc8;
        const auto read = SaveFormat::ReadSync(bytes.data(), bytes.size());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->gameOff_DateTime.Kind, 2);
        EXPECT_EQ(read->gameOff_DateTime.Ticks, 639146034120000000LL);
    }
}

TEST(SaveFormat, StreamsThatAreNotTheRecordAreUnreadable) {
    const auto wallet = ReadFixture("ansync-played.nrbf");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"a member renamed", Replace(wallet, "Ruby", "Rubx")},
        {"a root of another class", Replace(wallet, "AnsyncPlayer", "AnsyncPlayes")},
        {"a list of another item type", Replace(wallet, "System.Int32, mscorlib", "System.Int64, mscorlib")},
        {"trailing bytes", wallet},
    };
    // Relies on "trailing bytes" being the last entry of the initializer; cases added there must
    // go before it.
    cases.back().bytes.push_back(0);
    {
        Graph g = ParseFixture("ansync-played");
        // Picks out the lists by their layout, with _size as the second member after the item
        // array, and claims 17 items, one more than an array of 16 can hold.
        for (auto& o : g.objects)
            if (o.kind == Object::Kind::Class && o.classInfo->MemberIndex("_size") == 1) o.values[1] = Value::Int32(17);
        cases.push_back({"_size beyond the item array", Engine::Nrbf::Writer::Write(g)});
    }
    {
        auto dated = ReadFixture("sync-played-local.nrbf");
        // All 62 tick bits become ones, while 0x3f keeps the kind bits at 00, so the refusal rests
        // on the ticks alone. It is checked here because the loop below only calls ReadAnsync.
        std::fill(dated.begin() + 0x01b5, dated.begin() + 0x01b5 + 8, 0xff);
        dated[0x01b5 + 7] = 0x3f;  // ticks past year 9999
        EXPECT_FALSE(SaveFormat::ReadSync(dated.data(), dated.size())) << "date out of range";
    }
    for (const auto& c : cases) EXPECT_FALSE(SaveFormat::ReadAnsync(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(SaveFormat, ShortTopicListIsPaddedForIndexing) {
    SyncPlayer p;
    p.list_TopicSuccess.resize(2);
    // Fills the second entry, not the first, so the check at the end also shows that padding
    // leaves existing topics at their index.
    p.list_TopicSuccess[1].Success = {1, 2, 3};
    const auto bytes = SaveFormat::Write(p);
    const auto read = SaveFormat::ReadSync(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->list_TopicSuccess.size(), 20u);
    EXPECT_EQ(read->list_TopicSuccess[1].Success, (std::array<int32_t, 3>{1, 2, 3}));
}

TEST(SaveFormat, EmptyListsShareOneItemArray) {
    AnsyncPlayer p;
    const auto bytes = SaveFormat::Write(p);
    const auto g = Engine::Nrbf::Reader::Parse(bytes.data(), bytes.size());
    ASSERT_TRUE(g);
    const auto& root = g->objects[static_cast<size_t>(g->root)];
    const auto* a = g->Get(root.values[3]);
    const auto* b = g->Get(root.values[4]);
    ASSERT_TRUE(a && b);
    // The first member of each list is its item array. .NET lists that never grew point to one
    // static empty array, so both references must name the same object.
    EXPECT_EQ(a->values[0].object, b->values[0].object);
    const auto read = SaveFormat::ReadAnsync(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    // An empty list must come back as a list with no items, not as a missing one.
    EXPECT_TRUE(read->collect_Topics->empty());
}
