// The clone's record: its save map and its loader, and the clone shared by
// id between the list of all clones and the cells.

#include "RecordTestSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "state/Serializable.h"

using recordtest::held;
using recordtest::holds;
using recordtest::keysOf;
using recordtest::throughXml;
using recordtest::withBaseKeys;

namespace {

class HumanRecordTest : public recordtest::RecordTest {};

// A clone in the middle of a splice: the expected profession differs from the present one and the
// counter stands at 12.5 of 600. Every optional number is nonzero, so each gets its key in the
// save map; age is 0 and must be saved all the same.
Human* splicingClone()
{
    Human* human = Human::create();
    human->setName("Ada Quill");
    human->setProfession(4);
    human->setExpectedProfession(17);
    human->setJobTypeAmount(2);
    human->setLevel(3);
    human->setMale(false);
    human->setAge(0);
    human->setResidence(engine::Point(-2, 7));
    human->setWorkPlace(engine::Point(3, 1));
    human->setBody("Female1.png");
    human->setBuildTime(600.0f);
    human->setBuildTimeCounter(12.5f);
    return human;
}

TEST_F(HumanRecordTest, UnfilledCloneSavesNoLevelAndPointsAtTheOrigin)
{
    Human* human = Human::create();
    const PlistDictionary map = human->toMap();
    // Level, professions, job amount and the two build times are left out while they are zero; the
    // name, gender, age, both points and the body are written whatever they hold.
    EXPECT_EQ(keysOf(map), withBaseKeys({"name", "male", "age", "residence", "workPlace", "body"}));
    // Spelled out rather than taken from a constant, so a changed class name in the save format
    // fails here.
    EXPECT_EQ(held<std::string>(map, Serializable::CLASSNAME_KEY), "com.quillmarsh.glimmerfolk.Human");
    EXPECT_EQ(held<double>(held<PlistDictionary>(map, "residence"), "x"), 0.0);
    EXPECT_EQ(held<double>(held<PlistDictionary>(map, "workPlace"), "y"), 0.0);
    EXPECT_EQ(held<std::string>(map, "name"), "");
}

TEST_F(HumanRecordTest, BlankCloneSavesLevelOneAndNoJob)
{
    Human* human = Human::create();
    // Gender comes before the reset, because the reset picks the body from it: male gives
    // Male1.png.
    human->setMale(true);
    human->resetToClone(engine::Point(-3, 0));
    const PlistDictionary map = human->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"name", "level", "male", "age", "residence", "workPlace", "body"}));
    EXPECT_EQ(held<std::string>(map, "name"), "Tabula Rasa");
    EXPECT_EQ(held<int>(map, "level"), 1);
    EXPECT_EQ(held<int>(map, "age"), 0);
    EXPECT_TRUE(held<bool>(map, "male"));
    EXPECT_EQ(held<std::string>(map, "body"), "Male1.png");
    // The reset gives the clone a home but no work place. That is saved as the NO_LOCATION
    // coordinate, which differs from the 0 of a clone never filled in.
    EXPECT_EQ(held<double>(held<PlistDictionary>(map, "workPlace"), "x"), -65535.0);
    EXPECT_EQ(held<double>(held<PlistDictionary>(map, "residence"), "x"), -3.0);
}

TEST_F(HumanRecordTest, SplicingCloneWritesEveryKeyWithItsType)
{
    const PlistDictionary map = splicingClone()->toMap();
    EXPECT_EQ(keysOf(map), withBaseKeys({"name", "profession", "expectedProfession", "jobTypeAmount", "level",
                                         "buildTime", "buildTimeCounter", "male", "age", "residence", "workPlace",
                                         "body"}));
    EXPECT_EQ(held<int>(map, "profession"), 4);
    EXPECT_EQ(held<int>(map, "expectedProfession"), 17);
    EXPECT_EQ(held<int>(map, "jobTypeAmount"), 2);
    EXPECT_EQ(held<int>(map, "level"), 3);
    // In memory the build times are floats and the counts ints, whereas a point's coordinates are
    // doubles.
    EXPECT_EQ(held<float>(map, "buildTime"), 600.0f);
    EXPECT_EQ(held<float>(map, "buildTimeCounter"), 12.5f);
    EXPECT_FALSE(held<bool>(map, "male"));
    EXPECT_TRUE(holds<int>(map, "age"));
}

TEST_F(HumanRecordTest, EveryFieldComesBackThroughASavedFile)
{
    Human* original = splicingClone();
    // The map goes through XML text first, since the codec changes the number types: integers come
    // back as 64-bit, and the loader has to take them in that form.
    auto* loaded = load<Human>(throughXml(original->toMap()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getObjectId(), original->getObjectId());
    EXPECT_EQ(loaded->getName(), "Ada Quill");
    EXPECT_EQ(loaded->getProfession(), 4);
    EXPECT_EQ(loaded->getExpectedProfession(), 17);
    EXPECT_EQ(loaded->getJobTypeAmount(), 2);
    EXPECT_EQ(loaded->getLevel(), 3);
    EXPECT_FALSE(loaded->getMale());
    EXPECT_EQ(loaded->getAge(), 0);
    EXPECT_EQ(loaded->getResidence().x, -2.0f);
    EXPECT_EQ(loaded->getResidence().y, 7.0f);
    EXPECT_EQ(loaded->getWorkPlace().x, 3.0f);
    EXPECT_EQ(loaded->getWorkPlace().y, 1.0f);
    EXPECT_EQ(loaded->getBody(), "Female1.png");
    EXPECT_EQ(loaded->getBuildTime(), 600.0f);
    EXPECT_EQ(loaded->getBuildTimeCounter(), 12.5f);
}

TEST_F(HumanRecordTest, AbsentOptionalKeysReadAsZero)
{
    // A fresh clone writes none of its zero numbers, so the optional keys are already absent
    // without erasing them.
    PlistDictionary map = throughXml(Human::create()->toMap());
    auto* loaded = load<Human>(map);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getLevel(), 0);
    EXPECT_EQ(loaded->getProfession(), 0);
    // No splice time: the main loop leaves this clone alone.
    EXPECT_EQ(loaded->getBuildTime(), 0.0f);
}

TEST_F(HumanRecordTest, MissingPointsOrMistypedValuesFailTheLoad)
{
    const PlistDictionary good = throughXml(splicingClone()->toMap());
    // The two points are required, unlike the level or the build times. Each try starts from a
    // fresh copy of the good map, so just one key is missing at a time.
    for (const char* key : {"residence", "workPlace"}) {
        PlistDictionary map = good;
        map.erase(key);
        EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast) << key;
        // Ends the load after each try. Within one load an id already read resolves to the object
        // made for it, and all these maps carry the same id.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
    struct Wrong {
        const char* key;
        boost::any value;
    };
    // The loader converts nothing: a real for a whole number, a whole number for a real and 1 for
    // a boolean each fail the cast.
    for (const Wrong& wrong : {Wrong{"level", 3.0}, Wrong{"buildTime", 600LL}, Wrong{"male", 1LL},
                               Wrong{"name", 5LL}, Wrong{"residence", std::string("home")}}) {
        PlistDictionary map = good;
        map[wrong.key] = wrong.value;
        EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast) << wrong.key;
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
}

TEST_F(HumanRecordTest, ResetKeepsGenderAndSpliceTimes)
{
    Human* human = splicingClone();
    // The helper already sets Female1.png, so without another body here the check below would pass
    // even if the reset left the body alone.
    human->setBody("Neutral1.png");
    human->resetToClone(engine::Point(1, 2));
    EXPECT_FALSE(human->getMale());
    EXPECT_EQ(human->getBody(), "Female1.png");
    EXPECT_EQ(human->getName(), "Tabula Rasa");
    EXPECT_EQ(human->getProfession(), 0);
    EXPECT_EQ(human->getExpectedProfession(), 0);
    EXPECT_EQ(human->getJobTypeAmount(), 0);
    EXPECT_EQ(human->getLevel(), 1);
    EXPECT_EQ(human->getWorkPlace().x, Human::NO_LOCATION.x);
    EXPECT_EQ(human->getResidence().x, 1.0f);
    EXPECT_EQ(human->getBuildTime(), 600.0f);

    // The work place was cleared by the reset above; the vacation takes the residence away as
    // well.
    human->sentOnVacation();
    EXPECT_EQ(human->getResidence().y, Human::NO_LOCATION.y);
    EXPECT_EQ(human->getWorkPlace().y, Human::NO_LOCATION.y);
}

TEST_F(HumanRecordTest, OfflineTimeAdvancesOnlyARunningSplice)
{
    Human* splicing = splicingClone();
    splicing->minusOfflineTiming(100.0f);
    EXPECT_EQ(splicing->getBuildTimeCounter(), 112.5f);
    Human* working = splicingClone();
    // With the expected profession equal to the present one, 4, no splice is running. The build
    // time of 600 alone does not make the counter move.
    working->setExpectedProfession(4);
    working->minusOfflineTiming(100.0f);
    EXPECT_EQ(working->getBuildTimeCounter(), 12.5f);
}

// Within one load, a clone listed among all clones and again in a cell's
// slot is one object.
TEST_F(HumanRecordTest, SlotCloneResolvesToTheListedClone)
{
    Human* worker = splicingClone();
    Terrain* cell = Terrain::create();
    cell->setType(12);
    cell->getHumanSlot()->setObject(worker, 1);
    // The clone is saved twice, once by itself and once inside the cell's slot. The two maps are
    // separate text, and the object id is what ties them together.
    const PlistDictionary humanMap = throughXml(worker->toMap());
    const PlistDictionary cellMap = throughXml(cell->toMap());

    // Both calls belong to one load, with no onLoadComplete between them, so the clone inside the
    // cell finds the one read here.
    engine::Ref* listed = Deserializer::deserializeObject(humanMap);
    auto* loadedCell = dynamic_cast<Terrain*>(Deserializer::deserializeObject(cellMap));
    ASSERT_NE(loadedCell, nullptr);
    EXPECT_EQ(loadedCell->getHumanSlot()->objectForKey(1), listed);
    EXPECT_EQ(loadedCell->getTotalProductionRate(), 3);
}

TEST(HumanTextTest, DebugLineNamesTheClone)
{
    Human* human = Human::create();
    // The id is part of the text, so it is fixed by hand to make the line predictable.
    human->setObjectId(7);
    human->setName("Bo");
    human->setProfession(2);
    human->setLevel(1);
    EXPECT_EQ(human->toString(), "Id: 7 Human name: Bo profession: 2 expectedProfession: 0 Level: 1");
    // A plain TEST has no fixture to drain the autorelease pool for it.
    engine::AutoreleasePool::current().drain();
}

} // namespace
