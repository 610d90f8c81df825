/*
 * Works out what each of a mission's nine cells asks, whether the player can meet it now, and what
 * paying for the mission takes. build first drops reservations the collection no longer covers,
 * then goes through the cells from 1 to 9, because every cell is judged against what earlier cells
 * already claim. Two saved dictionaries of MissionSystem lie behind a page: the marks hold
 * reserved animals by slot, and the done record holds finished cells by mission. toggleReservation
 * and recordClone change those and the open Page together, so the page stays true without being
 * rebuilt. payable checks everything again from the cells, and has to succeed before consume takes
 * anything.
 */
#include "progression/MissionCellRules.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace MissionCellRules {

namespace {

constexpr int kPremiumSlot = 6;

// A null value reads as 0, so the result cannot tell an absent entry from a stored zero;
// hasOwnedEntry exists for callers that need the difference.
int intOf(const engine::Ref* value)
{
    return value ? static_cast<int>(records::realValue(value)) : 0;
}

// The game's random source, uniform below n (n >= 1).
std::size_t randomBelow(std::size_t n)
{
    // With a single choice no random number is drawn. An n of 0 also gives 0, which is no valid
    // index, so callers test for an empty list before they index with the result.
    return n <= 1 ? 0 : engine::Random::instance().arc4randomUniform(static_cast<std::uint32_t>(n));
}

// A null dictionary passes through as null, so a getter's result can be handed in untested and
// only the end result needs a check.
engine::Dictionary* dictAt(engine::Dictionary* dict, int key)
{
    return dict ? engine::dynamicCast<engine::Dictionary>(dict->objectForKey(key)) : nullptr;
}

HeartRewardSystem* animalsOf(const SharedData& game) { return game.getHeartReward(); }

// With no heart system or no collection the player simply owns none.
int owned(const SharedData& game, int animal)
{
    HeartRewardSystem* hearts = animalsOf(game);
    engine::Dictionary* collection = hearts ? hearts->getAnimalUnlockDict() : nullptr;
    return collection ? intOf(collection->objectForKey(animal)) : 0;
}

// Tests that the entry exists, whatever its count. An entry with a count of 0 still passes, so the
// callers also require at least one spare.
bool hasOwnedEntry(const SharedData& game, int animal)
{
    HeartRewardSystem* hearts = animalsOf(game);
    engine::Dictionary* collection = hearts ? hearts->getAnimalUnlockDict() : nullptr;
    return collection && collection->objectForKey(animal);
}

// Reservations of `animal` in every slot's cells, or in every slot but one.
int reservedCount(const MissionSystem& missions, int animal, int exceptSlot = 0)
{
    engine::Dictionary* marks = missions.getMarkDict();
    if (!marks) {
        return 0;
    }
    int count = 0;
    for (const auto& slot : *marks) {
        auto* cells = engine::dynamicCast<engine::Dictionary>(slot.object);
        // Slots are numbered from 1, so the default exception of 0 leaves out no slot and the
        // count covers them all.
        if (!cells || slot.intKey == exceptSlot) {
            continue;
        }
        for (const auto& cell : *cells) {
            if (intOf(cell.object) == animal) {
                ++count;
            }
        }
    }
    return count;
}

// The lists may hold numbers or number texts. A text that does not parse is left out instead of
// becoming animal 0, which stands for no animal elsewhere.
std::vector<int> idsOfArray(const engine::Array* list)
{
    std::vector<int> ids;
    if (!list) {
        return ids;
    }
    for (std::size_t i = 0; i < list->count(); ++i) {
        const engine::Ref* value = list->objectAtIndex(i);
        if (const auto* text = engine::dynamicCast<const engine::String>(value)) {
            long long id = 0;
            if (parseNumber(text->getStdString(), id)) {
                ids.push_back(static_cast<int>(id));
            }
        } else if (value) {
            ids.push_back(intOf(value));
        }
    }
    return ids;
}

// An unknown category gives an empty list, which leaves the asking cell unmet.
std::vector<int> categoryIds(const SharedData& game, const std::string& category)
{
    HeartRewardSystem* hearts = animalsOf(game);
    engine::Dictionary* categories = hearts ? hearts->getAnimalCategoryDict() : nullptr;
    return idsOfArray(categories ? engine::dynamicCast<engine::Array>(categories->objectForKey(category)) : nullptr);
}

bool isSpecial(const std::vector<int>& special, int animal)
{
    return std::find(special.begin(), special.end(), animal) != special.end();
}

int tierOf(const SharedData& game, int animal)
{
    HeartRewardSystem* hearts = animalsOf(game);
    return hearts ? records::tableInt(hearts->animalRecord(animal), "Tier") : 0;
}

// The animal a tier or category cell takes: the most spare, then the lowest
// tier, a non-special one before a special one, then one at random.
int chooseAnimal(const SharedData& game, const MissionSystem& missions, const Page& page, const Cell& cell,
                 const std::vector<int>& candidates)
{
    HeartRewardSystem* hearts = animalsOf(game);
    engine::Dictionary* collection = hearts ? hearts->getAnimalUnlockDict() : nullptr;
    if (!collection || collection->count() == 0) {
        return 0;
    }
    std::vector<std::pair<int, int>> kept; // animal, spare
    for (int animal : candidates) {
        // spare already subtracts reservations and the picks of earlier cells, so two cells of one
        // page cannot both count on the same copy.
        const int count = spare(game, missions, page, cell.number, animal);
        if (count >= 1 && hasOwnedEntry(game, animal)) {
            kept.emplace_back(animal, count);
        }
    }
    if (kept.empty()) {
        return 0;
    }
    // Example: spares of 3, 3 and 1 give a most of 3, so the third animal is out whatever its
    // tier. If the first two are of tiers 2 and 1, the tier 1 animal is taken.
    int most = 0;
    for (const auto& [animal, count] : kept) {
        most = std::max(most, count);
    }
    std::vector<int> best;
    int lowestTier = 0;
    for (const auto& [animal, count] : kept) {
        if (count != most) {
            continue;
        }
        const int tier = tierOf(game, animal);
        // A lower tier restarts the list, so at the end it holds only animals of the lowest tier
        // found among those with the most spare.
        if (best.empty() || tier < lowestTier) {
            best.assign(1, animal);
            lowestTier = tier;
        } else if (tier == lowestTier) {
            best.push_back(animal);
        }
    }
    // A cell asking for the Special category skips this step, since its candidates all come from
    // that list.
    if (best.size() > 1 && !(cell.kind == Kind::Category && cell.category == "Special")) {
        const std::vector<int> special = categoryIds(game, "Special");
        std::vector<int> plain;
        std::copy_if(best.begin(), best.end(), std::back_inserter(plain),
                     [&special](int animal) { return !isSpecial(special, animal); });
        // If only special animals are tied, they stay in the draw instead of leaving the cell
        // empty.
        if (!plain.empty()) {
            best = plain;
        }
    }
    return best[randomBelow(best.size())];
}

// A job for a cell that names none: any job of the table but the first
// two, the town's own (151 to 155) and the special ones (161 to 169).
int drawJob(const SharedData& game)
{
    engine::Dictionary* jobs = game.getJobsDictionary();
    const int count = jobs ? static_cast<int>(jobs->count()) : 0;
    std::vector<int> allowed;
    // The table's size serves as the highest job number, so this relies on jobs being numbered
    // from 1 without gaps.
    for (int job = 3; job <= count; ++job) {
        if ((job >= 151 && job <= 155) || (job >= 161 && job <= 169)) {
            continue;
        }
        allowed.push_back(job);
    }
    return allowed.empty() ? 0 : allowed[randomBelow(allowed.size())];
}

bool isAnimalKind(Kind kind) { return kind == Kind::Animal || kind == Kind::Tier || kind == Kind::Category; }

// Drops the slot's reservations that the collection no longer covers: a
// reservation holds one owned copy, counted against the other slots' and
// this slot's earlier ones.
int checkReservations(const SharedData& game, MissionSystem& missions, int slot, const engine::Dictionary* record)
{
    engine::Dictionary* cells = dictAt(missions.getMarkDict(), slot);
    if (!cells) {
        return 0;
    }
    // Numbers are collected first and removed after the loops, because removing entries while
    // iterating over the same dictionary would upset the iteration.
    std::vector<int> dropped;
    std::map<int, int> kept;
    // Going upwards means that when copies run short, the lower cells keep their animals and the
    // higher ones lose them.
    for (int number = 1; number <= kCells; ++number) {
        engine::Ref* value = cells->objectForKey(number);
        if (!value) {
            continue;
        }
        const int animal = intOf(value);
        const Kind kind = kindOf(records::tableText(record, "Req" + std::to_string(number)));
        // Example: with 3 owned and 1 reserved in another slot, this slot's first cell needs 2 and
        // its second needs 3, so both stay. A third would need 4 and is dropped. A reservation on
        // a cell that asks for no animal in this record goes too.
        const int need = reservedCount(missions, animal, slot) + kept[animal] + 1;
        if (!isAnimalKind(kind) || owned(game, animal) < need) {
            dropped.push_back(number);
        } else {
            ++kept[animal];
        }
    }
    // Keys outside 1 to 9 belong to no cell, yet reservedCount would go on counting them against
    // the collection.
    for (const auto& cell : *cells) {
        if (cell.intKey < 1 || cell.intKey > kCells) {
            dropped.push_back(cell.intKey);
        }
    }
    for (int number : dropped) {
        std::fprintf(stderr, "MissionCellRules: slot %d cell %d lost its reserved animal\n", slot, number);
        cells->removeObjectForKey(number);
    }
    return static_cast<int>(dropped.size());
}

// Serves cells that are neither recorded nor reserved. It depends on the cells before this one
// being finished, since spare reads their picks from the page.
void buildAnimalCell(const SharedData& game, MissionSystem& missions, Page& page, Cell& cell)
{
    long long number = 0;
    switch (cell.kind) {
    case Kind::Animal:
        // The asked animal is stored even when it is not owned, so that the page can name it. A
        // text that does not parse leaves 0, and the cell stays unmet.
        if (parseNumber(cell.value, number)) {
            cell.animal = static_cast<int>(number);
        }
        if (cell.animal != 0 && hasOwnedEntry(game, cell.animal) &&
            spare(game, missions, page, cell.number, cell.animal) >= 1) {
            cell.met = true;
        }
        return;
    case Kind::Tier: {
        cell.tier = parseNumber(cell.value, number) ? static_cast<int>(number) : -1;
        std::vector<int> candidates;
        HeartRewardSystem* hearts = animalsOf(game);
        // Tier 0 accepts any tier and gathers 1 to 5; any other value runs the loop once. A value
        // of 0 thus collects five lists, a value of 3 just the list of tier 3.
        for (int tier = cell.tier == 0 ? 1 : cell.tier; hearts && tier <= (cell.tier == 0 ? 5 : cell.tier); ++tier) {
            const std::vector<int> ids = idsOfArray(hearts->getAnimalTierArray(tier));
            candidates.insert(candidates.end(), ids.begin(), ids.end());
        }
        cell.animal = chooseAnimal(game, missions, page, cell, candidates);
        cell.met = cell.animal != 0;
        return;
    }
    default:
        cell.category = cell.value;
        cell.animal = chooseAnimal(game, missions, page, cell, categoryIds(game, cell.category));
        cell.met = cell.animal != 0;
        return;
    }
}

} // namespace

// Recorded cells count as well, because build and recordClone set met on them.
int Page::metCount() const
{
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const Cell& cell) { return cell.met; }));
}

Kind kindOf(const std::string& requirement)
{
    // An empty or one-character text is no error here: it matches no prefix and falls through to
    // Category.
    const std::string kind = requirement.substr(0, 2);
    if (kind == "J-") return Kind::Job;
    if (kind == "U-") return Kind::Zenium;
    if (kind == "MU") return Kind::Muzenium;
    if (kind == "M-") return Kind::Coins;
    if (kind == "E-") return Kind::Egg;
    if (kind == "A-") return Kind::Animal;
    if (kind == "T-") return Kind::Tier;
    return Kind::Category;
}

// The whole text must be used up: "12x", an empty text and an overflowing number all fail and
// leave out untouched. Leading blanks and a sign are accepted, as strtoll skips them.
bool parseNumber(const std::string& text, long long& out)
{
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

long long coinMillions(long long upgradeCost, long long divisor)
{
    const long long share = divisor > 0 ? upgradeCost / divisor : 0;
    // The minimum is applied before the cut to millions, so the result is never below 1. A cost of
    // 45,500,000 over 10 is 4,550,000 and gives 4; a cost of 5,000,000 over 10 is 500,000 and
    // gives 1.
    return std::max(share, kMillion) / kMillion;
}

long long coinMillions(long long divisor)
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    return coinMillions(land ? land->getOriginalUpgradeCost() : 0, divisor);
}

int spare(const SharedData& game, const MissionSystem& missions, const Page& page, int cell, int animal)
{
    // This subtracts reservations of every slot, this page's own included. That is why the loop
    // below passes over reserved cells: they would otherwise be taken off twice. With 3 owned, 1
    // reserved and 1 picked by an earlier cell, 1 is left.
    int count = owned(game, animal) - reservedCount(missions, animal);
    for (const Cell& earlier : page.cells) {
        if (earlier.number >= 1 && earlier.number < cell && earlier.met && !earlier.reserved &&
            isAnimalKind(earlier.kind) && earlier.animal == animal) {
            --count;
        }
    }
    return count;
}

Page build(SharedData& game, MissionSystem& missions, int slot, int mission, const engine::Dictionary* record)
{
    Page page;
    page.slot = slot;
    page.mission = mission;
    // Has to come before the marks are read below, since a reserved cell is taken as met there
    // without another look at the collection.
    page.droppedReservations = checkReservations(game, missions, slot, record);
    engine::Dictionary* done = dictAt(missions.getMissionReqDoneDict(), mission);
    engine::Dictionary* marks = dictAt(missions.getMarkDict(), slot);
    const bool altar = game.isAltarBuilt();
    for (int i = 1; i <= kCells; ++i) {
        Cell& cell = page.cells[i - 1];
        cell.number = i;
        const std::string requirement = records::tableText(record, "Req" + std::to_string(i));
        cell.kind = kindOf(requirement);
        cell.value = requirement.size() > 2 ? requirement.substr(2) : std::string();
        long long number = 0;
        const bool numeric = parseNumber(cell.value, number);
        // The done record is keyed by the cell number as text, the marks by the number itself.
        // recordClone and toggleReservation write the same two forms, and a mismatch would make
        // the entry invisible here.
        if (engine::Ref* stored = done ? done->objectForKey(std::to_string(i)) : nullptr) {
            cell.recorded = true;
            cell.recordedValue = intOf(stored);
            cell.met = true;
            if (cell.kind == Kind::Job) {
                cell.job = cell.recordedValue;
            }
            // A recorded cell is already paid for, so it adds nothing to the currency totals and
            // picks no animal.
            continue;
        }
        switch (cell.kind) {
        case Kind::Job:
            // A drawn job lives only in the page until its clone is recorded, so building the page
            // again may draw a different one.
            cell.job = numeric && number > 0 ? static_cast<int>(number) : drawJob(game);
            break;
        case Kind::Egg:
            break;
        case Kind::Zenium:
        case Kind::Muzenium:
        case Kind::Coins: {
            if (!numeric || number < 0) {
                // A cell that names no amount can never be met.
                std::fprintf(stderr, "MissionCellRules: mission %d cell %d asks \"%s\"\n", mission, i,
                             requirement.c_str());
                break;
            }
            Kind asked = cell.kind;
            cell.amount = number;
            // Example: in the premium slot with the altar built, 75 Zenium becomes 3 Muzenium,
            // while 60 stays in Zenium because it does not divide evenly by 25.
            if (cell.kind == Kind::Zenium && slot == kPremiumSlot && altar && number >= 1 &&
                number % kZeniumPerMuzenium == 0) {
                cell.zeniumAsMuzenium = true;
                cell.amount = number / kZeniumPerMuzenium;
                asked = Kind::Muzenium;
            }
            if (asked == Kind::Coins) {
                // For coins the number in the text is a divisor of the land upgrade cost, not an
                // amount.
                cell.amount = coinMillions(number) * kMillion;
                page.coins += cell.amount;
                cell.met = game.enoughMoney(static_cast<double>(page.coins));
            } else if (asked == Kind::Muzenium) {
                page.muzenium += cell.amount;
                cell.met = page.muzenium <= game.getMuzenium();
            } else {
                // Cells are tested against the running total, not their own amount. With 60 Zenium
                // held, cells of 50, 30 and 10 make totals of 50, 80 and 90, so only the first is
                // met.
                page.zenium += cell.amount;
                cell.met = page.zenium <= game.getBux();
            }
            break;
        }
        default:
            if (engine::Ref* held = marks ? marks->objectForKey(i) : nullptr) {
                cell.reserved = true;
                cell.met = true;
                cell.animal = intOf(held);
                if (cell.kind == Kind::Tier) {
                    cell.tier = numeric ? static_cast<int>(number) : -1;
                } else if (cell.kind == Kind::Category) {
                    cell.category = cell.value;
                }
                break;
            }
            buildAnimalCell(game, missions, page, cell);
            break;
        }
    }
    return page;
}

Mark toggleReservation(MissionSystem& missions, Page& page, int number)
{
    if (number < 1 || number > kCells) {
        return Mark::NotAnimal;
    }
    Cell& cell = page.cells[number - 1];
    // met alone is not enough: a cell met through the done record can have no animal to reserve.
    if (!isAnimalKind(cell.kind) || !cell.met || cell.animal == 0) {
        return Mark::NotAnimal;
    }
    engine::Dictionary* marks = missions.getMarkDict();
    engine::Dictionary* cells = dictAt(marks, page.slot);
    if (cell.reserved) {
        if (cells) {
            cells->removeObjectForKey(number);
        }
        // The cell stays met and keeps its animal. spare now counts it as a pick of the page
        // instead of as a reservation.
        cell.reserved = false;
        return Mark::Unlocked;
    }
    // A slot gets its dictionary with its first reservation.
    if (!cells) {
        cells = engine::Dictionary::create();
        marks->setObject(cells, page.slot);
    }
    cells->setObject(engine::Integer::create(cell.animal), number);
    cell.reserved = true;
    return Mark::Locked;
}

// The cell's kind is not checked, so the caller must pass the number of a job cell. The page copy
// is updated with the saved record so that allMet sees the clone at once.
void recordClone(MissionSystem& missions, Page& page, int number, int job)
{
    if (number < 1 || number > kCells) {
        return;
    }
    engine::Dictionary* all = missions.getMissionReqDoneDict();
    engine::Dictionary* done = dictAt(all, page.mission);
    if (!done) {
        done = engine::Dictionary::create();
        all->setObject(done, page.mission);
    }
    done->setObject(engine::Integer::create(job), std::to_string(number));
    Cell& cell = page.cells[number - 1];
    cell.recorded = true;
    cell.recordedValue = job;
    cell.job = job;
    cell.met = true;
}

bool payable(const SharedData& game, const MissionSystem& missions, const Page& page)
{
    if (!page.allMet()) {
        return false;
    }
    long long zenium = 0;
    long long muzenium = 0;
    long long coins = 0;
    std::map<int, int> animals;
    // The sums are made again from the cells, leaving out recorded ones, and compared with the
    // balances as they are now.
    for (const Cell& cell : page.cells) {
        if (cell.recorded) {
            continue;
        }
        switch (cell.kind) {
        case Kind::Zenium:
            (cell.zeniumAsMuzenium ? muzenium : zenium) += cell.amount;
            break;
        case Kind::Muzenium:
            muzenium += cell.amount;
            break;
        case Kind::Coins:
            coins += cell.amount;
            break;
        case Kind::Job:
        case Kind::Egg:
            // Met only when recorded.
            return false;
        default:
            ++animals[cell.animal];
            break;
        }
    }
    if (zenium > game.getBux() || muzenium > game.getMuzenium() || !game.enoughMoney(static_cast<double>(coins))) {
        return false;
    }
    for (const auto& [animal, count] : animals) {
        // This slot's own reservations are left out, since their cells are already in count. With
        // 3 owned, 1 reserved by another slot and 2 taken by this page, 2 remain and the page can
        // be paid.
        if (animal == 0 || owned(game, animal) - reservedCount(missions, animal, page.slot) < count) {
            return false;
        }
    }
    return true;
}

// Nothing is checked or rolled back here, which is why payable has to come first. Recorded cells
// are skipped, so a finished clone or egg costs nothing more.
void consume(SharedData& game, const Page& page)
{
    HeartRewardSystem* hearts = game.getHeartReward();
    for (const Cell& cell : page.cells) {
        if (cell.recorded) {
            continue;
        }
        switch (cell.kind) {
        case Kind::Zenium:
            if (cell.zeniumAsMuzenium) {
                game.spendMuzenium(static_cast<int>(cell.amount));
            } else {
                game.spendBux(static_cast<int>(cell.amount));
            }
            break;
        case Kind::Muzenium:
            game.spendMuzenium(static_cast<int>(cell.amount));
            break;
        case Kind::Coins:
            game.spendMoney(static_cast<double>(cell.amount));
            break;
        case Kind::Job:
        case Kind::Egg:
            break;
        default:
            if (hearts && cell.animal != 0) {
                // Each cell takes one copy, so an animal picked by two cells loses two. The marks
                // are not touched here.
                hearts->setAnimalQuantityBy(-1, cell.animal);
            }
            break;
        }
    }
}

} // namespace MissionCellRules
