// Clone events on the city screen: splices finishing on the one-second
// loop, their names and discovery, the new-clone queue. The rules alone
// (the level roll, the recipes a discovery opens and closes) are tested
// without a screen in the clones' tests.

#include "city/BuildScreensTestSupport.h"
#include "clones/JobRecordSupport.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/HumanSplicing.h"
#include "clones/NewHumanPopUp.h"
#include "clones/SplicePopUp.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "state/JobFound.h"
#include "state/QMNotification.h"
#include "state/Queue.h"

#include <string>

namespace {

using jobtest::discovered;
using jobtest::entryText;
using jobtest::recordOf;

// The first undiscovered ordinary job from `from` on whose entry says
// `neutral` ("1" or "0") under "Neutral Female?".
int undiscoveredJob(int from, const char* neutral = nullptr)
{
    // Stays below 150, as the special jobs given by events in these tests have numbers above that.
    // Searching for a job avoids relying on a fixed number that the starting state might already
    // have discovered.
    for (int job = from; job < 150; ++job) {
        if (!discovered(job) && (!neutral || entryText(job, "Neutral Female?") == neutral)) {
            return job;
        }
    }
    // Zero is also the profession of a clone without a job, so a caller that goes on with it would
    // test a splice into nothing. Tests that need a real job check for it.
    return 0;
}

// The tests put clones into a chosen state, let the one-second loop run, and then look at the
// popup on screen, the queue of waiting clones and the job records. Time moves only through step
// and tick, so a check between two ticks sees a settled state.
class CloneEventsTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        SharedData* game = SharedData::getInstance();
        // Any of these three values, when set, sends a discovery to the queue instead of the
        // screen. They are cleared so that a test starts with nothing holding its packet back.
        game->setCurrentUIPage(0);
        game->setScheduledFreeBuilding(0);
        game->setFreeBuildingAtAdjustment(0);
    }

    // The counter runs up towards the build time, so 30 and 28 leave two ticks to go. Both values
    // are given in seconds of the loop.
    static Human* splicing(int job, float buildTime, float counter, bool male = true)
    {
        return jobtest::splicingClone(job, buildTime, counter, male);
    }
    static Human* working(int job) { return jobtest::workingClone(job); }
    // One tick of the loop, and the frames the switch's guard needs.
    void tick() { step(1.0); }

    // Slides the open packet's knob to the centre plus `dx` and lets go,
    // through the city screen's touches.
    void slide(PacketPopupBase* packet, float dx)
    {
        // The touches go through the screen, so the knob's place inside the packet is first turned
        // into world points. The target supplies only its x; its y of 0 is ignored and the finger
        // stays level with the knob.
        const engine::Point knob = packet->convertToWorldSpace(packet->getSlider()->getPosition());
        const engine::Point to = packet->convertToWorldSpace({packet->getCenter().x + dx, 0});
        touchDown(knob.x, knob.y);
        // A step between the touches lets the packet handle each one before the next arrives.
        step();
        touchMove(to.x, knob.y);
        step();
        touchUp(to.x, knob.y);
        step();
    }

    // The state may hold no queue at all, which counts as empty here.
    std::size_t queued() const
    {
        Queue* queue = SharedData::getInstance()->getQueueNewHuman();
        return queue ? queue->getCount() : 0;
    }
};

TEST_F(CloneEventsTest, ASpliceFinishesOnTheTickThatBringsItsCounterToTheBuildTime)
{
    const int job = undiscoveredJob(3);
    ASSERT_NE(job, 0);
    Human* clone = splicing(job, 30, 28);
    // The first tick brings the counter from 28 to 29, one short of 30, and must change nothing
    // else. The second reaches 30, and then both times go back to zero and the expected job
    // becomes the real one.
    tick();
    EXPECT_EQ(clone->getBuildTime(), 30);
    EXPECT_EQ(clone->getBuildTimeCounter(), 29);
    EXPECT_EQ(clone->getProfession(), 0);
    tick();
    EXPECT_EQ(clone->getBuildTime(), 0);
    EXPECT_EQ(clone->getBuildTimeCounter(), 0);
    EXPECT_EQ(clone->getProfession(), job);
    EXPECT_EQ(clone->getExpectedProfession(), 0);
    // The job's first clone carries the job's own names.
    EXPECT_EQ(clone->getName(),
              entryText(job, "MALE PRIORITY FIRST NAME") + " " + entryText(job, "MALE PRIORITY LAST NAME"));
    EXPECT_EQ(clone->getJobTypeAmount(), 1);
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getClone(), clone);
    EXPECT_EQ(page(), 10);
}

TEST_F(CloneEventsTest, ACloneLoadedWithItsSpliceOverdueFinishesOnTheFirstTick)
{
    const int job = undiscoveredJob(3);
    // The counter already equals the build time before the loop runs. The finish must therefore
    // not depend on seeing the tick that lands exactly on it, or a clone loaded like this would
    // never come out.
    Human* clone = splicing(job, 30, 30);
    tick();
    EXPECT_EQ(clone->getProfession(), job);
    EXPECT_NE(shown<NewHumanPopUp>(), nullptr);
}

TEST_F(CloneEventsTest, ASpliceIntoNoJobOrAJobTheTableLacksEndsWithoutADiscovery)
{
    // Zero is no job and 99999 has no entry in the table. In both cases the splice still has to
    // end, or the clone would stay in it, but it keeps its name and neither opens a popup nor
    // joins the queue.
    for (const int job : {0, 99999}) {
        Human* clone = splicing(job, 5, 5);
        clone->setName("Tabula Rasa");
        tick();
        EXPECT_EQ(clone->getBuildTime(), 0);
        EXPECT_EQ(clone->getName(), "Tabula Rasa");
        EXPECT_EQ(city->getPopupLayer(), nullptr);
        EXPECT_EQ(queued(), 0u);
        EXPECT_FALSE(discovered(job));
    }
}

TEST_F(CloneEventsTest, ALaterCloneOfAKnownJobIsADuplicateWithARandomFirstName)
{
    // The job is chosen for its neutral female entry, so that the female clone made below must
    // come out with the neutral body.
    const int job = undiscoveredJob(3, "1");
    ASSERT_NE(job, 0);
    // Records the job with another clone as its owner, which makes the clone that finishes next
    // the second of its kind.
    city->unlockJobAndSplice(job, working(job));
    Human* clone = splicing(job, 10, 10, false);
    tick();
    EXPECT_EQ(clone->getJobTypeAmount(), 2);
    const std::string last = entryText(job, "Last Name");
    // Must hold before the next check: with a name shorter than the last name, the unsigned
    // subtraction would wrap round and substr would throw. The extra one stands for the space
    // between the names.
    ASSERT_GE(clone->getName().size(), last.size() + 1);
    EXPECT_EQ(clone->getName().substr(clone->getName().size() - last.size()), last);
    EXPECT_NE(clone->getName(),
              entryText(job, "FEMALE PRIORITY FIRST NAME") + " " + entryText(job, "FEMALE PRIORITY LAST NAME"));
    EXPECT_EQ(clone->getBody(), "Neutral1.png");
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    // A duplicate's packet has no sticker, which is how the tests tell it from a first discovery.
    EXPECT_EQ(packet->getSticker(), nullptr);
}

TEST_F(CloneEventsTest, AQueuedCloneOfAJustRecordedJobComesOutAsADuplicate)
{
    SharedData* game = SharedData::getInstance();
    const int job = undiscoveredJob(3);
    const int foundBefore = game->getJobsFound();
    // Both splices are due, so they finish on the same tick, in the order in which they were made.
    // Neither clone finds the job recorded at that moment.
    Human* first = splicing(job, 5, 5);
    Human* second = splicing(job, 5, 5);
    tick();
    // The first opens its packet; that page holds the second back.
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getClone(), first);
    EXPECT_EQ(queued(), 1u);
    // The count of found jobs goes up when the packet appears, while the record is written only
    // after the packet has been slid open. Between the two the job is counted but does not yet
    // pass as discovered.
    EXPECT_EQ(game->getJobsFound(), foundBefore + 1);
    EXPECT_FALSE(discovered(job));

    // Sliding 95 points past the centre opens the packet. The wait lets it give way to the card,
    // by which time the record has been written with the clone's place in the list of clones as
    // its owner.
    slide(packet, 95);
    step(0.6);
    auto* card = shown<SplicePopUp>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getClone(), first);
    JobFound* record = recordOf(job);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getHumanIndex(), static_cast<int>(game->getAllHuman()->indexOfObject(first)));
    EXPECT_EQ(citytest::bannersSaying(city, Utilities::getAlertText(9001, job)->getStdString()), 1);

    // Its free workplace is placed elsewhere; the card's close lets the
    // queue go on.
    game->setScheduledFreeBuilding(0);
    card->closeSelf();
    step(0.5);
    auto* next = shown<NewHumanPopUp>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getClone(), second);
    // The second clone was queued before the job had a record, so its standing has to be settled
    // when it leaves the queue. Settled any earlier, it would have passed as another first
    // discovery and been counted twice.
    EXPECT_EQ(second->getJobTypeAmount(), 2);
    EXPECT_EQ(next->getSticker(), nullptr);
    EXPECT_EQ(game->getJobsFound(), foundBefore + 1);
    EXPECT_EQ(queued(), 0u);

    slide(next, 95);
    step(0.6);
    // Opening a duplicate's packet adds the clone to the record's list of duplicates. The owner
    // and the number of found jobs stay as the first clone left them.
    ASSERT_NE(record->getDuplicatedJobArray(), nullptr);
    EXPECT_TRUE(record->getDuplicatedJobArray()->containsObject(second));
    EXPECT_EQ(game->getJobsFound(), foundBefore + 1);
    EXPECT_EQ(record->getHumanIndex(), static_cast<int>(game->getAllHuman()->indexOfObject(first)));
}

TEST_F(CloneEventsTest, DiscoveriesWaitWhileARewardOrAFreeBuildingHoldsTheScreen)
{
    SharedData* game = SharedData::getInstance();
    struct Case {
        int page;
        int scheduled;
        int atAdjustment;
    };
    // Each case sets exactly one hindrance: a page with 10 or 17, a scheduled building, or a
    // building being placed. Setting all three values on each pass also clears the hindrance of
    // the pass before.
    for (const Case c : {Case{10, 0, 0}, Case{17, 0, 0}, Case{0, 3, 0}, Case{0, 0, 4}}) {
        game->setCurrentUIPage(c.page);
        game->setScheduledFreeBuilding(c.scheduled);
        game->setFreeBuildingAtAdjustment(c.atAdjustment);
        Human* clone = working(undiscoveredJob(3));
        city->newJobDiscoveredEvent(true, clone);
        EXPECT_EQ(city->getPopupLayer(), nullptr);
        EXPECT_EQ(queued(), 1u);
        // Taking the clone out leaves the queue empty, so the expected count of 1 holds for the
        // next case too. The dequeued clone is released here by hand.
        Human* out = engine::dynamicCast<Human>(game->getQueueNewHuman()->dequeue());
        EXPECT_EQ(out, clone);
        out->release();
    }
}

TEST_F(CloneEventsTest, TheProgressPopupsTickOnlyShowsTheLoopCompletesTheSplice)
{
    const int job = undiscoveredJob(3);
    // One second is left, and opening the popup takes only 0.2, so the remaining time can be read
    // before the loop finishes the splice.
    Human* clone = splicing(job, 30, 29);
    city->switchPopupLayers(PopupId::HumanSplicing, clone);
    step(0.2);
    auto* progress = shown<HumanSplicing>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getTimeLabel()->getString(),
              "TIME REMAINING : " + SharedData::ConvertTimeToString(1)->getStdString());
    // Popup and loop both run on this tick. If the popup finished the splice itself, the loop
    // would find nothing left to do and the discovery would be lost, so the packet must appear in
    // the popup's place.
    tick();
    EXPECT_EQ(clone->getProfession(), job);
    // The discovery is revealed, not lost with the page.
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getClone(), clone);
}

TEST_F(CloneEventsTest, AProgressPopupForAnEndedSpliceShowsOnceAndStays)
{
    Human* clone = working(1);
    city->switchPopupLayers(PopupId::HumanSplicing, clone);
    step(0.3);
    auto* progress = shown<HumanSplicing>();
    ASSERT_NE(progress, nullptr);
    // Two more ticks pass over a clone that has nothing left to finish. The popup must be the same
    // object afterwards, not a new one, and the clone must still be the last in the list.
    step(2);
    EXPECT_EQ(shown<HumanSplicing>(), progress);
    EXPECT_TRUE(progress->getSpeedUpMenu()->isTouchEnabled());
    EXPECT_EQ(clone->getProfession(), 1);
    EXPECT_EQ(SharedData::getInstance()->getAllHuman()->indexOfObject(clone),
              SharedData::getInstance()->getAllHuman()->count() - 1);
}

// Adds the paid way to end a splice: open the progress popup, press its button and answer the
// question that drops down. The tests read the outcome from the counter and the balance.
class SpliceSpeedUpTest : public CloneEventsTest {
protected:
    HumanSplicing* openFor(Human* clone)
    {
        city->switchPopupLayers(PopupId::HumanSplicing, clone);
        step(0.2);
        return shown<HumanSplicing>();
    }
    // SPEED UP, then the question's button of that tag once it has slid in.
    bool answer(HumanSplicing* page, int buttonTag)
    {
        press(page->getSpeedUpMenu()->getChildren()[0]);
        auto* question = dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kQuestionTag));
        // A missing question or another price gives false, so the calling test stops at its own
        // assertion instead of pressing a button that is not there.
        if (!question || !findText(question, "SPEND 1u TO CONTINUE?")) {
            return false;
        }
        // While the question is up the button behind it must be off, or a second press could ask
        // again. The following second of waiting also lets the loop tick, so the counter does not
        // stand still until the answer.
        EXPECT_FALSE(page->getSpeedUpMenu()->isTouchEnabled());
        step(1);
        press(question->getButtonMenu()->getChildByTag(buttonTag));
        return true;
    }
};

TEST_F(SpliceSpeedUpTest, PaidSpeedUpIsTakenFirstAndTheNextTickFinishes)
{
    SharedData* game = SharedData::getInstance();
    const int job = undiscoveredJob(3);
    // Puts a notification in place under the name made from the job's number. Paying has to remove
    // exactly this one, and the check further down looks for the hash of the same name.
    QMNotification::create("600", "done", "spliceHuman" + std::to_string(job));
    Human* clone = splicing(job, 600, 10);
    HumanSplicing* page = openFor(clone);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(findText(page, "SPEED UP! 1u"), nullptr);
    game->setBux(5);
    // Clears what was recorded while the popup opened, so that the single removal expected below
    // belongs to the payment.
    casing.clearRecords();
    // The question stays up a moment: the loop is held off meanwhile by
    // the splice's length.
    ASSERT_TRUE(answer(page, DropdownUI::kYesTag));
    step();
    EXPECT_EQ(game->getBux(), 4);
    // Paying pushes the counter far ahead and leaves the finish to the loop. The limit is kept
    // slightly loose, as the exact value depends on how many ticks fell in while the question was
    // open.
    EXPECT_GE(clone->getBuildTimeCounter(), 10 + HumanSplicing::kFinishNow - 2);
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
    const auto removed = casing.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_NE(removed[0].paramsJson.find(std::to_string(QMNotification::getHash("spliceHuman" + std::to_string(job)))),
              std::string::npos);
    // Only this tick ends the splice, so a paid finish goes through the same steps as a normal one
    // and reveals its packet too.
    tick();
    EXPECT_EQ(clone->getProfession(), job);
    EXPECT_NE(shown<NewHumanPopUp>(), nullptr);
}

TEST_F(SpliceSpeedUpTest, ARefusedPaymentShowsItsBannerAndChangesNothing)
{
    SharedData* game = SharedData::getInstance();
    Human* clone = splicing(undiscoveredJob(3), 600, 10);
    HumanSplicing* page = openFor(clone);
    ASSERT_NE(page, nullptr);
    game->setBux(0);
    const float before = clone->getBuildTimeCounter();
    ASSERT_TRUE(answer(page, DropdownUI::kYesTag));
    step();
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    // The loop goes on counting while the question is open, so the counter may have grown by a few
    // seconds. Less than 5 more still rules out the jump a payment would have made.
    EXPECT_LT(clone->getBuildTimeCounter(), before + 5);
    EXPECT_EQ(game->getBux(), 0);
    // The button comes back a moment after the refusal, so the player can try again without
    // opening the popup anew.
    step(0.1);
    EXPECT_TRUE(page->getSpeedUpMenu()->isVisible());
    EXPECT_TRUE(page->getSpeedUpMenu()->isTouchEnabled());
}

TEST_F(SpliceSpeedUpTest, TheTutorialsSpliceOffersNoPaidSpeedUp)
{
    SharedData* game = SharedData::getInstance();
    for (const int tutorialStep : {12, 13}) {
        game->setTutorialCount(tutorialStep);
        Human* clone = splicing(undiscoveredJob(3), 600, 10);
        HumanSplicing* page = openFor(clone);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->getSpeedUpMenu()->isVisible());
        EXPECT_FALSE(page->getPriceLabel()->isVisible());
        // Hiding the button is not enough by itself, so the speed-up is also called directly and
        // must leave the counter at 10. The popup opens in 0.2 seconds, well under a full tick, so
        // the loop should not have added to it.
        if (tutorialStep == 13) {
            page->SpeedUpNow();
            EXPECT_EQ(clone->getBuildTimeCounter(), 10);
        }
        city->forceClosePopupLayer();
        // Ends this splice by hand so that it does not count on beside the clone of the next pass.
        clone->setBuildTime(0);
        step(0.2);
    }
}

TEST_F(CloneEventsTest, ASpecialJobIsGivenWithItsBannerCardAndNoOwner)
{
    const int job = 152;
    ASSERT_FALSE(discovered(job));
    // A special job comes from an event and not from a splice, so its record has the owner index
    // -1 and its card has no clone. Code that reads either must cope with the missing clone.
    city->unlockSpecialJob(job);
    step(0.2);
    ASSERT_NE(recordOf(job), nullptr);
    EXPECT_EQ(recordOf(job)->getHumanIndex(), -1);
    auto* card = shown<SplicePopUp>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getClone(), nullptr);
    EXPECT_EQ(card->getJob(), job);
    EXPECT_NE(findText(card, "SPECIAL EVENT"), nullptr);
    EXPECT_EQ(timesPlayed("extra_09.mp3"), 1);
    EXPECT_EQ(citytest::bannersSaying(city, "SPECIAL JOB UNLOCKED"), 1);
}

TEST_F(CloneEventsTest, TheRecheckCountsEachSplicedJobOnceOwnedByItsFirstClone)
{
    SharedData* game = SharedData::getInstance();
    const int job = undiscoveredJob(3);
    // The order counts: the clone made first stands earlier in the list and has to become the
    // owner, which leaves the second as its duplicate.
    Human* first = working(job);
    Human* second = working(job);
    first->setWorkPlace({1, 1});
    // A stale owner index past the clones is repaired, not read.
    city->unlockJobAndSplice(job, first);
    // The index is far past the end of the list, so using it to fetch a clone would read outside
    // it. The re-check must find the owner by searching the clones for the job.
    recordOf(job)->setHumanIndex(100000);
    city->unlockSpecialJob(151);
    city->forceClosePopupLayer();
    game->setCurrentUIPage(0);
    // Counts the records that have an owner before the re-check runs. The stale index of 100000
    // still counts as an owner, while the special job with -1 does not, so the result is the upper
    // limit for the number of jobs found.
    const int spliced = [&] {
        int count = 0;
        engine::Dictionary* found = game->jobsUnlockDic;
        for (const auto& element : *found) {
            auto* record = engine::dynamicCast<JobFound>(element.object);
            count += record && record->getHumanIndex() >= 0 ? 1 : 0;
        }
        return count;
    }();

    // The building popup's re-check asks for it by notification.
    engine::NotificationCenter::getInstance().postNotification("checkBadlySpliceClone");
    // The owner is back at the first clone's real place, and the clones are numbered 1 and 2 in
    // list order. The re-check also rebuilds the list of duplicates, which nothing had filled
    // before.
    EXPECT_EQ(recordOf(job)->getHumanIndex(), static_cast<int>(game->getAllHuman()->indexOfObject(first)));
    EXPECT_EQ(first->getJobTypeAmount(), 1);
    EXPECT_EQ(second->getJobTypeAmount(), 2);
    ASSERT_NE(recordOf(job)->getDuplicatedJobArray(), nullptr);
    EXPECT_TRUE(recordOf(job)->getDuplicatedJobArray()->containsObject(second));
    // Special jobs have no clone and are not counted.
    EXPECT_LE(game->getJobsFound(), spliced);
    EXPECT_EQ(recordOf(151)->getHumanIndex(), -1);
}

// A residence at (7, 7) housing `count` clones.
void houseClones(int count)
{
    // The cell goes straight into the list of cells and gets no place on the world layer, as only
    // its slots matter here. Its type is the first one after the workplaces, so its clones count
    // as housed and not as employed.
    Terrain* home = Terrain::create();
    home->setLocation({7, 7});
    home->setType(building::LAST_WORKPLACE + 1);
    auto* slots = engine::Dictionary::create();
    for (int i = 0; i < count; ++i) {
        // The slot's number is the key, so the clones must be numbered without gaps from 0 to be
        // counted as separate entries.
        slots->setObject(Human::create(), i);
    }
    home->setHumanSlot(slots);
    SharedData::getInstance()->getAllTerrain()->addObject(home);
}

TEST_F(CloneEventsTest, TenHousedClonesEarnTheFirstSpecialJobAndNoMoreYet)
{
    SharedData* game = SharedData::getInstance();
    for (const int job : {151, 152, 153, 161}) {
        ASSERT_FALSE(discovered(job));
    }
    houseClones(10);
    tick();
    const bool got151 = discovered(151);
    const bool got153 = discovered(153);
    // Either 151 or 153 may come first, and being unequal means that exactly one of them has been
    // given. The card must then show that same job.
    EXPECT_NE(got151, got153);
    EXPECT_FALSE(discovered(152));
    auto* categories = game->getJobsCategoryUnlockArray();
    // The category's own count has to go up together with the record, here to 1 for the single
    // special job.
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(categories->objectAtIndex(19))->getValue(), 1);
    auto* card = shown<SplicePopUp>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getJob(), got151 ? 151 : 153);
    // The card is closed and the page cleared so that nothing on screen can hold back another job.
    // If none follows in the next three seconds, it is the number of clones that prevents it.
    city->forceClosePopupLayer();
    game->setCurrentUIPage(0);
    // The next one needs more than 29 clones.
    step(3);
    EXPECT_FALSE(discovered(152));
    EXPECT_EQ(discovered(151) + discovered(153), 1);
}

TEST_F(CloneEventsTest, NoSpecialJobWhileARevealIsOnScreen)
{
    SharedData* game = SharedData::getInstance();
    // Sixty clones are well past the numbers that earn the first two special jobs, so only the
    // open page can be the reason that none is given.
    houseClones(60);
    for (const int page : {10, 17}) {
        game->setCurrentUIPage(page);
        // Two seconds cover at least one run of the loop, so the jobs really were considered and
        // refused, not merely not yet looked at.
        step(2);
        for (const int job : {151, 152, 153, 161}) {
            EXPECT_FALSE(discovered(job)) << job << " on page " << page;
        }
    }
}

} // namespace
