/*
 * Decides what each of the six mission slots offers and carries out a skip, a completion or a
 * buyout. The state lives in MissionSystem's dictionaries: the shown mission and the mark are kept
 * by slot, progress and the done record by mission. A caller takes a Season and passes it to
 * decide, which keeps, replaces or draws a mission and writes the choice back as the shown one.
 * complete and buyout act only if that entry still names their mission; they clear the slot and
 * then call giveReward, and a later decide fills the slot again.
 */
#include "progression/MissionSlotRules.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/MissionSystem.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>

namespace MissionSlotRules {

namespace {

constexpr int kDecember = 12;
// Unique missions whose reward is a special job, with no reward popup.
constexpr int kLastStoryMission = 8;
constexpr int kSpecialJobMissions[] = {58, 60, 68, 82, 83, 84, 85, 86, 96, 97};
// The skip of a unique slot needs this many unique missions.
constexpr std::size_t kUniqueSkipPool = 3;

// Both ends count: 242 to 246 are five recipes and 274 to 286 are thirteen.
struct RecipeGroup {
    int mission;
    int first;
    int last;
};
constexpr RecipeGroup kRecipeGroups[] = {{51, 242, 246}, {52, 247, 256}, {57, 274, 286}};

// Gives an index from 0 to n - 1. It also returns 0 for n == 0, so a caller must rule out an empty
// list before indexing.
std::size_t randomBelow(std::size_t n)
{
    return n <= 1 ? 0 : engine::Random::instance().arc4randomUniform(static_cast<std::uint32_t>(n));
}

bool isUnique(int slot) { return slot == 1 || slot == 2; }
// Meaningful for slots 1 and 2 only; check isUnique first.
int otherUniqueSlot(int slot) { return slot == 1 ? 2 : 1; }

// Pools are keyed by the mission number as text, whereas the shown, mark and done dictionaries
// take integer keys.
bool inPool(const MissionSystem& missions, int slot, int mission)
{
    engine::Dictionary* pool = poolOf(missions, slot);
    return pool && pool->objectForKey(std::to_string(mission));
}

void setShown(MissionSystem& missions, int slot, int mission)
{
    missions.getMissionShownDict()->setObject(engine::Integer::create(mission), slot);
}

void dropProgress(MissionSystem& missions, int mission) { missions.getMissionReqDoneDict()->removeObjectForKey(mission); }

// The stored -1 reads as no mission, so the next decide tries to draw again and the slot fills
// once its pool offers something.
Decision empty(MissionSystem& missions, int slot)
{
    setShown(missions, slot, kNoMission);
    return {Card::Empty, kNoMission};
}

// Removing the entry makes a second asking treat the slot as new, which is what decideForList
// relies on.
Decision noCard(MissionSystem& missions, int slot)
{
    missions.getMissionShownDict()->removeObjectForKey(slot);
    return {Card::None, kNoMission};
}

// A mission is written as shown only if the slot's pool holds it. If a unique slot still names a
// mission that has left the pool, the entry becomes -1 and the answer is None, so the next asking
// chooses afresh.
Decision take(MissionSystem& missions, int slot, int mission)
{
    if (!inPool(missions, slot, mission)) {
        setShown(missions, slot, kNoMission);
        return {Card::None, kNoMission};
    }
    setShown(missions, slot, mission);
    return {Card::Mission, mission};
}

// The winter mission is offered only in its season.
Decision takeInSeason(MissionSystem& missions, int slot, int mission, const Season& season)
{
    // Out of season the slot turns Empty rather than drawing a second time; the next asking may
    // draw another mission.
    if (mission == kWinterMission && !season.winter) {
        return empty(missions, slot);
    }
    return take(missions, slot, mission);
}

// A mission of the pool other than those given, drawn uniformly; kNoMission
// when the pool has none.
int drawOther(const engine::Dictionary* pool, std::initializer_list<int> excluded)
{
    std::vector<int> ids = idsOf(pool);
    // Callers pass kNoMission for an exclusion that does not apply. From a pool of 5, 12 and 20
    // with 12 excluded, 5 and 20 remain with equal chances.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&excluded](int id) {
                                 return std::find(excluded.begin(), excluded.end(), id) != excluded.end();
                             }),
              ids.end());
    return ids.empty() ? kNoMission : ids[randomBelow(ids.size())];
}

// A shown mission stays for as long as its pool holds it, so reopening the list does not redraw
// it.
Decision decidePooled(MissionSystem& missions, int slot)
{
    const int shown = shownMission(missions, slot);
    if (shown >= 0 && inPool(missions, slot, shown)) {
        return take(missions, slot, shown);
    }
    const int drawn = drawOther(poolOf(missions, slot), {});
    if (drawn == kNoMission) {
        return empty(missions, slot);
    }
    return take(missions, slot, drawn);
}

// Fills a unique slot that shows nothing. The order of the tests is the priority: a lone mission,
// then the opening mission in slot 1, then the Easter mission in slot 2, and only then a random
// draw.
Decision decideUniqueNew(MissionSystem& missions, int slot, const Season& season)
{
    engine::Dictionary* pool = missions.getUniqueMissionDict();
    const std::vector<int> ids = idsOf(pool);
    const int other = shownMission(missions, otherUniqueSlot(slot));
    if (ids.empty()) {
        return empty(missions, slot);
    }
    if (ids.size() == 1) {
        const int only = ids.front();
        // Both unique slots share one pool, so a lone mission goes to one of them only. Slot 1
        // also leaves the Easter mission to slot 2.
        if (other >= 1 || (slot == 1 && only == kEasterMission)) {
            return empty(missions, slot);
        }
        return takeInSeason(missions, slot, only, season);
    }
    // Mission 5 opens the game; it is not shown twice.
    if (slot == 1 && !isDone(missions, kFirstMission) && other != kFirstMission) {
        return take(missions, slot, kFirstMission);
    }
    if (slot == 2 && season.easter && !isDone(missions, kEasterMission)) {
        return take(missions, slot, kEasterMission);
    }
    // Mission 58 ends with its job found: a draw does not bring it back.
    const int ended = season.tycoonJobFound ? kTycoonMission : kNoMission;
    // Excluding the other slot's mission keeps the two cards different. If the pool holds 12 and
    // 58, the other slot shows 12 and the tycoon job is found, nothing is left and the slot is
    // Empty.
    const int drawn = drawOther(pool, {other, ended});
    if (drawn == kNoMission) {
        return empty(missions, slot);
    }
    return takeInSeason(missions, slot, drawn, season);
}

// Rechecks a mission already on show against the season. Slot 1 is where the winter mission pushes
// in, slot 2 is where the Easter mission does.
Decision decideUniqueShown(MissionSystem& missions, int slot, int shown, const Season& season)
{
    if (slot == 1) {
        if (season.winter) {
            if (shown != kWinterMission && !isDone(missions, kWinterMission)) {
                // The progress and the mark belong to the mission being displaced, so they go
                // before the winter mission takes the slot.
                dropProgress(missions, shown);
                missions.getMarkDict()->removeObjectForKey(slot);
                return take(missions, slot, kWinterMission);
            }
            return take(missions, slot, shown);
        }
        if (shown == kWinterMission) {
            return noCard(missions, slot);
        }
        return take(missions, slot, shown);
    }
    if (season.easter) {
        if (shown == kEasterMission) {
            return take(missions, slot, shown);
        }
        // Once the Easter mission is done, another shown mission is left alone and falls through
        // to the checks below.
        if (!isDone(missions, kEasterMission)) {
            dropProgress(missions, shown);
            return take(missions, slot, kEasterMission);
        }
    } else if (shown == kEasterMission) {
        dropProgress(missions, shown);
        return noCard(missions, slot);
    }
    if (shown == kTycoonMission) {
        // With the job found, mission 58 has nothing left to ask for, so it gives up its slot
        // along with its progress.
        if (season.tycoonJobFound) {
            dropProgress(missions, shown);
            return noCard(missions, slot);
        }
        return take(missions, slot, shown);
    }
    return takeInSeason(missions, slot, shown, season);
}

} // namespace

Season Season::now(const SharedData& game)
{
    Season season;
    season.easter = game.getHaveEasterEvent();
    season.winter = game.getHaveWinterEvent() || SharedData::isCurrentMonth(kDecember);
    season.altar = game.isAltarBuilt();
    // Only the presence of the key counts, not its value. A missing dictionary means the job is
    // not found.
    engine::Dictionary* found = game.jobsUnlockDic.get();
    season.tycoonJobFound = found && found->objectForKey(kTycoonJobKey);
    return season;
}

// Slots 1 and 2 return the same dictionary, which is why the unique rules keep looking at the
// other slot.
engine::Dictionary* poolOf(const MissionSystem& missions, int slot)
{
    switch (slot) {
    case 1:
    case 2:
        return missions.getUniqueMissionDict();
    case 3:
        return missions.getCoinRewardMissionDict();
    case 4:
        return missions.getZeniumRewardMissionDict();
    case 5:
        return missions.getMuzeniumRewardMissionDict();
    case 6:
        return missions.getPremiumMissionDict();
    default:
        return nullptr;
    }
}

engine::Dictionary* recordOf(const MissionSystem& missions, int slot, int mission)
{
    engine::Dictionary* pool = poolOf(missions, slot);
    return pool ? engine::dynamicCast<engine::Dictionary>(pool->objectForKey(std::to_string(mission))) : nullptr;
}

// A missing entry and a stored -1 give the same answer, so callers test the sign instead of asking
// whether an entry exists.
int shownMission(const MissionSystem& missions, int slot)
{
    engine::Dictionary* shown = missions.getMissionShownDict();
    engine::Ref* value = shown ? shown->objectForKey(slot) : nullptr;
    return value ? static_cast<int>(records::realValue(value)) : kNoMission;
}

// Any entry under the mission counts as done; giveReward writes it.
bool isDone(const MissionSystem& missions, int mission)
{
    engine::Dictionary* done = missions.getUniqueDoneDict();
    return done && done->objectForKey(mission);
}

std::vector<int> idsOf(const engine::Dictionary* pool)
{
    std::vector<int> ids;
    // strKey is meaningful only in a dictionary with text keys, so a pool of another key type
    // yields no ids.
    if (!pool || pool->getKeyType() != engine::Dictionary::KeyType::String) {
        return ids;
    }
    for (const auto& element : *pool) {
        long long id = 0;
        // A key that does not read as a number is passed over and so can never be drawn.
        if (MissionCellRules::parseNumber(element.strKey, id)) {
            ids.push_back(static_cast<int>(id));
        }
    }
    return ids;
}

// Writes to the shown dictionary even when it only confirms a mission. A slot outside 1 to 6 gets
// the default answer, None, and changes nothing.
Decision decide(MissionSystem& missions, int slot, const Season& season)
{
    if (slot < 1 || slot > kSlots) {
        return {};
    }
    if (!isUnique(slot)) {
        // Without the altar the Muzenium slot is blanked, and a mission it showed before is
        // forgotten.
        if (slot == 5 && !season.altar) {
            return empty(missions, slot);
        }
        return decidePooled(missions, slot);
    }
    const int shown = shownMission(missions, slot);
    if (shown < 0) {
        return decideUniqueNew(missions, slot, season);
    }
    return decideUniqueShown(missions, slot, shown, season);
}

// When slot 1 still shows mission 68 after the season, the first asking removes the entry and
// answers None, and the second picks a new mission. The second answer stands whatever it is, so
// there is no loop.
Decision decideForList(MissionSystem& missions, int slot, const Season& season)
{
    const Decision first = decide(missions, slot, season);
    return first.card == Card::None ? decide(missions, slot, season) : first;
}

// May use up a random number, because a unique slot is tested by making a draw and discarding it.
bool canSkip(const MissionSystem& missions, int slot, int mission)
{
    engine::Dictionary* pool = poolOf(missions, slot);
    if (!pool || mission < 0) {
        return false;
    }
    if (isUnique(slot)) {
        // Three missions are the least that cover the skipped one, the other slot's one and one
        // more to draw.
        if (mission == kFirstMission || mission == kEasterMission || mission == kWinterMission ||
            pool->count() < kUniqueSkipPool) {
            return false;
        }
        return drawOther(pool, {mission, shownMission(missions, otherUniqueSlot(slot))}) != kNoMission;
    }
    const std::vector<int> ids = idsOf(pool);
    return std::any_of(ids.begin(), ids.end(), [mission](int id) { return id != mission; });
}

// Both shown missions are read before the slot is overwritten. A slot that shows nothing fails
// canSkip through its -1.
int skip(MissionSystem& missions, int slot)
{
    const int skipped = shownMission(missions, slot);
    if (!canSkip(missions, slot, skipped)) {
        return kNoMission;
    }
    // A pooled slot has no partner, so the skipped mission simply fills both exclusions.
    const int other = isUnique(slot) ? shownMission(missions, otherUniqueSlot(slot)) : skipped;
    // canSkip has just found a candidate under the same exclusions, so this draw cannot come back
    // as kNoMission.
    const int next = drawOther(poolOf(missions, slot), {skipped, other});
    missions.getSlotSkipMissionDict()->setObject(engine::Integer::create(kSkipMark), slot);
    missions.getMarkDict()->removeObjectForKey(slot);
    setShown(missions, slot, next);
    return next;
}

Buyout buyoutOf(const engine::Dictionary* record, bool altar)
{
    Buyout offer;
    // Returns whether the key exists, not whether its price is usable; a bad price is logged and
    // becomes 0.
    auto price = [record](const char* key, int& out) {
        const engine::Ref* value = record ? record->objectForKey(key) : nullptr;
        if (!value) {
            return false;
        }
        out = records::tableInt(record, key);
        if (out < 1) {
            std::fprintf(stderr, "MissionSlotRules: a buyout price \"%s\" that is no price\n",
                         records::tableText(record, key).c_str());
            out = 0;
        }
        return true;
    };
    int amount = 0;
    // The presence of "Buyout" settles the currency. A record with "Buyout" at 0 and "Buyout(Mu)"
    // at 3 therefore offers no buyout at all.
    if (price("Buyout", amount)) {
        offer.labelled = amount > 0;
        if (amount > 0) {
            offer.currency = Currency::Zenium;
            offer.price = amount;
        }
    } else if (price("Buyout(Mu)", amount)) {
        offer.labelled = altar && amount > 0;
        if (altar && amount > 0) {
            offer.currency = Currency::Muzenium;
            offer.price = amount;
        }
    }
    return offer;
}

// Pays no currency itself: a Popup result hands the text on for the reward popup. Missions of
// slots 3 to 6 only raise the total count, while unique ones are recorded as done by number.
Reward giveReward(SharedData& game, MissionSystem& missions, int slot, int mission)
{
    Reward reward;
    const std::string text = records::tableText(recordOf(missions, slot, mission), "Reward");
    reward.text = text;
    if (!isUnique(slot)) {
        missions.addTotalMissionDoneBy(1);
        reward.kind = RewardKind::Popup;
        return reward;
    }
    missions.getUniqueDoneDict()->setObject(engine::Integer::create(1), mission);
    const bool specialJob = mission <= kLastStoryMission ||
                            std::find(std::begin(kSpecialJobMissions), std::end(kSpecialJobMissions), mission) !=
                                std::end(kSpecialJobMissions);
    if (specialJob) {
        long long job = 0;
        // The two leading letters are skipped unread, and the length test comes first because
        // substr(2) throws on a shorter text. On failure the kind stays None, though the mission
        // is already recorded as done.
        if (text.size() <= 2 || !MissionCellRules::parseNumber(text.substr(2), job) || job < 1) {
            std::fprintf(stderr, "MissionSlotRules: mission %d has the reward \"%s\"; nothing given\n", mission,
                         text.c_str());
            return reward;
        }
        reward.kind = RewardKind::SpecialJob;
        reward.job = static_cast<int>(job);
        return reward;
    }
    // Mission 51, for example, announces recipes 242 to 246 and returns that range beside the
    // popup's text.
    for (const RecipeGroup& group : kRecipeGroups) {
        if (group.mission == mission) {
            game.showGeneSpliceHint(group.first, group.last);
            reward.firstRecipe = group.first;
            reward.lastRecipe = group.last;
        }
    }
    reward.kind = RewardKind::Popup;
    return reward;
}

namespace {

// A mission done by either road leaves its slot for the next draw.
void clearSlot(MissionSystem& missions, int slot, int mission)
{
    dropProgress(missions, mission);
    missions.getMissionShownDict()->removeObjectForKey(slot);
    missions.getMarkDict()->removeObjectForKey(slot);
}

} // namespace

Outcome complete(SharedData& game, MissionSystem& missions, const MissionCellRules::Page& page)
{
    Outcome outcome;
    // The shown entry must still name the page's mission. Since clearSlot removes that entry, a
    // second press on the same page ends as NotMet and pays nothing.
    if (page.slot < 1 || page.slot > kSlots || shownMission(missions, page.slot) != page.mission ||
        !MissionCellRules::payable(game, missions, page)) {
        outcome.result = Result::NotMet;
        return outcome;
    }
    // clearSlot leaves the pool's record in place, so giveReward can still read the reward text
    // from it.
    clearSlot(missions, page.slot, page.mission);
    MissionCellRules::consume(game, page);
    outcome.result = Result::Done;
    outcome.reward = giveReward(game, missions, page.slot, page.mission);
    return outcome;
}

Outcome buyout(SharedData& game, MissionSystem& missions, int slot, int mission, bool altar)
{
    Outcome outcome;
    // The price is read from the record here, not taken from the caller. An unknown slot or
    // mission has no record, hence no offer, and ends as NoBuyout.
    const Buyout offer = buyoutOf(recordOf(missions, slot, mission), altar);
    if (!offer.enabled() || shownMission(missions, slot) != mission) {
        outcome.result = Result::NoBuyout;
        return outcome;
    }
    const bool zenium = offer.currency == Currency::Zenium;
    const bool spent = zenium ? game.spendBux(offer.price) : game.spendMuzenium(offer.price);
    // Nothing has been cleared at this point, so a failed spend leaves the mission, its progress
    // and its mark as they were.
    if (!spent) {
        outcome.result = zenium ? Result::NotEnoughZenium : Result::NotEnoughMuzenium;
        return outcome;
    }
    clearSlot(missions, slot, mission);
    outcome.result = Result::Done;
    outcome.reward = giveReward(game, missions, slot, mission);
    return outcome;
}

} // namespace MissionSlotRules
