// The stream reader on records the save files do not use but a conforming
// writer may emit, and on streams it must refuse.
#include <gtest/gtest.h>

#include <string>

#include "platform/nrbf/NrbfReader.h"

using namespace Engine::Nrbf;

namespace {

// Builds a stream byte by byte.
struct Bytes {
    std::vector<uint8_t> b;
    // The writers return the struct itself, so a record reads as one chain of calls.
    Bytes& U8(uint8_t _v) {
        b.push_back(_v);
        return *this;
    }
    // Lowest byte first. The cast to unsigned makes the shift of a negative number plain: -7
    // becomes f9 ff ff ff.
    Bytes& I32(int32_t _v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(_v) >> (8 * i)));
        return *this;
    }
    // Writes the length as one byte, so _s must stay below 128 characters; from there on the byte
    // would announce a second length byte.
    Bytes& Str(const std::string& _s) {
        U8(static_cast<uint8_t>(_s.size()));
        b.insert(b.end(), _s.begin(), _s.end());
        return *this;
    }
    // Record type 0, the root's id, a header id of -1, then format version 1.0.
    Bytes& Header(int32_t _root) { return U8(0).I32(_root).I32(-1).I32(1).I32(0); }
    std::optional<Graph> Parse() const { return Reader::Parse(b.data(), b.size()); }
};

}  // namespace

TEST(NrbfReader, ReadsUntypedMembersStringsBackReferencesAndLongNullRuns) {
    Bytes s;
    // Declares library 2, which the class record below names as its own.
    s.Header(1).U8(12).I32(2).Str("Lib");
    // A string first, referenced by the root further on (a backward reference).
    s.U8(6).I32(5).Str("hello");
    // ClassWithMembers: names only, every value a record of its own.
    s.U8(3).I32(1).Str("Thing").I32(4).Str("n").Str("text").Str("again").Str("items").I32(2);
    s.U8(8).U8(8).I32(-7);  // MemberPrimitiveTyped Int32
    s.U8(9).I32(5);         // the string above
    s.U8(9).I32(5);         // the same object once more
    // The array's record comes later, so this reference can only be resolved once more of the
    // stream has been read.
    s.U8(9).I32(6);         // the array below
    // object[] of 300 slots: a boxed double, then 299 nulls in one record.
    s.U8(16).I32(6).I32(300);
    // Type 6 is a double, sent low half first: the two numbers form 0x4010000000000000.
    s.U8(8).U8(6).I32(0).I32(0x40100000);  // 4.0
    // One boxed value and 299 nulls fill the 300 slots exactly.
    s.U8(14).I32(299);
    s.U8(11);

    const auto g = s.Parse();
    ASSERT_TRUE(g);
    const Object& root = g->objects[static_cast<size_t>(g->root)];
    EXPECT_EQ(root.classInfo->name, "Thing");
    EXPECT_EQ(root.classInfo->library, "Lib");
    EXPECT_EQ(root.values[0].AsInt32(), -7);
    ASSERT_TRUE(g->Get(root.values[1]));
    EXPECT_EQ(g->Get(root.values[1])->text, "hello");
    // Both members lead to one object, not to two equal strings.
    EXPECT_EQ(root.values[1].object, root.values[2].object);
    const Object* items = g->Get(root.values[3]);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->values.size(), 300u);
    EXPECT_EQ(items->values[0].AsDouble(), 4.0);
    EXPECT_EQ(items->values[299].kind, Value::Kind::Null);
}

TEST(NrbfReader, RefusesMalformedStreams) {
    // Appends a root with id 1 whose only member takes whatever record comes next. Each case then
    // adds one fault.
    auto root = [](Bytes& _s) -> Bytes& {
        return _s.U8(4).I32(1).Str("R").I32(1).Str("m").U8(2);  // one Object member, value follows
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes s;
        s.Header(1);
        root(s).U8(9).I32(42).U8(11);
        cases.push_back({"reference to a missing object", s});
    }
    {
        Bytes s;
        s.Header(1);
        // The string claims id 1, which the root already has.
        root(s).U8(10).U8(6).I32(1).Str("x").U8(11);
        cases.push_back({"id used twice", s});
    }
    {
        Bytes s;
        // The header names object 3, but only object 1 follows.
        s.Header(3);
        root(s).U8(10).U8(11);
        cases.push_back({"missing root", s});
    }
    {
        Bytes s;
        s.Header(1);
        // A run of three nulls cannot stand where one value belongs.
        root(s).U8(13).U8(3).U8(11);
        cases.push_back({"null run as a member", s});
    }
    {
        Bytes s;
        s.Header(1);
        root(s).U8(9).I32(2).U8(16).I32(2).I32(2).U8(14).I32(3).U8(11);
        cases.push_back({"null run past the array's end", s});
    }
    {
        Bytes s;
        s.Header(1);
        // Claims 2,147,483,647 numbers with a single byte left, so reserving room by the claimed
        // count could exhaust memory.
        root(s).U8(9).I32(2).U8(15).I32(2).I32(0x7fffffff).U8(8).U8(11);
        cases.push_back({"array longer than the stream", s});
    }
    {
        Bytes s;
        s.Header(1);
        // Here the run matches the array's length, so only the sheer count can be refused.
        root(s).U8(9).I32(2).U8(16).I32(2).I32(0x7fffffff).U8(14).I32(0x7fffffff).U8(11);
        cases.push_back({"null run longer than the stream allows", s});
    }
    {
        Bytes s;
        s.Header(1);
        // Class C refers to library 9, which no record declares.
        root(s).U8(5).I32(2).Str("C").I32(0).I32(9).U8(11);
        cases.push_back({"unknown library", s});
    }
    {
        Bytes s;
        s.Header(1);
        root(s).U8(20).U8(11);
        cases.push_back({"unknown record type", s});
    }
    {
        Bytes s;
        s.Header(1);
        // The prefix decodes to 127 + 127 * 128 + 7 * 16384 = 131071 characters, while four bytes
        // follow.
        root(s).U8(6).I32(2).U8(0xff).U8(0xff).U8(0x07).Str("abc");
        cases.push_back({"string longer than the stream", s});
    }
    {
        // Inline records nested a thousand deep.
        Bytes s;
        s.Header(1);
        root(s);
        // Each record reuses the layout of object 1 and is the member of the one before. A reader
        // that recurses without a limit could run out of stack.
        for (int i = 0; i < 1000; ++i) s.U8(1).I32(2 + i).I32(1);
        s.U8(10).U8(11);
        cases.push_back({"nesting too deep", s});
    }
    {
        Bytes s;
        s.Header(1);
        root(s).U8(10);
        cases.push_back({"no end record", s});
    }
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Reader::Parse(c.bytes.b.data(), c.bytes.b.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // The control: with a null member and an end record the shared start parses, so the refusals
    // above are not its doing.
    Bytes ok;
    ok.Header(1);
    root(ok).U8(10).U8(11);
    EXPECT_TRUE(ok.Parse()) << "the shared start is itself valid";
}
