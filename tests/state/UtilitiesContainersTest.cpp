/*
 * Covers the conversions between engine objects and plain value trees held in boost::any, in both
 * directions, together with the safe readers, sorting, and point and colour helpers. Most tests
 * build one side, convert it, and read the result with an exact-type check, because the kind of
 * number or key matters as much as its value. Engine objects made in a test belong to the
 * autorelease pool, which the fixture drains after each test in it, so they stay usable until the
 * test ends.
 */
#include "state/Utilities.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "state/Serializable.h"
#include "state/ValueBox.h"

#include "UtilitiesTestSupport.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using engine::Array;
using engine::Dictionary;

// A minimal savable object. The tests only ask for its map, so loading and saving do nothing.
class Saved : public Serializable {
public:
    std::string getClassId() override { return "saved"; }
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}
    PlistDictionary toMap() override
    {
        // Starts from the base class's map and adds one entry, so the total size depends on what
        // the base contributes. That is why the test compares sizes with toMap and not with a
        // fixed number.
        PlistDictionary map = Serializable::toMap();
        map["value"] = 11LL;
        return map;
    }
};

class ContainersTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

// Reads a value only if it holds exactly T. The pointer form of any_cast gives null on a mismatch
// instead of throwing, so the failure is recorded with the type actually held, and the test
// carries on with a default value.
template <typename T>
T held(const boost::any& value)
{
    const T* out = boost::any_cast<T>(&value);
    EXPECT_NE(out, nullptr) << "holds " << value.type().name();
    return out ? *out : T{};
}

TEST_F(ContainersTest, SafeReadsOfEngineDictionaries)
{
    Dictionary* d = Dictionary::create();
    d->setObject(engine::String::create("text"), "s");
    d->setObject(engine::Integer::create(7), "i");
    d->setObject(engine::String::create("8"), "textNumber");
    EXPECT_EQ(Utilities::getValueSafely(d, "s"), "text");
    // The readers do not convert: an Integer read as text gives an empty string, and the text "8"
    // read as an integer gives 0. A wrong type thus looks the same as a missing key.
    EXPECT_EQ(Utilities::getValueSafely(d, "i"), "");
    EXPECT_EQ(Utilities::getValueSafely(d, "missing"), "");
    EXPECT_EQ(Utilities::getValueSafely(nullptr, "s"), "");
    EXPECT_EQ(Utilities::getIntSafely(d, "i"), 7);
    EXPECT_EQ(Utilities::getIntSafely(d, "textNumber"), 0);
    EXPECT_EQ(Utilities::getIntSafely(nullptr, "i"), 0);

    Dictionary* intKeyed = Dictionary::create();
    intKeyed->setObject(engine::String::create("x"), 1);
    // The text "1" does not find the integer key 1; a dictionary keyed by integers yields nothing
    // to a text lookup.
    EXPECT_EQ(Utilities::getValueSafely(intKeyed, "1"), "");
}

TEST_F(ContainersTest, SortsIntegersByValueAndTextsByBytes)
{
    Array* numbers = Array::create();
    for (int n : {10, 2, 33, -1}) {
        numbers->addObject(engine::Integer::create(n));
    }
    Utilities::sortArray(numbers);
    std::vector<int> order;
    for (engine::Ref* r : *numbers) {
        order.push_back(static_cast<engine::Integer*>(r)->getValue());
    }
    // The order is by number, so 10 follows 2, whereas texts are compared character by character.
    EXPECT_EQ(order, (std::vector<int>{-1, 2, 10, 33}));

    Array* texts = Array::create();
    for (const char* s : {"b", "B", "a10", "a2"}) {
        texts->addObject(engine::String::create(s));
    }
    Utilities::sortArray(texts);
    std::vector<std::string> words;
    for (engine::Ref* r : *texts) {
        words.push_back(static_cast<engine::String*>(r)->getStdString());
    }
    // Upper-case letters have lower byte values than lower-case ones, which puts "B" first. "a10"
    // comes before "a2" because "1" is less than "2" at the second character.
    EXPECT_EQ(words, (std::vector<std::string>{"B", "a10", "a2", "b"}));

    // A null or a pair of different types compares as not less, so the comparison never has to
    // dereference or convert something it cannot.
    EXPECT_FALSE(Utilities::sortIndexAsc(nullptr, engine::Integer::create(1)));
    EXPECT_FALSE(Utilities::sortIndexAsc(engine::Integer::create(1), engine::String::create("2")));
    Utilities::sortArray(nullptr);
}

TEST_F(ContainersTest, IsValueWantsTheExactType)
{
    // One target of each supported type. On a match the value is copied into it, and the type of
    // the target decides what is accepted.
    long long n = 0;
    int i = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    std::string s;
    PlistArray a;
    PlistDictionary m;
    EXPECT_TRUE(Utilities::isValue(boost::any(5LL), n));
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(Utilities::isValue(boost::any(5), n)) << "no widening";
    EXPECT_TRUE(Utilities::isValue(boost::any(5), i));
    // A float is refused for a double target just as an int is for a long long, so callers must
    // ask for the type that was stored.
    EXPECT_FALSE(Utilities::isValue(boost::any(1.5f), d));
    EXPECT_TRUE(Utilities::isValue(boost::any(1.5f), f));
    EXPECT_TRUE(Utilities::isValue(boost::any(2.5), d));
    EXPECT_TRUE(Utilities::isValue(boost::any(true), b));
    EXPECT_FALSE(Utilities::isValue(boost::any(1), b));
    EXPECT_TRUE(Utilities::isValue(boost::any(std::string("t")), s));
    EXPECT_TRUE(Utilities::isValue(boost::any(PlistArray{1}), a));
    EXPECT_TRUE(Utilities::isValue(boost::any(PlistDictionary{{"k", 1}}), m));
    EXPECT_FALSE(Utilities::isValue(boost::any(), s));
}

TEST_F(ContainersTest, ValueOrZeroDefaultsToZero)
{
    // "wrong" holds the text "12". It is not parsed, so asking for a number gives 0 just as a
    // missing key does; contains is what tells whether a key is there.
    PlistDictionary map{{"n", 12LL}, {"d", 0.25}, {"wrong", std::string("12")}};
    EXPECT_EQ(Utilities::valueOrZero<long long>(map, "n"), 12);
    EXPECT_EQ(Utilities::valueOrZero<double>(map, "d"), 0.25);
    EXPECT_EQ(Utilities::valueOrZero<long long>(map, "missing"), 0);
    EXPECT_EQ(Utilities::valueOrZero<long long>(map, "wrong"), 0);
    EXPECT_TRUE(Utilities::contains(map, "n"));
    EXPECT_FALSE(Utilities::contains(map, "N"));
}

TEST_F(ContainersTest, EngineObjectsBecomeValues)
{
    // A null object becomes an empty any, which is different from an any holding a null pointer.
    EXPECT_TRUE(Utilities::toValue(nullptr).empty());
    EXPECT_EQ(held<std::string>(Utilities::toValue(engine::String::create("s"))), "s");
    EXPECT_EQ(held<int>(Utilities::toValue(engine::Integer::create(-3))), -3);
    EXPECT_EQ(held<bool>(Utilities::toValue(engine::Bool::create(true))), true);
    EXPECT_EQ(held<float>(Utilities::toValue(engine::Float::create(1.5f))), 1.5f);
    EXPECT_EQ(held<double>(Utilities::toValue(engine::Double::create(2.25))), 2.25);

    PlistDictionary point = held<PlistDictionary>(Utilities::toValue(ValueBox::valueWithValue({3, 4})));
    // Coordinates come out as doubles although they were given as whole numbers, so held<int> or
    // held<float> would fail here.
    EXPECT_EQ(held<double>(point["x"]), 3.0);
    EXPECT_EQ(held<double>(point["y"]), 4.0);
    EXPECT_EQ(point.size(), 2u);

    Array* array = Array::create();
    array->addObject(engine::String::create("a"));
    array->addObject(engine::Integer::create(2));
    PlistArray values = held<PlistArray>(Utilities::toValue(array));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(held<std::string>(values[0]), "a");
    EXPECT_EQ(held<int>(values[1]), 2);

    // Anything else is kept as the object itself.
    engine::Ref* other = engine::Node::create();
    // The pointer is stored as engine::Ref*, the base type, so it can only be read back as that
    // and not as a Node.
    EXPECT_EQ(held<engine::Ref*>(Utilities::toValue(other)), other);
}

TEST_F(ContainersTest, SavedObjectsBecomeTheirMaps)
{
    auto* saved = new Saved();
    // Hands the reference from new to the pool, which releases it when TearDown drains.
    saved->autorelease();
    PlistDictionary map = held<PlistDictionary>(Utilities::toValue(saved));
    EXPECT_EQ(held<long long>(map["value"]), 11);
    EXPECT_EQ(map.size(), saved->toMap().size());
    EXPECT_EQ(Utilities::toStdContainer(static_cast<ISerializable*>(saved)).size(), map.size());
    // The cast picks the overload: toStdContainer accepts both savable objects and dictionaries,
    // so a bare nullptr would be ambiguous.
    EXPECT_TRUE(Utilities::toStdContainer(static_cast<ISerializable*>(nullptr)).empty());
}

TEST_F(ContainersTest, IntegerKeysRoundTripOnlyThroughToIntDict)
{
    Dictionary* d = Dictionary::create();
    d->setObject(engine::String::create("one"), 1);
    d->setObject(engine::String::create("two"), 2);
    // Plain maps have text keys only, so the integer keys 1 and 2 become "1" and "2", and the
    // result no longer tells which kind they were.
    PlistDictionary map = Utilities::toStdContainer(d);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(held<std::string>(map["1"]), "one");
    EXPECT_EQ(held<std::string>(map["2"]), "two");
    EXPECT_EQ(Utilities::toMapFromIntDict(d).size(), 2u);
    // The text-key variant gives an empty map for a dictionary with integer keys instead of
    // converting them.
    EXPECT_TRUE(Utilities::toMapFromStrDict(d).empty());

    // Because the map has lost the kind of key, the caller has to choose: toIntDict turns "2" back
    // into 2, while toCCContainer keeps it as text.
    Dictionary* back = Utilities::toIntDict(map);
    EXPECT_EQ(back->getKeyType(), Dictionary::KeyType::Int);
    EXPECT_EQ(Utilities::getValueSafely(Utilities::toCCContainer(map), "1"), "one");
    EXPECT_EQ(static_cast<engine::String*>(back->objectForKey(2))->getStdString(), "two");

    Dictionary* texts = Utilities::toCCContainer(map);
    EXPECT_EQ(texts->getKeyType(), Dictionary::KeyType::String);

    // An empty dictionary has no entries from which to tell a key kind, and a null one has none to
    // read; both give an empty map.
    EXPECT_TRUE(Utilities::toStdContainer(Dictionary::create()).empty());
    EXPECT_TRUE(Utilities::toStdContainer(static_cast<Dictionary*>(nullptr)).empty());
}

// Entered in the dictionary's order, which is not the map's: "10" sorts
// before "2", and texts by their bytes.
TEST_F(ContainersTest, DictionariesInAnyOrderBecomeSortedMaps)
{
    Dictionary* numbers = Dictionary::create();
    // The keys are deliberately out of order, with a negative number and with both one and two
    // digits, so that insertion, numeric and text order all differ.
    for (int key : {12, 0, 7, 10, 2, 1, 11, -4}) {
        numbers->setObject(engine::Integer::create(key * 10), key);
    }
    numbers->setObject(engine::Integer::create(99), 7); // replaced, not added
    Dictionary* texts = Dictionary::create();
    for (const char* key : {"b", "Z", "a", "ab", "B12", "B2", ""}) {
        texts->setObject(engine::String::create(std::string(key) + "!"), key);
    }
    const struct {
        Dictionary* dictionary;
        std::vector<std::string> keys;
    } cases[] = {
        {numbers, {"-4", "0", "1", "10", "11", "12", "2", "7"}},
        {texts, {"", "B12", "B2", "Z", "a", "ab", "b"}},
    };
    for (const auto& c : cases) {
        // Walking the map shows the order its entries are stored in, while the lookups below rely
        // on that order being right; checking both catches a map filled in the wrong order.
        const PlistDictionary map = Utilities::toStdContainer(c.dictionary);
        std::vector<std::string> keys;
        for (const auto& entry : map) {
            keys.push_back(entry.first);
        }
        EXPECT_EQ(keys, c.keys);
        for (const std::string& key : c.keys) {
            EXPECT_EQ(map.count(key), 1u) << key; // found by search, so truly sorted
        }
    }
    const PlistDictionary byNumber = Utilities::toStdContainer(numbers);
    // Values were entered as ten times the key, so -4 holds -40, but 7 holds 99 because its first
    // value of 70 was replaced.
    EXPECT_EQ(held<int>(byNumber.at("7")), 99);
    EXPECT_EQ(held<int>(byNumber.at("-4")), -40);
    EXPECT_EQ(held<std::string>(Utilities::toStdContainer(texts).at("B2")), "B2!");
}

TEST_F(ContainersTest, NestedMapsBecomeIntegerKeyedOnlyWhenAsked)
{
    PlistDictionary inner{{"5", std::string("five")}};
    PlistDictionary outer{{"3", inner}};
    // Only the outer key "3" becomes an integer; the inner dictionary keeps its text key "5".
    Dictionary* flat = Utilities::toIntDict(outer);
    auto* flatInner = engine::dynamicCast<Dictionary>(flat->objectForKey(3));
    ASSERT_NE(flatInner, nullptr);
    EXPECT_EQ(flatInner->getKeyType(), Dictionary::KeyType::String);

    // The nested variant applies the same conversion one level down, so the inner entry is found
    // under the integer 5.
    Dictionary* nested = Utilities::toNestedIntDict(outer);
    auto* nestedInner = engine::dynamicCast<Dictionary>(nested->objectForKey(3));
    ASSERT_NE(nestedInner, nullptr);
    EXPECT_EQ(nestedInner->getKeyType(), Dictionary::KeyType::Int);
    EXPECT_NE(nestedInner->objectForKey(5), nullptr);
}

TEST_F(ContainersTest, IntDictKeysReadAsAtoiWithoutWrapping)
{
    // " 8x" reads as 8, since leading space is skipped and reading stops at the "x". 4294967303 is
    // 2^32 + 7: cut to 32 bits it would become 7 and collide with the first entry, which the count
    // of three rules out.
    PlistDictionary map{{"7", std::string("seven")}, {" 8x", std::string("eight")}, {"4294967303", std::string("far")}};
    Dictionary* byInt = Utilities::toIntDict(map);
    ASSERT_EQ(byInt->count(), 3u);
    EXPECT_EQ(static_cast<engine::String*>(byInt->objectForKey(7))->getStdString(), "seven");
    EXPECT_EQ(static_cast<engine::String*>(byInt->objectForKey(8))->getStdString(), "eight");
    // Beyond the int range the key is the range's end, not the wrapped 7.
    ASSERT_NE(byInt->objectForKey(INT_MAX), nullptr);
    EXPECT_EQ(static_cast<engine::String*>(byInt->objectForKey(INT_MAX))->getStdString(), "far");
}

TEST_F(ContainersTest, ValuesBecomeEngineObjects)
{
    EXPECT_EQ(static_cast<engine::String*>(Utilities::toCCObject(std::string("s")))->getStdString(), "s");
    // A long long that fits an int becomes an Integer, so the engine side cannot tell whether 42
    // was stored as int or long long.
    EXPECT_EQ(static_cast<engine::Integer*>(Utilities::toCCObject(42LL))->getValue(), 42);
    EXPECT_EQ(static_cast<engine::Integer*>(Utilities::toCCObject(7))->getValue(), 7);
    EXPECT_TRUE(static_cast<engine::Bool*>(Utilities::toCCObject(true))->getValue());
    EXPECT_EQ(static_cast<engine::Float*>(Utilities::toCCObject(0.5f))->getValue(), 0.5f);
    EXPECT_EQ(static_cast<engine::Double*>(Utilities::toCCObject(0.25))->getValue(), 0.25);
    EXPECT_EQ(Utilities::toCCObject(boost::any()), nullptr);
    // An unsupported type gives null, the same result as an empty value.
    EXPECT_EQ(Utilities::toCCObject(boost::any('c')), nullptr);

    // A 64-bit value that an int cannot hold is not silently cut.
    auto* big = engine::dynamicCast<engine::Double>(Utilities::toCCObject(5000000000LL));
    ASSERT_NE(big, nullptr);
    // 5000000000 is above the largest int, 2147483647, so it is carried as a Double, which
    // represents it exactly. INT_MIN, checked next, still fits and stays an Integer.
    EXPECT_EQ(big->getValue(), 5000000000.0);
    EXPECT_NE(engine::dynamicCast<engine::Integer>(Utilities::toCCObject(static_cast<long long>(INT_MIN))), nullptr);

    // Four values go in and three come out. The unsupported one stands last, so the nested array
    // keeps index 2; a dropped value further forward would shift those after it.
    PlistArray values{std::string("a"), 2LL, PlistArray{1LL}, boost::any('x')};
    Array* array = Utilities::toCCContainer(values);
    ASSERT_EQ(array->count(), 3u) << "the unconvertible value is left out";
    EXPECT_NE(engine::dynamicCast<Array>(array->objectAtIndex(2)), nullptr);
}

TEST_F(ContainersTest, PointsAndColours)
{
    PlistDictionary point = Utilities::toMap(engine::Point(1.5f, -2));
    EXPECT_EQ(held<double>(point["x"]), 1.5);
    EXPECT_EQ(held<double>(point["y"]), -2.0);
    EXPECT_EQ(Utilities::toPoint(point), engine::Point(1.5f, -2));
    // The x entry is a long long and y is missing; each coordinate falls back to 0 instead of
    // being converted or failing.
    EXPECT_EQ(Utilities::toPoint(PlistDictionary{{"x", 3LL}}), engine::Point(0, 0)) << "only doubles count";

    Dictionary* d = Dictionary::create();
    d->setObject(engine::Double::create(4), "x");
    d->setObject(engine::Double::create(5), "y");
    // The same reading works on an engine dictionary holding Double objects, and a null dictionary
    // gives the origin.
    EXPECT_EQ(Utilities::toPoint(d), engine::Point(4, 5));
    EXPECT_EQ(Utilities::toPoint(static_cast<Dictionary*>(nullptr)), engine::Point(0, 0));

    PlistDictionary colour = Utilities::toStdContainer(engine::Color3B(1, 2, 3));
    // Colour channels are stored as int, not as bytes or long long.
    EXPECT_EQ(held<int>(colour["r"]), 1);
    EXPECT_EQ(held<int>(colour["g"]), 2);
    EXPECT_EQ(held<int>(colour["b"]), 3);

    // The first pair differs by about one float step, which counts as equal; a difference of 0.001
    // does not. Exact comparison would fail the first check.
    EXPECT_TRUE(Utilities::pointEqualToPoint({1, 1}, {1, 1.0000001f}));
    EXPECT_FALSE(Utilities::pointEqualToPoint({1, 1}, {1, 1.001f}));
}

TEST_F(ContainersTest, ValueTreeAsPropertyListText)
{
    PlistDictionary map{{"name", std::string("Zenara")}, {"n", 3LL}};
    const std::string text = Utilities::toString(map);
    // Only fragments are searched for, so the test does not depend on the header, indentation or
    // order of the entries.
    EXPECT_NE(text.find("<key>name</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>Zenara</string>"), std::string::npos);
    EXPECT_NE(text.find("<integer>3</integer>"), std::string::npos);

    Dictionary* d = Dictionary::create();
    d->setObject(engine::String::create("v"), 9);
    // An integer key has to be written as text, so 9 appears in quotes; here the flag is set to
    // true, unlike in the call above.
    EXPECT_NE(Utilities::toString(d, true).find("\"9\""), std::string::npos);
}

} // namespace
