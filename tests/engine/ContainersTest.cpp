/*
 * Checks the reference-counted containers and boxed values: order, ownership, change counting, key
 * kinds, text parsing and visitor dispatch. Ownership runs through the autorelease pool: objects
 * from the create functions, and references dropped by removal, live on until a drain. The tests
 * therefore drain at chosen points and compare reference counts or Tracked's death counter before
 * and after. Tests that hold such objects outside the Containers fixture drain the pool
 * themselves.
 */
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Adds one to the test's counter when destroyed, so the counter must outlive the object. Made with
// new, it starts with one reference that belongs to the test, which has to release it.
struct Tracked : Ref {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

// Each test starts and ends with an empty pool, so counts are exact.
class Containers : public ::testing::Test {
protected:
    void SetUp() override { AutoreleasePool::current().drain(); }
    void TearDown() override { AutoreleasePool::current().drain(); }
    void drain() { AutoreleasePool::current().drain(); }
};

// Unboxes the elements in iteration order, for comparison with a plain vector. Every element must
// be an Integer, because dynamicCast gives null for other types and the result is used unchecked.
std::vector<int> values(const Array* array)
{
    std::vector<int> out;
    for (Ref* item : *array) {
        out.push_back(dynamicCast<Integer>(item)->getValue());
    }
    return out;
}

// Collects the keys in iteration order. It reads strKey, so it suits text-keyed dictionaries.
std::vector<std::string> textKeys(const Dictionary* dictionary)
{
    std::vector<std::string> out;
    for (const auto& element : *dictionary) {
        out.push_back(element.strKey);
    }
    return out;
}

TEST_F(Containers, ArrayKeepsOrderThroughInsertAndRemove)
{
    Array* array = Array::create();
    for (int i = 0; i < 5; ++i) {
        array->addObject(Integer::create(i));
    }
    // From 0 1 2 3 4, the first insert gives 10 0 1 2 3 4. Index 3 then counts the new element
    // too, so 11 lands between 1 and 2.
    array->insertObject(Integer::create(10), 0);
    array->insertObject(Integer::create(11), 3);
    array->insertObject(Integer::create(12), 999); // past the end appends
    EXPECT_EQ(values(array), (std::vector<int>{10, 0, 1, 11, 2, 3, 4, 12}));

    // Index 1 holds 0 and the last element is 12. Once both are gone, 10 is still at the front and
    // goes last.
    array->removeObjectAtIndex(1);
    array->removeLastObject();
    array->removeObject(array->objectAtIndex(0));
    EXPECT_EQ(values(array), (std::vector<int>{1, 11, 2, 3, 4}));
    EXPECT_EQ(dynamicCast<Integer>(array->lastObject())->getValue(), 4);

    array->removeObjectAtIndex(99); // out of range: nothing
    array->removeObject(nullptr);
    EXPECT_EQ(array->count(), 5u);
    EXPECT_EQ(array->objectAtIndex(5), nullptr);

    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->lastObject(), nullptr);
    array->removeLastObject(); // empty: nothing
}

TEST_F(Containers, ArrayRetainsElementsAndReleasesRemovedOnesAtTheDrain)
{
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    auto* array = new Array();
    array->addObject(a);
    array->addObject(b);
    array->addObject(a); // held twice
    // One reference from new and one for each time the array holds the object: 1 + 2 for a, 1 + 1
    // for b.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    EXPECT_EQ(b->getReferenceCount(), 2u);
    a->release();
    b->release();

    array->removeObject(a); // first occurrence only
    // The array held a, b, a. Without the first a it is b, a, so the remaining one is found at
    // index 1.
    EXPECT_EQ(array->indexOfObject(a), 1u);
    EXPECT_TRUE(array->containsObject(a));
    // The removed reference goes to the pool: still alive until the drain.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    drain();
    EXPECT_EQ(a->getReferenceCount(), 1u);

    array->removeObjectAtIndex(0); // b, held only by the array
    // The array's reference was the last real owner, yet b lives on because that reference now
    // waits in the pool. This lets a caller go on using an object it has just removed.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(array->indexOfObject(b), Array::npos);
    drain();
    EXPECT_EQ(deaths, 1);

    // This array came from new and is not in the pool, so the release destroys it at once. Its
    // reference to a goes in the same step, with no drain needed.
    array->release(); // releases a directly
    EXPECT_EQ(deaths, 2);
}

TEST_F(Containers, ArrayCopyIsShallowAndRetains)
{
    int deaths = 0;
    auto* item = new Tracked(&deaths);
    Array* array = Array::createWithObject(item);
    item->release();
    Array* copy = array->copy();
    EXPECT_NE(copy, array);
    EXPECT_EQ(copy->objectAtIndex(0), item);
    // The test has released its own reference, so the two are the original array's and the copy's.
    // The element itself is not duplicated.
    EXPECT_EQ(item->getReferenceCount(), 2u);
    copy->removeAllObjects();
    EXPECT_EQ(array->count(), 1u);
    drain(); // both arrays were autoreleased
    EXPECT_EQ(deaths, 1);
}

TEST_F(Containers, ArrayAddingItselfDoesNotLoop)
{
    Array* array = Array::create();
    array->addObject(Integer::create(1));
    array->addObject(Integer::create(2));
    // Source and target are the same array, so the number of elements to add must be settled
    // before the first one is appended. A walk to the live end would chase its own additions
    // forever.
    array->addObjectsFromArray(array);
    EXPECT_EQ(values(array), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(Containers, ArrayIterationSurvivesRemovalOfTheCurrentElement)
{
    Array* array = Array::create();
    for (int i = 0; i < 6; ++i) {
        array->addObject(Integer::create(i));
    }
    std::vector<int> seen;
    // Slot 0 gives 0. Its removal moves 1 into slot 0, and the walk goes on to slot 1, which by
    // then holds 2.
    for (Ref* item : *array) {
        int value = dynamicCast<Integer>(item)->getValue();
        seen.push_back(value);
        array->removeObject(item); // the removed object stays valid this frame
        EXPECT_EQ(dynamicCast<Integer>(item)->getValue(), value);
    }
    // Each removal shifts the rest down, so every other element is visited;
    // the walk ends cleanly at the shrunken end.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(values(array), (std::vector<int>{1, 3, 5}));

    // The index walk the game uses for filtering removes exactly the matches.
    for (std::size_t i = 0; i < array->count();) {
        // The index advances only when the element is kept, because a removal brings the next
        // element to the same index. From 1 3 5, the 1 goes at index 0, 3 stays, and 5 goes at
        // index 1.
        if (dynamicCast<Integer>(array->objectAtIndex(i))->getValue() != 3) {
            array->removeObjectAtIndex(i);
        } else {
            ++i;
        }
    }
    EXPECT_EQ(values(array), (std::vector<int>{3}));
}

TEST_F(Containers, ArraySortIsStableAndExchangeAndReplaceWork)
{
    Array* array = Array::create();
    for (int v : {3, 1, 2, 1}) {
        array->addObject(Integer::create(v));
    }
    // The earlier of the two elements with value 1. The values cannot tell them apart, so
    // stability is checked by pointer: this object must still come first after the sort.
    Ref* firstOne = array->objectAtIndex(1);
    array->sort([](Ref* a, Ref* b) { return dynamicCast<Integer>(a)->getValue() < dynamicCast<Integer>(b)->getValue(); });
    EXPECT_EQ(values(array), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(array->objectAtIndex(0), firstOne);
    // Swapping the ends of 1 1 2 3 gives 3 1 2 1, and the replacement then turns slot 1 into 9.
    array->exchangeObjectAtIndex(0, 3);
    array->replaceObjectAtIndex(1, Integer::create(9));
    array->replaceObjectAtIndex(7, Integer::create(9)); // out of range: nothing
    EXPECT_EQ(values(array), (std::vector<int>{3, 9, 2, 1}));
}

// Indexes over an array trust it while its change count stands: every
// edit counts, and reads and refused edits do not.
TEST_F(Containers, ArrayCountsEveryChangeAndNothingElse)
{
    Array* array = Array::create();
    Integer* kept = Integer::create(1);
    array->addObject(kept);
    array->addObject(Integer::create(2));
    // One step of the test, with changes telling whether the array's change count must move.
    struct Edit {
        const char* name;
        std::function<void()> run;
        bool changes;
    };
    // The steps run in order on one array and build on each other. The replace at index 0 throws
    // out kept, which is why the later removal of kept finds nothing. The sort's comparison calls
    // all elements equal, so a sort counts as a change even if it moves nothing. Enough elements
    // remain for both removals and for the final clearing to have something to do.
    const std::vector<Edit> edits = {
        {"add", [&] { array->addObject(Integer::create(3)); }, true},
        {"add null", [&] { array->addObject(nullptr); }, false},
        {"insert", [&] { array->insertObject(Integer::create(4), 1); }, true},
        {"replace", [&] { array->replaceObjectAtIndex(0, Integer::create(5)); }, true},
        {"replace out of range", [&] { array->replaceObjectAtIndex(99, Integer::create(5)); }, false},
        {"exchange", [&] { array->exchangeObjectAtIndex(0, 1); }, true},
        {"sort", [&] { array->sort([](Ref*, Ref*) { return false; }); }, true},
        {"remove absent", [&] { array->removeObject(kept); }, false},
        {"remove at", [&] { array->removeObjectAtIndex(0); }, true},
        {"remove last", [&] { array->removeLastObject(); }, true},
        {"reads", [&] { (void)array->objectAtIndex(0); (void)array->containsObject(kept); (void)array->copy(); }, false},
        {"add from array", [&] { array->addObjectsFromArray(Array::createWithObject(Integer::create(6))); }, true},
        {"remove all", [&] { array->removeAllObjects(); }, true},
    };
    for (const Edit& edit : edits) {
        // Only a difference is tested, not its size, so one call may raise the count by more than
        // one.
        const unsigned long long before = array->changes();
        edit.run();
        EXPECT_EQ(array->changes() != before, edit.changes) << edit.name;
    }
}

TEST_F(Containers, DictionaryIteratesInInsertionOrderAndReSetKeepsThePlace)
{
    Dictionary* dictionary = Dictionary::create();
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) {
        // Each value repeats its key as text, so a lookup that lands on the wrong entry shows up
        // in the value.
        dictionary->setObject(String::create(key), key);
    }
    dictionary->setObject(Integer::create(7), "alpha"); // replaced in place
    EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
    EXPECT_EQ(dynamicCast<Integer>(dictionary->objectForKey("alpha"))->getValue(), 7);

    dictionary->removeObjectForKey("zeta");
    dictionary->setObject(String::create("again"), "zeta"); // re-added: goes last
    EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"alpha", "mid", "beta", "zeta"}));
    // Lookups still find the right entries after the positions moved.
    EXPECT_EQ(dynamicCast<String>(dictionary->objectForKey("beta"))->getStdString(), "beta");
    EXPECT_EQ(dynamicCast<String>(dictionary->objectForKey("zeta"))->getStdString(), "again");
    EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);

    // The keys come back boxed as String objects, in the same order as the iteration.
    Array* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), 4u);
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(0))->getStdString(), "alpha");
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(3))->getStdString(), "zeta");
}

TEST_F(Containers, DictionaryWithIntegerKeys)
{
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(String::create("b"), 20);
    dictionary->setObject(String::create("a"), 10);
    dictionary->setObject(String::create("c"), -3);
    // The first key stored decides the kind, and it holds until the dictionary is empty again.
    EXPECT_EQ(dictionary->getKeyType(), Dictionary::KeyType::Int);
    Array* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    // Integer keys are boxed as Integer and keep insertion order, 20, 10, -3, rather than being
    // sorted.
    EXPECT_EQ(dynamicCast<Integer>(keys->objectAtIndex(0))->getValue(), 20);
    EXPECT_EQ(dynamicCast<Integer>(keys->objectAtIndex(2))->getValue(), -3);
    EXPECT_EQ(dynamicCast<String>(dictionary->objectForKey(10))->getStdString(), "a");
    EXPECT_EQ(dictionary->objectForKey(11), nullptr);
    EXPECT_EQ(dictionary->objectForKey("10"), nullptr); // no cross-kind lookups

    // A text key is refused in an integer-keyed dictionary.
    dictionary->setObject(String::create("x"), "10");
    EXPECT_EQ(dictionary->count(), 3u);

    // Removing the keys one by one must reset the kind just as emptying it in a single call would.
    dictionary->removeObjectForKey(20);
    dictionary->removeObjectForKey(10);
    dictionary->removeObjectForKey(-3);
    EXPECT_EQ(dictionary->getKeyType(), Dictionary::KeyType::None);
    dictionary->setObject(String::create("x"), "now text"); // emptied: either kind again
    EXPECT_EQ(dictionary->getKeyType(), Dictionary::KeyType::String);
}

TEST_F(Containers, DictionaryRetainCountsAndNullValueRemoves)
{
    int deaths = 0;
    auto* value = new Tracked(&deaths);
    auto* dictionary = new Dictionary();
    dictionary->setObject(value, "k");
    dictionary->setObject(value, "k"); // the same object again
    // The drain settles whatever the second set left in the pool. What remains is one reference
    // for the test and one for the dictionary, however often the same object was set.
    drain();
    EXPECT_EQ(value->getReferenceCount(), 2u);
    value->release();

    Dictionary* copy = dictionary->copy();
    // The test has given up its own reference, so these two belong to the dictionary and its copy.
    EXPECT_EQ(value->getReferenceCount(), 2u);
    // Setting null removes the key, and only from the copy.
    copy->setObject(nullptr, "k");
    EXPECT_EQ(copy->count(), 0u);
    EXPECT_EQ(dictionary->count(), 1u);
    drain(); // the copy goes, and its reference with it
    EXPECT_EQ(value->getReferenceCount(), 1u);

    dictionary->release();
    EXPECT_EQ(deaths, 1);
}

// A copy shares the original's index of keys until one of the two adds or
// removes a key; neither may then see the other's keys, whichever changes.
TEST_F(Containers, CopiesKeepTheirOwnKeysWhicheverSideChanges)
{
    // Runs once with the copy edited and once with the original, since either side may be the one
    // that has to part from the shared index.
    for (const bool changeTheCopy : {true, false}) {
        Dictionary* original = Dictionary::create();
        for (const char* key : {"a", "b", "c", "d"}) {
            original->setObject(String::create(key), key);
        }
        Dictionary* copy = original->copy();
        Dictionary* changed = changeTheCopy ? copy : original;
        Dictionary* other = changeTheCopy ? original : copy;
        // The edits turn a b c d into b c d, then b c d e, then b c d e a. The removed key comes
        // back at the end, while b keeps its place because only its value changed.
        changed->setObject(Integer::create(1), "b"); // a value replaced: keys as they were
        changed->removeObjectForKey("a");
        changed->setObject(Integer::create(2), "e");
        changed->setObject(Integer::create(3), "a");

        std::string walked;
        for (const auto& element : *changed) {
            walked += element.strKey;
        }
        EXPECT_EQ(walked, "bcdea") << changeTheCopy;
        for (const char* key : {"b", "c", "d", "e", "a"}) {
            EXPECT_NE(changed->objectForKey(key), nullptr) << key;
        }
        EXPECT_EQ(dynamicCast<Integer>(changed->objectForKey("b"))->getValue(), 1);

        std::string otherWalked;
        for (const auto& element : *other) {
            otherWalked += element.strKey;
        }
        // The untouched side must show the old keys in the old order, and the lookups below must
        // still reach its own String values, including the one for b.
        EXPECT_EQ(otherWalked, "abcd") << changeTheCopy;
        EXPECT_EQ(other->objectForKey("e"), nullptr);
        for (const char* key : {"a", "b", "c", "d"}) {
            auto* text = dynamicCast<String>(other->objectForKey(key));
            ASSERT_NE(text, nullptr) << key;
            EXPECT_EQ(text->getStdString(), key);
        }
        // Emptied, the copy may take the other kind of key; the original keeps its own.
        copy->removeAllObjects();
        copy->setObject(String::create("n"), 7);
        EXPECT_NE(copy->objectForKey(7), nullptr);
        EXPECT_EQ(original->objectForKey(7), nullptr);
        drain();
    }
}

// The casts match the exact type: a Bool is not taken for an Integer, nor a Float for a Double,
// although their values would convert. A null pointer is accepted and gives null.
TEST(BoxedValues, ExactTypeTests)
{
    Ref* integerOne = Integer::create(1);
    Ref* trueValue = Bool::create(true);
    Ref* half = Float::create(0.5f);
    Ref* third = Double::create(1.0 / 3);
    EXPECT_NE(dynamicCast<Integer>(integerOne), nullptr);
    EXPECT_EQ(dynamicCast<Bool>(integerOne), nullptr);
    EXPECT_EQ(dynamicCast<Integer>(trueValue), nullptr);
    EXPECT_EQ(dynamicCast<Double>(half), nullptr);
    EXPECT_EQ(dynamicCast<Float>(third), nullptr);
    EXPECT_EQ(dynamicCast<String>(static_cast<Ref*>(nullptr)), nullptr);
    EXPECT_TRUE(dynamicCast<Bool>(trueValue)->getValue());
    EXPECT_FLOAT_EQ(dynamicCast<Float>(half)->getValue(), 0.5f);
    AutoreleasePool::current().drain();
}

// A text and what each numeric or boolean reading of it must give. The float reading has no field,
// since its expected value is the double narrowed.
struct TextCase {
    const char* text;
    int intValue;
    double doubleValue;
    bool boolValue;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it, a failing case would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class StringParsing : public ::testing::TestWithParam<TextCase> {};

TEST_P(StringParsing, ReadsLikeTheCLibrary)
{
    const TextCase& c = GetParam();
    String text(c.text);
    EXPECT_EQ(text.intValue(), c.intValue);
    EXPECT_DOUBLE_EQ(text.doubleValue(), c.doubleValue);
    EXPECT_FLOAT_EQ(text.floatValue(), static_cast<float>(c.doubleValue));
    EXPECT_EQ(text.boolValue(), c.boolValue);
}

// A number is read up to the first character that does not fit, so 12abc gives 12. The integer
// reading of 1e3 stops at the e and gives 1, while the double reading gives 1000. An integer too
// large for the type stops at 2147483647. The boolean reading looks at the text, not the number:
// abc is true although it reads as 0, while 0 and false are false.
INSTANTIATE_TEST_SUITE_P(Cases, StringParsing,
                         ::testing::Values(TextCase{"42", 42, 42, true}, TextCase{"  -7", -7, -7, true},
                                           TextCase{"3.75", 3, 3.75, true}, TextCase{"12abc", 12, 12, true},
                                           TextCase{"abc", 0, 0, true}, TextCase{"", 0, 0, false},
                                           TextCase{"0", 0, 0, false}, TextCase{"false", 0, 0, false},
                                           TextCase{"1e3", 1, 1000, true},
                                           TextCase{"99999999999", 2147483647, 99999999999.0, true}));

TEST(BoxedValues, StringEqualityFormatAndLength)
{
    String a("héllo");
    String b("héllo");
    Integer one(1);
    // Equality goes by content, as a and b are separate objects. Another type or null compares
    // unequal instead of failing.
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&one));
    EXPECT_FALSE(a.isEqual(nullptr));
    // The accented letter takes two bytes in UTF-8, so five letters make six bytes.
    EXPECT_EQ(a.length(), 6u); // bytes
    EXPECT_EQ(a.compare("héllo"), 0);
    EXPECT_EQ(String::createWithFormat("construct%i", 5)->getStdString(), "construct5");
    AutoreleasePool::current().drain();
}

// Records the visit order by kind, as the saved-object loader walks a tree.
struct KindRecorder : DataVisitor {
    // One letter for each value visited, with brackets around an array's elements and braces
    // around a dictionary's, so one string shows both order and nesting.
    std::string kinds;
    void visitObject(Ref*) override { kinds += "o"; }
    void visit(Bool*) override { kinds += "b"; }
    void visit(Integer*) override { kinds += "i"; }
    void visit(Float*) override { kinds += "f"; }
    void visit(Double*) override { kinds += "d"; }
    void visit(String*) override { kinds += "s"; }
    // The visitor walks the children itself. Accepting a visitor on an array leads only to this
    // call, so without the loop the elements would go unvisited.
    void visit(Array* array) override
    {
        kinds += "[";
        for (Ref* item : *array) {
            item->acceptVisitor(*this);
        }
        kinds += "]";
    }
    void visit(Dictionary* dictionary) override
    {
        kinds += "{";
        for (const auto& element : *dictionary) {
            element.object->acceptVisitor(*this);
        }
        kinds += "}";
    }
};

// Overrides nothing but visitObject, so the count shows how many typed visits end up there.
struct OnlyObjects : DataVisitor {
    int count = 0;
    void visitObject(Ref*) override { ++count; }
};

TEST_F(Containers, VisitorDispatchesByExactType)
{
    int deaths = 0;
    auto* plain = new Tracked(&deaths);
    Array* array = Array::create();
    // The list type is spelled out because the pointers have different types, from which a bare
    // braced list could not deduce one.
    for (Ref* item : std::initializer_list<Ref*>{Bool::create(false), Integer::create(1), Float::create(1),
                                                 Double::create(1), String::create("x"), plain}) {
        array->addObject(item);
    }
    // Leaves the array as the sole owner of plain, so its death depends on the containers being
    // freed.
    plain->release();
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(array, "list");
    dictionary->setObject(Integer::create(2), "n");

    KindRecorder recorder;
    dictionary->acceptVisitor(recorder);
    // The array was stored first, so its six elements come before the lone Integer. Tracked has no
    // visit of its own and is recorded as o.
    EXPECT_EQ(recorder.kinds, "{[bifdso]i}");

    // The defaults fall back to visitObject.
    OnlyObjects fallback;
    for (Ref* item : *array) {
        item->acceptVisitor(fallback);
    }
    EXPECT_EQ(fallback.count, 6);
    // Frees the dictionary and the array, and with the array the last reference to plain.
    drain();
    EXPECT_EQ(deaths, 1);
}

} // namespace
