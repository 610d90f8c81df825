// A whole city saved, the state reset and the city loaded again: fields,
// records and the identity of clones shared between lists must survive.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "progression/NewsFeedSystem.h"

namespace {

// Fills a city, saves it, throws the state away and compares what a load brings back with values
// and a map captured beforehand. Scalar fields are compared one by one; cells and whole sections
// are compared as plist text through xmlOf, since toMap returns nested boost::any values that have
// no equality of their own. forceKill ends the life of the old SharedData, so the state is fetched
// again after it. The second test loads several cities in a row to show that flags of one are not
// carried into the next.
Terrain* cellAt(engine::Array* cells, std::size_t i)
{
    return engine::dynamicCast<Terrain>(cells->objectAtIndex(i));
}

// Both sides of a comparison are written with kSavePrecision, so a difference too small to appear
// in a number of that precision does not count as one.
std::string xmlOf(const boost::any& value)
{
    std::string text;
    Plist::writePlistXML(text, value, Plist::kSavePrecision);
    return text;
}

class SaveRoundTripTest : public SaveTest {};

TEST_F(SaveRoundTripTest, ACityChangedInEveryPartLoadsAsItWasSaved)
{
    SharedData* s = state();
    savecity::build(s, 400, 120);
    ASSERT_TRUE(s->gainMoney(1234.5, false));
    ASSERT_TRUE(s->spendBux(5));
    ASSERT_TRUE(s->gainMuzenium(7));
    s->setCurrentBG(3);
    s->setCurrentSeason(2);
    s->setTutorialBOOL(false);
    s->setTutorialCount(4);
    s->setVisitTutorialState(2);
    s->setTradeTutorialState(5);
    s->setTotalPaintClick(8);
    s->setTotalArcadeSpin(6);
    s->setMCitizen(40);
    s->setFCitizen(41);
    s->setUnlockMutant(true);
    s->setUseHeartForStimulate(true);
    s->setHaveWinterEvent(true);
    s->setLastGameLayerScale(2.0f);
    s->setLastGameLayerPosition(engine::Point(-120.0f, 75.5f));
    s->setTownHallPosition(engine::Point(31.0f, 12.0f));
    SharedData::setOwner("uid-77");
    SharedData::setOwnerName("Mayor Pell");

    // What the state looks like, captured before the reset.
    const double money = s->getMoney();
    const int bux = s->getBux();
    const int muzenium = s->getMuzenium();
    const double gained = s->getLifeTimeMoneyGain();
    const int buxSpent = s->getLifeTimeBuxSpend();
    const std::size_t cellCount = s->getAllTerrain()->count();
    const std::size_t cloneCount = s->getAllHuman()->count();
    const std::size_t jobsKnown = s->jobsUnlockDic->count();
    // The map holds values of its own and outlives the state, which is why it can still be
    // compared after forceKill.
    const PlistDictionary before = s->toMap();

    Utilities::setFirstRun(true);
    ASSERT_TRUE(Utilities::saveGame());
    SharedData::forceKill();
    ASSERT_TRUE(Utilities::loadGame(""));
    // The pointer from before forceKill must not be used any more; state() asks for the current
    // instance.
    s = state();

    EXPECT_DOUBLE_EQ(s->getMoney(), money);
    EXPECT_EQ(s->getBux(), bux);
    EXPECT_EQ(s->getMuzenium(), muzenium);
    EXPECT_DOUBLE_EQ(s->getLifeTimeMoneyGain(), gained);
    EXPECT_EQ(s->getLifeTimeBuxSpend(), buxSpent);
    EXPECT_EQ(s->getCurrentBG(), 3);
    EXPECT_EQ(s->getCurrentSeason(), 2);
    EXPECT_FALSE(s->getTutorialBOOL());
    EXPECT_EQ(s->getTutorialCount(), 4);
    EXPECT_EQ(s->getVisitTutorialState(), 2);
    EXPECT_EQ(s->getTradeTutorialState(), 5);
    EXPECT_EQ(s->getTotalPaintClick(), 8);
    EXPECT_EQ(s->getTotalArcadeSpin(), 6);
    EXPECT_EQ(s->getMCitizen(), 40);
    EXPECT_EQ(s->getFCitizen(), 41);
    EXPECT_TRUE(s->getUnlockMutant());
    EXPECT_TRUE(s->getUseHeartForStimulate());
    EXPECT_TRUE(s->getHaveWinterEvent());
    EXPECT_FLOAT_EQ(s->getLastGameLayerScale(), 2.0f);
    EXPECT_EQ(s->getLastGameLayerPosition(), engine::Point(-120.0f, 75.5f));
    EXPECT_EQ(s->getTownHallPosition(), engine::Point(31.0f, 12.0f));
    EXPECT_EQ(SharedData::getOwner(), "uid-77");
    EXPECT_EQ(SharedData::getOwnerName(), "Mayor Pell");
    // The test body adds no friends itself: the thirty entries, friend29 among them, have to match
    // what savecity::build puts into the state, so the two change together.
    EXPECT_EQ(s->getFriendsVisited()->count(), 30u);
    EXPECT_TRUE(s->isFriendVisited("friend29"));
    EXPECT_EQ(s->jobsUnlockDic->count(), jobsKnown);
    // Only the current residence slot mark (the first pair) is kept.
    EXPECT_EQ(s->getMarkResidenceSlotArray()->count(), 2u);
    EXPECT_NE(engine::dynamicCast<ValueBox>(s->getMarkResidenceSlotArray()->objectAtIndex(0)), nullptr);
    auto* spinDate = engine::dynamicCast<engine::String>(s->getMiscSaveDictionary()->objectForKey("lastFreeSpinDate"));
    ASSERT_NE(spinDate, nullptr);
    EXPECT_EQ(spinDate->getStdString(), "20260101T080000");

    // Cells, record by record.
    ASSERT_EQ(s->getAllTerrain()->count(), cellCount);
    ASSERT_EQ(s->getAllHuman()->count(), cloneCount);
    // The reference cast avoids copying the whole array, and before has to stay alive as long as
    // savedCells is used.
    const auto& savedCells = boost::any_cast<const PlistArray&>(before.at(SharedData::ALLTERRAIN_KEY));
    for (std::size_t i = 0; i < cellCount; ++i) {
        // Its id too: a cell keeps the id it was saved with.
        const PlistDictionary& saved = boost::any_cast<const PlistDictionary&>(savedCells[i]);
        const PlistDictionary again = cellAt(s->getAllTerrain(), i)->toMap();
        // Comparing with == inside ASSERT_TRUE keeps the failure output to the loaded cell's text,
        // and the assert stops at the first cell that differs instead of printing one after
        // another.
        ASSERT_TRUE(xmlOf(saved) == xmlOf(again)) << "cell " << i << " differs:\n" << xmlOf(again);
    }

    // A worker is the same object in its slot and in the list of clones.
    Terrain* workplace = cellAt(s->getAllTerrain(), 0);
    auto* worker = engine::dynamicCast<Human>(workplace->getHumanSlot()->objectForKey(0));
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(s->getAllHuman()->containsObject(worker));
    // The clone refers to its workplace by location, not by pointer, so the link holds only while
    // both carry the same coordinates.
    EXPECT_EQ(worker->getWorkPlace(), workplace->getLocation());
    EXPECT_TRUE(s->getAllHuman()->containsObject(s->getHaveNewHuman()));
    EXPECT_TRUE(s->getAllHuman()->containsObject(s->getHumanInAltar()));
    ASSERT_EQ(s->getQueueNewHuman()->getM_Array()->count(), 2u);
    EXPECT_TRUE(s->getAllHuman()->containsObject(s->getQueueNewHuman()->getM_Array()->objectAtIndex(0)));
    EXPECT_EQ(s->getVacationSys()->getRoomDict()->count(), 2u);

    // The saved systems.
    EXPECT_EQ(s->getExpandTerrainPlist()->getCurrentUpgradeLevel(), 4);
    EXPECT_EQ(s->getTreeCollectiblePlist()->getZeniumRewardLimit(), 7);
    EXPECT_FLOAT_EQ(s->getTreeCollectiblePlist()->getFireworkTime(), 33.0f);
    EXPECT_EQ(s->getHeartReward()->HeartNo(), 9);
    EXPECT_EQ(s->getAchievementSys()->getArcadeSpinAmount(), 11);
    EXPECT_EQ(s->getMissionSys()->getTotalMissionDone(), 17);
    EXPECT_EQ(s->getSpinRewardSys()->getSpinType(), 2);
    EXPECT_EQ(s->getSpinRewardSys()->getRegularSpinTime(), 3600);
    // The news-ticker switch is the player's choice and comes back with the city.
    EXPECT_FALSE(s->getNewsFeed()->isEnabled());

    // Saving the loaded city again gives the same map, field for field.
    PlistDictionary after = s->toMap();
    // at throws for a missing key, so a section that vanished from either map fails the test
    // instead of being passed over. The whole cell array is compared once more here, now as part
    // of the full state's map.
    for (const char* key : {SharedData::HEARTREWARD_KEY, SharedData::MISSIONSYS_KEY, SharedData::SPINREWARDSYS_KEY,
                            SharedData::ACHIEVEMENTSYS_KEY, SharedData::NEWSFEED_KEY, SharedData::JOBSUNLOCKDIC_KEY,
                            SharedData::MISCSAVEDICTIONARY_KEY, SharedData::ALLHUMAN_KEY,
                            SharedData::ALLTERRAIN_KEY}) {
        EXPECT_TRUE(xmlOf(before.at(key)) == xmlOf(after.at(key))) << key << " differs:\n" << xmlOf(after.at(key));
    }
}

TEST_F(SaveRoundTripTest, BuiltAndSeasonalFlagsOfAnEarlierCityDoNotLeakIntoTheNext)
{
    // A city whose hotel is finished, with the Easter and winter events on.
    SharedData* s = state();
    // Nothing here sets the hotel flag directly: getIsHotelBuilt is expected to become true
    // because the loaded city contains this cell of type 34.
    Terrain* hotel = Terrain::create();
    hotel->setLocation(engine::Point(3, 3));
    hotel->setType(34);
    hotel->setHumanSlot(engine::Dictionary::create());
    s->getAllTerrain()->addObject(hotel);
    s->setHaveEasterEvent(true);
    s->setHaveWinterEvent(true);
    ASSERT_TRUE(Utilities::save(dailyCopy()));
    ASSERT_TRUE(Utilities::loadGame(dailyCopy()));
    EXPECT_TRUE(state()->getIsHotelBuilt());
    EXPECT_TRUE(state()->getHaveEasterEvent());

    // A second city without any of it: absent keys read as false.
    SharedData::forceKill();
    ASSERT_TRUE(Utilities::saveGame());
    ASSERT_TRUE(Utilities::loadGame(dailyCopy()));
    // There is no reset between the two loads, so this one has to clear for itself whatever the
    // load before it left in the state.
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_FALSE(state()->getIsHotelBuilt());
    EXPECT_FALSE(state()->getHaveEasterEvent());
    EXPECT_FALSE(state()->getHaveWinterEvent());
}

} // namespace
