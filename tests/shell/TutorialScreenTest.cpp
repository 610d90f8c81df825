// The first-run tutorial on the city screen: the first box two seconds
// after the city opens, Next only once the box has been read, the map given
// back after every step, a quit resumed at the saved box, and the end.

#include "shell/MainGameLayerTestSupport.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "shell/TutorialRules.h"
#include "shell/TutorialUI.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace {

class TutorialScreenTest : public citytest::CityTest {
protected:
    // The city opened with the tutorial at `counter`.
    void openAt(int counter)
    {
        rebuildCity([counter] {
            SharedData::getInstance()->setTutorialBOOL(true);
            SharedData::getInstance()->setTutorialCount(counter);
        });
    }
    TutorialUI* box() const { return city->getTut(); }
    bool nextShown() const { return box() && box()->getNextMenu() && box()->getNextMenu()->isVisible(); }
    void tapNext()
    {
        ASSERT_TRUE(nextShown());
        auto* item = engine::dynamicCast<engine::MenuItem>(box()->getNextMenu()->getChildren().front());
        ASSERT_NE(item, nullptr);
        item->activate();
        step();
    }
};

TEST_F(TutorialScreenTest, theFirstBoxComesTwoSecondsAfterTheCityOpensAndItsNextHalfASecondLater)
{
    openAt(1);
    EXPECT_FALSE(MainGameLayer::isTouchWanted());
    step(1.9);
    EXPECT_EQ(box(), nullptr);
    step(0.2);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getStep(), 1);
    EXPECT_EQ(game()->getTutorialCount(), 2);
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
    // Not before the box has been read; the back key does nothing till then.
    step(2.3);
    EXPECT_FALSE(nextShown());
    backKey();
    step();
    EXPECT_EQ(box()->getStep(), 1);
    step(0.3);
    tapNext();
    EXPECT_EQ(box()->getStep(), 2);
    EXPECT_EQ(game()->getTutorialCount(), 3);
}

TEST_F(TutorialScreenTest, theBackKeyOnABoxWithNextVisibleActsAsNext)
{
    openAt(22);
    step(2.1 + TutorialUI::kNextDelay + 0.1);
    ASSERT_TRUE(nextShown());
    backKey();
    step();
    EXPECT_EQ(box()->getStep(), 23);
}

TEST_F(TutorialScreenTest, noStepLeavesTheMapWithoutTouch)
{
    for (int counter = 1; counter <= TutorialRules::kLastStep; ++counter) {
        openAt(counter);
        // Past every timer a box starts.
        step(2.0 + 12.0);
        EXPECT_TRUE(MainGameLayer::isTouchWanted()) << counter;
        EXPECT_FALSE(city->getDisableTouchForTerrain()) << counter;
        ASSERT_NE(box(), nullptr) << counter;
    }
}

TEST_F(TutorialScreenTest, aTutorialCutShortResumesAtItsSavedBox)
{
    // Box 13 saves as it shows, with its own number: a quit after it (which
    // saves nothing while the tutorial runs) comes back to it.
    openAt(13);
    step(2.1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(game()->getTutorialCount(), 14);
    rebuildCity([] {
        ASSERT_TRUE(Utilities::loadGame(""));
        Utilities::setFirstRun(true);
    });
    EXPECT_TRUE(game()->getTutorialBOOL());
    EXPECT_EQ(game()->getTutorialCount(), 13);
    step(2.1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getStep(), 13);
}

TEST_F(TutorialScreenTest, aSavedBoxWhoseMineIsGoneMovesOnToTheTrainingsEnd)
{
    // Saved at "your mine is ready" in a city without the mine: nothing could
    // answer the mine's boxes, so the closing boxes come instead.
    openAt(16);
    step(2.1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getStep(), TutorialRules::kClosingStep);
    EXPECT_EQ(game()->getTutorialCount(), TutorialRules::kClosingStep + 1);
    step(TutorialUI::kNextDelay);
    EXPECT_TRUE(nextShown());
}

TEST_F(TutorialScreenTest, theLastNextEndsTheTutorialWithTheStartingZeniumAndASavedCity)
{
    openAt(24);
    game()->setBux(40);
    step(2.1 + TutorialUI::kNextDelay + 0.1);
    ASSERT_EQ(box()->getStep(), 24);
    EXPECT_NE(TutorialUI::getTutorialText(24).find(std::to_string(game()->getJobsDictionary()->count())),
              std::string::npos);
    tapNext();
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(game()->getTutorialBOOL());
    EXPECT_EQ(game()->getTutorialCount(), TutorialRules::kDone);
    EXPECT_EQ(game()->getBux(), 25);
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
    EXPECT_FALSE(city->getGameUIPopUp());
    EXPECT_TRUE(Utilities::isFirstRun());
    // A late call from another screen shows nothing.
    city->addTutorial();
    EXPECT_EQ(box(), nullptr);
}

} // namespace
