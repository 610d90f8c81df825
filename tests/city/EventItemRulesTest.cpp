// The egg event's item on a building page: which "Event" values show an
// item and its picture, and what collecting it records for its mission.
// No screen is built: the game state on the real tables.

#include "../support/GameTest.h"

#include "city/BuildingActionRules.h"
#include "city/Terrain.h"
#include "engine/base/Integer.h"
#include "progression/MissionSystem.h"

#include <optional>
#include <string>

namespace {

using BuildingActionRules::EventItem;

// The three parts of an "Event" value are the mission, the key within that mission and the
// picture: 8-2-2 is mission 8, key 2, picture 2.
constexpr int kArrivalCenter = 60; // "Event" 8-1-1
constexpr int kTownHall = 67;      // "Event" 8-2-2
constexpr int kCreamery = 6;       // no "Event"

// Runs the rules on a fresh game whose mission records start empty, and catches the general alerts
// so that the announcements can be compared.
class EventItemRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        missions = state->getMissionSys();
        ASSERT_NE(missions, nullptr);
        // Both records are replaced by empty dictionaries, so whatever a test finds in them was
        // put there by the test or by the rule it calls.
        missions->setUniqueDoneDict(engine::Dictionary::create());
        missions->setMissionReqDoneDict(engine::Dictionary::create());
        alerts = gftest::GeneralAlerts::start();
    }
    void TearDown() override
    {
        // The alerts are stopped before the base takes the game state down, in the reverse order
        // of SetUp.
        alerts->stop();
        FreshGameTest::TearDown();
    }
    void recordKey(int mission, const std::string& key)
    {
        // Found keys are kept in two levels: the mission number leads to a dictionary whose
        // entries are named by key. The rule asks whether the key is there, so the value 1 is only
        // a filler.
        auto* keys = engine::Dictionary::create();
        keys->setObject(engine::Integer::create(1), key);
        missions->getMissionReqDoneDict()->setObject(keys, mission);
    }
    Terrain* building(int type)
    {
        Terrain* cell = Terrain::create();
        cell->setType(type);
        return cell;
    }
    bool keyRecorded(int mission, const std::string& key) const
    {
        auto* keys = engine::dynamicCast<engine::Dictionary>(missions->getMissionReqDoneDict()->objectForKey(mission));
        // A mission with nothing recorded has no inner dictionary, which counts as not found.
        return keys && keys->objectForKey(key);
    }

    MissionSystem* missions = nullptr;
    gftest::GeneralAlerts* alerts = nullptr;
};

struct ShowCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    const char* event;
    bool missionDone;
    // Records key "1" of mission 8 before the question is asked, whatever key the event itself
    // names.
    bool keyFound;
    // No value means that no item is shown.
    std::optional<int> picture;
};

class EventItemShowTest : public EventItemRulesTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(EventItemShowTest, TheItemShowsUntilItsMissionHasIt)
{
    const ShowCase& c = GetParam();
    if (c.missionDone) {
        missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 8);
    }
    if (c.keyFound) {
        recordKey(8, "1");
    }
    // A finished mission and a key already found each hide the item on their own, and so does an
    // event text that lacks a part: "8-1" has no picture and "-1-1" has no mission.
    EXPECT_EQ(BuildingActionRules::eventItemToShow(*state, c.event), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EventItemShowTest,
    ::testing::Values(ShowCase{"running", "8-1-1", false, false, 1}, ShowCase{"otherPicture", "8-1-3", false, false, 3},
                      ShowCase{"missionDone", "8-1-1", true, false, std::nullopt},
                      ShowCase{"keyAlreadyFound", "8-1-1", false, true, std::nullopt},
                      // Another key of the same mission still shows.
                      ShowCase{"otherKeyFound", "8-2-2", false, true, 2},
                      ShowCase{"empty", "", false, false, std::nullopt},
                      ShowCase{"noPicture", "8-1", false, false, std::nullopt},
                      ShowCase{"noMission", "-1-1", false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(EventItemRulesTest, CollectingRecordsTheKeyForItsMissionAndAnnouncesIt)
{
    Terrain* centre = building(kArrivalCenter);
    EXPECT_EQ(BuildingActionRules::collectEventItem(*state, centre), EventItem::Found);
    EXPECT_TRUE(keyRecorded(8, "1"));
    EXPECT_EQ(alerts->messages, std::vector<std::string>{"EASTER EGG FOUND!"});
    // The key recorded by the collecting is what hides the item now; the mission itself is not
    // done.
    EXPECT_EQ(BuildingActionRules::eventItemToShow(*state, "8-1-1"), std::nullopt) << "found once";
    // The table's entry is not the one the finding wrote its message into.
    auto* entry = engine::dynamicCast<engine::Dictionary>(state->getBuildingDictionary()->objectForKey("60"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->objectForKey("message"), nullptr);

    // The town hall's key is the same mission's second.
    EXPECT_EQ(BuildingActionRules::collectEventItem(*state, building(kTownHall)), EventItem::Found);
    // The second find must add to the mission's dictionary. Replacing it would lose key 1.
    EXPECT_TRUE(keyRecorded(8, "1"));
    EXPECT_TRUE(keyRecorded(8, "2"));
}

TEST_F(EventItemRulesTest, ABuildingWithoutAnEventOrATableEntryRecordsNothing)
{
    // Two refusals are told apart: a building in the table without an event is NotAnEvent, while a
    // type with no table entry, or no cell at all, is Nothing.
    EXPECT_EQ(BuildingActionRules::collectEventItem(*state, building(kCreamery)), EventItem::NotAnEvent);
    EXPECT_EQ(BuildingActionRules::collectEventItem(*state, building(99999)), EventItem::Nothing);
    EXPECT_EQ(BuildingActionRules::collectEventItem(*state, nullptr), EventItem::Nothing);
    // Not even an empty dictionary for a mission may be left behind.
    EXPECT_EQ(missions->getMissionReqDoneDict()->count(), 0u);
    EXPECT_TRUE(alerts->messages.empty());
}

} // namespace
