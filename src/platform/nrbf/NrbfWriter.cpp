/*
 * Writes an object graph as one byte stream, driven by a queue of objects that still need a
 * record. Run gives the root its id and pops objects until the queue is empty; writing an object's
 * values hands ids to the objects it refers to and queues them in turn. Objects, inline values and
 * libraries draw ids from one counter, so the order of the calls decides the numbers in the
 * output. Libraries and class metadata are remembered after their first use, and later records
 * refer to them by id.
 */
#include "platform/nrbf/NrbfWriter.h"

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace Engine::Nrbf {

namespace {

// Width of a primitive stored in Value::bits. Char, Decimal and String do not get here, since
// Primitive writes them from the text; the 64-bit numbers, TimeSpan and DateTime take the default.
size_t PrimitiveSize(PrimitiveType _t) {
    switch (_t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        default:
            return 8;
    }
}

// Good for one stream: Run moves the buffer out and the id tables stay filled. The graph is held
// by reference and must outlive the writer.
class StreamWriter {
public:
    explicit StreamWriter(const Graph& _graph) : graph(_graph) {}

    std::vector<uint8_t> Run() {
        // A root of -1 or past the end of the objects throws here, before a byte is written.
        if (!graph.Get(Value::Ref(graph.root))) throw std::invalid_argument("graph without root");
        out.reserve(2048);
        // Must be the first id taken: it makes the root 1 and puts it at the front of the queue.
        const int32_t rootId = IdOf(graph.root);
        U8(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        I32(rootId);
        // After the root id come the header id and the format's major and minor version, 1 and 0.
        I32(-1);
        I32(1);
        I32(0);
        // WriteObject may append to the queue while this runs. The id lookup cannot fail, because
        // IdOf fills the table and the queue together.
        while (!queue.empty()) {
            const int32_t index = queue.front();
            queue.pop_front();
            WriteObject(index, ids.at(index));
        }
        U8(static_cast<uint8_t>(RecordType::MessageEnd));
        return std::move(out);
    }

private:
    void U8(uint8_t _v) { out.push_back(_v); }
    // Low byte first whatever the host's byte order: 0x0102 with a size of 2 gives 02 01. The size
    // must not exceed 8, the width of the number.
    void LittleEndian(uint64_t _v, size_t _n) {
        for (size_t i = 0; i < _n; ++i) out.push_back(static_cast<uint8_t>(_v >> (8 * i)));
    }
    void I32(int32_t _v) { LittleEndian(static_cast<uint32_t>(_v), 4); }
    // The length in bytes goes first, seven bits at a time with the high bit meaning that more
    // follow: 300 becomes AC 02. The loop tests at its end so that an empty string still writes
    // its single 0.
    void String(const std::string& _s) {
        uint32_t n = static_cast<uint32_t>(_s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        out.insert(out.end(), _s.begin(), _s.end());
    }
    void Primitive(const Value& _v, PrimitiveType _type) {
        switch (_type) {
            case PrimitiveType::Char:
                // A Char has no length prefix; a reader tells its size from the UTF-8 lead byte.
                out.insert(out.end(), _v.text.begin(), _v.text.end());
                break;
            case PrimitiveType::Decimal:
            case PrimitiveType::String:
                String(_v.text);
                break;
            default:
                LittleEndian(_v.bits, PrimitiveSize(_type));
                break;
        }
    }

    // Members read from records without types are written as objects.
    static TypeInfo MemberType(const ClassInfo& _c, size_t _i) {
        return _c.hasTypes ? _c.memberTypes.at(_i) : TypeInfo{};
    }

    // Id of a referenced object, queuing it on first sight.
    int32_t IdOf(int32_t _index) {
        // Entering the id before the object is written is what ends cycles: a second reference
        // finds the entry and queues nothing.
        auto it = ids.find(_index);
        if (it != ids.end()) return it->second;
        const int32_t id = nextId++;
        ids.emplace(_index, id);
        queue.push_back(_index);
        return id;
    }

    void Library(const std::string& _name) {
        // An empty name is the core library, which gets no record. The record goes out at once, so
        // this has to be called before the first byte of the record that uses the library.
        if (_name.empty() || libraries.count(_name)) return;
        const int32_t id = nextId++;
        libraries.emplace(_name, id);
        U8(static_cast<uint8_t>(RecordType::BinaryLibrary));
        I32(id);
        String(_name);
    }

    void AdditionalInfo(const TypeInfo& _t) {
        switch (_t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<uint8_t>(_t.primitive));
                break;
            case BinaryType::SystemClass:
                String(_t.className);
                break;
            case BinaryType::Class:
                String(_t.className);
                // The library must already be registered, or the lookup throws. WriteClass and
                // WriteArray see to that first; a Class type therefore needs a non-empty library
                // name.
                I32(libraries.at(_t.library));
                break;
            default:
                break;
        }
    }

    void WriteObject(int32_t _index, int32_t _id) {
        const Object& o = graph.objects.at(static_cast<size_t>(_index));
        switch (o.kind) {
            case Object::Kind::Class:
                WriteClass(o, _id);
                break;
            case Object::Kind::Array:
                WriteArray(o, _id);
                break;
            case Object::Kind::String:
                U8(static_cast<uint8_t>(RecordType::BinaryObjectString));
                I32(_id);
                String(o.text);
                break;
        }
    }

    void WriteClass(const Object& _o, int32_t _id) {
        const ClassInfo& c = *_o.classInfo;
        Library(c.library);
        for (const auto& t : c.memberTypes)
            if (t.binary == BinaryType::Class) Library(t.library);

        // Name and library alone identify the metadata, so objects that share both must have the
        // same members in the same order and with the same types. If the first had id 1, a later
        // one with id 5 writes ClassWithId, 5, 1.
        const auto key = std::make_pair(c.name, c.library);
        auto known = metadata.find(key);
        if (known != metadata.end()) {
            U8(static_cast<uint8_t>(RecordType::ClassWithId));
            I32(_id);
            I32(known->second);
        } else {
            // The id may be negative: when a class first occurs as an inline value with id -4,
            // later objects of that class point at -4.
            metadata.emplace(key, _id);
            const bool system = c.library.empty();
            U8(static_cast<uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                           : RecordType::ClassWithMembersAndTypes));
            I32(_id);
            String(c.name);
            I32(static_cast<int32_t>(c.memberNames.size()));
            for (const auto& n : c.memberNames) String(n);
            // The format wants the type bytes of all members first and their extra details in a
            // second run, so these loops cannot be merged.
            for (size_t i = 0; i < c.memberNames.size(); ++i) U8(static_cast<uint8_t>(MemberType(c, i).binary));
            for (size_t i = 0; i < c.memberNames.size(); ++i) AdditionalInfo(MemberType(c, i));
            if (!system) I32(libraries.at(c.library));
        }
        for (size_t i = 0; i < c.memberNames.size(); ++i) {
            const Value& v = _o.values.at(i);
            const TypeInfo t = MemberType(c, i);
            // A member declared primitive is bare bytes, as the metadata already gives its type.
            // Anything else needs a record of its own.
            if (t.binary == BinaryType::Primitive) Primitive(v, t.primitive);
            else
                WriteValue(v);
        }
    }

    // One-dimensional arrays of primitives, objects or strings have short records of their own;
    // the rest, such as an array of a Class type, take BinaryArray, which spells out the item
    // type. Primitive items follow as bare bytes in both forms and never reach the null packing
    // below.
    void WriteArray(const Object& _o, int32_t _id) {
        const TypeInfo& item = _o.itemType;
        const bool single = _o.lengths.size() == 1;
        if (single && item.binary == BinaryType::Primitive) {
            U8(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
            I32(_id);
            I32(_o.lengths[0]);
            U8(static_cast<uint8_t>(item.primitive));
            for (const auto& v : _o.values) Primitive(v, item.primitive);
            return;
        }
        if (single && (item.binary == BinaryType::Object || item.binary == BinaryType::String)) {
            U8(static_cast<uint8_t>(item.binary == BinaryType::Object ? RecordType::ArraySingleObject
                                                                      : RecordType::ArraySingleString));
            I32(_id);
            I32(_o.lengths[0]);
        } else {
            if (item.binary == BinaryType::Class) Library(item.library);
            U8(static_cast<uint8_t>(RecordType::BinaryArray));
            I32(_id);
            U8(0);  // shape: plain, no lower bounds
            I32(static_cast<int32_t>(_o.lengths.size()));
            for (int32_t n : _o.lengths) I32(n);
            U8(static_cast<uint8_t>(item.binary));
            AdditionalInfo(item);
            if (item.binary == BinaryType::Primitive) {
                for (const auto& v : _o.values) Primitive(v, item.primitive);
                return;
            }
        }
        // Neighbouring nulls share one record: three in a row give ObjectNullMultiple256 with a
        // count byte of 3, while 300 need ObjectNullMultiple with a four-byte count. A count byte
        // holds at most 255.
        for (size_t i = 0; i < _o.values.size();) {
            if (_o.values[i].kind != Value::Kind::Null) {
                WriteValue(_o.values[i++]);
                continue;
            }
            size_t run = 0;
            while (i + run < _o.values.size() && _o.values[i + run].kind == Value::Kind::Null) ++run;
            i += run;
            if (run == 1) {
                U8(static_cast<uint8_t>(RecordType::ObjectNull));
            } else if (run < 256) {
                U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
                U8(static_cast<uint8_t>(run));
            } else {
                U8(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
                I32(static_cast<int32_t>(run));
            }
        }
    }

    // A non-primitive member or array item: one record.
    void WriteValue(const Value& _v) {
        // Null arrives here only from class members, one record each, because WriteArray packs its
        // own nulls.
        switch (_v.kind) {
            case Value::Kind::Null:
                U8(static_cast<uint8_t>(RecordType::ObjectNull));
                return;
            case Value::Kind::Primitive:
                U8(static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
                U8(static_cast<uint8_t>(_v.primitive));
                Primitive(_v, _v.primitive);
                return;
            case Value::Kind::Object:
                break;
        }
        const Object& o = graph.objects.at(static_cast<size_t>(_v.object));
        if (o.kind == Object::Kind::Class && o.inlined) {
            // Inline values are not entered in the id table, so a value met twice is written out
            // twice under different ids. With the counter at 7 this one gets -7 and the next id is
            // 8.
            WriteClass(o, -(nextId++));
            return;
        }
        if (o.kind == Object::Kind::String && !ids.count(_v.object)) {
            // A string goes in place the first time and is referenced after.
            const int32_t id = nextId++;
            // Entered directly and not through IdOf, which would also queue the string and write
            // it a second time.
            ids.emplace(_v.object, id);
            WriteObject(_v.object, id);
            return;
        }
        // The object may not have been written yet; IdOf then queues it and its record follows
        // later under this id.
        U8(static_cast<uint8_t>(RecordType::MemberReference));
        I32(IdOf(_v.object));
    }

    const Graph& graph;
    std::vector<uint8_t> out;
    int32_t nextId = 1;
    std::map<int32_t, int32_t> ids;
    std::deque<int32_t> queue;
    std::map<std::string, int32_t> libraries;
    // Class name and library to the id of the object that carried the full metadata.
    std::map<std::pair<std::string, std::string>, int32_t> metadata;
};

}  // namespace

std::vector<uint8_t> Writer::Write(const Graph& _graph) { return StreamWriter(_graph).Run(); }

}  // namespace Engine::Nrbf
