// A player's road through the clone popup on the city screen: a clone put
// to work from its popup earns once its workplace works, a blank clone's
// splice is started there, and both are still so after a save and a load
// with time gone by.

#include "HumanInfoTestSupport.h"

#include "engine/base/Clock.h"
#include "shell/GameLayer.h"
#include "state/Utilities.h"

namespace {

using humaninfotest::HumanInfoTest;

constexpr int kGenomeSpire = 1;

class PlayTest : public HumanInfoTest {
protected:
    Human* cloneAt(int index) const { return engine::dynamicCast<Human>(game->getAllHuman()->objectAtIndex(static_cast<std::size_t>(index))); }
};

TEST_F(PlayTest, AClonePutToWorkEarnsAndASpliceStartedHereOutlastsARestart)
{
    game->setUseHeartForStimulate(false);
    Terrain* home = standing(1001, 6, 6);
    Terrain* spire = standing(kGenomeSpire, 2, 2);
    step(2);
    Human* ada = clone(scientist, "Ada", home, 2);
    Human* blank = clone(0, Human::BLANK_NAME, home);

    // Put to work from the popup.
    ASSERT_NE(openFor(ada), nullptr);
    ASSERT_TRUE(tapText("GENOME SPIRE"));
    step(0.5);
    ASSERT_EQ(ada->getWorkPlace(), spire->getLocation());
    ASSERT_EQ(spire->getTotalProductionRate(), 2);

    // The workplace works: coins rise by its income every second.
    const double before = game->getMoney();
    const int perSecond = spire->getIncomePerSecond();
    ASSERT_GT(perSecond, 0);
    spire->StartStimulateTimer();
    step(10);
    EXPECT_GE(game->getMoney() - before, 8.0 * perSecond);
    EXPECT_LE(game->getMoney() - before, 11.0 * perSecond);

    // A splice started from the blank clone's popup.
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    const int job = game->ReturnJobTypeNumber("Lab Assistant");
    info->SetHumanJob(job);
    step(0.5);
    ASSERT_EQ(blank->getExpectedProfession(), job);
    const float length = blank->getBuildTime();
    ASSERT_GT(length, 0);
    if (city->getPopupLayer()) {
        static_cast<PopupUIBase*>(city->getPopupLayer())->closeSelf();
        step(0.5);
    }

    // Saved, and loaded again an hour later.
    ASSERT_TRUE(Utilities::saveGame());
    const long adaAt = indexOf(ada);
    const long blankAt = indexOf(blank);
    engine::Clock::instance().useVirtualTime(gftest::kStartTime + 3600);
    rebuildCity([] { ASSERT_TRUE(Utilities::loadGame("")); });
    game = SharedData::getInstance();

    Human* worker = cloneAt(static_cast<int>(adaAt));
    Human* spliced = cloneAt(static_cast<int>(blankAt));
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(spliced, nullptr);
    Terrain* loadedSpire = game->ReturnTerrainWithLocation({2, 2});
    ASSERT_NE(loadedSpire, nullptr);
    EXPECT_EQ(worker->getWorkPlace(), loadedSpire->getLocation());
    EXPECT_EQ(loadedSpire->getHumanSlot()->objectForKey(loadedSpire->slotOfHuman(worker)), worker)
        << "the slot holds the very clone of the list";
    EXPECT_EQ(loadedSpire->getTotalProductionRate(), 2);
    EXPECT_EQ(spliced->getExpectedProfession(), job);
    EXPECT_FLOAT_EQ(spliced->getBuildTime(), length);

    // The worker's popup still finds it at work.
    HumanInfo* again = openFor(worker);
    ASSERT_NE(again, nullptr);
    ASSERT_FALSE(again->getOffers().empty());
    EXPECT_EQ(again->getOffers()[0].state, Human::WorkplaceState::Employed);
}

} // namespace
