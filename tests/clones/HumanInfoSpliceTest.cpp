// The clone popup of a blank clone: SPLICE ME!, starting a splice and the
// page it hands over to, the progress box that only shows it, and the free
// speed-up with its refusals. The splice's length and reminder alone are
// tested in SpliceRulesTest.

#include "HumanInfoTestSupport.h"

#include "clones/HumanSplicing.h"
#include "engine/render/Sprite.h"
#include "shell/MainGameLayer.h"
#include "ui/PopupSwitchTable.h"
#include "state/QMNotification.h"

namespace {

using humaninfotest::HumanInfoTest;

// Every test starts with a housed clone of job 0, the blank's. The maker set here replaces the
// real progress popup with a plain one and notes the clone it was opened for, so the tests can see
// the hand-over without relying on that popup.
class SpliceTest : public HumanInfoTest {
protected:
    void SetUp() override
    {
        HumanInfoTest::SetUp();
        home = building(1001, 8, 8);
        blank = clone(0, Human::BLANK_NAME, home);
        // A stand-in for the splice progress popup, so the hand-over shows.
        PopupSwitchTable::setMaker(PopupId::HumanSplicing, [this](const PopupSwitchTable::Row& row, engine::Ref* object,
                                             PopupUIBaseDelegate* delegate) -> engine::Node* {
            progressOpenedFor = engine::dynamicCast<Human>(object);
            return PopupUIBase::createPopup(row.type, row.showBack, delegate);
        });
    }
    // The tests pass 1 for reminders switched on and -1 for switched off. It is set before the
    // splice starts.
    void setReminders(int setting)
    {
        game->getMiscSaveDictionary()->setObject(engine::Integer::create(setting), "splicingCompleteNotification");
    }
    // Finds the first job from 3 up that has no unlock entry. The unlock dictionary is keyed one
    // below the job number, so job 3 is looked up under 2. If all are unlocked the result is 0,
    // the blank's own job number.
    int undiscoveredJob() const
    {
        for (int job = 3; job < 390; ++job) {
            if (!game->jobsUnlockDic->objectForKey(job - 1)) {
                return job;
            }
        }
        return 0;
    }
    // The jobs dictionary is keyed by the number written as text, hence the conversion.
    engine::Dictionary* jobEntry(int job) const
    {
        return engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(job)));
    }
    // A splice running on the blank clone, as SetHumanJob leaves it.
    void splicing(int job, float buildTime, float counter)
    {
        blank->setExpectedProfession(job);
        blank->setBuildTime(buildTime);
        blank->setBuildTimeCounter(counter);
    }

    Terrain* home = nullptr;
    Human* blank = nullptr;
    Human* progressOpenedFor = nullptr;
};

TEST_F(SpliceTest, ABlankCloneIsOfferedTheLabOnlyWhenTheLabIsThere)
{
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info, "FOREVER A CLONE"), nullptr);
    EXPECT_NE(findText(info, "TABULA RASA"), nullptr);
    ASSERT_NE(info->getSpliceMeMenu(), nullptr);
    EXPECT_EQ(info->getSpeedUpMenu(), nullptr);
    EXPECT_TRUE(info->getLocations().empty());

    // No lab built: the bar answers with its tap and nothing more.
    HumanInfo::setSpliceLabMaker({});
    ASSERT_TRUE(tapText("SPLICE ME!"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kSpliceScreenTag), nullptr);

    engine::Node* lab = nullptr;
    // The maker stores the node it returns in lab, so the check below can tell that this very node
    // was put into the city.
    HumanInfo::setSpliceLabMaker([&lab](PopupUIBaseDelegate*) { return lab = engine::Node::create(); });
    ASSERT_TRUE(tapText("SPLICE ME!"));
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kSpliceScreenTag), lab);
    // The page is hidden behind the lab, not closed, so its menus can still be examined.
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(info->getSpliceMeMenu()->isEnabled()) << "a second tap opens no second lab";
}

TEST_F(SpliceTest, StartingASpliceTimesItRemindsAndHandsOverToTheProgressPopup)
{
    const int fresh = undiscoveredJob();
    // The job's splice time is fixed at 2 so the expected length can be worked out below through
    // spliceSecondsFor with the game's current discount.
    jobEntry(fresh)->setObject(engine::String::create("2"), "Splice Time");
    setReminders(1);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    // An empty node under the lab's tag plays the open lab, so its removal on starting the splice
    // can be seen.
    city->addChild(engine::Node::create(), 5, MainGameLayer::kSpliceScreenTag);
    casing.clearRecords();

    info->SetHumanJob(fresh);
    step(0.2);

    EXPECT_EQ(blank->getExpectedProfession(), fresh);
    // While the splice runs the clone keeps job 0; the new job waits as the expected one until the
    // end.
    EXPECT_EQ(blank->getProfession(), 0);
    EXPECT_FLOAT_EQ(blank->getBuildTime(), static_cast<float>(HumanInfo::spliceSecondsFor(2, game->getBuildingTimeDiscount())));
    EXPECT_FLOAT_EQ(blank->getBuildTimeCounter(), 0);
    const auto set = casing.messagesNamed("setNotification");
    ASSERT_EQ(set.size(), 1u);
    // The reminder is identified by the hash of a name that ends in the job number, so cancelling
    // it later needs the same job.
    EXPECT_NE(set[0].paramsJson.find(std::to_string(QMNotification::getHash("spliceHuman" + std::to_string(fresh)))),
              std::string::npos);
    EXPECT_NE(set[0].paramsJson.find("Splicing Complete"), std::string::npos);
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kSpliceScreenTag), nullptr) << "the lab is gone";
    EXPECT_EQ(progressOpenedFor, blank);
}

TEST_F(SpliceTest, RemindersSwitchedOffScheduleNothing)
{
    setReminders(-1);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    casing.clearRecords();
    info->SetHumanJob(undiscoveredJob());
    EXPECT_TRUE(casing.messagesNamed("setNotification").empty());
}

TEST_F(SpliceTest, WithoutTheProgressPopupTheCloneShowsItsSpliceHere)
{
    // An empty maker takes away the one from SetUp, so there is no popup to hand over to. The same
    // page then stays up and changes from its SPLICE ME! bar to the progress box.
    PopupSwitchTable::setMaker(PopupId::HumanSplicing, {});
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    info->SetHumanJob(undiscoveredJob());
    step(0.2);
    ASSERT_EQ(city->getPopupLayer(), info);
    EXPECT_NE(info->getProgressBar(), nullptr);
    EXPECT_NE(info->getSpeedUpMenu(), nullptr);
    EXPECT_EQ(info->getSpliceMeMenu(), nullptr);
}

TEST_F(SpliceTest, TheProgressBoxShowsTheSpliceButLeavesItsEndToTheCity)
{
    const int fresh = undiscoveredJob();
    splicing(fresh, 100, 25);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getProgressBar(), nullptr);
    EXPECT_EQ(info->getProgressBar()->getPictureName(), "Spliceloadingbar.png");
    // The bar is scaled by the share done: 25 of 100 seconds gives 0.25, which leaves the 75
    // seconds shown in the label.
    EXPECT_FLOAT_EQ(info->getProgressBar()->getScaleX(), 0.25f);
    EXPECT_EQ(info->getTimeLabel()->getString(),
              "TIME REMAINING : " + SharedData::ConvertTimeToString(75)->getStdString());
    EXPECT_NE(findText(info, "SPLICING ..."), nullptr);
    EXPECT_NE(findText(info, "SPEED UP"), nullptr);

    // Past its end the box does not finish the splice itself: the city's
    // clone events do, on their tick, and the reveal takes the page's place.
    blank->setBuildTimeCounter(120);
    step(2);
    EXPECT_EQ(blank->getProfession(), fresh);
    EXPECT_EQ(blank->getBuildTime(), 0.0f);
    MainGameLayer* city = MainGameLayer::mainGameLayer();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(dynamic_cast<HumanInfo*>(city->getPopupLayer()), nullptr);
}

TEST_F(SpliceTest, TheFreeSpeedUpGivesTenMinutesOnce)
{
    const int fresh = undiscoveredJob();
    setReminders(1);
    splicing(fresh, 1800, 100);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getSpeedUpMenu(), nullptr);
    // This plays the reminder set when the splice began, due in 1800 - 100 = 1700 seconds.
    QMNotification::create("1700", "Splicing Complete", "spliceHuman" + std::to_string(fresh));
    casing.clearRecords();

    engine::Node* button = info->getSpeedUpMenu()->getChildren()[0];
    press(button);
    // Ten minutes are 600 seconds, so the counter goes from 100 to 700. That is short of 1800, and
    // the old reminder is removed and one new one set for the time left.
    EXPECT_FLOAT_EQ(blank->getBuildTimeCounter(), 700);
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
    EXPECT_FALSE(info->getSpeedUpMenu()->isVisible());
    // The reminder follows the time left.
    EXPECT_EQ(casing.messagesNamed("removeNotification").size(), 1u);
    EXPECT_EQ(casing.messagesNamed("setNotification").size(), 1u);

    // The button was kept from before the menu was hidden, so this press shows that the speed-up
    // itself refuses a second use.
    press(button);
    EXPECT_FLOAT_EQ(blank->getBuildTimeCounter(), 700) << "a second tap gives nothing";
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
}

// Ten minutes alone would bring the counter only to 700 of 1800. The splice ends at once because
// of the tutorial step, without waiting for the city's tick, and the expected job becomes the real
// one.
TEST_F(SpliceTest, AtTheTutorialsStepTheFreeSpeedUpEndsTheSpliceAndShowsItsCard)
{
    const int fresh = undiscoveredJob();
    splicing(fresh, 1800, 100);
    Human* cardFor = nullptr;
    PopupSwitchTable::setMaker(PopupId::SplicePopUp, [&cardFor](const PopupSwitchTable::Row& row, engine::Ref* object,
                                                                PopupUIBaseDelegate* delegate) -> engine::Node* {
        cardFor = engine::dynamicCast<Human>(object);
        return PopupUIBase::createPopup(row.type, row.showBack, delegate);
    });
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    game->setTutorialCount(HumanSplicing::kTutorialFreeSpeedUpStep);
    info->SpeedUpButton();
    step(0.2);
    EXPECT_EQ(blank->getProfession(), fresh);
    EXPECT_EQ(blank->getExpectedProfession(), 0);
    EXPECT_FLOAT_EQ(blank->getBuildTime(), 0);
    EXPECT_EQ(cardFor, blank) << "the match card shows the clone";
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
}

// The clone has a job and no expected one, so nothing is being spliced. The method is called
// directly and must leave the counter alone and play no sound.
TEST_F(SpliceTest, TheSpeedUpRefusesACloneThatIsNotSplicing)
{
    blank->setProfession(3);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    info->SpeedUpButton();
    EXPECT_FLOAT_EQ(blank->getBuildTimeCounter(), 0);
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 0);
}

TEST_F(SpliceTest, ASpeedUpPastTheEndCancelsTheReminder)
{
    const int fresh = undiscoveredJob();
    setReminders(1);
    splicing(fresh, 300, 100);
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    QMNotification::create("200", "Splicing Complete", "spliceHuman" + std::to_string(fresh));
    casing.clearRecords();
    // With 200 seconds left, 600 more carry the counter past the end at 300. The reminder is
    // removed and no new one set, as there is no time left to remind of.
    info->SpeedUpButton();
    EXPECT_EQ(casing.messagesNamed("removeNotification").size(), 1u);
    EXPECT_TRUE(casing.messagesNamed("setNotification").empty());
    // No step has run since the speed-up, so the city has not yet had a tick in which to give the
    // clone its job.
    EXPECT_EQ(blank->getProfession(), 0) << "the city's clone events finish it";
}

} // namespace
