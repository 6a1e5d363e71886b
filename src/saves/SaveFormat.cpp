/*
 * Turns the two player records into .NET binary serialization (NRBF) bytes and back. Writing
 * describes the classes, adds the arrays and lists to an object graph, adds the root that refers
 * to them, and hands the graph to the NRBF writer. Reading parses the bytes into such a graph,
 * checks the root's class and fetches each member by name and type. A failed check throws
 * Unreadable inside this code, and the public read functions turn it into an empty result with a
 * reason. The bytes here are plain; PlayerManager encrypts and decrypts them around these calls.
 */
#include "saves/SaveFormat.h"

#include "core/Defines.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

namespace Tavrino {

using Engine::Nrbf::BinaryType;
using Engine::Nrbf::ClassInfo;
using Engine::Nrbf::ClassInfoPtr;
using Engine::Nrbf::Graph;
using Engine::Nrbf::Object;
using Engine::Nrbf::PrimitiveType;
using Engine::Nrbf::TypeInfo;
using Engine::Nrbf::Value;
using ReadOnlys::Defines;

namespace {

// The part of a generic list's class name before its type argument. It is used to build the topic
// list's name and to recognise any list when reading.
constexpr const char* LIST_PREFIX = "System.Collections.Generic.List`1[[";
// The full name is written, but reading compares only the type argument up to its first comma, so
// another mscorlib version in a file does not matter.
constexpr const char* INT_LIST =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// The low 62 bits of a serialized DateTime hold the ticks, and the top two hold the kind.
constexpr uint64_t TICKS_MASK = (uint64_t{1} << 62) - 1;

TypeInfo Prim(PrimitiveType _p) { return {BinaryType::Primitive, _p, {}, {}}; }
TypeInfo PrimArray(PrimitiveType _p) { return {BinaryType::PrimitiveArray, _p, {}, {}}; }
// A system class is named without a library, while Class below also carries the library that
// defines the type.
TypeInfo SystemClass(const std::string& _name) { return {BinaryType::SystemClass, PrimitiveType::None, _name, {}}; }
TypeInfo Class(const std::string& _name, const std::string& _lib) {
    return {BinaryType::Class, PrimitiveType::None, _name, _lib};
}

// The order of _members is the order in which an object of this class must list its values.
// Nothing here compares the two, so a member added to a class needs its value at the same
// position.
ClassInfoPtr MakeClass(std::string _name, std::string _library,
                       std::vector<std::pair<std::string, TypeInfo>> _members) {
    auto c = std::make_shared<ClassInfo>();
    c->name = std::move(_name);
    c->library = std::move(_library);
    for (auto& m : _members) {
        c->memberNames.push_back(std::move(m.first));
        c->memberTypes.push_back(std::move(m.second));
    }
    return c;
}

// For a library named Lib this gives List`1[[TopicSuccess, Lib]] after the namespace.
std::string TopicListName(const std::string& _lib) { return std::string(LIST_PREFIX) + "TopicSuccess, " + _lib + "]]"; }

// Adds an array of _length items: the first _count come from _values and the rest are 0. _values
// may be null when _count is 0. Returns the id by which other objects refer to the array.
int32_t AddIntArray(Graph& _g, const int32_t* _values, size_t _count, size_t _length) {
    Object a;
    a.kind = Object::Kind::Array;
    a.itemType = Prim(PrimitiveType::Int32);
    a.lengths = {static_cast<int32_t>(_length)};
    for (size_t i = 0; i < _length; ++i) a.values.push_back(Value::Int32(i < _count ? _values[i] : 0));
    return _g.Add(std::move(a));
}

// _items is the id of an item array already in the graph, which may be longer than _size. The
// third value is the list's _version, the runtime's change counter; it is set as if each item had
// been added once, and reading ignores it.
int32_t AddList(Graph& _g, const ClassInfoPtr& _listClass, int32_t _items, size_t _size) {
    Object l;
    l.kind = Object::Kind::Class;
    l.classInfo = _listClass;
    l.values = {Value::Ref(_items), Value::Int32(static_cast<int32_t>(_size)),
                Value::Int32(static_cast<int32_t>(_size))};
    return _g.Add(std::move(l));
}

Value DateTimeValue(const DateTime& _dt) {
    // Only two bits of Kind are kept and the ticks are masked, so neither part can spill into the
    // other. Kind 1 sets bit 62, and kind 2 sets bit 63.
    const uint64_t kind = static_cast<uint64_t>(_dt.Kind & 3) << 62;
    return Value::Of(PrimitiveType::DateTime, kind | (static_cast<uint64_t>(_dt.Ticks) & TICKS_MASK));
}

// Reading: every check failure throws, and the caller turns it into "unreadable".
struct Unreadable {
    std::string what;
};

// Checked access to the members of one class object. It keeps references only, so the graph must
// outlive it, and the object must be of kind Class because classInfo is used without a test.
class RecordReader {
public:
    RecordReader(const Graph& _g, const Object& _o) : g(_g), o(_o) {}

    // Looking members up by name lets a file list them in another order or hold additional ones.
    // The values are taken to run parallel to the class's member names.
    const Value& Member(const std::string& _name) const {
        const int i = o.classInfo->MemberIndex(_name);
        if (i < 0) throw Unreadable{"missing member " + _name};
        return o.values[static_cast<size_t>(i)];
    }
    // The type is checked before the raw bits are interpreted, so a double stored where an integer
    // belongs is refused and not misread.
    const Value& Typed(const std::string& _name, PrimitiveType _type) const {
        const Value& v = Member(_name);
        if (!v.Is(_type)) throw Unreadable{"member " + _name + " has the wrong type"};
        return v;
    }
    int32_t Int(const std::string& _name) const { return Typed(_name, PrimitiveType::Int32).AsInt32(); }
    bool Bool(const std::string& _name) const { return Typed(_name, PrimitiveType::Boolean).bits != 0; }
    double Double(const std::string& _name) const { return Typed(_name, PrimitiveType::Double).AsDouble(); }
    DateTime Date(const std::string& _name) const {
        const uint64_t raw = Typed(_name, PrimitiveType::DateTime).bits;
        DateTime dt;
        dt.Ticks = static_cast<int64_t>(raw & TICKS_MASK);
        const int32_t kind = static_cast<int32_t>(raw >> 62);
        dt.Kind = kind == 3 ? 2 : kind;  // 3 is a Local time in the repeated hour
        // The mask already rules out negative ticks, so only the upper end needs a test: 62 bits
        // can hold more than the largest allowed date.
        if (dt.Ticks > SaveFormat::MAX_TICKS) throw Unreadable{"date out of range"};
        return dt;
    }

    // The items of an int32 array (ArraySinglePrimitive or a one-dimensional BinaryArray).
    std::vector<int32_t> IntArray(const Value& _v, const std::string& _what) const {
        const Object* a = g.Get(_v);
        if (!a || a->kind != Object::Kind::Array || a->lengths.size() != 1)
            throw Unreadable{_what + " is not an array"};
        std::vector<int32_t> out;
        out.reserve(a->values.size());
        for (const auto& item : a->values) {
            if (!item.Is(PrimitiveType::Int32)) throw Unreadable{_what + " holds a non-integer"};
            out.push_back(item.AsInt32());
        }
        return out;
    }
    // Always yields three numbers: a stored {5} becomes {5, 0, 0}, and items after the third are
    // ignored.
    std::array<int32_t, 3> Triple(const Value& _v, const std::string& _what) const {
        std::array<int32_t, 3> out{0, 0, 0};
        const auto items = IntArray(_v, _what);
        for (size_t i = 0; i < out.size() && i < items.size(); ++i) out[i] = items[i];
        return out;
    }

    // The first _size items of a generic list whose type argument is _itemType.
    std::vector<Value> List(const std::string& _name, const std::string& _itemType) const {
        const Object* l = g.Get(Member(_name));
        if (!l || l->kind != Object::Kind::Class) throw Unreadable{_name + " is not a list"};
        const std::string& cls = l->classInfo->name;
        const std::string prefix = LIST_PREFIX;
        if (cls.compare(0, prefix.size(), prefix) != 0) throw Unreadable{_name + " is not a list"};
        // The type argument ends at the comma before its assembly name, or at the closing bracket
        // if it has none. In List`1[[System.Int32, mscorlib, ... it is System.Int32, and it must
        // match _itemType in full, not just at its start.
        const size_t end = cls.find_first_of(",]", prefix.size());
        if (end == std::string::npos || cls.compare(prefix.size(), end - prefix.size(), _itemType) != 0)
            throw Unreadable{_name + " has the wrong item type"};
        // A serialized list is itself a class object with _items and _size members, so the same
        // reader serves for it.
        RecordReader list(g, *l);
        const int32_t size = list.Int("_size");
        const Object* items = g.Get(list.Member("_items"));
        if (!items || items->kind != Object::Kind::Array || items->lengths.size() != 1)
            throw Unreadable{_name + " has no item array"};
        // The item array is normally longer than the list because it includes spare capacity: 5
        // items sit in 8 slots. Only a size beyond the array is wrong, and it must be refused
        // before it is used as an iterator offset below.
        if (size < 0 || static_cast<size_t>(size) > items->values.size())
            throw Unreadable{_name + " is longer than its item array"};
        return std::vector<Value>(items->values.begin(), items->values.begin() + size);
    }
    std::vector<int32_t> IntList(const std::string& _name) const {
        std::vector<int32_t> out;
        for (const auto& v : List(_name, "System.Int32")) {
            // List checks the type named in the class, not the items themselves, so each one is
            // checked before conversion.
            if (!v.Is(PrimitiveType::Int32)) throw Unreadable{_name + " holds a non-integer"};
            out.push_back(v.AsInt32());
        }
        return out;
    }

private:
    const Graph& g;
    const Object& o;
};

// Must be called before the graph is dereferenced, because this is where a failed parse, with the
// parser's message in _error, becomes an Unreadable. The returned reference points into _g, which
// has to stay alive while it is used.
const Object& Root(const std::optional<Graph>& _g, const std::string& _error, const char* _name) {
    if (!_g) throw Unreadable{_error};
    const Object& root = _g->objects[static_cast<size_t>(_g->root)];
    if (root.kind != Object::Kind::Class || root.classInfo->name != _name)
        throw Unreadable{std::string("root is not a ") + _name};
    return root;
}

}  // namespace

// Follows the growth of the runtime's List, which starts at 4 slots and doubles: 0 items give 0, 3
// give 4, 5 give 8 and 20 give 32.
int32_t SaveFormat::ListCapacity(size_t _count) {
    if (_count == 0) return 0;
    size_t capacity = 4;
    while (capacity < _count) capacity *= 2;
    return static_cast<int32_t>(capacity);
}

// Builds from the inside out, since an object can refer to another only by the id it got when
// added: success arrays, topic entries, item array, list, then the root.
std::vector<uint8_t> SaveFormat::Write(const SyncPlayer& _data, const std::string& _library) {
    const std::string listName = TopicListName(_library);
    // These members and root.values below must stay in the same order. ReadSync looks the same
    // names up, so renaming one here makes newly written files unreadable there.
    const auto rootClass = MakeClass("SyncPlayer", _library,
                                     {{"current_Mode", Prim(PrimitiveType::Int32)},
                                      {"current_Topic", Prim(PrimitiveType::Int32)},
                                      {"current_CustomBall", Prim(PrimitiveType::Int32)},
                                      {"effectSoundOff", Prim(PrimitiveType::Boolean)},
                                      {"BGMSoundOff", Prim(PrimitiveType::Boolean)},
                                      {"getGift_RemaningTime", Prim(PrimitiveType::Double)},
                                      {"FB_Share_RemaningTime", Prim(PrimitiveType::Double)},
                                      {"gameOff_DateTime", Prim(PrimitiveType::DateTime)},
                                      {"list_TopicSuccess", SystemClass(listName)}});
    const auto listClass = MakeClass(listName, "",
                                     {{"_items", Class("TopicSuccess[]", _library)},
                                      {"_size", Prim(PrimitiveType::Int32)},
                                      {"_version", Prim(PrimitiveType::Int32)}});
    const auto topicClass = MakeClass("TopicSuccess", _library, {{"Success", PrimArray(PrimitiveType::Int32)}});

    Graph g;
    const auto& topics = _data.list_TopicSuccess;
    Object items;
    items.kind = Object::Kind::Array;
    items.itemType = Class("TopicSuccess", _library);
    // The array is written at full capacity, while the list's _size tells how many slots count.
    // With 20 topics there are 32 slots, the last 12 of them spare.
    const int32_t capacity = ListCapacity(topics.size());
    items.lengths = {capacity};
    for (int32_t i = 0; i < capacity; ++i) {
        // Value type: each slot is written in place; spare slots hold a null array.
        Object t;
        t.kind = Object::Kind::Class;
        t.inlined = true;
        t.classInfo = topicClass;
        const size_t slot = static_cast<size_t>(i);
        t.values = {slot < topics.size() ? Value::Ref(AddIntArray(g, topics[slot].Success.data(), 3, 3))
                                         : Value::Null()};
        items.values.push_back(Value::Ref(g.Add(std::move(t))));
    }
    // The size passed is the number of topics, not the capacity, so a reader does not take the
    // spare slots for entries.
    const int32_t list = AddList(g, listClass, g.Add(std::move(items)), topics.size());

    Object root;
    root.kind = Object::Kind::Class;
    root.classInfo = rootClass;
    root.values = {Value::Int32(_data.current_Mode),
                   Value::Int32(_data.current_Topic),
                   Value::Int32(_data.current_CustomBall),
                   Value::Bool(_data.effectSoundOff),
                   Value::Bool(_data.BGMSoundOff),
                   Value::Double(_data.getGift_RemaningTime),
                   Value::Double(_data.FB_Share_RemaningTime),
                   DateTimeValue(_data.gameOff_DateTime),
                   Value::Ref(list)};
    // The root goes in last, when the ids it refers to exist, and g.root marks it as the object
    // the record starts from.
    g.root = g.Add(std::move(root));
    return Engine::Nrbf::Writer::Write(g);
}

// Works like the settings record, but its lists hold plain integers, so their item arrays need no
// object for each entry. The member order in rootClass must again match root.values.
std::vector<uint8_t> SaveFormat::Write(const AnsyncPlayer& _data, const std::string& _library) {
    const auto rootClass = MakeClass("AnsyncPlayer", _library,
                                     {{"playTutorial", Prim(PrimitiveType::Boolean)},
                                      {"IceCream", Prim(PrimitiveType::Int32)},
                                      {"Ruby", Prim(PrimitiveType::Int32)},
                                      {"collect_Topics", SystemClass(INT_LIST)},
                                      {"collect_Stikers", SystemClass(INT_LIST)},
                                      {"GetBallCount", PrimArray(PrimitiveType::Int32)},
                                      {"BallOverLapCount", PrimArray(PrimitiveType::Int32)}});
    const auto listClass = MakeClass(INT_LIST, "",
                                     {{"_items", PrimArray(PrimitiveType::Int32)},
                                      {"_size", Prim(PrimitiveType::Int32)},
                                      {"_version", Prim(PrimitiveType::Int32)}});

    Graph g;
    // Stands in for a list pointer that is null. It is static, so the reference taken in addList
    // never dangles.
    static const std::vector<int32_t> none;
    // Empty lists share one empty item array, as they do in the runtime.
    int32_t emptyItems = -1;
    // Adds a list and returns its id. A null pointer is written as an empty list, not as a null
    // reference, so the member can be read back as a list.
    auto addList = [&](const std::shared_ptr<std::vector<int32_t>>& _list) {
        const std::vector<int32_t>& v = _list ? *_list : none;
        int32_t items;
        if (v.empty()) {
            // The shared array is made when the first empty list needs it; -1 means there is none
            // yet.
            if (emptyItems < 0) emptyItems = AddIntArray(g, nullptr, 0, 0);
            items = emptyItems;
        } else {
            // Three topics {0, 1, 2} are stored as {0, 1, 2, 0} with a size of 3.
            items = AddIntArray(g, v.data(), v.size(), static_cast<size_t>(ListCapacity(v.size())));
        }
        return AddList(g, listClass, items, v.size());
    };
    // A null pointer is written as three zeros, so the file always holds an array of three for
    // each of these members.
    auto addTriple = [&](const std::shared_ptr<std::array<int32_t, 3>>& _a) {
        const std::array<int32_t, 3> zero{0, 0, 0};
        return AddIntArray(g, (_a ? *_a : zero).data(), 3, 3);
    };
    const int32_t topics = addList(_data.collect_Topics);
    const int32_t stickers = addList(_data.collect_Stikers);
    const int32_t ballCount = addTriple(_data.GetBallCount);
    const int32_t overlap = addTriple(_data.BallOverLapCount);

    Object root;
    root.kind = Object::Kind::Class;
    root.classInfo = rootClass;
    // Same order as the members of rootClass above. The balances are written as they are,
    // including negative ones.
    root.values = {Value::Bool(_data.playTutorial),
                   Value::Int32(_data.IceCream),
                   Value::Int32(_data.Ruby),
                   Value::Ref(topics),
                   Value::Ref(stickers),
                   Value::Ref(ballCount),
                   Value::Ref(overlap)};
    g.root = g.Add(std::move(root));
    return Engine::Nrbf::Writer::Write(g);
}

// Fills a local record and returns it only when every member has passed its check, so a caller
// never gets a half-read one. On failure PlayerManager turns to the backup. Values are checked for
// type here, while most range limits are left to RecordLimits.
std::optional<SyncPlayer> SaveFormat::ReadSync(const uint8_t* _data, size_t _size, std::string* _error) {
    try {
        std::string error;
        const auto g = Engine::Nrbf::Reader::Parse(_data, _size, &error);
        // Throws when the parse failed, which is what makes the uses of *g below valid.
        const Object& root = Root(g, error, "SyncPlayer");
        RecordReader r(*g, root);
        SyncPlayer p;
        p.current_Mode = r.Int("current_Mode");
        p.current_Topic = r.Int("current_Topic");
        p.current_CustomBall = r.Int("current_CustomBall");
        p.effectSoundOff = r.Bool("effectSoundOff");
        p.BGMSoundOff = r.Bool("BGMSoundOff");
        p.getGift_RemaningTime = r.Double("getGift_RemaningTime");
        p.FB_Share_RemaningTime = r.Double("FB_Share_RemaningTime");
        p.gameOff_DateTime = r.Date("gameOff_DateTime");
        for (const Value& item : r.List("list_TopicSuccess", "TopicSuccess")) {
            // Each item is a reference to the entry's own object, so it is looked up in the graph
            // and its class checked before its member is read.
            const Object* t = g->Get(item);
            if (!t || t->kind != Object::Kind::Class || t->classInfo->name != "TopicSuccess")
                throw Unreadable{"list_TopicSuccess holds something else"};
            const Value& success = RecordReader(*g, *t).Member("Success");
            TopicSuccess ts;
            // A null array reads as no success yet, as the runtime leaves it.
            if (success.kind != Value::Kind::Null) ts.Success = r.Triple(success, "Success");
            p.list_TopicSuccess.push_back(ts);
        }
        // The game indexes this list by topic number.
        if (p.list_TopicSuccess.size() < static_cast<size_t>(Defines::TOPIC_COUNT))
            p.list_TopicSuccess.resize(Defines::TOPIC_COUNT);
        return p;
    } catch (const Unreadable& e) {
        // Only Unreadable is caught; other exceptions, such as running out of memory, pass on to
        // the caller.
        if (_error) *_error = e.what;
        return std::nullopt;
    }
}

// The wallet's counterpart of ReadSync, with the same all-or-nothing result. Both lists are taken
// at their stored length with no range check; RecordLimits later drops the topic and sticker
// numbers the game cannot use.
std::optional<AnsyncPlayer> SaveFormat::ReadAnsync(const uint8_t* _data, size_t _size, std::string* _error) {
    try {
        std::string error;
        const auto g = Engine::Nrbf::Reader::Parse(_data, _size, &error);
        const Object& root = Root(g, error, "AnsyncPlayer");
        RecordReader r(*g, root);
        AnsyncPlayer p;
        p.playTutorial = r.Bool("playTutorial");
        p.IceCream = r.Int("IceCream");
        p.Ruby = r.Int("Ruby");
        *p.collect_Topics = r.IntList("collect_Topics");
        *p.collect_Stikers = r.IntList("collect_Stikers");
        *p.GetBallCount = r.Triple(r.Member("GetBallCount"), "GetBallCount");
        *p.BallOverLapCount = r.Triple(r.Member("BallOverLapCount"), "BallOverLapCount");
        return p;
    } catch (const Unreadable& e) {
        if (_error) *_error = e.what;
        return std::nullopt;
    }
}

}  // namespace Tavrino
