#pragma once
// In-memory object graph of a .NET binary serialization stream ([MS-NRBF]).
// The reader builds it with every reference resolved; the writer turns one
// back into a stream laid out the way the .NET BinaryFormatter lays it out.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The declared type of a class member or of an array's items.
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::string library;                            // Class: the library's name
};

// A class's metadata. An empty library means the core library (mscorlib).
struct ClassInfo {
    std::string name;
    std::string library;
    bool hasTypes = true;  // false for the records that give member names only
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes;  // one per member when hasTypes

    int MemberIndex(const std::string& _name) const {
        for (size_t i = 0; i < memberNames.size(); ++i)
            if (memberNames[i] == _name) return static_cast<int>(i);
        return -1;
    }
};
using ClassInfoPtr = std::shared_ptr<const ClassInfo>;

// A member value or an array item.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint64_t bits = 0;    // the primitive's bytes as a little-endian number
    std::string text;     // Char, Decimal and String primitives
    int32_t object = -1;  // Graph::objects index

    static Value Null() { return {}; }
    static Value Of(PrimitiveType _type, uint64_t _bits) {
        Value v;
        v.kind = Kind::Primitive;
        v.primitive = _type;
        v.bits = _bits;
        return v;
    }
    static Value Int32(int32_t _v) { return Of(PrimitiveType::Int32, static_cast<uint32_t>(_v)); }
    static Value Bool(bool _v) { return Of(PrimitiveType::Boolean, _v ? 1 : 0); }
    static Value Double(double _v) {
        uint64_t b;
        std::memcpy(&b, &_v, sizeof b);
        return Of(PrimitiveType::Double, b);
    }
    static Value Ref(int32_t _object) {
        Value v;
        v.kind = Kind::Object;
        v.object = _object;
        return v;
    }

    bool Is(PrimitiveType _type) const { return kind == Kind::Primitive && primitive == _type; }
    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    double AsDouble() const {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    int32_t id = 0;                // id in the stream the reader saw; the writer numbers its own
    bool inlined = false;          // a value type, written in place where it occurs
    ClassInfoPtr classInfo;        // Class
    TypeInfo itemType;             // Array
    std::vector<int32_t> lengths;  // Array: one per dimension
    std::vector<Value> values;     // Class: members in metadata order; Array: items, row-major
    std::string text;              // String
};

struct Graph {
    std::vector<Object> objects;
    int32_t root = -1;

    int32_t Add(Object _object) {
        objects.push_back(std::move(_object));
        return static_cast<int32_t>(objects.size() - 1);
    }
    const Object* Get(const Value& _v) const {
        if (_v.kind != Value::Kind::Object || _v.object < 0 || static_cast<size_t>(_v.object) >= objects.size())
            return nullptr;
        return &objects[static_cast<size_t>(_v.object)];
    }
};

}  // namespace Engine::Nrbf
