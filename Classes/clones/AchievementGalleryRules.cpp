/*
 * Answers what the achievements gallery and its cards show, and pays out rewards. Nothing is
 * stored here: each function reads the achievement table and the unlock and claim state afresh
 * from the AchievementSystem it is given. Tiles and cards share the same picture helpers, so an
 * achievement looks the same on both. Paying goes through claimReward, which checks the state
 * again instead of relying on what a card offered earlier.
 */
#include "clones/AchievementGalleryRules.h"

#include "engine/base/Dictionary.h"
#include "progression/AchievementSystem.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <iterator>

namespace AchievementGalleryRules {

namespace {

// The table is keyed by the id written as text, so id 7 is looked up under "7". The result can be
// null, and callers must allow for that.
engine::Dictionary* entryOf(const AchievementSystem& achievements, int id)
{
    engine::Dictionary* table = achievements.getAchievementDict();
    return table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(id))) : nullptr;
}

bool hiddenWhileLocked(int id)
{
    return std::find(std::begin(kHiddenUntilUnlocked), std::end(kHiddenUntilUnlocked), id) !=
           std::end(kHiddenUntilUnlocked);
}

std::string lockedPicture(const AchievementSystem& achievements)
{
    const std::string name = achievements.getLockedImageName();
    // The table holds the name without its extension: an empty name gives
    // "Achievement_Locked.png".
    return (name.empty() ? std::string("Achievement_Locked") : name) + ".png";
}

// An unlocked achievement's own picture; the locked one stands in when
// the table names none.
std::string ownPicture(const AchievementSystem& achievements, engine::Dictionary* entry)
{
    const std::string image = entry ? Utilities::getValueSafely(entry, "Image") : std::string();
    // An entry with Image "Foo" gives "Foo.png"; a null entry or an empty Image falls back to the
    // locked picture.
    return image.empty() ? lockedPicture(achievements) : image + ".png";
}

} // namespace

std::vector<int> shownIds(const AchievementSystem& achievements)
{
    std::vector<int> ids;
    engine::Dictionary* table = achievements.getAchievementDict();
    if (!table) {
        return ids;
    }
    // Every entry but the locked picture's is an achievement, numbered from 1.
    const int count = static_cast<int>(table->count()) - (table->objectForKey("Locked Image") ? 1 : 0);
    // The ids have to run from 1 without gaps for all to be reached. With 70 achievements and the
    // "Locked Image" key the table counts 71, so ids 1 to 70 are tried; if the three entries were
    // 1, 2 and 4, the loop would stop at 3.
    for (int id = 1; id <= count; ++id) {
        if (id == kNeverShown || !entryOf(achievements, id)) {
            continue;
        }
        // These ids join the list once unlocked, so the number of tiles can grow between two
        // builds of the grid.
        if (hiddenWhileLocked(id) && !achievements.isAchievementUnlock(id)) {
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

Tile tileOf(const AchievementSystem& achievements, int id)
{
    Tile tile;
    tile.id = id;
    // A locked achievement keeps rewardWaits at its default of false, so the coin can appear on
    // unlocked tiles only.
    if (achievements.isAchievementUnlock(id)) {
        tile.picture = ownPicture(achievements, entryOf(achievements, id));
        tile.rewardWaits = !achievements.isRewardClaim(id);
    } else {
        tile.picture = lockedPicture(achievements);
    }
    return tile;
}

int rewardOf(const AchievementSystem& achievements, int id)
{
    // A negative amount in the table is raised to 0, so -5 pays nothing and takes nothing away.
    return std::max(0, records::tableInt(entryOf(achievements, id), "Zenium"));
}

bool cardOf(const AchievementSystem& achievements, int id, Card& card)
{
    engine::Dictionary* entry = entryOf(achievements, id);
    // Returns before card is touched, so the caller's card keeps its old contents on failure.
    if (!entry) {
        return false;
    }
    // Clears whatever a reused card still held.
    card = Card{};
    card.id = id;
    card.unlocked = achievements.isAchievementUnlock(id);
    card.name = Utilities::getValueSafely(entry, "Name");
    card.description = Utilities::getValueSafely(entry, "UnlockedDescription");
    card.picture = card.unlocked ? ownPicture(achievements, entry) : lockedPicture(achievements);
    card.reward = rewardOf(achievements, id);
    // The amount is tested first, so an achievement without a reward gets None whether locked or
    // not. With a reward of 3 the offer is Locked, then Collect once unlocked, then Collected once
    // claimed.
    if (card.reward <= 0) {
        card.offer = Offer::None;
    } else if (!card.unlocked) {
        card.offer = Offer::Locked;
    } else {
        card.offer = achievements.isRewardClaim(id) ? Offer::Collected : Offer::Collect;
    }
    return true;
}

int claimReward(AchievementSystem& achievements, SharedData& game, int id)
{
    // The amount is the table's, not the button's, and the waiting entry
    // goes before the Zenium is given: a second tap finds nothing to pay.
    if (!achievements.isAchievementUnlock(id) || achievements.isRewardClaim(id)) {
        return 0;
    }
    const int amount = rewardOf(achievements, id);
    // Also runs when the amount is 0, so an entry without a reward does not keep its claim
    // waiting.
    achievements.removeClaim(id);
    if (amount <= 0) {
        return 0;
    }
    game.gainBux(amount, false);
    return amount;
}

void noteVisit(AchievementSystem& achievements)
{
    // The setter is called just while the visit is not yet noted, so opening the gallery again
    // changes nothing.
    if (!achievements.getVisitAchievement()) {
        achievements.setVisitAchievement();
    }
}

void recount(AchievementSystem& achievements) { achievements.updateAchievement(); }

} // namespace AchievementGalleryRules
