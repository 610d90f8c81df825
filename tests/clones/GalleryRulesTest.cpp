// What the galleries show and give, on the game state alone: each job's
// place (card, locked box or none), the clone a card shows, its count, the
// jobs new since the gallery was last opened, and the credits' gifts.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "clones/GalleryRules.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <string>
#include <vector>

namespace {

using Slot = GalleryRules::Slot;

// Each case starts from an empty clone list and an empty unlock dictionary, so cards and counts
// come only from what the case adds. Clones are made first and then named to a discovery by their
// index in the list, because a job record finds its main clone by index but holds its duplicates
// as objects.
class GalleryRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        state->setAllHuman(engine::Array::create());
        state->setJobsUnlockDic(engine::Dictionary::create());
    }
    // A clone of the city working as `job`.
    Human* member(int job, int level)
    {
        Human* clone = Human::createWithLocation(Human::NO_LOCATION);
        clone->setProfession(job);
        clone->setLevel(level);
        return clone;
    }
    // The cast away from const only satisfies the lookup's parameter type. The clone must already
    // be in the list, since the result becomes the main index of a record.
    int indexOf(const Human* clone) const { return static_cast<int>(state->getAllHuman()->indexOfObject(const_cast<Human*>(clone))); }
    static JobFound* discover(int job, int mainIndex) { return jobtest::discover(job, mainIndex); }
    // Found, with its main clone of `level`.
    JobFound* found(int job, int level) { return discover(job, indexOf(member(job, level))); }
    void placeInGallery(int job, const std::string& position)
    {
        // The table is keyed by the job number as decimal text. The entry is changed in place,
        // under its field "0", so the rules meet the new position when they read the table.
        auto* entry = engine::dynamicCast<engine::Dictionary>(state->getJobsDictionary()->objectForKey(std::to_string(job)));
        ASSERT_NE(entry, nullptr);
        entry->setObject(engine::String::create(position), "0");
    }
};

TEST_F(GalleryRulesTest, SecretJobsAreTheHideoutsAndTheLostOnes)
{
    // These are the two ends of each range, 227 to 240 and 257 to 264. The next loop takes the
    // numbers just outside them, so a bound shifted by one fails here.
    for (int job : {227, 240, 257, 264}) {
        EXPECT_TRUE(GalleryRules::isSecretJob(job)) << job;
    }
    for (int job : {1, 226, 241, 256, 265}) {
        EXPECT_FALSE(GalleryRules::isSecretJob(job)) << job;
    }
}

TEST_F(GalleryRulesTest, AFoundJobHasItsCardOnlyWithItsMainCloneInTheList)
{
    found(1, 1);
    discover(4, -1);                                                // found, no main clone
    // Adding 3 to the count puts the index beyond the end whatever the list holds, so the rules
    // have to check the range before they fetch the clone.
    discover(5, static_cast<int>(state->getAllHuman()->count()) + 3); // a stale index past the list
    found(228, 1);
    discover(229, -1);
    placeInGallery(6, "1001"); // a position the gallery never lists
    placeInGallery(7, "");     // none at all
    placeInGallery(8, "0");
    placeInGallery(9, "1000");
    placeInGallery(10, "-1");

    struct Case {
        int job;
        Slot slot;
    };
    // Without a usable main clone a regular job loses its place (4 and 5), while a secret one
    // falls back to the locked box (229), just like a secret job not yet found (230). For unfound
    // regular jobs, positions 0 and 1000 still give a locked box, and -1 and 1001 give none.
    const Case cases[] = {
        {1, Slot::Card},   {4, Slot::None},    {5, Slot::None},   {228, Slot::Card},
        {229, Slot::Locked}, {230, Slot::Locked}, {6, Slot::None}, {7, Slot::None},
        {8, Slot::Locked}, {9, Slot::Locked},  {10, Slot::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GalleryRules::slotOf(c.job), c.slot) << c.job;
    }
    EXPECT_EQ(GalleryRules::shownCloneOf(Human::jobRecord(5)), nullptr) << "never a read past the list";
    EXPECT_EQ(GalleryRules::shownCloneOf(nullptr), nullptr);
}

TEST_F(GalleryRulesTest, TheCardShowsTheFirstCloneOfTheHighestLevel)
{
    struct Case {
        const char* what;
        int mainLevel;
        std::vector<int> duplicateLevels;
        int shown; // 0: the main clone, n: the n-th duplicate
    };
    // Only a strictly higher level replaces the clone chosen so far. With main level 1 and
    // duplicates 2, 3, 3 the choice moves to the 2, then to the first 3, and the second 3 does not
    // displace it, so the answer is duplicate 2.
    const Case cases[] = {
        {"the main clone alone", 2, {}, 0},
        {"a higher duplicate", 1, {3}, 1},
        {"the first of two equal duplicates", 1, {2, 3, 3}, 2},
        {"a tie keeps the main clone", 2, {2, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The main clone sits at index 0 and the duplicates follow in the order they are added,
        // which lets `shown` index this vector directly.
        std::vector<Human*> clones{member(3, c.mainLevel)};
        JobFound* record = discover(3, indexOf(clones[0]));
        for (int level : c.duplicateLevels) {
            clones.push_back(member(3, level));
            record->getDuplicatedJobArray()->addObject(clones.back());
        }
        EXPECT_EQ(GalleryRules::shownCloneOf(record), clones[static_cast<std::size_t>(c.shown)]);
        // The count is the main clone plus its duplicates, so levels 1 and 2, 3, 3 make 4. Clones
        // left in the city by earlier rounds must not be counted.
        EXPECT_EQ(GalleryRules::copiesOf(record), static_cast<int>(clones.size()));
    }
    JobFound* bare = JobFound::createWithJobFound(3, 0);
    bare->setDuplicatedJobArray(nullptr);
    EXPECT_EQ(GalleryRules::copiesOf(bare), 1) << "a record without duplicates counts its main clone";
}

TEST_F(GalleryRulesTest, AJobIsNewOnlyWhileMarkedWithItsOwnNumber)
{
    EXPECT_FALSE(GalleryRules::isNew(3)) << "nothing marked yet";
    auto* fresh = engine::Dictionary::create();
    state->setJobsNewInGalleryDic(fresh);
    // The value comes first and the key second: job 3 is marked under key 3 with the number 3. A
    // key alone is not enough, as the entry for 4 shows.
    fresh->setObject(engine::Integer::create(3), 3);
    fresh->setObject(engine::Integer::create(9), 4); // a mark that names another job
    EXPECT_TRUE(GalleryRules::isNew(3));
    EXPECT_FALSE(GalleryRules::isNew(4));
    EXPECT_FALSE(GalleryRules::isNew(5));
}

TEST_F(GalleryRulesTest, ACreditsGiftIsGivenOncePerSavedGame)
{
    // The first person of the real table who gives a gift, and one who does not.
    int giver = -1;
    int other = -1;
    // Gaps in the table are skipped, and the search ends once both kinds are found or at index
    // 200. Until then a later match replaces an earlier one: for entries N, N, Y `other` ends at 1
    // and `giver` at 2.
    for (int index = 0; index < 200 && (giver < 0 || other < 0); ++index) {
        if (engine::Dictionary* entry = GalleryRules::creditEntry(index)) {
            (Utilities::getValueSafely(entry, "Reward") == "Y" ? giver : other) = index;
        }
    }
    ASSERT_GE(giver, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(GalleryRules::creditEntry(-1), nullptr);
    // Claims are written into this dictionary, so it has to exist before the first gift can be
    // given.
    state->setCreditsRewardDict(engine::Dictionary::create());
    const int bux = state->getBux();

    EXPECT_TRUE(GalleryRules::giftOffered(giver));
    EXPECT_FALSE(GalleryRules::giftOffered(other));
    EXPECT_TRUE(GalleryRules::claimGift(giver));
    EXPECT_EQ(state->getBux(), bux + GalleryRules::kGiftZenium);
    // The claim is kept as a text under the person's index, and that entry is what withdraws the
    // offer afterwards.
    auto* claimed = engine::dynamicCast<engine::String>(state->getCreditsRewardDict()->objectForKey(giver));
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->getStdString(), GalleryRules::kGiftClaimed);
    EXPECT_FALSE(GalleryRules::giftOffered(giver));
    EXPECT_FALSE(GalleryRules::claimGift(giver)) << "a second claim gives nothing";
    EXPECT_EQ(state->getBux(), bux + GalleryRules::kGiftZenium);

    // Without the dictionary the earlier claim can no longer be seen, so this refusal must come
    // from the missing record itself. Otherwise the same gift could be paid again.
    state->setCreditsRewardDict(nullptr);
    EXPECT_FALSE(GalleryRules::claimGift(giver)) << "no record of claims, nothing given";
    EXPECT_EQ(state->getBux(), bux + GalleryRules::kGiftZenium);
}

} // namespace
