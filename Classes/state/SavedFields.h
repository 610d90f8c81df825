#pragma once

// Saved fields declared once: a table per saved class whose rows drive both
// its toMap and its loader.
//
// A row names one key of the class's dictionary and says
//   - where the value lives: a data member (field<&Class::member>(KEY)), or a
//     getter and a setter (accessed<Class, Codec>(KEY, get, put)) for what is
//     no member, such as a static;
//   - how it is held in the value tree: a codec, chosen from the member's
//     type (int, long long, bool, float, double, std::string, engine::Point,
//     engine::Array*, engine::Dictionary*, a saved class's pointer, plain or
//     retained) unless the row names one (field<&Class::member, saved::IntKeyMap>(KEY));
//   - when it is written: always (the default), .whenSet() (what "set" is
//     depends on the codec: true, above 0, not empty, not null, not an empty
//     array), .writtenWhen(predicate) or never (.readOnly(): read when a
//     save holds it); .writtenAs(f) writes f(owner, value) in the value's place;
//   - whether it is read at all: always (the default) or .readWhen(predicate)
//     of what the rows before it read (a key only some kinds of object
//     hold); a row not read leaves the field as it is;
//   - what a load does when the key is absent: refuse it (the default: the
//     loader throws boost::bad_any_cast, as for a value of another type),
//     .orAbsent(value), .freshWhenAbsent() (the codec's new empty value: an
//     empty array or dictionary, a new saved object) or .keptWhenAbsent()
//     (the field keeps what it holds), or .refusedWhenApplied() (a required
//     key whose value the loader only keeps to apply later, where it fails
//     the load; see a two-type table below);
//   - a repair of what was read, .repairedBy(f): the field gets f(target,
//     value). Repairs see the fields read before them.
//   - .writeOnly(): the table writes the key, code beside reads it (say where).
//
// Rows are read in the order of the table, so the table lists them in the
// order a load needs (objects before what refers to them, tables before what
// is padded against them). Work that is not one field's (building all clones,
// a version step, a repair across fields) is a step(f) row: a function, named
// for what it does, run at its place in the load and never in a write. A step
// may name the key it reads, so that the table lists every key.
//
// The entries of every row are found in one walk of the dictionary (its keys
// are sorted) before the rows are applied, so a class read thousands of times
// (cells, clones) pays one walk rather than a search per key.
//
// A class whose loader reads into something else than the object (a cell's
// fields are read on several threads into a plain struct, then applied on the
// main thread) gives two members, field<&Cell::type, &CellFields::type>(KEY),
// and the table is table<Cell, CellFields>(...): written from the first type,
// read into the second. table.apply(cell, fields) then copies every field
// whose two members have one type; what is read as another type (a list read
// as plain numbers, objects resolved only on the main thread) is applied by
// code beside the table.
//
// Adding a saved field: its key constant beside the class's others, and one
// row in the table at the place the load needs it.
//
// Example:
//     static const auto fields = saved::table<Town>(
//         saved::field<&Town::money>(Town::MONEY_KEY),
//         saved::field<&Town::tutorialStep>(Town::TUTORIALSTEP_KEY).whenSet().orAbsent(0),
//         saved::step(Town::CLONES_KEY, loadClones),
//         saved::field<&Town::scale>(Town::SCALE_KEY).keptWhenAbsent().repairedBy(zeroKeepsTheOldScale));
//     fields.write(town, map);
//     fields.read(town, map);
// A saved object's toMap is saved::objectMap(*this, fields): the two keys
// of its Serializable base, then the rows.
//
// A save file is written without the dictionaries: a class read thousands
// of times overrides capture() with saved::capturedObject(*this, fields),
// which copies what each row would write (plain values, in no engine
// object) and writes them later, on any thread, straight into the XML
// writer in the order of their keys: byte for byte the text of its toMap.
// A codec says how with Captured, capture(Stored) and xml(writer, depth,
// Captured); one that does not is captured as the value tree it writes.

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Parallel.h"
#include "engine/base/Ref.h"
#include "engine/base/Retained.h"
#include "engine/plist/XMLWriter.h"
#include "state/Deserializer.h"
#include "state/ISerializable.h"
#include "state/Plist.h"
#include "state/SaveLimits.h"
#include "state/Serializable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class String;
}

namespace saved {

enum class Written {
    Always,
    WhenSet,
    // Not by the table: by code beside it (the key of a step row).
    Beside,
    // Read when a save holds it, never written.
    Never,
};

enum class Absent {
    Refuse,
    Default,
    Keep,
};

// One row as the table declares it, for listing and tests.
struct FieldInfo {
    std::string key;
    Written written;
    Absent absent;
};

// ---- Codecs: how a value is held in the value tree ----------------------
// A codec gives Stored (the written member's type), Loaded (the read
// member's type), write(const Stored&) -> boost::any and read(const
// boost::any&) -> Loaded, which throws boost::bad_any_cast for a value of
// another held type; for .whenSet() isSet(const Stored&), for
// .freshWhenAbsent() fresh(). A codec whose values a save takes faster than
// write() makes them gives saved(const Stored&) -> boost::any, a value the
// save file's map holds and writes as the same text.

// Written as the int it is, read back from the 64-bit integer a file holds;
// one beyond an int was never written and fails the load.
struct Int {
    using Stored = int;
    using Loaded = int;
    static boost::any write(int value) { return value; }
    static int read(const boost::any& value) { return savelimits::toInt(boost::any_cast<const long long&>(value)); }
    static bool isSet(int value) { return value > 0; }
    using Captured = int;
    static int capture(int value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, int value) { writer.integer(depth, value); }
};

struct Int64 {
    using Stored = long long;
    using Loaded = long long;
    static boost::any write(long long value) { return value; }
    static long long read(const boost::any& value) { return boost::any_cast<const long long&>(value); }
    static bool isSet(long long value) { return value > 0; }
    using Captured = long long;
    static long long capture(long long value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, long long value) { writer.integer(depth, value); }
};

struct Flag {
    using Stored = bool;
    using Loaded = bool;
    static boost::any write(bool value) { return value; }
    static bool read(const boost::any& value) { return boost::any_cast<const bool&>(value); }
    static bool isSet(bool value) { return value; }
    using Captured = bool;
    static bool capture(bool value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, bool value) { writer.boolean(depth, value); }
};

// Written as the float it is, read back from the double a file holds; one
// beyond a float fails the load.
struct Float {
    using Stored = float;
    using Loaded = float;
    static boost::any write(float value) { return value; }
    static float read(const boost::any& value) { return savelimits::toFloat(boost::any_cast<const double&>(value)); }
    static bool isSet(float value) { return value > 0.0f; }
    using Captured = float;
    static float capture(float value) { return value; }
    // Widened, as the value tree's writer widens a float.
    static void xml(engine::plist::XMLWriter& writer, int depth, float value)
    {
        writer.real(depth, static_cast<double>(value));
    }
};

struct Real {
    using Stored = double;
    using Loaded = double;
    static boost::any write(double value) { return value; }
    static double read(const boost::any& value) { return boost::any_cast<const double&>(value); }
    static bool isSet(double value) { return value > 0.0; }
    using Captured = double;
    static double capture(double value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, double value) { writer.real(depth, value); }
};

struct Text {
    using Stored = std::string;
    using Loaded = std::string;
    static boost::any write(const std::string& value) { return value; }
    static std::string read(const boost::any& value) { return boost::any_cast<const std::string&>(value); }
    static bool isSet(const std::string& value) { return !value.empty(); }
    using Captured = std::string;
    static std::string capture(const std::string& value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, const std::string& value)
    {
        writer.string(depth, value);
    }
};

// A text object, written as its text when not empty; empty text reads as
// none.
struct TextObject {
    using Stored = engine::String*;
    using Loaded = engine::String*;
    static boost::any write(engine::String* value);
    static engine::String* read(const boost::any& value);
    static bool isSet(engine::String* value);
    using Captured = std::string;
    static std::string capture(engine::String* value);
    static void xml(engine::plist::XMLWriter& writer, int depth, const std::string& value)
    {
        writer.string(depth, value);
    }
};

// {"x": real, "y": real}.
struct PointValue {
    using Stored = engine::Point;
    using Loaded = engine::Point;
    static boost::any write(const engine::Point& value);
    static engine::Point read(const boost::any& value);
    using Captured = engine::Point;
    static engine::Point capture(const engine::Point& value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, const engine::Point& value);
};

// {"r", "g", "b"} integers; each component read keeps its low 8 bits.
struct ColorValue {
    using Stored = engine::Color3B;
    using Loaded = engine::Color3B;
    static boost::any write(const engine::Color3B& value);
    static engine::Color3B read(const boost::any& value);
    using Captured = engine::Color3B;
    static engine::Color3B capture(const engine::Color3B& value) { return value; }
    static void xml(engine::plist::XMLWriter& writer, int depth, const engine::Color3B& value);
};

// An array of plain values (Utilities::toStdContainer / toCCContainer).
struct List {
    using Stored = engine::Array*;
    using Loaded = engine::Array*;
    static boost::any write(engine::Array* value);
    static engine::Array* read(const boost::any& value);
    static bool isSet(engine::Array* value);
    static engine::Array* fresh();
};

// A dictionary of plain values under text keys.
struct Map {
    using Stored = engine::Dictionary*;
    using Loaded = engine::Dictionary*;
    static boost::any write(engine::Dictionary* value);
    static engine::Dictionary* read(const boost::any& value);
    static engine::Dictionary* fresh();
};

// The same under integer keys, written as their decimal text.
struct IntKeyMap : Map {
    static engine::Dictionary* read(const boost::any& value);
};

// Dictionaries under integer keys, each with integer keys itself
// (Utilities::toNestedIntDict).
struct NestedIntKeyMap : Map {
    static engine::Dictionary* read(const boost::any& value);
};

// An array of saved objects (Deserializer::deserializeArray).
struct ObjectList : List {
    static engine::Array* read(const boost::any& value);
};

// Saved objects under integer keys (Deserializer::deserializeIntDict),
// captured each as its capture().
struct ObjectsByIntKey : Map {
    static engine::Dictionary* read(const boost::any& value);
    using Captured = PlistDictionary;
    static PlistDictionary capture(engine::Dictionary* value);
    static void xml(engine::plist::XMLWriter& writer, int depth, const PlistDictionary& value)
    {
        Plist::writeXMLDictionary(writer, value, depth);
    }
    static boost::any saved(engine::Dictionary* value) { return capture(value); }
};

// A saved object: its own toMap (an empty dictionary for none), and the
// object its dictionary describes, or null (Deserializer::deserializeObject).
template <typename T>
struct Object {
    using Stored = T*;
    using Loaded = T*;
    static boost::any write(T* value) { return value ? value->toMap() : PlistDictionary(); }
    static T* read(const boost::any& value)
    {
        return engine::dynamicCast<T>(Deserializer::deserializeObject(boost::any_cast<const PlistDictionary&>(value)));
    }
    static bool isSet(T* value) { return value != nullptr; }
    static T* fresh() { return T::create(); }
    using Captured = boost::any;
    static boost::any capture(T* value)
    {
        return value ? boost::any(static_cast<ISerializable*>(value)->capture()) : boost::any(PlistDictionary());
    }
    static void xml(engine::plist::XMLWriter& writer, int depth, const boost::any& value)
    {
        Plist::writeXMLValue(writer, value, depth);
    }
};

// A repair and a write of saved objects: none stands for a new one.
template <typename Owner, typename T>
T* freshWhenNone(const Owner&, T* value)
{
    return value ? value : T::create();
}

// The codec of a member's type.
template <typename T, typename = void>
struct CodecOf;
template <>
struct CodecOf<int> {
    using type = Int;
};
template <>
struct CodecOf<long long> {
    using type = Int64;
};
template <>
struct CodecOf<bool> {
    using type = Flag;
};
template <>
struct CodecOf<float> {
    using type = Float;
};
template <>
struct CodecOf<double> {
    using type = Real;
};
template <>
struct CodecOf<std::string> {
    using type = Text;
};
template <>
struct CodecOf<engine::String*> {
    using type = TextObject;
};
template <>
struct CodecOf<engine::Point> {
    using type = PointValue;
};
template <>
struct CodecOf<engine::Color3B> {
    using type = ColorValue;
};
template <>
struct CodecOf<engine::Array*> {
    using type = List;
};
template <>
struct CodecOf<engine::Dictionary*> {
    using type = Map;
};
template <typename T>
struct CodecOf<T*, std::enable_if_t<std::is_base_of_v<ISerializable, T>>> {
    using type = Object<T>;
};

// What a save takes of saved objects to write later: an object as its
// capture() (the value tree of its toMap unless it has something faster),
// containers with their items taken so, other values as toValue has them.
boost::any capturedValue(engine::Ref* object);
// A dictionary as toStdContainer keys it; none is an empty one.
PlistDictionary capturedDictionary(engine::Dictionary* dictionary);
// An array written as the array of its items; none is an empty one.
PlistCapturedValue capturedArray(engine::Array* array);
// One item of such an array: a saved object as its capture(), anything else
// as its value tree.
PlistCapturedValue capturedItem(engine::Ref* object);

// ---- Rows ----------------------------------------------------------------

namespace detail {

// How a codec's value is captured: as the codec says, or as the value tree
// it writes.
template <typename C, typename = void>
struct CaptureOf {
    using type = boost::any;
    static boost::any take(const typename C::Stored& value) { return C::write(value); }
    static void xml(engine::plist::XMLWriter& writer, int depth, const boost::any& value)
    {
        Plist::writeXMLValue(writer, value, depth);
    }
};
template <typename C>
struct CaptureOf<C, std::void_t<typename C::Captured>> {
    using type = typename C::Captured;
    static type take(const typename C::Stored& value) { return C::capture(value); }
    static void xml(engine::plist::XMLWriter& writer, int depth, const type& value) { C::xml(writer, depth, value); }
};

// A member as its row sees it: itself, or the plain pointer a retaining
// member holds.
template <typename T>
struct Held {
    using type = T;
    static const T& of(const T& member) { return member; }
};
template <typename T>
struct Held<engine::Retained<T>> {
    using type = T*;
    static T* of(const engine::Retained<T>& member) { return member.get(); }
};

template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
    using Class = C;
    using Member = T;
    using Type = typename Held<T>::type;
};

template <typename T>
void assign(T& slot, T value)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Ref, std::remove_pointer_t<T>>) {
        engine::assignRetained(slot, value);
    } else {
        slot = std::move(value);
    }
}
template <typename T>
void assign(engine::Retained<T>& slot, T* value)
{
    slot = value;
}

template <typename C, typename = void>
struct HasIsSet : std::false_type {};
template <typename C>
struct HasIsSet<C, std::void_t<decltype(C::isSet(std::declval<const typename C::Stored&>()))>> : std::true_type {};

template <typename C, typename = void>
struct HasSaved : std::false_type {};
template <typename C>
struct HasSaved<C, std::void_t<decltype(C::saved(std::declval<const typename C::Stored&>()))>> : std::true_type {};

template <typename C, typename = void>
struct HasFresh : std::false_type {};
template <typename C>
struct HasFresh<C, std::void_t<decltype(C::fresh())>> : std::true_type {};

// Where a row's value lives. Members are reached directly, so that the rows
// of a class read thousands of times compile to plain loads and stores.
template <auto From, auto To>
struct Members {
    using Owner = typename MemberOf<decltype(From)>::Class;
    using Target = typename MemberOf<decltype(To)>::Class;
    using FromType = typename MemberOf<decltype(From)>::Type;
    using ToType = typename MemberOf<decltype(To)>::Type;

    decltype(auto) get(const Owner& owner) const
    {
        return Held<typename MemberOf<decltype(From)>::Member>::of(owner.*From);
    }
    void put(Target& target, ToType value) const { assign(target.*To, std::move(value)); }
    // A two-type table copies what was read into the object when the two
    // members have one type; other rows are applied by code beside it.
    void copy(Owner& owner, const Target& target) const
    {
        if constexpr (std::is_same_v<FromType, ToType>) {
            assign(owner.*From, ToType(Held<typename MemberOf<decltype(To)>::Member>::of(target.*To)));
        } else {
            (void)owner;
            (void)target;
        }
    }
};

// A getter and a setter, for what is no member.
template <typename Owner, typename Target, typename C>
struct Calls {
    typename C::Stored (*getter)(const Owner&);
    void (*setter)(Target&, typename C::Loaded);

    typename C::Stored get(const Owner& owner) const { return getter(owner); }
    void put(Target& target, typename C::Loaded value) const { setter(target, std::move(value)); }
    void copy(Owner&, const Target&) const {}
};

} // namespace detail

template <typename Owner, typename Target, typename C, typename Access>
class Field {
public:
    using Stored = typename C::Stored;
    using Loaded = typename C::Loaded;

    Field(const char* key, Access access) : key_(key), access_(access) {}

    Field whenSet() const
    {
        static_assert(detail::HasIsSet<C>::value, "this codec cannot tell whether a value is set");
        return with([](Field& row) {
            row.written_ = Written::WhenSet;
            row.when_ = nullptr;
        });
    }
    Field writtenWhen(bool (*when)(const Owner&)) const
    {
        return with([when](Field& row) {
            row.written_ = Written::WhenSet;
            row.when_ = when;
        });
    }
    Field writtenAs(Stored (*as)(const Owner&, Stored)) const
    {
        return with([as](Field& row) { row.as_ = as; });
    }
    Field writeOnly() const
    {
        return with([](Field& row) { row.readHere_ = false; });
    }
    Field readOnly() const
    {
        Field row = *this;
        row.written_ = Written::Never;
        row.when_ = nullptr;
        return row;
    }
    Field readWhen(bool (*when)(const Target&)) const
    {
        Field row = *this;
        row.readWhen_ = when;
        return row;
    }
    Field orAbsent(Loaded value) const
    {
        return with([&value](Field& row) {
            row.absent_ = Absent::Default;
            row.default_ = std::move(value);
            row.fresh_ = false;
        });
    }
    Field freshWhenAbsent() const
    {
        static_assert(detail::HasFresh<C>::value, "this codec has no fresh value");
        return with([](Field& row) {
            row.absent_ = Absent::Default;
            row.fresh_ = true;
        });
    }
    Field keptWhenAbsent() const
    {
        return with([](Field& row) { row.absent_ = Absent::Keep; });
    }
    Field refusedWhenApplied() const
    {
        Field row = *this;
        row.absent_ = Absent::Refuse;
        row.refusedLater_ = true;
        return row;
    }
    Field repairedBy(Loaded (*repair)(const Target&, Loaded)) const
    {
        return with([repair](Field& row) { row.repair_ = repair; });
    }

    const char* key() const { return key_; }
    FieldInfo info() const { return {key_, written_, absent_}; }

    void write(const Owner& owner, PlistDictionary& map) const
    {
        if (written_ == Written::Never) {
            return;
        }
        const auto& value = access_.get(owner);
        if (writesValue(owner, value)) {
            map[key_] = as_ ? C::write(as_(owner, value)) : C::write(value);
        }
    }

    // write() for a save file's map: the codec's saved() value where it has
    // one.
    void writeForSaving(const Owner& owner, PlistDictionary& map) const
    {
        if constexpr (detail::HasSaved<C>::value) {
            if (written_ == Written::Never) {
                return;
            }
            const auto& value = access_.get(owner);
            if (writesValue(owner, value)) {
                map[key_] = as_ ? C::saved(as_(owner, value)) : C::saved(value);
            }
        } else {
            write(owner, map);
        }
    }

    using Captured = typename detail::CaptureOf<C>::type;

    // What write() would write, taken now; none when it would write nothing.
    std::optional<Captured> capture(const Owner& owner) const
    {
        if (written_ == Written::Never) {
            return std::nullopt;
        }
        const auto& value = access_.get(owner);
        if (!writesValue(owner, value)) {
            return std::nullopt;
        }
        return as_ ? detail::CaptureOf<C>::take(as_(owner, value)) : detail::CaptureOf<C>::take(value);
    }
    static void xml(engine::plist::XMLWriter& writer, int depth, const Captured& value)
    {
        detail::CaptureOf<C>::xml(writer, depth, value);
    }
    bool writes() const { return written_ != Written::Never; }

    // `value` is the entry under the key, or null when absent.
    void read(Target& target, const PlistDictionary&, const boost::any* value) const
    {
        if (!readHere_ || (readWhen_ && !readWhen_(target))) {
            return;
        }
        Loaded loaded{};
        if (value) {
            loaded = C::read(*value);
        } else if (refusedLater_) {
            // Left empty for the code that applies it.
        } else if (absent_ == Absent::Refuse) {
            throw boost::bad_any_cast();
        } else if (absent_ == Absent::Keep) {
            return;
        } else if (fresh_) {
            if constexpr (detail::HasFresh<C>::value) {
                loaded = C::fresh();
            }
        } else {
            loaded = default_;
        }
        if (repair_) {
            loaded = repair_(target, std::move(loaded));
        }
        access_.put(target, std::move(loaded));
    }

    void apply(Owner& owner, const Target& target) const { access_.copy(owner, target); }

private:
    template <typename Change>
    Field with(Change change) const
    {
        Field row = *this;
        change(row);
        return row;
    }

    // Whether a row that is written at all writes this value.
    bool writesValue(const Owner& owner, const Stored& value) const
    {
        return written_ != Written::WhenSet || (when_ ? when_(owner) : isSet(value));
    }

    static bool isSet(const Stored& value)
    {
        if constexpr (detail::HasIsSet<C>::value) {
            return C::isSet(value);
        } else {
            (void)value;
            return true;
        }
    }

    const char* key_;
    Access access_;
    Written written_ = Written::Always;
    bool (*when_)(const Owner&) = nullptr;
    Stored (*as_)(const Owner&, Stored) = nullptr;
    bool readHere_ = true;
    bool (*readWhen_)(const Target&) = nullptr;
    Absent absent_ = Absent::Refuse;
    bool refusedLater_ = false;
    Loaded default_{};
    bool fresh_ = false;
    Loaded (*repair_)(const Target&, Loaded) = nullptr;
};

// A member written and read as itself.
template <auto Member, typename C = typename CodecOf<typename detail::MemberOf<decltype(Member)>::Type>::type>
auto field(const char* key)
{
    using Class = typename detail::MemberOf<decltype(Member)>::Class;
    static_assert(std::is_same_v<typename C::Stored, typename detail::MemberOf<decltype(Member)>::Type>);
    static_assert(std::is_same_v<typename C::Loaded, typename detail::MemberOf<decltype(Member)>::Type>);
    return Field<Class, Class, C, detail::Members<Member, Member>>(key, {});
}

// Written from one member, read into another of the loader's own type.
template <auto From, auto To,
          typename C = typename CodecOf<typename detail::MemberOf<decltype(From)>::Type>::type>
auto field(const char* key)
{
    using Access = detail::Members<From, To>;
    static_assert(std::is_same_v<typename C::Stored, typename Access::FromType>);
    static_assert(std::is_same_v<typename C::Loaded, typename Access::ToType>);
    return Field<typename Access::Owner, typename Access::Target, C, Access>(key, {});
}

// A value that is no member, through a getter and a setter.
template <typename Owner, typename C, typename Target = Owner>
Field<Owner, Target, C, detail::Calls<Owner, Target, C>>
accessed(const char* key, typename C::Stored (*get)(const std::type_identity_t<Owner>&),
         void (*put)(std::type_identity_t<Target>&, typename C::Loaded))
{
    return Field<Owner, Target, C, detail::Calls<Owner, Target, C>>(key, {get, put});
}

// Work of the load at its place in the table; nothing in a write.
template <typename Target>
class Step {
public:
    using Run = void (*)(Target&, const PlistDictionary&);

    Step(const char* key, Run run, Absent absent) : key_(key), run_(run), absent_(absent) {}

    const char* key() const { return key_; }
    FieldInfo info() const { return {key_, Written::Beside, absent_}; }
    template <typename Owner>
    void write(const Owner&, PlistDictionary&) const
    {
    }
    template <typename Owner>
    void writeForSaving(const Owner&, PlistDictionary&) const
    {
    }
    void read(Target& target, const PlistDictionary& map, const boost::any*) const { run_(target, map); }
    template <typename Owner>
    void apply(Owner&, const Target&) const
    {
    }
    using Captured = bool;
    template <typename Owner>
    std::optional<bool> capture(const Owner&) const
    {
        return std::nullopt;
    }
    static void xml(engine::plist::XMLWriter&, int, bool) {}
    bool writes() const { return false; }

private:
    const char* key_;
    Run run_;
    Absent absent_;
};

template <typename Target>
Step<Target> step(void (*run)(Target&, const PlistDictionary&))
{
    return Step<Target>(nullptr, run, Absent::Keep);
}

// A step that reads `key` (a required one unless `absent` says otherwise);
// the key is written beside the table.
template <typename Target>
Step<Target> step(const char* key, void (*run)(Target&, const PlistDictionary&), Absent absent = Absent::Refuse)
{
    return Step<Target>(key, run, absent);
}

// ---- The table -----------------------------------------------------------

template <typename Owner, typename Target, typename... Rows>
class Table {
public:
    explicit Table(Rows... rows) : rows_(std::move(rows)...)
    {
        std::size_t index = 0;
        auto note = [&](const auto& row) {
            if (row.key()) {
                byKey_.emplace_back(std::string_view(row.key()), index);
            }
            ++index;
        };
        std::apply([&](const auto&... row) { (note(row), ...); }, rows_);
        std::sort(byKey_.begin(), byKey_.end());

        index = 0;
        auto noteWritten = [&](const auto& row) {
            if (row.key() && row.writes()) {
                written_.push_back({row.key(), index});
            }
            ++index;
        };
        std::apply([&](const auto&... row) { (noteWritten(row), ...); }, rows_);
        written_.push_back({Serializable::CLASSNAME_KEY, kClassName});
        written_.push_back({Serializable::OBJECTID_KEY, kObjectId});
        std::sort(written_.begin(), written_.end(),
                  [](const WrittenKey& a, const WrittenKey& b) { return a.key < b.key; });
        capturable_ = std::adjacent_find(written_.begin(), written_.end(), [](const WrittenKey& a,
                                                                             const WrittenKey& b) {
                          return a.key == b.key;
                      }) == written_.end();
    }

    // What write() would put into the map, row by row.
    using Captured = std::tuple<std::optional<typename Rows::Captured>...>;

    Captured capture(const Owner& owner) const
    {
        return std::apply([&](const auto&... row) { return Captured(row.capture(owner)...); }, rows_);
    }

    // The text of the dictionary objectMap() makes: the class name, the id
    // and the captured rows, in the order of their keys.
    void writeObject(engine::plist::XMLWriter& writer, int depth, const std::string& className, long long id,
                     const Captured& values) const
    {
        static constexpr auto writers = writersFor(std::index_sequence_for<Rows...>());
        writer.openDictionary(depth, false);
        for (const WrittenKey& entry : written_) {
            if (entry.index == kClassName) {
                writer.key(depth + 1, entry.key);
                writer.string(depth + 1, className);
            } else if (entry.index == kObjectId) {
                writer.key(depth + 1, entry.key);
                writer.integer(depth + 1, id);
            } else {
                writers[entry.index](values, writer, depth + 1, entry.key);
            }
        }
        writer.closeDictionary(depth);
    }

    // A table with two rows of one key writes one of them into a map; the
    // captured text would hold both.
    bool capturable() const { return capturable_; }

    void write(const Owner& owner, PlistDictionary& map) const
    {
        std::apply([&](const auto&... row) { (row.write(owner, map), ...); }, rows_);
    }

    // The same for a save file, written soon and on any thread: rows whose
    // codec takes its values faster for a save take them so (saved objects
    // as their capture()); the text is write()'s.
    void writeForSaving(const Owner& owner, PlistDictionary& map) const
    {
        std::apply([&](const auto&... row) { (row.writeForSaving(owner, map), ...); }, rows_);
    }

    // Throws boost::bad_any_cast for a required key that is absent or any
    // value of another held type; the rows before it stay applied.
    void read(Target& target, const PlistDictionary& map) const
    {
        std::array<const boost::any*, sizeof...(Rows)> at{};
        Deserializer::findInOneWalk(map, byKey_, at);
        readRows(target, map, at, std::index_sequence_for<Rows...>());
    }

    // A two-type table: copies what was read into the object, for every row
    // whose two members have one type; the others are the caller's.
    void apply(Owner& owner, const Target& target) const
    {
        static_assert(!std::is_same_v<Owner, Target>, "a table of one type reads into the object itself");
        std::apply([&](const auto&... row) { (row.apply(owner, target), ...); }, rows_);
    }

    // The rows that name a key, in the table's order.
    std::vector<FieldInfo> fields() const
    {
        std::vector<FieldInfo> out;
        auto note = [&](const auto& row) {
            if (row.key()) {
                out.push_back(row.info());
            }
        };
        std::apply([&](const auto&... row) { (note(row), ...); }, rows_);
        return out;
    }

private:
    template <std::size_t... I>
    void readRows(Target& target, const PlistDictionary& map,
                  const std::array<const boost::any*, sizeof...(Rows)>& at, std::index_sequence<I...>) const
    {
        (std::get<I>(rows_).read(target, map, at[I]), ...);
    }

    using RowWriter = void (*)(const Captured&, engine::plist::XMLWriter&, int, const std::string&);

    template <std::size_t I>
    static void writeRow(const Captured& values, engine::plist::XMLWriter& writer, int depth, const std::string& key)
    {
        if (const auto& value = std::get<I>(values)) {
            writer.key(depth, key);
            std::tuple_element_t<I, std::tuple<Rows...>>::xml(writer, depth, *value);
        }
    }
    template <std::size_t... I>
    static constexpr std::array<RowWriter, sizeof...(Rows)> writersFor(std::index_sequence<I...>)
    {
        return {&writeRow<I>...};
    }

    static constexpr std::size_t kClassName = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kObjectId = kClassName - 1;
    struct WrittenKey {
        std::string key;
        std::size_t index;
    };

    std::tuple<Rows...> rows_;
    std::vector<std::pair<std::string_view, std::size_t>> byKey_;
    // Every key an object's dictionary may hold, sorted as the map sorts.
    std::vector<WrittenKey> written_;
    bool capturable_ = true;
};

template <typename Owner, typename Target = Owner, typename... Rows>
Table<Owner, Target, Rows...> table(Rows... rows)
{
    return Table<Owner, Target, Rows...>(std::move(rows)...);
}

// A saved object's dictionary: the class name and id its Serializable base
// writes, then the rows of its table.
template <typename Object, typename Rows>
PlistDictionary objectMap(Object& object, const Rows& table)
{
    PlistDictionary map = object.Serializable::toMap();
    table.write(object, map);
    return map;
}

namespace detail {

// The name a saved class of exactly this type writes (its CLASSNAME, as
// getClassId() returns it), made once: a save names thousands of objects,
// and each name is too long to be held without a block of its own.
template <typename Object>
const std::string& classNameOf()
{
    static const std::string name = Object::CLASSNAME;
    return name;
}

// The class name of `object`: the shared one for exactly `Object`, else
// its own, kept in `own`.
template <typename Object>
const std::string& classNameFor(Object& object, std::string& own)
{
    if (typeid(object) == typeid(Object)) {
        return classNameOf<Object>();
    }
    own = static_cast<ISerializable&>(object).getClassId();
    return own;
}

} // namespace detail

// What capturedObject() took: written as objectMap()'s dictionary.
template <typename Object, typename Rows>
class CapturedObject final : public PlistCaptured {
public:
    CapturedObject(const Rows& table, Object& object)
        : table_(table), className_(&detail::classNameFor(object, ownName_)), id_(object.getObjectId()),
          values_(table.capture(object))
    {
    }
    void writeXML(engine::plist::XMLWriter& writer, int depth) const override
    {
        table_.writeObject(writer, depth, *className_, id_, values_);
    }

private:
    const Rows& table_; // a class's table lives as long as the program
    std::string ownName_;
    const std::string* className_;
    long long id_;
    typename Rows::Captured values_;
};

// A saved object's capture(): its rows taken now, its text written later.
template <typename Object, typename Rows>
PlistCapturedValue capturedObject(Object& object, const Rows& table)
{
    if (!table.capturable()) {
        throw std::logic_error("a saved table names one key twice");
    }
    return std::make_shared<CapturedObject<Object, Rows>>(table, object);
}

// What capturedObjects() took: the text capturedArray() would write, with
// the objects of the class held in one block rather than one each. A city's
// thousands of cells were as many blocks, made on the main thread and freed
// on the writer's, which the main thread then paid for again in the frames
// after the save as its allocator took them back.
//
// The objects are taken in parts on the kept threads, each part making its
// own range of the block in place: between two saves the cells have left
// the caches, and several threads reading them wait on memory together. A
// row's capture only reads (no count, no pool), as a part must; an object
// of another class is left to its own capture(), on this thread, after the
// parts.
template <typename Object, typename Rows>
class CapturedObjects final : public PlistCaptured {
public:
    CapturedObjects(const Rows& table, engine::Array* array) : table_(table)
    {
        {
            const std::lock_guard<std::mutex> lock(spare().lock);
            std::swap(block_, spare().block);
        }
        const std::size_t count = array ? array->count() : 0;
        if (count == 0) {
            return;
        }
        try {
            block_.hold(count);
            take(*array, count);
        } catch (...) {
            keepBlock();
            throw;
        }
    }
    ~CapturedObjects() override
    {
        block_.destroy(0, count_);
        count_ = 0;
        keepBlock();
    }
    CapturedObjects(const CapturedObjects&) = delete;
    CapturedObjects& operator=(const CapturedObjects&) = delete;

    void writeXML(engine::plist::XMLWriter& writer, int depth) const override
    {
        writer.openArray(depth, count_ == 0);
        if (count_ == 0) {
            return;
        }
        writer.items(count_, true, [&](engine::plist::XMLWriter& part, std::size_t i) {
            const Item& item = block_.items[i];
            if (item.other) {
                item.other->writeXML(part, depth + 1);
            } else {
                table_.writeObject(part, depth + 1, detail::classNameOf<Object>(), item.id, item.values);
            }
        });
        writer.closeArray(depth);
    }

private:
    struct Item {
        Item() = default;
        // Taken straight into the array's block; the class name is the
        // class's own.
        Item(const Rows& table, Object& object) : id(object.getObjectId()), values(table.capture(object)) {}

        long long id = 0;
        typename Rows::Captured values{};
        PlistCapturedValue other;
    };

    // Room for items made in place, by several threads at once.
    struct Block {
        Item* items = nullptr;
        std::size_t capacity = 0;

        void hold(std::size_t count)
        {
            if (count <= capacity) {
                return;
            }
            release();
            items = std::allocator<Item>().allocate(count);
            capacity = count;
        }
        void destroy(std::size_t first, std::size_t last)
        {
            std::destroy(items + first, items + last);
        }
        void release()
        {
            if (items) {
                std::allocator<Item>().deallocate(items, capacity);
            }
            items = nullptr;
            capacity = 0;
        }
    };

    // Fewer than two parts of this size are taken on this thread alone:
    // waking the kept threads costs about as much. Up to four parts a
    // thread, taken in turn by whichever is free, so that one woken late
    // leaves its share to the others; smaller parts measured slower, the
    // threads queueing for each.
    static constexpr std::size_t kItemsPerPart = 256;

    void take(engine::Array& array, std::size_t count)
    {
        const std::size_t parts = engine::parallel::unevenPartsFor(count, kItemsPerPart);
        // Per part: how many of its items were made, and which are left to
        // their own capture.
        std::vector<std::size_t> made(parts, 0);
        std::vector<std::vector<std::size_t>> others(parts);
        const auto destroyMade = [&] {
            for (std::size_t part = 0; part < parts; ++part) {
                const std::size_t first = engine::parallel::partBegin(count, parts, part);
                block_.destroy(first, first + made[part]);
            }
        };
        try {
            engine::parallel::runOver(count, parts, [&](std::size_t part, std::size_t first, std::size_t last) {
                std::size_t i = first;
                try {
                    for (; i < last; ++i) {
                        engine::Ref* element = array.objectAtIndex(i);
                        // Told by its type alone, without a search of its
                        // bases: a city's cells are all of one class.
                        if (element && typeid(*element) == typeid(Object)) {
                            std::construct_at(block_.items + i, table_, *static_cast<Object*>(element));
                        } else {
                            others[part].push_back(i);
                            std::construct_at(block_.items + i);
                        }
                    }
                } catch (...) {
                    made[part] = i - first;
                    throw;
                }
                made[part] = last - first;
            });
            // A class of its own (or no saved object): its own capture.
            for (const std::vector<std::size_t>& indices : others) {
                for (std::size_t i : indices) {
                    block_.items[i].other = capturedItem(array.objectAtIndex(i));
                }
            }
        } catch (...) {
            destroyMade();
            throw;
        }
        count_ = count;
    }

    // The block of the last capture, emptied, for the next one: a fresh
    // block of a city's size is page faults on the main thread at every
    // save. The larger of two is kept; freed wherever the capture is (the
    // writer's thread).
    void keepBlock()
    {
        const std::lock_guard<std::mutex> lock(spare().lock);
        if (block_.capacity > spare().block.capacity) {
            std::swap(block_, spare().block);
        }
        block_.release();
    }

    struct Spare {
        std::mutex lock;
        Block block;
    };
    static Spare& spare()
    {
        // Never destroyed: a capture may be freed while the program ends.
        static Spare* const kept = new Spare;
        return *kept;
    }

    const Rows& table_; // a class's table lives as long as the program
    Block block_;
    std::size_t count_ = 0; // items made in the block
};

// The array of a class's objects as capturedArray() writes it, each object
// of exactly that class taken through `table` as its capture() would, the
// others through their own capture().
template <typename Object, typename Rows>
PlistCapturedValue capturedObjects(engine::Array* array, const Rows& table)
{
    if (!table.capturable()) {
        throw std::logic_error("a saved table names one key twice");
    }
    return std::make_shared<CapturedObjects<Object, Rows>>(table, array);
}

} // namespace saved
