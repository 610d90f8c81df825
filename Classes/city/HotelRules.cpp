/*
 * Brings a clone back to a job from a hotel room or the altar, and lists the hotel's guests by
 * room. The rebate draw is handed to returnToWork as an argument, so that method holds no chance
 * of its own. It checks first that the clone is away and that the workplace takes it, then moves
 * it into a home and the job, and only after that frees the room or the altar and pays the rebate.
 */
#include "city/HotelRules.h"

#include "city/Terrain.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Clock.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"

namespace {

// Upper bounds, both inclusive: of the 100 draws 54 give nothing, 34 (55 to 88) give 1 and 12 (89
// to 100) give 2.
constexpr int kNoRebateUpTo = 54;
constexpr int kOneUpTo = 88;
constexpr int kFullWorkplaceSlots = 6;

bool isAway(SharedData& game, Human* clone, HotelRules::Away from)
{
    engine::Array* all = game.getAllHuman();
    if (!all || !all->containsObject(clone)) {
        return false;
    }
    if (from == HotelRules::Away::Altar) {
        return game.getHumanInAltar() == clone;
    }
    VacationSystem* hotel = game.getVacationSys();
    return hotel && hotel->roomOf(clone) != 0;
}

// Wants exactly six worker slots, with a clone under each key from 0 to 5.
bool isFullSixSlotWorkplace(const Terrain* cell)
{
    engine::Dictionary* slots = cell->getHumanSlot();
    if (!slots || cell->getWorkerSlot() != kFullWorkplaceSlots) {
        return false;
    }
    for (int slot = 0; slot < kFullWorkplaceSlots; ++slot) {
        if (!slots->objectForKey(slot)) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace HotelRules {

int rebateFor(int draw)
{
    if (draw <= kNoRebateUpTo) {
        return 0;
    }
    return draw <= kOneUpTo ? 1 : 2;
}

int drawRebate()
{
    // The remainder runs from 0 to 99; adding 1 makes it the 1 to 100 that rebateFor expects.
    return static_cast<int>(engine::Random::instance().arc4random() % kRebateDraws) + 1;
}

std::vector<Human*> guestsByRoom()
{
    VacationSystem* hotel = SharedData::getInstance()->getVacationSys();
    std::vector<Human*> guests;
    const int rooms = hotel ? hotel->getUnlockedAmount() : VacationSystem::ROOM_COUNT;
    for (int room = 1; room <= rooms; ++room) {
        // Room 1 lands at index 0. Without a hotel the list still has ROOM_COUNT entries, each of
        // them null.
        guests.push_back(hotel ? hotel->guestIn(room) : nullptr);
    }
    return guests;
}

Returned returnToWork(Human* clone, Terrain* workplace, Away from, int draw)
{
    SharedData& game = *SharedData::getInstance();
    Returned result;
    if (!clone || !isAway(game, clone, from)) {
        return result;
    }
    // The workplace first: a home taken for a job that is not there would
    // leave the clone half back.
    if (!clone->canWorkAt(workplace)) {
        result.outcome = Outcome::WorkplaceFull;
        return result;
    }
    if (!clone->moveToResidence()) {
        result.outcome = Outcome::NotEnoughHouses;
        return result;
    }
    if (!clone->moveToWorkplace(workplace)) {
        // Checked above; kept for a cell that changed in between.
        result.outcome = Outcome::WorkplaceFull;
        return result;
    }
    result.outcome = Outcome::Done;
    if (from == Away::Altar) {
        game.setHumanInAltar(nullptr);
        return result;
    }
    // The hotel is not null here: for Away::Hotel, isAway has already found the clone's room in
    // it.
    game.getVacationSys()->removeGuestFromRoom(clone);
    result.rebate = rebateFor(draw);
    if (result.rebate > 0) {
        game.gainBux(result.rebate, false);
    }
    AchievementSystem* achievements = game.getAchievementSys();
    // Asked after the move, so the returning guest's own slot counts as filled.
    if (achievements && !achievements->getFullyOccupyOnce() && isFullSixSlotWorkplace(workplace)) {
        achievements->setFullyOccupyOnce();
    }
    return result;
}

} // namespace HotelRules
