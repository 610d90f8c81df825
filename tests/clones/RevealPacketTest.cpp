// Reveal packets and match cards: the knob's drag and release, the first
// discovery counted when a finished splice's packet shows and recorded when
// it opens, and the card's job-name lines.

#include "city/BuildScreensTestSupport.h"

#include "clones/Human.h"
#include "clones/NewHumanPopUp.h"
#include "clones/PacketPopupBase.h"
#include "clones/RevealRules.h"
#include "clones/SplicePopUp.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Director.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "ui/PopupSwitchTable.h"
#include "state/JobFound.h"

#include <string>

namespace {

// Drives reveal packets and match cards through the city screen, with the clock advanced by
// step(). A packet is opened either by moving and releasing its knob, or directly through
// ShowRemainingPopUp when the test is about what follows. Clones pass from the packet to the card
// by way of the shared state, where the tests read the jobs found, the job records and the
// duplicates. A discovery is counted once the packet is up, but its record appears only after
// opening, so the order of the checks matters.
class RevealPacketTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        SharedData::getInstance()->setCurrentUIPage(0);
        SharedData::getInstance()->setScheduledFreeBuilding(0);
    }
    // The clone joins the city's list because job records refer to clones by their index there.
    // Its job type amount is left for the test to set, as that tells a first clone from a
    // duplicate.
    Human* clone(int job, int level = 1)
    {
        Human* made = Human::create();
        made->setMale(true);
        made->setBody("Male1.png");
        made->setProfession(job);
        made->setLevel(level);
        made->setResidence(Human::NO_LOCATION);
        made->setWorkPlace(Human::NO_LOCATION);
        SharedData::getInstance()->getAllHuman()->addObject(made);
        return made;
    }
    // Records are keyed by job number minus one: an empty key 2 makes job 3 the answer. A missing
    // dictionary means nothing is found yet, and 0 is returned when jobs 3 to 149 all have
    // records.
    int undiscovered() const
    {
        engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
        for (int job = 3; job < 150; ++job) {
            if (!found || !found->objectForKey(job - 1)) {
                return job;
            }
        }
        return 0;
    }
    // A plain packet opening the test's follow-up screen.
    PacketPopupBase* plainPacket()
    {
        // Replaces the screen behind the packet with a plain popup that counts its openings. It
        // has to be in place before the packet opens, since a packet whose contents have no screen
        // is not shown.
        PopupSwitchTable::setMaker(PopupId::SpinRewardInfo, [this](const PopupSwitchTable::Row& row, engine::Ref*,
                                              PopupUIBaseDelegate* delegate) -> engine::Node* {
            ++followUps;
            return PopupUIBase::createPopup(row.type, row.showBack, delegate);
        });
        open(PopupId::ArcadePacket);
        return shown<PacketPopupBase>();
    }
    // Measured from the packet's centre, negative to the left, so expectations don't depend on the
    // window's width.
    float knobX(PacketPopupBase* packet) const { return packet->getSlider()->getPosition().x - packet->getCenter().x; }
    // MoveSlider takes a world point, so the offset from the centre is converted first. Within the
    // track, dragTo(packet, 60) leaves knobX at 60.
    void dragTo(PacketPopupBase* packet, float dx)
    {
        packet->MoveSlider(packet->convertToWorldSpace({packet->getCenter().x + dx, 0}));
    }

    int followUps = 0;
};

TEST_F(RevealPacketTest, AReleaseShortOfTheEndSlidesBackAndOnePastItOpensOnce)
{
    PacketPopupBase* packet = plainPacket();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(page(), 10);
    // The knob starts at -97, but a slide back ends at -100, so the two resting places differ by 3
    // points.
    EXPECT_FLOAT_EQ(knobX(packet), -97);
    dragTo(packet, 60);
    EXPECT_FALSE(packet->getHint()->isVisible());
    EXPECT_FLOAT_EQ(knobX(packet), 60);
    // A release at 60 is short of the end: the knob returns within a quarter of a second, the hint
    // shows again and nothing opens.
    packet->MoveSliderBack();
    step(0.25);
    EXPECT_NEAR(knobX(packet), -100, 0.01);
    EXPECT_TRUE(packet->getHint()->isVisible());
    EXPECT_EQ(followUps, 0);

    // 95 is far enough to open. The sound plays at the release itself, before the contents are
    // shown.
    dragTo(packet, 95);
    packet->MoveSliderBack();
    EXPECT_EQ(timesPlayed("splice_02.mp3"), 1);
    // A second release before the reveal delivers nothing more.
    packet->MoveSliderBack();
    // The contents come between 0.4 and 0.6 seconds after the release. The further second shows
    // that the ignored release has not queued another opening.
    step(0.4);
    EXPECT_EQ(followUps, 0);
    step(0.2);
    EXPECT_EQ(followUps, 1);
    step(1);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(timesPlayed("splice_02.mp3"), 1);
}

TEST_F(RevealPacketTest, TheKnobKeepsToItsTrackAndStopsNearTheScreenEdge)
{
    PacketPopupBase* packet = plainPacket();
    ASSERT_NE(packet, nullptr);
    const float cx = packet->getCenter().x;
    const float width = engine::Director::getInstance()->getWinSize().width;
    // The bound is tested on where the knob was: a long drag passes it for
    // one move and is pulled back by the next.
    const float farRight = width - 31 - cx;
    // If the screen were too narrow for this, the drag would not leave the track and the pull-back
    // would go untested.
    ASSERT_GT(farRight, 97);
    dragTo(packet, farRight);
    EXPECT_FLOAT_EQ(knobX(packet), farRight);
    // The finger moves only one point further, but the knob was already past 97 and is set to 97
    // instead of following.
    dragTo(packet, farRight + 1);
    EXPECT_FLOAT_EQ(knobX(packet), 97);
    // Within 30 points of the screen's edge it no longer follows the finger.
    dragTo(packet, 10 - cx);
    EXPECT_FLOAT_EQ(knobX(packet), 10 - cx);
    // The knob now sits 10 points from the left edge, so a drag to the centre leaves it there.
    // Only the release below brings it back.
    dragTo(packet, 0);
    EXPECT_FLOAT_EQ(knobX(packet), 10 - cx);
    packet->MoveSliderBack();
    step(0.25);
    EXPECT_NEAR(knobX(packet), -100, 0.01);
}

TEST_F(RevealPacketTest, APacketWhoseContentsHaveNoScreenStaysShut)
{
    // An empty maker stands for contents without a screen. The packet must not appear at all, or
    // the player would open it onto nothing.
    PopupSwitchTable::setMaker(PopupId::SpinRewardInfo, {});
    open(PopupId::ArcadePacket);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_NE(page(), 10);
}

TEST_F(RevealPacketTest, TheBackKeyDoesNotCloseAPacket)
{
    PacketPopupBase* packet = plainPacket();
    ASSERT_NE(packet, nullptr);
    backKey();
    // Leaves time for a closing animation, so a packet that had begun to close would be gone by
    // the check.
    step(0.3);
    EXPECT_EQ(shown<PacketPopupBase>(), packet);
}

TEST_F(RevealPacketTest, AFirstDiscoveryIsCountedWhenShownAndRecordedWhenOpened)
{
    SharedData* game = SharedData::getInstance();
    const int job = undiscovered();
    Human* found = clone(job, 2);
    // An amount of 1 marks the clone as the first of its job, which gives the packet its sticker
    // and counts the discovery.
    found->setJobTypeAmount(1);
    const int before = game->getJobsFound();
    city->switchPopupLayers(PopupId::NewHumanPopUp, found);
    step(0.2);
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    // The shared state holds the clone while its packet is up, and lets go of it once the card has
    // taken over.
    EXPECT_EQ(game->getHaveNewHuman(), found);
    EXPECT_NE(packet->getSticker(), nullptr);
    EXPECT_EQ(game->getJobsFound(), before + 1);
    EXPECT_NE(game->getJobsNewInGalleryDic()->objectForKey(job), nullptr);
    EXPECT_EQ(timesPlayed("extra_10.mp3"), 1);
    bool levelPicture = false;
    // The picture has no getter, so it is looked for by name among the packet's direct children.
    // The clone's level 2 selects the lvl2 picture.
    for (engine::Node* child : packet->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        levelPicture = levelPicture || (sprite && sprite->getPictureName() == "NewJobDiscovered_lvl2.png");
    }
    EXPECT_TRUE(levelPicture);
    // The discovery is already counted, but no record exists until the packet is opened.
    EXPECT_EQ(game->jobsUnlockDic->objectForKey(job - 1), nullptr);

    // Opens the packet without the knob, so no drag or reveal delay is involved.
    packet->ShowRemainingPopUp();
    step(0.2);
    EXPECT_EQ(game->getHaveNewHuman(), nullptr);
    auto* card = shown<SplicePopUp>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getClone(), found);
    auto* record = engine::dynamicCast<JobFound>(game->jobsUnlockDic->objectForKey(job - 1));
    ASSERT_NE(record, nullptr);
    // The record stores a position in the city's list, not a pointer to the clone.
    EXPECT_EQ(record->getHumanIndex(), static_cast<int>(game->getAllHuman()->indexOfObject(found)));
    // Opening must not count the same discovery a second time.
    EXPECT_EQ(game->getJobsFound(), before + 1);
    EXPECT_NE(findText(card, "GENETIC MATCH FOUND"), nullptr);
    EXPECT_EQ(timesPlayed("discovery_04.mp3"), 1);
}

TEST_F(RevealPacketTest, TheBackKeyClosesTheMatchCardAsItsCloseButtonDoes)
{
    Human* found = clone(undiscovered());
    found->setJobTypeAmount(1);
    city->switchPopupLayers(PopupId::NewHumanPopUp, found);
    step(0.2);
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    packet->ShowRemainingPopUp();
    step(0.5);
    ASSERT_NE(shown<SplicePopUp>(), nullptr);
    backKey();
    step(0.5);
    EXPECT_EQ(shown<SplicePopUp>(), nullptr);
    // Closing the card also gives back the page that was current before the packet, 0 from SetUp.
    EXPECT_EQ(page(), 0);
}

TEST_F(RevealPacketTest, ADuplicatesPacketCountsNothingAndFilesTheClone)
{
    SharedData* game = SharedData::getInstance();
    const int job = undiscovered();
    Human* owner = clone(job);
    // Gives the job a record with the owner as its main clone, so the next clone of that job is a
    // true duplicate.
    city->unlockJobAndSplice(job, owner);
    Human* again = clone(job);
    again->setJobTypeAmount(2);
    const int before = game->getJobsFound();
    city->switchPopupLayers(PopupId::NewHumanPopUp, again);
    step(0.2);
    auto* packet = shown<NewHumanPopUp>();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getSticker(), nullptr);
    EXPECT_EQ(game->getJobsFound(), before);
    packet->ShowRemainingPopUp();
    step(0.2);
    // Opening files the duplicate under the existing record and leaves the main clone's index as
    // it was.
    auto* record = engine::dynamicCast<JobFound>(game->jobsUnlockDic->objectForKey(job - 1));
    ASSERT_NE(record->getDuplicatedJobArray(), nullptr);
    EXPECT_TRUE(record->getDuplicatedJobArray()->containsObject(again));
    EXPECT_EQ(record->getHumanIndex(), static_cast<int>(game->getAllHuman()->indexOfObject(owner)));
    EXPECT_EQ(game->getJobsFound(), before);
}

TEST_F(RevealPacketTest, TheCardsJobNameTakesOneOrTwoLinesAndNoneWhenTooLong)
{
    SharedData* game = SharedData::getInstance();
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    // The first word takes the first line and the rest the second, so three words split as LATE
    // and NIGHT BAKER. Four words don't fit this scheme and show no name at all.
    const Case cases[] = {
        {"Baker", {"BAKER"}},
        {"Night Baker", {"NIGHT", "BAKER"}},
        {"Late Night Baker", {"LATE", "NIGHT BAKER"}},
        {"Very Late Night Baker", {}},
    };
    Human* shownClone = clone(1);
    auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::string("1")));
    ASSERT_NE(entry, nullptr);
    engine::Ref* old = entry->objectForKey("Job Type");
    ASSERT_NE(old, nullptr);
    // Replacing the entry below releases the old name, so it is kept alive here until it has been
    // put back after the loop.
    old->retain();
    for (const Case& c : cases) {
        entry->setObject(engine::String::create(c.name), "Job Type");
        city->switchPopupLayers(PopupId::SplicePopUp, shownClone);
        step(0.2);
        auto* card = shown<SplicePopUp>();
        ASSERT_NE(card, nullptr);
        for (const std::string& line : c.lines) {
            EXPECT_NE(findText(card, line), nullptr) << c.name << ": " << line;
        }
        // An empty list of lines would make the loop above check nothing, so the absence of each
        // word is tested here.
        if (c.lines.empty()) {
            for (const char* word : {"VERY", "LATE", "NIGHT", "BAKER"}) {
                EXPECT_EQ(findText(card, word), nullptr) << word;
            }
        }
        // Each name needs a card built anew; one left open would still show the previous name.
        city->forceClosePopupLayer();
        step(0.2);
    }
    entry->setObject(old, "Job Type");
    old->release();
}

TEST_F(RevealPacketTest, TheTwentiethSecretAnimalsCardSchedulesItsFreeBuilding)
{
    SharedData* game = SharedData::getInstance();
    HeartRewardSystem* hearts = game->getHeartReward();
    AchievementSystem* achievements = game->getAchievementSys();
    ASSERT_NE(hearts, nullptr);
    ASSERT_NE(achievements, nullptr);
    auto* mutant = engine::dynamicCast<engine::Dictionary>(hearts->getMutantAnimalDict()->objectForKey(std::string("81")));
    ASSERT_NE(mutant, nullptr);
    hearts->setHaveNewAnimal(81);
    // The count is set to 19 and raised through the rule itself, because the reward is earned by
    // the step to 20 and not by the number being there.
    achievements->setNumSecretAnimals(19);
    RevealRules::countSecretAnimal();
    game->setScheduledAstroFree(0);

    open(PopupId::AnimalPacket);
    auto* packet = shown<PacketPopupBase>();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getNextPopup(), PopupId::AnimalCard);
    packet->ShowRemainingPopUp();
    step(0.2);
    // The banner announces the reward when the card opens, while the building is scheduled only
    // when the card closes.
    EXPECT_EQ(citytest::bannersSaying(city, "SECRET REWARD: ASTROGLASS BUILDING"), 1);
    auto* card = shown<SplicePopUp>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getAnimalId(), 81);
    // An animal's card carries the animal's number and no job; a clone's card is the other way
    // about the clone it shows.
    EXPECT_EQ(card->getJob(), 0);
    auto* name = engine::dynamicCast<engine::String>(mutant->objectForKey("Display Name"));
    EXPECT_NE(findText(card, Utilities::toUpperCopy(name->getStdString())), nullptr);
    EXPECT_NE(findText(card, "x0"), nullptr);

    card->closeSelf();
    step(0.2);
    EXPECT_EQ(hearts->getHaveNewAnimal(), 0);
    EXPECT_EQ(game->getScheduledAstroFree(), 109);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(RevealPacketTest, AnAnimalTheCatalogueDoesNotHoldHasNoCard)
{
    // The popup gets the animal's number as its argument. An unknown number must yield no layer,
    // not an empty card.
    city->switchPopupLayers(PopupId::AnimalCard, engine::Integer::create(99999));
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

} // namespace
