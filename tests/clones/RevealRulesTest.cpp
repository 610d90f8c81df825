// What the reveal packet of a new clone counts, on the game state alone:
// whether the clone is the first of its job, the discovery counted when the
// packet opens, a later clone kept among the duplicates once, and the
// gallery page and secret-job counts after the city unlocks the job, and
// what follows the match card.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "clones/Human.h"
#include "clones/RevealRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

namespace {

// Checks the counting behind reveal packets by calling RevealRules on the game state, with no
// screen involved. Two jobs serve most tests: `job`, which a test may give a record, and `other`,
// which stays without one. Records are kept in the unlock dictionary under the job number minus
// one and name their main clone by its index in the city's list, so both collections start empty.
// Several tests run a table on one game, and therefore compare with counts read just before each
// call or reset what the previous row left behind.
class RevealRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state->setAllHuman(engine::Array::create());
        state->setJobsUnlockDic(engine::Dictionary::create());
        job = state->ReturnJobTypeNumber("Engineer");
        other = state->ReturnJobTypeNumber("Mayor");
        ASSERT_GT(job, 0);
        ASSERT_GT(other, 0);
        ASSERT_NE(job, other);
    }
    // The list's lookup takes a non-const pointer, hence the cast; the clone is only searched for.
    // The index becomes an int because that is how a record names its clone.
    int indexOf(const Human* clone) const
    {
        return static_cast<int>(state->getAllHuman()->indexOfObject(const_cast<Human*>(clone)));
    }
    // Adds up all gallery pages, so a test can see that some page gained one without knowing
    // which. A missing dictionary, or an entry that is not an Integer, adds 0.
    int pageCounts() const
    {
        engine::Dictionary* pages = state->getJobPageUnlockAmount();
        int sum = 0;
        if (pages) {
            for (const auto& element : *pages) {
                auto* count = engine::dynamicCast<engine::Integer>(element.object);
                sum += count ? count->getValue() : 0;
            }
        }
        return sum;
    }

    int job = 0;
    int other = 0; // a job nobody has found
};

TEST_F(RevealRulesTest, TheFirstOfItsJobIsTheRecordsMainCloneOrOneWithNoRecordYet)
{
    Human* owner = jobtest::workingClone(job);
    Human* twin = jobtest::workingClone(job);
    Human* unfound = jobtest::workingClone(other);
    EXPECT_TRUE(RevealRules::isFirstOfItsJob(unfound)) << "no record yet";
    // Once a record exists its index decides: the owner it points to is the first, and a twin of
    // the same job is not.
    jobtest::discover(job, indexOf(owner));
    EXPECT_TRUE(RevealRules::isFirstOfItsJob(owner));
    EXPECT_FALSE(RevealRules::isFirstOfItsJob(twin));
    // Neither -1 nor 99 is a position in this small list. The record still exists, so the answer
    // is false and not the true given when there is no record.
    for (int stale : {-1, 99}) {
        jobtest::discover(job, stale);
        EXPECT_FALSE(RevealRules::isFirstOfItsJob(owner)) << "a record pointing nowhere: " << stale;
    }
    EXPECT_FALSE(RevealRules::isFirstOfItsJob(nullptr));
}

TEST_F(RevealRulesTest, OpeningTheFirstClonesPacketCountsTheDiscoveryOnce)
{
    int announced = 0;
    auto* listener = engine::Node::create();
    // The callback holds a reference to a local counter, so the observer is removed at the end of
    // the test, before that counter goes away.
    engine::NotificationCenter::getInstance().addObserver(listener, [&announced](engine::Ref*) { ++announced; }, "jobsFound");
    // Starts without the gallery dictionary, to show that counting creates it.
    state->setJobsNewInGalleryDic(nullptr);
    const int before = state->getJobsFound();

    Human* first = jobtest::workingClone(job);
    first->setJobTypeAmount(1);
    EXPECT_TRUE(RevealRules::countOpened(first));
    EXPECT_EQ(state->getJobsFound(), before + 1);
    EXPECT_EQ(announced, 1);
    ASSERT_NE(state->getJobsNewInGalleryDic(), nullptr) << "made when missing";
    // The new mark uses the job number itself as key and value, unlike the unlock records, whose
    // key is one lower.
    auto* marked = engine::dynamicCast<engine::Integer>(state->getJobsNewInGalleryDic()->objectForKey(job));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->getValue(), job);

    Human* later = jobtest::workingClone(job);
    // The set-up tells the two clones apart by amount, 1 for the first and 2 for this one. The
    // later clone must neither raise the count nor send another notice.
    later->setJobTypeAmount(2);
    EXPECT_FALSE(RevealRules::countOpened(later));
    EXPECT_FALSE(RevealRules::countOpened(nullptr));
    EXPECT_EQ(state->getJobsFound(), before + 1);
    EXPECT_EQ(announced, 1);
    engine::NotificationCenter::getInstance().removeObserver(listener, "jobsFound");
}

TEST_F(RevealRulesTest, ALaterCloneJoinsTheDuplicatesOnce)
{
    Human* owner = jobtest::workingClone(job);
    JobFound* record = jobtest::discover(job, indexOf(owner));
    // Takes the array away so that the first duplicate has to create it.
    record->setDuplicatedJobArray(nullptr);
    Human* later = jobtest::workingClone(job);
    RevealRules::recordDuplicate(later);
    ASSERT_NE(record->getDuplicatedJobArray(), nullptr) << "made when missing";
    // The same clone is filed twice, and the count of 1 shows that the second call finds it
    // already there.
    RevealRules::recordDuplicate(later);
    EXPECT_EQ(record->getDuplicatedJobArray()->count(), 1u);
    EXPECT_EQ(record->getDuplicatedJobArray()->objectAtIndex(0), later);

    // A job without a record keeps nothing.
    RevealRules::recordDuplicate(jobtest::workingClone(other));
    RevealRules::recordDuplicate(nullptr);
    // Filing a duplicate must not create a record, or an undiscovered job would look found.
    EXPECT_EQ(state->jobsUnlockDic->objectForKey(other - 1), nullptr);
    EXPECT_EQ(record->getDuplicatedJobArray()->count(), 1u);
}

TEST_F(RevealRulesTest, ADiscoveryCountsOnItsGalleryPageAndTheHideoutsJobsAsSecrets)
{
    AchievementSystem* achievements = state->getAchievementSys();
    ASSERT_NE(achievements, nullptr);
    struct Case {
        int job;
        bool onAPage;
        bool secret;
    };
    // 240 and 241 are neighbours on either side of a boundary: the first counts as a secret and on
    // no page, the second on a page and not as a secret.
    const Case cases[] = {{job, true, false}, {227, false, true}, {240, false, true}, {241, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        // Both totals grow from row to row, so they are read again before each call and only the
        // difference is checked.
        const int pages = pageCounts();
        const int secrets = achievements->getSecretJobAmount();
        RevealRules::countDiscovered(c.job);
        EXPECT_EQ(pageCounts(), pages + (c.onAPage ? 1 : 0));
        EXPECT_EQ(achievements->getSecretJobAmount(), secrets + (c.secret ? 1 : 0));
    }
}

TEST_F(RevealRulesTest, ClosingTheCardOfTheTwentiethSecretAnimalSchedulesTheAstroglassForFree)
{
    using After = RevealRules::AfterCard;
    HeartRewardSystem* hearts = state->getHeartReward();
    AchievementSystem* achievements = state->getAchievementSys();
    ASSERT_NE(hearts, nullptr);
    ASSERT_NE(achievements, nullptr);
    struct Case {
        const char* what;
        int newAnimal;
        // The count before the card's animal; -1: no secret animal counted.
        int secretAnimalsBefore;
        After after;
        int scheduled;
    };
    // Only the splice that takes the count to 20 earns the building: a later
    // card while the count stays at 20 (an owned mutant spliced again, an
    // animal delivered) earns nothing.
    const Case cases[] = {
        {"a clone's card", 0, 19, After::JobAlert, 0},
        {"the twentieth secret animal", 81, 19, After::FreeBuilding, RevealRules::kAstroglassBuilding},
        {"the nineteenth", 81, 18, After::NextQueued, 0},
        {"the twenty-first", 81, 20, After::NextQueued, 0},
        {"a later animal's card", 81, -1, After::NextQueued, 0},
    };
    achievements->setNumSecretAnimals(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raises the count through the rule, as a splice would: 19 to 20 earns the reward, while
        // 18 to 19 and 20 to 21 do not. A row with -1 skips this, so its card closes with nothing
        // newly earned.
        if (c.secretAnimalsBefore >= 0) {
            achievements->setNumSecretAnimals(c.secretAnimalsBefore);
            RevealRules::countSecretAnimal();
            EXPECT_EQ(achievements->getNumSecretAnimals(), c.secretAnimalsBefore + 1);
        }
        hearts->setHaveNewAnimal(c.newAnimal);
        // Clears the building scheduled by an earlier row, which would otherwise be mistaken for
        // this row's result.
        state->setScheduledAstroFree(0);
        if (c.newAnimal > 0) {
            EXPECT_EQ(RevealRules::closeCard(), c.after);
            EXPECT_EQ(hearts->getHaveNewAnimal(), 0) << "the new animal is done with";
            EXPECT_EQ(state->getScheduledAstroFree(), c.scheduled);
        } else {
            // With no new animal the card is a clone's, and closing it leads to the job alert
            // without using up the reward earned just before.
            EXPECT_EQ(RevealRules::closeCard(), c.after);
            // The reward waits for the animal's own card.
            EXPECT_TRUE(RevealRules::secretRewardWaiting());
            // Closing an animal's card now uses up the waiting reward, so the next row starts with
            // none.
            hearts->setHaveNewAnimal(81);
            RevealRules::closeCard();
        }
        // Holds after every row, whether a reward was earned and spent or never earned.
        EXPECT_FALSE(RevealRules::secretRewardWaiting());
    }
}

} // namespace
