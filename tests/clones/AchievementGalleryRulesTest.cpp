// The achievements gallery on the game state alone: which achievements have
// a tile and what it shows, what a card offers, the reward paid once and
// only while it waits, and the gallery's own achievement.

#include "support/GameTest.h"

#include "clones/AchievementGalleryRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace rules = AchievementGalleryRules;
using Offer = rules::Offer;

// The ids below are picked for their entries in the game's own achievement table; the expected
// rewards and counts in the tests follow from that table.
constexpr int kDeleted = 22;   // one-time, 1 Zenium
constexpr int kRookie = 1;     // 20 jobs on page 1, 2 Zenium
constexpr int kSecretJob = 47; // hidden while locked
constexpr int kNoReward = 36;  // "Zenium" 0

using gftest::UnlockRecorder;

// Builds one table row with text values throughout, numbers included, so a test can put a word or
// a negative number where a reward belongs.
engine::Dictionary* entry(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    auto* made = engine::Dictionary::create();
    for (const auto& [key, value] : fields) {
        made->setObject(engine::String::create(value), key);
    }
    return made;
}

// The fixture works on the achievement system of the fresh game state, so a reward claimed through
// the rules can be read back from that state's balance.
class AchievementGalleryRulesTest : public gftest::FreshGameTest {
protected:
    AchievementSystem& achievements() const { return *state->getAchievementSys(); }
    // Reports the achievement's own target as its progress, which unlocks it in one call whatever
    // that target is: 20 for kRookie, for example.
    void unlock(int id) { achievements().checkCondition(id, achievements().targetOf(id)); }
    static bool has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

TEST_F(AchievementGalleryRulesTest, EveryAchievementHasATileButTheUnearnableAndTheSecretsStillLocked)
{
    std::vector<int> ids = rules::shownIds(achievements());
    // Of 77 achievements, 9 is left out as unearnable and 47, 48 and 69 as secrets still locked,
    // which leaves 73 tiles.
    EXPECT_EQ(ids.size(), 77u - 4u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (int hidden : {9, 47, 48, 69}) {
        EXPECT_FALSE(has(ids, hidden)) << hidden;
    }
    EXPECT_TRUE(has(ids, 1));
    EXPECT_TRUE(has(ids, 77));
    EXPECT_TRUE(has(ids, kNoReward)) << "shown, though it stays locked";

    for (int secret : {47, 48, 69}) {
        unlock(secret);
    }
    // Marks 9 as done directly, without going through its condition, to show that its absence does
    // not depend on its progress.
    achievements().submitAchievement(9, 100);
    ids = rules::shownIds(achievements());
    // The three secrets have joined, so 9 is the one id still missing: 76 tiles.
    EXPECT_EQ(ids.size(), 77u - 1u);
    EXPECT_FALSE(has(ids, 9)) << "never, even when a save says it is done";
    EXPECT_TRUE(has(ids, kSecretJob));
}

TEST_F(AchievementGalleryRulesTest, ATileShowsItsBadgeOnceUnlockedAndTheCoinWhileTheRewardWaits)
{
    // The name is read from the system rather than written out, so the test follows whatever
    // locked badge the table names.
    const std::string locked = achievements().getLockedImageName() + ".png";
    rules::Tile tile = rules::tileOf(achievements(), kDeleted);
    EXPECT_EQ(tile.picture, locked);
    EXPECT_FALSE(tile.rewardWaits);

    // Not yet at its target: still the locked badge.
    achievements().checkCondition(kRookie, 19);
    EXPECT_EQ(rules::tileOf(achievements(), kRookie).picture, locked);

    unlock(kDeleted);
    tile = rules::tileOf(achievements(), kDeleted);
    EXPECT_EQ(tile.picture, "Achievement_22.png");
    EXPECT_TRUE(tile.rewardWaits);
    // The call returns the amount paid, here 1. Asserted, because the next line means something
    // only if the claim went through.
    ASSERT_EQ(rules::claimReward(achievements(), *state, kDeleted), 1);
    EXPECT_FALSE(rules::tileOf(achievements(), kDeleted).rewardWaits);

    unlock(kNoReward);
    EXPECT_FALSE(rules::tileOf(achievements(), kNoReward).rewardWaits) << "nothing to collect";
}

TEST_F(AchievementGalleryRulesTest, ACardOffersWhatTheStateAllows)
{
    // One state of an achievement and the card it should give: the flags say what to do before the
    // card is read, the last two fields what it must then show.
    struct Case {
        int id;
        bool unlocked;
        bool claimed;
        Offer offer;
        int reward;
    };
    // The reward amount stays 2 through all three states of kRookie. Without a reward the offer is
    // None whether locked or not, so the missing reward outranks the lock.
    const Case cases[] = {
        {kRookie, false, false, Offer::Locked, 2},
        {kRookie, true, false, Offer::Collect, 2},
        {kRookie, true, true, Offer::Collected, 2},
        {kNoReward, false, false, Offer::None, 0},
        {kNoReward, true, false, Offer::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.unlocked ? " unlocked" : " locked") + (c.claimed ? " claimed" : ""));
        // The cases share one game state. Progress and claims are stored apart, so both are
        // cleared, or a claim from one row could turn a later Collect into Collected.
        achievements().resetAchievement();
        achievements().getRewardClaimDict()->removeAllObjects();
        if (c.unlocked) {
            unlock(c.id);
        }
        // Must follow the unlock, since a claim on a locked achievement pays nothing and would
        // leave the offer unchanged.
        if (c.claimed) {
            rules::claimReward(achievements(), *state, c.id);
        }
        rules::Card card;
        // The result says whether the id exists; the card itself is filled in through the last
        // argument.
        ASSERT_TRUE(rules::cardOf(achievements(), c.id, card));
        EXPECT_EQ(card.unlocked, c.unlocked);
        EXPECT_EQ(card.offer, c.offer);
        EXPECT_EQ(card.reward, c.reward);
        EXPECT_FALSE(card.name.empty());
        EXPECT_FALSE(card.description.empty()) << "the same text locked or not";
        // Compares two truths: the card shows its own badge exactly when the achievement is
        // unlocked, so either mismatch fails.
        EXPECT_EQ(card.picture == "Achievement_" + std::to_string(c.id) + ".png", c.unlocked);
    }
    rules::Card card;
    // 78 and 0 lie just outside the ids 1 to 77, one at each end.
    EXPECT_FALSE(rules::cardOf(achievements(), 78, card));
    EXPECT_FALSE(rules::cardOf(achievements(), 0, card));
}

TEST_F(AchievementGalleryRulesTest, AWaitingRewardIsPaidOnceAndOnlyWhileItWaits)
{
    state->setBux(10);
    // Locked: nothing, even with a waiting entry a damaged save left behind.
    achievements().getRewardClaimDict()->setObject(engine::String::create("n"), kRookie);
    // Being unlocked is checked as well as the waiting entry, so this entry alone earns nothing.
    EXPECT_EQ(rules::claimReward(achievements(), *state, kRookie), 0);
    EXPECT_EQ(state->getBux(), 10);
    // A refused claim must not mark the reward as taken, or the player could not collect it after
    // earning it.
    EXPECT_FALSE(achievements().isRewardClaim(kRookie)) << "left for when it is earned";

    unlock(kRookie);
    EXPECT_EQ(rules::claimReward(achievements(), *state, kRookie), 2);
    // 10 plus the reward of 2.
    EXPECT_EQ(state->getBux(), 12);
    EXPECT_TRUE(achievements().isRewardClaim(kRookie));
    // A second tap inside the card's closing, or a card opened again.
    EXPECT_EQ(rules::claimReward(achievements(), *state, kRookie), 0);
    EXPECT_EQ(state->getBux(), 12);

    // Unlocked without a reward: nothing to pay.
    unlock(kNoReward);
    EXPECT_EQ(rules::claimReward(achievements(), *state, kNoReward), 0);
    EXPECT_EQ(state->getBux(), 12);
}

TEST_F(AchievementGalleryRulesTest, ATableWithFaultsFallsBackToTheLockedBadgeAndNoReward)
{
    // Row 1 has no picture and a word as its reward, row 2 a picture but a negative reward, and
    // row 3 a usable reward but no picture, so each fallback can be seen apart from the others.
    auto* table = engine::Dictionary::create();
    table->setObject(entry({{"Name", "Odd"}, {"Zenium", "many"}}), "1");
    table->setObject(entry({{"Name", "Below"}, {"Image", "Achievement_2"}, {"Zenium", "-4"}}), "2");
    engine::Dictionary* noPicture = entry({{"Name", "Plain"}, {"Zenium", "3"}});
    table->setObject(noPicture, "3");
    // A separate system on this table, so the game state's own achievements play no part here.
    AchievementSystem* system = AchievementSystem::createWithTable(table, 300);
    ASSERT_NE(system, nullptr);

    // No "Locked Image": the game's own locked badge.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), rules::shownIds(*system));
    EXPECT_EQ(rules::tileOf(*system, 1).picture, "Achievement_Locked.png");
    // All three are marked done, so a locked badge or a missing reward from here on comes from the
    // table's faults and not from the lock.
    for (int id : {1, 2, 3}) {
        system->submitAchievement(id, 100);
    }
    // Done, yet with no picture of its own to show, the tile keeps the locked badge.
    EXPECT_EQ(rules::tileOf(*system, 3).picture, "Achievement_Locked.png") << "no picture named";
    EXPECT_EQ(rules::rewardOf(*system, 1), 0) << "not a number";
    EXPECT_EQ(rules::rewardOf(*system, 2), 0) << "below zero";
    rules::Card card;
    ASSERT_TRUE(rules::cardOf(*system, 1, card));
    // An unreadable reward counts as 0, and the card then treats the achievement like one without
    // a reward.
    EXPECT_EQ(card.offer, Offer::None);
    EXPECT_TRUE(card.description.empty());
}

TEST_F(AchievementGalleryRulesTest, OpeningTheGalleryCountsItsAchievementOnce)
{
    // Created before the first visit so that it hears that visit's unlock.
    UnlockRecorder unlocks;
    rules::noteVisit(achievements());
    rules::noteVisit(achievements());
    EXPECT_TRUE(achievements().isAchievementUnlock(rules::kVisitAchievement));
    // Comparing the whole list also catches a second announcement: two visits must leave a single
    // id.
    EXPECT_EQ(unlocks.ids, std::vector<int>{rules::kVisitAchievement});
    // Unlocking does not pay by itself; the reward stays until it is claimed from the card.
    EXPECT_FALSE(achievements().isRewardClaim(rules::kVisitAchievement)) << "its reward waits";
}

} // namespace
