// The saved-object framework: ids, class names, the factory, the tracker,
// the deserializer's helpers and the rebuilding of objects.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "progression/NewsFeedSystem.h"
#include "state/Deserializer.h"
#include "state/Serializable.h"
#include "state/SerializableFactory.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Serializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

// SetUp registers SavedThing under this name. It is matched letter for letter, so the look-up of
// "test.saved" in FactoryMatchesNamesExactly misses it by one capital.
constexpr const char* kTestClass = "com.quillmarsh.glimmerfolk.test.Saved";

// A saved class for the tests: one number, and optionally a friend object.
class SavedThing : public Serializable {
public:
    static inline const char* CLASSNAME = kTestClass;
    // Counts acceptVisitor calls over all instances, so a test can tell a dictionary that was read
    // from one answered with an object already known. SetUp sets it back to zero because the count
    // outlives each test.
    static inline int loads = 0;

    // The caller gets no reference of its own: the object goes when the pool is drained, unless
    // the test or the tracker has retained it by then.
    static SavedThing* create()
    {
        auto* thing = new SavedThing();
        thing->autorelease();
        return thing;
    }
    // Gives back the reference that acceptVisitor took on the friend; without this a friend would
    // outlive the object that holds it.
    ~SavedThing() override { engine::assignRetained(friendObject, static_cast<engine::Ref*>(nullptr)); }

    std::string getClassId() override { return CLASSNAME; }
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}

    // Starts from the base map so that the class name and id entries stay in. The number is
    // widened because acceptVisitor reads it as long long, and boost::any_cast accepts only the
    // exact stored type: a plain int here would throw bad_any_cast on loading.
    PlistDictionary toMap() override
    {
        PlistDictionary map = Serializable::toMap();
        map["value"] = static_cast<long long>(value);
        return map;
    }

    // Reads the number, then builds the friend by a nested deserializeObject call, so a friend's
    // own friend is read by recursion. A missing "value" reads as 0 and a missing "friend" leaves
    // the pointer as it was, which is null for a fresh object.
    void acceptVisitor(Deserializer& d) override
    {
        ++loads;
        value = d.checkedValue<int, long long>("value");
        const auto it = d.objectMap.find("friend");
        if (it != d.objectMap.end()) {
            // The cast to a const reference reads the nested dictionary in place instead of
            // copying it, and throws bad_any_cast if "friend" holds anything else. The result is
            // retained because this object keeps it beyond the load.
            engine::assignRetained(friendObject,
                                   Deserializer::deserializeObject(boost::any_cast<const PlistDictionary&>(it->second)));
        }
    }

    int value = 0;
    engine::Ref* friendObject = nullptr;
};

// Builds the smallest dictionary that names a class, an id and a value. The parameter types
// matter: they put a std::string and long long numbers into the map, where a bare literal would be
// stored as const char* and an int as int, and exact casts would then fail.
PlistDictionary described(long long id, int value, const std::string& className = kTestClass)
{
    return {{Serializable::CLASSNAME_KEY, className}, {Serializable::OBJECTID_KEY, id}, {"value", static_cast<long long>(value)}};
}

// The factory, the tracker, the autorelease pool and the load counter are shared by the whole
// process, so this fixture sets them up and clears them around each test. That is why tests can
// reuse small ids such as 5 or 41 without meeting an object of an earlier test.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SerializableFactory::registerClass(kTestClass, &makeSerializable<SavedThing>);
        SavedThing::loads = 0;
    }
    void TearDown() override
    {
        // The tracker lets go of its objects first and the pool is drained last, so references
        // that the earlier steps leave to the pool are dropped as well.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        SerializableFactory::unregisterClass(kTestClass);
        engine::AutoreleasePool::current().drain();
    }
};

TEST_F(FrameworkTest, EachObjectDrawsTheNextId)
{
    // The counter holds the last id given out, so the next object gets this value plus one. The
    // test compares with a start value because other tests create objects and move the counter
    // too.
    const long long before = Serializable::getObjectIdCounter();
    SavedThing* a = SavedThing::create();
    SavedThing* b = SavedThing::create();
    EXPECT_EQ(a->getObjectId(), before + 1);
    EXPECT_EQ(b->getObjectId(), before + 2);
    EXPECT_EQ(Serializable::getObjectIdCounter(), before + 2);
}

TEST_F(FrameworkTest, CounterIsRaisedNeverLowered)
{
    const long long now = Serializable::getObjectIdCounter();
    // A lower value is ignored. If it were taken, the next object would draw an id that is already
    // in use.
    Serializable::setObjectIdCounter(now - 1);
    EXPECT_EQ(Serializable::getObjectIdCounter(), now);
    // The counter stays raised after this test, since TearDown does not put it back; tests on ids
    // must therefore not expect fixed numbers from it.
    Serializable::setObjectIdCounter(now + 5000);
    EXPECT_EQ(Serializable::getObjectIdCounter(), now + 5000);
    EXPECT_GT(SavedThing::create()->getObjectId(), now + 5000);
}

// The keys are written out here instead of using CLASSNAME_KEY and OBJECTID_KEY, so a change to
// either constant fails the test: dictionaries saved with the old keys could no longer be read.
TEST_F(FrameworkTest, ToMapCarriesClassNameAndId)
{
    SavedThing* thing = SavedThing::create();
    thing->setObjectId(77);
    const PlistDictionary map = thing->toMap();
    EXPECT_EQ(boost::any_cast<std::string>(map.at("com.quillmarsh.glimmerfolk.classname")), kTestClass);
    EXPECT_EQ(boost::any_cast<long long>(map.at("com.quillmarsh.glimmerfolk.objectid")), 77);
}

TEST_F(FrameworkTest, FactoryMatchesNamesExactly)
{
    EXPECT_NE(SerializableFactory::make(kTestClass), nullptr);
    EXPECT_EQ(SerializableFactory::make("com.quillmarsh.glimmerfolk.test.saved"), nullptr);
    EXPECT_EQ(SerializableFactory::make(""), nullptr);
    // The news system's name is the bare prefix; prefix plus class word is nothing.
    EXPECT_NE(SerializableFactory::make("com.quillmarsh.glimmerfolk"), nullptr);
    EXPECT_EQ(SerializableFactory::make("com.quillmarsh.glimmerfolk.NewsFeedSystem"), nullptr);
    // Every saved class name makes an object of that class.
    for (const char* name : SerializableFactory::savedClassNames) {
        // Comparing the object's own class id with the name catches a name tied to the maker of
        // another class, which a null check alone would let through.
        Serializable* object = SerializableFactory::make(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->getClassId(), name);
    }
}

// Comparing vectors checks spelling, number and order together. Spellings such as
// "HearRewardSystem" and the lower-case "achievementsystem" must stay as they are, because a
// dictionary that spells a name differently yields no object.
TEST(SavedClassNamesTest, TheTwelveNamesAsSavedFilesHoldThem)
{
    const std::vector<std::string> names(SerializableFactory::savedClassNames.begin(),
                                         SerializableFactory::savedClassNames.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "com.quillmarsh.glimmerfolk.Terrain", "com.quillmarsh.glimmerfolk.Human",
                         "com.quillmarsh.glimmerfolk.JobFound", "com.quillmarsh.glimmerfolk.HearRewardSystem",
                         "com.quillmarsh.glimmerfolk.ExpandTerrainPlist", "com.quillmarsh.glimmerfolk.Queue",
                         "com.quillmarsh.glimmerfolk.TreeCollectiblePlist", "com.quillmarsh.glimmerfolk",
                         "com.quillmarsh.glimmerfolk.achievementsystem", "com.quillmarsh.glimmerfolk.vacationsystem",
                         "com.quillmarsh.glimmerfolk.missionsystem", "com.quillmarsh.glimmerfolk.SpinRewardSystem"}));
}

// The first call builds the object and registers it under 12; the second finds it there and
// returns it without reading its dictionary. So the value stays 1, not 2, and only one load is
// counted.
TEST_F(FrameworkTest, SameIdGivesOneObjectAndIgnoresTheSecondDictionary)
{
    auto* first = dynamic_cast<SavedThing*>(Deserializer::deserializeObject(described(12, 1)));
    auto* second = dynamic_cast<SavedThing*>(Deserializer::deserializeObject(described(12, 2)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(first->getObjectId(), 12);
    EXPECT_EQ(SavedThing::loads, 1);
}

// With no id there is nothing to register, so the tracker stays empty and each dictionary builds a
// new object, which keeps an id of its own.
TEST_F(FrameworkTest, DictionariesWithoutIdAreSeparateObjects)
{
    // The explicit std::string is needed: the bare constant would go into the map as const char*,
    // which is a different type to an exact cast.
    PlistDictionary a{{Serializable::CLASSNAME_KEY, std::string(kTestClass)}, {"value", 1LL}};
    PlistDictionary b{{Serializable::CLASSNAME_KEY, std::string(kTestClass)}, {"value", 2LL}};
    auto* first = dynamic_cast<SavedThing*>(Deserializer::deserializeObject(a));
    auto* second = dynamic_cast<SavedThing*>(Deserializer::deserializeObject(b));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->value, 2);
    EXPECT_NE(first->getObjectId(), second->getObjectId());
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->count(), 0u);
}

TEST_F(FrameworkTest, IdsBeyond32BitsResolveToOneInstance)
{
    // This is 4294967301, whose low 32 bits are 5. If a key were cut to 32 bits anywhere, it would
    // fall together with id 5, which is looked up below. The LL suffix makes the shift a 64-bit
    // one.
    const long long big = (1LL << 32) + 5;
    engine::Ref* first = Deserializer::deserializeObject(described(big, 1));
    EXPECT_EQ(Deserializer::deserializeObject(described(big, 2)), first);
    // The id that shares its low 32 bits is another object.
    EXPECT_NE(Deserializer::deserializeObject(described(5, 3)), first);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey(big), first);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey(std::to_string(big)), first);
}

// An unknown class is refused before anything is registered or visited, so the tracker and the
// load counter both stay at zero, and the result is null rather than an exception.
TEST_F(FrameworkTest, UnknownClassGivesNoObjectAndRegistersNothing)
{
    EXPECT_EQ(Deserializer::deserializeObject(described(3, 1, "com.quillmarsh.glimmerfolk.Spaceship")), nullptr);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->count(), 0u);
    EXPECT_EQ(SavedThing::loads, 0);
    // Near misses of the saved spellings answer to no class either.
    EXPECT_EQ(Deserializer::deserializeObject(described(4, 1, "com.quillmarsh.glimmerfolk.NewsFeedSystem")), nullptr);
    EXPECT_EQ(Deserializer::deserializeObject(described(5, 1, "com.quillmarsh.glimmerfolk.HeartRewardSystem")), nullptr);
    EXPECT_EQ(Deserializer::deserializeObject(described(6, 1, "com.quillmarsh.glimmerfolk.human")), nullptr);
}

TEST_F(FrameworkTest, NoClassNameResolvesOnlyAKnownId)
{
    engine::Ref* known = Deserializer::deserializeObject(described(9, 1));
    // A dictionary with only an id is a back reference, so the full description must have been
    // read before it. Id 9 was, and gives the same object; id 10 was not, and gives null, as does
    // an empty dictionary.
    EXPECT_EQ(Deserializer::deserializeObject(PlistDictionary{{Serializable::OBJECTID_KEY, 9LL}}), known);
    EXPECT_EQ(Deserializer::deserializeObject(PlistDictionary{{Serializable::OBJECTID_KEY, 10LL}}), nullptr);
    EXPECT_EQ(Deserializer::deserializeObject(PlistDictionary{}), nullptr);
}

TEST_F(FrameworkTest, DictionaryNestedInItsOwnMakesNoLoop)
{
    // The inner dictionary is read before the outer one is registered: it is
    // an object of its own, and the id resolves to the outer one afterwards.
    PlistDictionary outer = described(20, 1);
    // If the outer object were registered before its dictionary was read, id 20 would resolve to
    // it here: it would become its own friend, and retaining itself it would never be freed.
    outer["friend"] = described(20, 2);
    auto* thing = dynamic_cast<SavedThing*>(Deserializer::deserializeObject(outer));
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(thing->friendObject, nullptr);
    EXPECT_NE(thing->friendObject, thing);
    EXPECT_EQ(dynamic_cast<SavedThing*>(thing->friendObject)->value, 2);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey(20LL), thing);
}

TEST_F(FrameworkTest, MistypedIdFailsTheCast)
{
    PlistDictionary m = described(1, 1);
    // 1.0 is stored as a double. Its value equals a valid id, but the cast looks at the type and
    // converts nothing, so the load throws.
    m[Serializable::OBJECTID_KEY] = 1.0;
    EXPECT_THROW(Deserializer::deserializeObject(m), boost::bad_any_cast);
}

TEST_F(FrameworkTest, TrackerHoldsObjectsUntilTheLoadCompletes)
{
    SavedThing* thing = SavedThing::create();
    // The test's own reference keeps the object alive through the drain below, so that its count
    // can still be read. Traced: creation and this call make 2, the tracker makes 3, and
    // completing the load and draining the pool take one each, leaving 1.
    thing->retain();
    const unsigned held = thing->getReferenceCount();
    SerializedObjectsTracker::getInstance()->addObject(31, thing);
    EXPECT_EQ(thing->getReferenceCount(), held + 1);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey(31LL), thing);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey("31"), thing);
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->objectForKey(31LL), nullptr);
    EXPECT_EQ(SerializedObjectsTracker::getInstance()->count(), 0u);
    EXPECT_EQ(thing->getReferenceCount(), 1u);
    // Gives back the reference taken by retain above, which is the last one.
    thing->release();
}

// The tracker's keys are ids: a text key is the id it spells only when it
// spells it as the decimal text of the number; any other text is a key of
// its own. Registering a key again replaces its object, and a null object
// unregisters the key.
TEST_F(FrameworkTest, TrackerKeysAreTheIdsTheirTextSpells)
{
    SerializedObjectsTracker* tracker = SerializedObjectsTracker::getInstance();
    SavedThing* a = SavedThing::create();
    SavedThing* b = SavedThing::create();
    SavedThing* c = SavedThing::create();
    tracker->addObject("-7", a);
    tracker->addObject(std::to_string(std::numeric_limits<long long>::max()), b);
    // The number 31 is spelled "31", so this text with its leading zero is a key of its own and
    // must not be found under 31.
    tracker->addObject("031", c);
    // Each row pairs a text key with the object expected for it. The row ending in 808 is one
    // above the largest long long: a parser that clamps on overflow would return the object stored
    // under the maximum, where null is expected.
    struct Case {
        std::string key;
        engine::Ref* found;
    } cases[] = {
        {"-7", a},  {"7", nullptr}, {"031", c}, {"31", nullptr}, {"+31", nullptr}, {" 31", nullptr},
        {"31 ", nullptr}, {"", nullptr}, {"9223372036854775808", nullptr},
        {std::to_string(std::numeric_limits<long long>::max()), b},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(tracker->objectForKey(k.key), k.found) << "\"" << k.key << "\"";
    }
    EXPECT_EQ(tracker->objectForKey(-7LL), a);
    EXPECT_EQ(tracker->objectForKey(31LL), nullptr);
    EXPECT_EQ(tracker->objectForKey(std::numeric_limits<long long>::max()), b);
    EXPECT_EQ(tracker->count(), 3u);

    // The number -7 and the text "-7" are one key, so this replaces an object and the count stays
    // at 3.
    tracker->addObject(-7, c);
    EXPECT_EQ(tracker->objectForKey("-7"), c);
    EXPECT_EQ(tracker->count(), 3u);
    // Removing works by number and by text alike, and removing 55, which was not registered,
    // changes nothing. Of the three keys only the largest long long is left.
    tracker->addObject("-7", nullptr);
    tracker->addObject("031", nullptr);
    tracker->addObject(55, nullptr);
    EXPECT_EQ(tracker->objectForKey(-7LL), nullptr);
    EXPECT_EQ(tracker->objectForKey("031"), nullptr);
    EXPECT_EQ(tracker->objectForKey(std::numeric_limits<long long>::max()), b);
    EXPECT_EQ(tracker->count(), 1u);
    tracker->addObject(8, a);
    EXPECT_EQ(tracker->objectForKey("8"), a);
    EXPECT_EQ(tracker->objectForKey(std::numeric_limits<long long>::max()), b);
    EXPECT_EQ(tracker->count(), 2u);
    // What was replaced or unregistered is let go: the tracker alone holds
    // `a` now.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST_F(FrameworkTest, ContainersOfObjects)
{
    // The third dictionary repeats id 41, so the array holds the same object twice and the value 9
    // is not read. The array still has three elements, as duplicates are not merged.
    PlistArray items{described(41, 1), described(42, 2), described(41, 9)};
    engine::Array* array = Deserializer::deserializeArray(items);
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0), array->objectAtIndex(2));
    EXPECT_EQ(dynamic_cast<SavedThing*>(array->objectAtIndex(1))->value, 2);

    // The second way to fill an array: the deserializer is laid over the saved array and the
    // engine array visits it. The ids are still in the tracker, so this yields the same objects as
    // deserializeArray did.
    Deserializer overArray(items);
    engine::Array* visited = engine::Array::create();
    visited->acceptVisitor(overArray);
    EXPECT_EQ(visited->count(), 3u);
    EXPECT_EQ(visited->objectAtIndex(0), array->objectAtIndex(0));

    // Saved dictionaries have text keys, which deserializeIntDict turns into numbers, "12" into
    // 12, while deserializeStringDict keeps them. Id 41 is known from the arrays above, so its
    // value 0 is ignored.
    PlistDictionary slots{{"3", described(43, 3)}, {"12", described(41, 0)}, {"x", described(44, 4)}};
    engine::Dictionary* byInt = Deserializer::deserializeIntDict(slots);
    EXPECT_EQ(byInt->objectForKey(3), SerializedObjectsTracker::getInstance()->objectForKey(43LL));
    EXPECT_EQ(byInt->objectForKey(12), array->objectAtIndex(0));
    EXPECT_NE(byInt->objectForKey(0), nullptr);  // "x" reads as 0, as atoi does
    engine::Dictionary* byText = Deserializer::deserializeStringDict(slots);
    EXPECT_EQ(byText->objectForKey("x"), SerializedObjectsTracker::getInstance()->objectForKey(44LL));

    // A non-dictionary element fails the cast.
    EXPECT_THROW(Deserializer::deserializeArray(PlistArray{1LL}), boost::bad_any_cast);
}

TEST(DeserializerTest, CheckedValueDefaultsAndExactTypes)
{
    // The number under "l" is 4294967303, whose low 32 bits are 7: a cut to int would look like a
    // valid 7, so the test demands an exception. 1e39 lies above the largest float, about 3.4e38.
    const PlistDictionary m{{"i", 7LL}, {"l", (1LL << 32) + 7}, {"d", 2.5}, {"big", 1e39}, {"b", true},
                            {"s", std::string("text")}};
    // The first template argument is the type returned, the second the type stored. The extra
    // parentheses keep the macro from splitting its arguments at the comma between them.
    EXPECT_EQ((Deserializer::checkedValue<int, long long>(m, "missing")), 0);
    EXPECT_EQ((Deserializer::checkedValue<long long, long long>(m, "missing")), 0);
    EXPECT_EQ((Deserializer::checkedValue<float, double>(m, "missing")), 0.0f);
    EXPECT_FALSE((Deserializer::checkedValue<bool, bool>(m, "missing")));
    EXPECT_EQ(Deserializer::checkedValue(m, "missing"), "");
    EXPECT_EQ((Deserializer::checkedValue<int, long long>(m, "i")), 7);
    EXPECT_EQ((Deserializer::checkedValue<long long, long long>(m, "l")), (1LL << 32) + 7);
    // What an int or a float cannot hold was never saved: the load fails.
    EXPECT_THROW((Deserializer::checkedValue<int, long long>(m, "l")), savelimits::OutOfRange);
    EXPECT_THROW((Deserializer::checkedValue<float, double>(m, "big")), savelimits::OutOfRange);
    EXPECT_EQ((Deserializer::checkedValue<float, double>(m, "d")), 2.5f);
    EXPECT_TRUE((Deserializer::checkedValue<bool, bool>(m, "b")));
    EXPECT_EQ(Deserializer::checkedValue(m, "s"), "text");
    // A wrong stored type throws even where the value would convert, as the whole number 7 would
    // to a float; only a missing key gives the default.
    EXPECT_THROW((Deserializer::checkedValue<int, long long>(m, "d")), boost::bad_any_cast);
    EXPECT_THROW((Deserializer::checkedValue<float, double>(m, "i")), boost::bad_any_cast);
    EXPECT_THROW(Deserializer::checkedValue(m, "i"), boost::bad_any_cast);

    const Deserializer d(m);
    EXPECT_EQ((d.checkedValue<int, long long>("i")), 7);
    EXPECT_EQ(d.checkedValue("s"), "text");
}

TEST(DeserializerTest, PointsAndColours)
{
    // Each part keeps its low eight bits instead of being clamped: 300 - 256 = 44, and -1 becomes
    // 255.
    const engine::Color3B red = Deserializer::toColor3B(PlistDictionary{{"r", 300LL}, {"g", 0LL}, {"b", -1LL}});
    EXPECT_EQ(red, engine::Color3B(44, 0, 255));
    const engine::Point p = Deserializer::toPoint(PlistDictionary{{"x", 1.5}, {"y", 0.1}});
    EXPECT_EQ(p, engine::Point(1.5f, 0.1f));
    EXPECT_THROW(Deserializer::toPoint(PlistDictionary{{"x", 1LL}}), boost::bad_any_cast);

    // One dictionary carries the keys of both a point and a colour; the type of the pointer given
    // to visit decides which of them are read.
    Deserializer d(PlistDictionary{{"x", -2.0}, {"y", 3.0}, {"r", 1LL}, {"g", 2LL}, {"b", 3LL}});
    engine::Point q;
    d.visit(&q);
    EXPECT_EQ(q, engine::Point(-2.0f, 3.0f));
    engine::Color3B c;
    d.visit(&c);
    EXPECT_EQ(c, engine::Color3B(1, 2, 3));
}

TEST_F(FrameworkTest, EngineVisitorReachesTheSavedClassLoader)
{
    SavedThing* thing = SavedThing::create();
    Deserializer d(PlistDictionary{{"value", 6LL}});
    // Both casts go to the engine's base types, so the call starts at the interface the engine
    // uses and must still end in SavedThing's own acceptVisitor. The value 6 shows that it did.
    static_cast<engine::Ref*>(thing)->acceptVisitor(static_cast<engine::DataVisitor&>(d));
    EXPECT_EQ(thing->value, 6);
}

// Implements the interface directly, without Serializable's id counter or reference counting, so
// it can live on the stack. It keeps the last path given to save and to load; the test uses two
// different paths so that a mix-up would show.
class CountingSaved : public ISerializable {
public:
    void save(const char* path) override { saved = path; }
    void load(const char* path) override { loaded = path; }
    PlistDictionary toMap() override { return {}; }
    void fromMap(PlistDictionary&) override {}
    long long getObjectId() override { return 0; }
    void setObjectId(long long) override {}
    std::string getClassId() override { return "shareddata"; }
    std::string saved, loaded;
};

TEST(SerializerTest, ForwardsToTheObject)
{
    CountingSaved object;
    Serializer serializer;
    serializer.save(object, "a.plist");
    serializer.load(object, "b.plist");
    EXPECT_EQ(object.saved, "a.plist");
    EXPECT_EQ(object.loaded, "b.plist");
}

} // namespace
