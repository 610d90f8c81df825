// The city screen's music, backgrounds, seasons and scene effects, as a
// player meets them: the set-up, the season switch, the observatory's
// background, the fireworks event's show and the snow.

#include "MainGameLayerTestSupport.h"

#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "shell/MusicRules.h"
#include "shell/SnowEffect.h"
#include "ui/ProgressHUD.h"

#include <string>

namespace {

// The helpers look nodes up by tag at each call, so they follow a rebuilt city or a redrawn
// background. A pointer they return shouldn't be kept across either.
class SeasonsTest : public citytest::CityTest {
protected:
    engine::Node* background() const { return city->getChildByTag(MainGameLayer::kBackgroundTag); }
    // Null means that the icon is missing or that the whole menu is, so a check for null doesn't
    // prove that the menu is there.
    engine::Node* eventIcon(int kind) const
    {
        engine::Node* menu = city->getChildByTag(MainGameLayer::kTownHallMenuTag);
        return menu ? menu->getChildByTag(kind) : nullptr;
    }
    // Ends an event by the notification the city listens for, with the event's kind as an Integer
    // under "eventID".
    void postEventEnded(int kind)
    {
        auto* payload = engine::Dictionary::create();
        payload->setObject(engine::Integer::create(kind), "eventID");
        engine::NotificationCenter::getInstance().postNotification("removeSpecialEventIcon", payload);
    }
    // What hangs on the background: star tiles and blinking stars.
    std::size_t onBackground() const { return background() ? background()->getChildren().size() : 0; }
    // What the load's catch-up needs to settle the season on winter.
    static void winterConditions()
    {
        SharedData* game = SharedData::getInstance();
        game->setJobsFound(50);
        game->setHaveWinterEvent(true);
        game->setCurrentSeason(MainGameLayer::kWinterSeason);
    }
    // A stored user default and not part of the city, so a test that turns it on turns it off
    // again.
    static void optimise(bool on) { engine::UserDefault::getInstance().setBoolForKey("OPTIMize", on); }
    long firesHeard() const
    {
        // Sums the four rocket sounds, so it doesn't matter which of them a rocket plays. The
        // finale has its own sound and is counted apart.
        return timesPlayed("fw_sound1.mp3") + timesPlayed("fw_sound2.mp3") + timesPlayed("fw_sound3.mp3") +
               timesPlayed("fw_sound4.mp3");
    }
};

TEST_F(SeasonsTest, TheSetUpStartsThePlaylistAndTheStarsOfTheFirstBackground)
{
    EXPECT_EQ(audio->currentMusic(), MusicPlaylist::kTrack1);
    // The playlist moves on by an action running on the city; without it the first track would
    // have no successor.
    EXPECT_NE(city->getActionByTag(MusicPlaylist::kStepTag), nullptr);
    ASSERT_NE(background(), nullptr);
    EXPECT_GT(onBackground(), 100u) << "background 1 is a field of star tiles";
    ASSERT_NE(city->getSnowEffect(), nullptr);
    EXPECT_TRUE(city->getSnowEffect()->isStopped());
    EXPECT_EQ(eventIcon(MainGameLayer::kWinterEventId), nullptr);
}

TEST_F(SeasonsTest, ACityOpenedInWinterSnowsWithItsIconAndLoop)
{
    // The city before played on; leaving a city stops it.
    audio->stopBackgroundMusic();
    // The conditions are handed over as a function so that they are in place when the new city
    // loads.
    rebuildCity(winterConditions);
    EXPECT_EQ(audio->currentMusic(), MusicPlaylist::kWinterLoop);
    EXPECT_FALSE(city->getSnowEffect()->isStopped());
    EXPECT_NE(eventIcon(MainGameLayer::kWinterEventId), nullptr);
    EXPECT_EQ(onBackground(), 0u) << "the snow field has no stars";
    // The effect runs from the start, but flakes appear over time, hence the wait before counting
    // them.
    step(20);
    EXPECT_GT(city->getSnowEffect()->flakesInUse(), 0);
}

TEST_F(SeasonsTest, EnteringWinterWarnsRedrawsAndSwitchesTheMusic)
{
    // The recorder must be listening before the season changes, or the warning would be missed.
    auto* alerts = popuptest::GeneralAlerts::start();
    city->ChangeSeasonWithHUD(MainGameLayer::kWinterSeason);
    ProgressHUD* hud = ProgressHUD::HUDForNode(scene);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getMode(), ProgressHUDModeText);
    EXPECT_EQ(hud->getLabel()->getString(), "Manipulating Weather...");
    // The panel is up at once, while season, music and background change about 0.25 s later. This
    // has to be read before the step of 0.3 s, which takes the test past that point.
    EXPECT_EQ(audio->currentMusic(), MusicPlaylist::kTrack1) << "the redraw waits a quarter of a second";

    step(0.3);
    EXPECT_EQ(alerts->messages, (std::vector<std::string>{"WINTER IS COMING"}));
    alerts->stop();
    EXPECT_EQ(game()->getCurrentSeason(), MainGameLayer::kWinterSeason);
    EXPECT_FALSE(city->getSnowEffect()->isStopped());
    EXPECT_NE(eventIcon(MainGameLayer::kWinterEventId), nullptr);
    EXPECT_EQ(audio->currentMusic(), MusicPlaylist::kWinterLoop);
    EXPECT_EQ(onBackground(), 0u);
    step(1);
    EXPECT_EQ(ProgressHUD::HUDForNode(scene), nullptr) << "the busy panel goes with the redraw";

    // The winter icon is one, however often winter is announced.
    city->createSpecialEventIcon(MainGameLayer::kWinterEventId);
    // Counts over all the children, because a lookup by tag returns a single node and would hide a
    // second icon.
    engine::Node* menu = city->getChildByTag(MainGameLayer::kTownHallMenuTag);
    int icons = 0;
    for (engine::Node* child : menu->getChildren()) {
        icons += child->getTag() == MainGameLayer::kWinterEventId ? 1 : 0;
    }
    EXPECT_EQ(icons, 1);
}

TEST_F(SeasonsTest, TheSeasonAlreadyCurrentChangesNothing)
{
    city->ChangeSeasonWithHUD(MainGameLayer::kSummerSeason);
    EXPECT_EQ(ProgressHUD::HUDForNode(scene), nullptr);
    // Counts the starts of music and not just the current track: the same track started again
    // would leave currentMusic() unchanged. The full second outlasts the quarter second a redraw
    // would wait.
    const std::size_t plays = audio->musicPlayed().size();
    step(1);
    EXPECT_EQ(audio->musicPlayed().size(), plays);
}

TEST_F(SeasonsTest, TheWinterJobEndsWinterAndRestoresTheStoredBackground)
{
    rebuildCity([] {
        winterConditions();
        // The stored background stays 1 through winter, although the snow field is shown, and is
        // what the end of winter goes back to.
        SharedData::getInstance()->setCurrentBG(1);
    });
    ASSERT_NE(eventIcon(MainGameLayer::kWinterEventId), nullptr);
    // Unlocking job 312 is what ends winter. The redraw again comes after a short wait, so the
    // results are read 0.3 s later.
    city->unlockSpecialJob(312);
    step(0.3);
    EXPECT_EQ(game()->getCurrentSeason(), MainGameLayer::kSummerSeason);
    EXPECT_EQ(eventIcon(MainGameLayer::kWinterEventId), nullptr);
    EXPECT_TRUE(city->getSnowEffect()->isStopped());
    EXPECT_GT(onBackground(), 100u) << "background 1 with its stars again";
    EXPECT_EQ(audio->currentMusic(), MusicPlaylist::kTrack1);
}

TEST_F(SeasonsTest, TheObservatoryCyclesFiveBackgroundsButNotInWinter)
{
    game()->setCurrentBG(1);
    // From 1 the cycle goes up to 5, wraps to 1 and goes on to 2, so both the wrap and the step
    // after it are covered.
    for (int expected : {2, 3, 4, 5, 1, 2}) {
        city->toggleBackground();
        EXPECT_EQ(game()->getCurrentBG(), expected);
        // onBackground() also gives 0 when there is no background at all, which would pass for one
        // without stars.
        ASSERT_NE(background(), nullptr);
        EXPECT_EQ(onBackground() > 0, expected == 1) << "only background 1 has star tiles; now " << expected;
    }
    // The loop left background 2, and in winter a toggle must leave that number as it is.
    game()->setCurrentSeason(MainGameLayer::kWinterSeason);
    city->toggleBackground();
    EXPECT_EQ(game()->getCurrentBG(), 2);
}

TEST_F(SeasonsTest, ALowPerformanceDeviceHasNoSnowNorBlinkingStars)
{
    // Taken from the city of the set-up: its star tiles plus the first batch of blinking stars.
    const std::size_t withStars = onBackground();
    // The setting goes in before the rebuild, so the new city loads with it. Background 1 is set
    // again to have the same tiles in both counts, and the difference is then the five blinking
    // stars.
    optimise(true);
    rebuildCity([] { SharedData::getInstance()->setCurrentBG(1); });
    const std::size_t tilesOnly = onBackground();
    EXPECT_EQ(withStars, tilesOnly + 5) << "five blinking stars a batch";
    // Time enough for a batch to show up if they were still being made.
    step(12);
    EXPECT_EQ(onBackground(), tilesOnly);

    city->ChangeSeasonWithHUD(MainGameLayer::kWinterSeason);
    step(10);
    // Winter itself is entered, but the snow effect stays stopped and no flake leaves the pool.
    EXPECT_TRUE(city->getSnowEffect()->isStopped());
    EXPECT_EQ(city->getSnowEffect()->flakesInUse(), 0);
    optimise(false);
}

TEST_F(SeasonsTest, TheConcertHallsCompletionQueuesItsTrack)
{
    // Type 80 is the concert hall. Completing it by a direct call skips the building time and
    // queues track 3 with no repeats played yet.
    Terrain* hall = cellAt(3, 3);
    hall->setType(80);
    hall->buildingIsComplete();
    EXPECT_TRUE(game()->getIsConcertHallBuilt());
    EXPECT_EQ(city->getMusicPlaylist()->track(), 3);
    EXPECT_EQ(city->getMusicPlaylist()->repeats(), 0);
}

TEST_F(SeasonsTest, TheFireworksEventRunsItsShowUntilItEnds)
{
    game()->getTreeCollectiblePlist()->activateFirework(10);
    // The heart building's page asks for the event's icon; the show is it.
    city->createSpecialEventIcon(MainGameLayer::kFireworkEventId);
    city->createSpecialEventIcon(MainGameLayer::kFireworkEventId);
    engine::Node* show = city->getFireworkNode();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getParent(), city);
    EXPECT_EQ(show->getZOrder(), MainGameLayer::kFireworkZ);
    // Unlike winter, the fireworks put no icon in the town hall menu.
    EXPECT_EQ(eventIcon(MainGameLayer::kFireworkEventId), nullptr);
    step();
    // Five rockets bring ten children, two for each. A second volley from the second request would
    // make twenty.
    EXPECT_EQ(show->getChildren().size(), 10u) << "one volley of five, asked twice, is still one show";

    step(5.5);
    EXPECT_EQ(firesHeard(), 5);
    // About 52 s in all by now: ten volleys of five rockets make the 50 sounds.
    step(46.5);
    EXPECT_EQ(firesHeard(), 50) << "ten volleys";
    EXPECT_EQ(timesPlayed("fw_sound_mayor.mp3"), 1) << "then the finale";

    // The event ends with rockets in the air: they all go at once.
    step(6);
    // The end must come while something is in the air, or the check that all goes at once would
    // show nothing.
    ASSERT_GT(show->getChildren().size(), 0u);
    postEventEnded(MainGameLayer::kFireworkEventId);
    EXPECT_EQ(city->getFireworkNode(), nullptr);
    // The wait of 60 s is longer than the 52 s that ten volleys and the finale took, so a show
    // still running unseen would be heard.
    const long heardAtEnd = firesHeard();
    step(60);
    EXPECT_EQ(city->getFireworkNode(), nullptr);
    EXPECT_EQ(firesHeard(), heardAtEnd) << "nothing of the show after its end";
}

TEST_F(SeasonsTest, ACityOpenedDuringTheFireworksEventShowsThem)
{
    // The event is active before the city loads, and nobody asks for its icon here: the load
    // itself must start the show.
    rebuildCity([] { SharedData::getInstance()->getTreeCollectiblePlist()->activateFirework(10); });
    EXPECT_NE(city->getFireworkNode(), nullptr);
}

// The effects hold nothing of the screen: a city screen that never reached
// the stage, in winter with the fireworks on, goes with its scene.
TEST_F(SeasonsTest, ACityScreenWithItsEffectsGoesWithItsScene)
{
    winterConditions();
    game()->getTreeCollectiblePlist()->activateFirework(10);
    audio->stopBackgroundMusic();
    // The returned scene is not kept, so the autorelease pool alone holds it. Draining the pool
    // must destroy the scene and its city layer, after which mainGameLayer() is null. An effect or
    // action that retained the layer would keep it alive and fail the last check.
    MainGameLayer::scene();
    ASSERT_NE(MainGameLayer::mainGameLayer(), nullptr);
    ASSERT_NE(MainGameLayer::mainGameLayer()->getFireworkNode(), nullptr);
    EXPECT_FALSE(MainGameLayer::mainGameLayer()->getSnowEffect()->isStopped());
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(MainGameLayer::mainGameLayer(), nullptr);
}

// The snow's pool, without the city.
class SnowTest : public popuptest::PopupTest {
protected:
    // The scene owns the effect and steps it; the member is a borrowed pointer. The effect isn't
    // started here, so a test can also step single flakes by hand.
    void SetUp() override
    {
        PopupTest::SetUp();
        snow = SnowEffect::create();
        scene->addChild(snow);
    }
    SnowEffect* snow = nullptr;
};

TEST_F(SnowTest, FlakesStartWhileFreeAndTheFullPoolWaits)
{
    snow->start();
    // The first flake leaves at once, without waiting for a step.
    EXPECT_EQ(snow->flakesInUse(), 1);
    // Every flake busy: the effect keeps trying without starting one.
    for (Snow* flake : snow->getFlakes()) {
        // Fills the pool by hand, the flake already falling included. From a height of 1000 with
        // the stop at -1, none of them comes down during the test.
        flake->setVisible(true);
        flake->setInUse(true);
        flake->setPosition(0, 1000);
        flake->setMovementParameter(-1, 0);
    }
    step(5);
    EXPECT_EQ(snow->flakesInUse(), SnowEffect::kFlakeCount);
    // The next try stays scheduled although the pool is full; without it the snow would stop for
    // good once every flake had been busy.
    EXPECT_NE(snow->getActionByTag(SnowEffect::kNextFlakeTag), nullptr);
    // One free again: the next try takes it.
    snow->getFlakes()[7]->actionFinish();
    // Read before any step: the finished flake is free at once, and the effect has had no chance
    // to take it again.
    EXPECT_EQ(snow->flakesInUse(), SnowEffect::kFlakeCount - 1);
    step(3);
    EXPECT_EQ(snow->flakesInUse(), SnowEffect::kFlakeCount);
}

TEST_F(SnowTest, AFlakeFallsToItsStopThenFadesAndIsFree)
{
    // The two scales lie near the ends of the range, for the shortest and the longest fall.
    struct Case {
        float s; // the scale drawn
    };
    for (const Case c : {Case{0.02f}, Case{0.98f}}) {
        Snow* flake = snow->getFlakes()[0];
        flake->setInUse(true);
        flake->setVisible(true);
        flake->setScale(c.s);
        flake->setPosition(100, 480);
        // The stop height and the speed both follow from the scale. At 0.02 the flake stops at
        // 470.4 and falls at 1 point a second; at 0.98 it stops at 9.6 and falls at 49. Distance
        // over speed is 480s / 50s = 9.6 s for either.
        flake->setMovementParameter((1 - c.s) * 480, 50 * c.s);
        // It stops near the top when small and slow, near the bottom when
        // large and fast.
        for (int i = 0; i < 60 * 60 && flake->getPosition().y > flake->getStopHeight(); ++i) {
            // About 576 of these steps reach the stop. The bound of 3600 ends the loop for a flake
            // that doesn't fall, and the next check then fails.
            flake->step(1.0f / 60);
        }
        EXPECT_LE(flake->getPosition().y, flake->getStopHeight());
        // A step at the higher speed covers 49 / 60 = 0.8 points, so the flake may pass its stop
        // by almost a point.
        EXPECT_NEAR(flake->getPosition().y, (1 - c.s) * 480, 1.0f) << c.s;
        EXPECT_LT(flake->getPosition().x, 100.0f) << "it drifts left";
        EXPECT_TRUE(flake->isInUse());
        // The effect steps only the flakes in use.
        for (int i = 0; i < 25 && flake->isInUse(); ++i) {
            // The fade takes 24 steps of 1/60 s; the 25th leaves room for rounding.
            flake->step(1.0f / 60);
        }
        EXPECT_FALSE(flake->isInUse()) << "faded within 0.4 s";
        EXPECT_FALSE(flake->isVisible());
        // The opacity must be full again, since the pool hands the same flake out anew. The second
        // case here reuses flake 0 in just that way.
        EXPECT_FLOAT_EQ(flake->getFadeOpacity(), 255.0f);
    }
}

TEST_F(SnowTest, EndedTheFallingFlakesFinishAndNoneStarts)
{
    snow->start();
    // Long enough for several tries, so the effect is ended with flakes at different heights.
    step(10);
    const int falling = snow->flakesInUse();
    ASSERT_GT(falling, 0);
    snow->end();
    EXPECT_EQ(snow->getActionByTag(SnowEffect::kNextFlakeTag), nullptr);
    step(2);
    // Flakes may finish in these two seconds, but the number can't grow once the effect has ended.
    EXPECT_LE(snow->flakesInUse(), falling);
    // Every flake takes 9.6 s to reach its stop, and fades in 0.4 s.
    step(11);
    EXPECT_EQ(snow->flakesInUse(), 0);
}

} // namespace
