/*
 * Turns a byte stream in the .NET binary serialization format (NRBF) into a Graph whose objects
 * refer to one another by index. Reader::Parse builds a StreamParser over the caller's bytes; its
 * Run checks the header, reads records up to the end record and then resolves references. The
 * record readers are recursive: a class or array takes its values from ValueRecord, which passes
 * an object met inline back to ReadObjectRecord. They share one read position, so fields have to
 * be read in stream order. A malformed stream raises ParseError, which Parse turns into an empty
 * result.
 */
#include "platform/nrbf/NrbfReader.h"

#include <limits>
#include <new>
#include <unordered_map>

namespace Engine::Nrbf {

namespace {

// Thrown by StreamParser::Fail and caught in Reader::Parse, so callers of Parse do not see it.
struct ParseError {
    std::string what;
};

// Deep enough for any real graph; stops a crafted stream from nesting inline
// records until the stack runs out.
constexpr int kMaxDepth = 64;
// Marks a value whose target is still an id (kept in bits) until the end.
constexpr int32_t kPendingRef = -2;

// Checked before a type byte is cast to PrimitiveType, because the default branches of MinSize and
// Primitive would read an unknown type as a one-byte value. So 16 passes, while 0, 4, 17 and 19
// fail.
bool ValidValueType(uint8_t _t) { return _t >= 1 && _t <= 18 && _t != 4 && _t != 17; }
bool ValidArrayItemType(uint8_t _t) { return ValidValueType(_t) && _t != 18; }

// Smallest encoding of a primitive, for bounding counts by the remaining input.
size_t MinSize(PrimitiveType _t) {
    // For the fixed-width types this is also the exact width, and Primitive reads that many bytes.
    // Decimal and String are length-prefixed text, so their minimum is the single prefix byte of
    // an empty string.
    switch (_t) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 1;
    }
}

// Good for one Run, which moves the graph out. The input is borrowed and must outlive the parser.
class StreamParser {
public:
    // The item budget is shared by all non-primitive arrays of the stream. A 100-byte stream gets
    // 100 * 4 + 1024 = 1424 items: after an array of 1000, one of 500 fails because only 424 are
    // left.
    StreamParser(const uint8_t* _data, size_t _size) : data(_data), size(_size), itemBudget(_size * 4 + 1024) {}

    Graph Run() {
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("no stream header");
        // Only remembered here, since the root's record comes later; it is looked up once the
        // records are read.
        const int32_t rootId = I32();
        I32();  // header id
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unknown format version");

        for (;;) {
            const uint8_t rt = U8();
            if (rt == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (rt == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                // Libraries are kept by id and not added to the graph; classes read later name
                // them by that id.
                ReadLibrary();
                continue;
            }
            ReadObjectRecord(rt, 0, false);
        }
        if (pos != size) Fail("data after the end record");

        // References are resolved last because a record may point to an object that appears later
        // in the stream. If id 7 was the third object added, a reference to 7 ends up with object
        // = 2, and the borrowed bits field is cleared.
        for (auto& object : graph.objects)
            for (auto& v : object.values)
                if (v.kind == Value::Kind::Object && v.object == kPendingRef) {
                    auto it = byId.find(static_cast<int32_t>(static_cast<uint32_t>(v.bits)));
                    if (it == byId.end()) Fail("reference to a missing object");
                    v.object = it->second;
                    v.bits = 0;
                }
        auto root = byId.find(rootId);
        if (root == byId.end()) Fail("missing root object");
        graph.root = root->second;
        return std::move(graph);
    }

private:
    // The position is where reading stopped, not where the record began: a wrong first byte is
    // reported "at byte 1", since U8 has already consumed it, while a field cut short is reported
    // at its own start.
    [[noreturn]] void Fail(const char* _what) {
        throw ParseError{std::string(_what) + " at byte " + std::to_string(pos)};
    }

    size_t Remaining() const { return size - pos; }
    // Compares with what is left instead of adding to pos, so a huge length cannot wrap around.
    // This check before each advance keeps pos <= size, which Remaining depends on.
    void Need(size_t _n) {
        if (_n > Remaining()) Fail("stream cut short");
    }
    // Assembles the value byte by byte, so the result does not depend on the host's byte order: 34
    // 12 gives 0x1234. Callers ask for at most 8 bytes, the width of the result.
    uint64_t LittleEndian(size_t _n) {
        Need(_n);
        uint64_t v = 0;
        for (size_t i = 0; i < _n; ++i) v |= static_cast<uint64_t>(data[pos + i]) << (8 * i);
        pos += _n;
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(LittleEndian(1)); }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(4))); }
    int32_t Count() {
        const int32_t n = I32();
        if (n < 0) Fail("negative count");
        return n;
    }

    // The length prefix holds 7 bits per byte, lowest first, with the top bit meaning that another
    // byte follows. For example 80 01 gives 0 + (1 << 7) = 128. A fifth byte must end the prefix,
    // and the text is copied only after Need has confirmed that it is all there.
    std::string String() {
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("string length too long");
            const uint8_t b = U8();
            length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) Fail("string length too long");
        }
        if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) Fail("string length too long");
        Need(length);
        std::string s(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        return s;
    }

    // The type must have passed a validity check. Text-like types land in text; the rest land in
    // bits as raw, zero-extended bytes, so an Int16 of -1 is stored as 0xffff and a Double as its
    // bit pattern.
    Value Primitive(PrimitiveType _type) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = _type;
        switch (_type) {
            case PrimitiveType::Char: {
                Need(1);
                const uint8_t lead = data[pos];
                // The lead byte alone gives the UTF-8 length: 0xc3 & 0xe0 is 0xc0, hence 2 bytes.
                // A continuation byte such as 0x80 matches no case and yields 0, which is refused
                // below.
                size_t n = lead < 0x80             ? 1
                           : (lead & 0xe0) == 0xc0 ? 2
                           : (lead & 0xf0) == 0xe0 ? 3
                           : (lead & 0xf8) == 0xf0 ? 4
                                                   : 0;
                if (n == 0) Fail("bad character");
                Need(n);
                v.text.assign(reinterpret_cast<const char*>(data + pos), n);
                pos += n;
                break;
            }
            case PrimitiveType::Decimal:
            case PrimitiveType::String:
                v.text = String();
                break;
            default:
                v.bits = LittleEndian(MinSize(_type));
                break;
        }
        return v;
    }

    void ReadLibrary() {
        const int32_t id = I32();
        std::string name = String();
        if (!libraries.emplace(id, std::move(name)).second) Fail("library id used twice");
    }
    const std::string& Library(int32_t _id) {
        auto it = libraries.find(_id);
        if (it == libraries.end()) Fail("unknown library");
        return it->second;
    }

    // Top-level and inline objects share one id space, so a repeated id fails here instead of
    // making references ambiguous.
    void Register(int32_t _id, int32_t _index) {
        if (!byId.emplace(_id, _index).second) Fail("object id used twice");
    }

    // Reads the extra data that follows a binary type code. Kinds in the default branch have none,
    // and consuming a byte for them would shift everything after it. A Class type needs its
    // library record to have been read before.
    TypeInfo AdditionalInfo(BinaryType _binary) {
        TypeInfo t;
        t.binary = _binary;
        switch (_binary) {
            case BinaryType::Primitive: {
                const uint8_t p = U8();
                if (!ValidValueType(p)) Fail("bad primitive type");
                t.primitive = static_cast<PrimitiveType>(p);
                break;
            }
            case BinaryType::PrimitiveArray: {
                const uint8_t p = U8();
                if (!ValidArrayItemType(p)) Fail("bad primitive type");
                t.primitive = static_cast<PrimitiveType>(p);
                break;
            }
            case BinaryType::SystemClass:
                t.className = String();
                break;
            case BinaryType::Class:
                t.className = String();
                t.library = Library(I32());
                break;
            default:
                break;
        }
        return t;
    }

    // One value record (member of a non-primitive type, or array item).
    Value ValueRecord(int _depth, bool _allowNullRun, int32_t& _nulls) {
        // Stays 0 for everything but a null run, including a single ObjectNull, so the array
        // reader can tell one item from a run.
        _nulls = 0;
        for (;;) {
            const uint8_t rt = U8();
            switch (static_cast<RecordType>(rt)) {
                case RecordType::BinaryLibrary:
                    // Library records may stand in front of a value; they are stored and the loop
                    // goes on to the value itself.
                    ReadLibrary();
                    continue;
                case RecordType::ObjectNull:
                    return Value::Null();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!_allowNullRun) Fail("null run outside an array");
                    _nulls = rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple256) ? U8() : I32();
                    if (_nulls < 1) Fail("empty null run");
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    Value v;
                    v.kind = Value::Kind::Object;
                    v.object = kPendingRef;
                    // The id goes through uint32_t so that negative ids survive: -5 is kept as
                    // 0xfffffffb, and Run casts it back to -5 for the look-up.
                    v.bits = static_cast<uint32_t>(I32());
                    return v;
                }
                case RecordType::MemberPrimitiveTyped: {
                    const uint8_t p = U8();
                    if (!ValidValueType(p)) Fail("bad primitive type");
                    return Primitive(static_cast<PrimitiveType>(p));
                }
                default:
                    return Value::Ref(ReadObjectRecord(rt, _depth + 1, true));
            }
        }
    }

    int32_t ReadObjectRecord(uint8_t _rt, int _depth, bool _inlined) {
        // Top-level records start at depth 0 and each inline object adds one, so 64 levels below a
        // top-level record are accepted and the 65th fails.
        if (_depth > kMaxDepth) Fail("records nested too deep");
        switch (static_cast<RecordType>(_rt)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                return ReadClass(static_cast<RecordType>(_rt), _depth, _inlined);
            case RecordType::BinaryObjectString: {
                Object o;
                o.kind = Object::Kind::String;
                o.id = I32();
                o.inlined = _inlined;
                o.text = String();
                const int32_t index = graph.Add(std::move(o));
                // The id is read back from the stored object because o has been moved from.
                Register(graph.objects[static_cast<size_t>(index)].id, index);
                return index;
            }
            case RecordType::BinaryArray:
                return ReadBinaryArray(_depth, _inlined);
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const int32_t id = I32();
                const int32_t length = Count();
                TypeInfo item;
                if (_rt == static_cast<uint8_t>(RecordType::ArraySinglePrimitive)) {
                    item.binary = BinaryType::Primitive;
                    const uint8_t p = U8();
                    if (!ValidArrayItemType(p)) Fail("bad primitive type");
                    item.primitive = static_cast<PrimitiveType>(p);
                } else {
                    item.binary = _rt == static_cast<uint8_t>(RecordType::ArraySingleObject) ? BinaryType::Object
                                                                                             : BinaryType::String;
                }
                return ReadArrayBody(id, _inlined, std::move(item), {length}, static_cast<uint64_t>(length), _depth);
            }
            default:
                Fail("unknown record type");
        }
    }

    int32_t ReadClass(RecordType _rt, int _depth, bool _inlined) {
        const int32_t id = I32();
        ClassInfoPtr info;
        if (_rt == RecordType::ClassWithId) {
            // The second id names an earlier class object whose layout this one shares, so no
            // names or types follow in the record.
            auto it = metadata.find(I32());
            if (it == metadata.end()) Fail("class metadata not found");
            info = it->second;
        } else {
            auto c = std::make_shared<ClassInfo>();
            c->name = String();
            const int32_t count = Count();
            // Each name takes at least its one-byte prefix, so a larger count cannot be genuine.
            // Checking first also bounds the reserve below.
            if (static_cast<size_t>(count) > Remaining()) Fail("member count beyond the stream");
            c->memberNames.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) c->memberNames.push_back(String());
            c->hasTypes =
                _rt == RecordType::SystemClassWithMembersAndTypes || _rt == RecordType::ClassWithMembersAndTypes;
            if (c->hasTypes) {
                Need(static_cast<size_t>(count));
                std::vector<BinaryType> binaries;
                for (int32_t i = 0; i < count; ++i) {
                    const uint8_t b = U8();
                    if (b > 7) Fail("bad binary type");
                    binaries.push_back(static_cast<BinaryType>(b));
                }
                // A second pass is needed because the stream lists all type codes first and their
                // extra data afterwards. It leaves memberTypes parallel to memberNames.
                for (BinaryType b : binaries) c->memberTypes.push_back(AdditionalInfo(b));
            }
            if (_rt == RecordType::ClassWithMembers || _rt == RecordType::ClassWithMembersAndTypes)
                c->library = Library(I32());
            info = std::move(c);
        }
        // Stored before the members are read, so a nested object of the same class, such as the
        // next node of a list, can already refer to this layout. Reused layouts are stored under
        // the new id as well.
        metadata[id] = info;

        Object o;
        o.kind = Object::Kind::Class;
        o.id = id;
        o.inlined = _inlined;
        o.classInfo = info;
        const int32_t index = graph.Add(std::move(o));
        Register(id, index);

        std::vector<Value> values;
        // Only members declared primitive are stored bare, without a record type byte. Without
        // type information every member is read as a record.
        for (size_t i = 0; i < info->memberNames.size(); ++i) {
            if (info->hasTypes && info->memberTypes[i].binary == BinaryType::Primitive) {
                values.push_back(Primitive(info->memberTypes[i].primitive));
            } else {
                int32_t nulls;
                values.push_back(ValueRecord(_depth, false, nulls));
            }
        }
        // Nested objects may have grown graph.objects meanwhile, so the values are gathered
        // locally and the object is found again by index; a reference held across the loop could
        // dangle.
        graph.objects[static_cast<size_t>(index)].values = std::move(values);
        return index;
    }

    int32_t ReadBinaryArray(int _depth, bool _inlined) {
        const int32_t id = I32();
        const uint8_t shape = U8();
        if (shape > 5) Fail("bad array shape");
        const int32_t rank = Count();
        if (rank < 1 || rank > 32) Fail("bad array rank");
        std::vector<int32_t> lengths;
        uint64_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
            lengths.push_back(Count());
            total *= static_cast<uint64_t>(lengths.back());
            // Checked after each factor, so the product is still small when the next length
            // multiplies it. With 100 bytes the limit is 1824: lengths 50 and 40 pass at 50 and
            // fail at 2000.
            if (total > size * 8 + 1024 && total != 0) Fail("array larger than the stream");
        }
        // Shapes 3 to 5 carry one lower bound per dimension. The bounds are consumed to keep the
        // position right, but not stored.
        if (shape >= 3)
            for (int32_t i = 0; i < rank; ++i) I32();  // lower bounds
        const uint8_t b = U8();
        if (b > 7) Fail("bad binary type");
        TypeInfo item = AdditionalInfo(static_cast<BinaryType>(b));
        return ReadArrayBody(id, _inlined, std::move(item), std::move(lengths), total, _depth);
    }

    int32_t ReadArrayBody(int32_t _id, bool _inlined, TypeInfo _item, std::vector<int32_t> _lengths, uint64_t _total,
                          int _depth) {
        const bool primitive = _item.binary == BinaryType::Primitive;
        if (primitive) {
            // Dividing avoids an overflowing product: 40 bytes left allow at most 10 Int32 items.
            if (_total > Remaining() / MinSize(_item.primitive)) Fail("array longer than the stream");
        } else {
            // Null runs let a few bytes stand for many items, so object arrays
            // draw on a budget proportional to the input instead.
            if (_total > itemBudget) Fail("arrays longer than the stream allows");
            itemBudget -= _total;
        }
        Object o;
        o.kind = Object::Kind::Array;
        o.id = _id;
        o.inlined = _inlined;
        o.itemType = std::move(_item);
        o.lengths = std::move(_lengths);
        // Copied out now because o is moved into the graph on the next line.
        const PrimitiveType itemPrimitive = o.itemType.primitive;
        const int32_t index = graph.Add(std::move(o));
        Register(_id, index);

        std::vector<Value> items;
        items.reserve(static_cast<size_t>(_total));
        while (items.size() < _total) {
            if (primitive) {
                items.push_back(Primitive(itemPrimitive));
                continue;
            }
            int32_t nulls;
            Value v = ValueRecord(_depth, true, nulls);
            if (nulls > 0) {
                // Compared with the room left before growing, so items can never exceed _total:
                // with 7 of 10 items read, a run of 3 fits and a run of 4 fails.
                if (static_cast<uint64_t>(nulls) > _total - items.size()) Fail("null run past the array's end");
                items.resize(items.size() + static_cast<size_t>(nulls));
            } else {
                items.push_back(std::move(v));
            }
        }
        graph.objects[static_cast<size_t>(index)].values = std::move(items);
        return index;
    }

    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint64_t itemBudget;
    Graph graph;
    // From stream id to index in graph.objects.
    std::unordered_map<int32_t, int32_t> byId;
    std::unordered_map<int32_t, std::string> libraries;
    // Class layouts by the id of an object that uses them; objects of one class share the same
    // ClassInfo.
    std::unordered_map<int32_t, ClassInfoPtr> metadata;
};

}  // namespace

// Yields a whole graph or nothing: a graph that was only partly read is destroyed with the parser.
// _error may be null and is left untouched on success.
std::optional<Graph> Reader::Parse(const uint8_t* _data, size_t _size, std::string* _error) {
    try {
        StreamParser parser(_data, _size);
        return parser.Run();
    } catch (const ParseError& e) {
        if (_error) *_error = e.what;
    } catch (const std::bad_alloc&) {
        if (_error) *_error = "stream too large";
    }
    return std::nullopt;
}

}  // namespace Engine::Nrbf
