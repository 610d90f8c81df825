/*
 * Checks and carries out a clone's move to the hotel, the altar or the mothership. Each move tests
 * its conditions first, takes the price if there is one, and only then changes the hotel's room
 * dictionary, the altar or the clone, so a refused move leaves all of them as they were.
 */
#include "clones/RelocateRules.h"

#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Dictionary.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"

namespace {

SharedData* game() { return SharedData::getInstance(); }

// The hotel room whose guest is this very clone is freed.
void leaveHotelRoom(const Human* clone)
{
    VacationSystem* hotel = game()->getVacationSys();
    engine::Dictionary* rooms = hotel ? hotel->getRoomDict() : nullptr;
    if (!rooms) {
        return;
    }
    for (const auto& element : *rooms) {
        // Guests are matched by pointer. The return must follow the removal at once, because the
        // loop's iterator is no longer valid after it.
        if (element.object == clone) {
            rooms->removeObjectForKey(element.intKey);
            return;
        }
    }
}

} // namespace

namespace RelocateRules {

Offers offersFor(From from)
{
    Offers offers;
    offers.hotelBuilt = game()->getIsHotelBuilt();
    offers.altarBuilt = game()->isAltarBuilt();
    offers.hotel = offers.hotelBuilt && from != From::Hotel;
    offers.altar = offers.altarBuilt && from != From::Altar;
    return offers;
}

bool hotelHasRoom()
{
    VacationSystem* hotel = game()->getVacationSys();
    engine::Dictionary* rooms = hotel ? hotel->getRoomDict() : nullptr;
    if (!rooms) {
        return false;
    }
    // Rooms are numbered from 1 and a free one has no entry: with 3 unlocked and rooms 1 and 3
    // taken, the missing key 2 gives true.
    for (int room = 1; room <= hotel->getUnlockedAmount(); ++room) {
        if (!rooms->objectForKey(room)) {
            return true;
        }
    }
    return false;
}

bool altarTaken() { return game()->getHumanInAltar() != nullptr; }

Outcome checkIn(Human* clone, From from)
{
    SharedData* state = game();
    // A null clone is also reported as HotelFull. This test stays ahead of spendBux, so a full
    // hotel costs nothing.
    if (!clone || !hotelHasRoom()) {
        return Outcome::HotelFull;
    }
    if (!state->spendBux(kHotelPrice)) {
        return Outcome::NotEnoughZenium;
    }
    if (from == From::Altar && state->getHumanInAltar() == clone) {
        state->setHumanInAltar(nullptr);
    }
    state->getVacationSys()->addGuestToRoom(clone);
    clone->removeFromResidenceAndJob();
    clone->sentOnVacation();
    if (AchievementSystem* achievements = state->getAchievementSys()) {
        if (!achievements->getMoveToHotelOnce()) {
            achievements->setMoveToHotelOnce();
        }
        // Asked again now that the guest has been added: no free room left means this clone filled
        // the hotel.
        if (!hotelHasRoom() && !achievements->getHotelFullyOccupy()) {
            achievements->setHotelFullyOccupy();
        }
    }
    return Outcome::Done;
}

Outcome sendToAltar(Human* clone, From from)
{
    if (!clone || altarTaken()) {
        return Outcome::AltarTaken;
    }
    // Done after the altar test, so a clone that is turned away keeps its room.
    if (from == From::Hotel) {
        leaveHotelRoom(clone);
    }
    game()->setHumanInAltar(clone);
    clone->removeFromResidenceAndJob();
    clone->sentOnVacation();
    return Outcome::Done;
}

Outcome sendToMothership(Human* clone)
{
    if (!clone || clone->indexInAllHuman() < 0) {
        return Outcome::NotInCity;
    }
    if (!game()->spendBux(kMothershipPrice)) {
        return Outcome::NotEnoughZenium;
    }
    // The clone is not used after this call, which may end its life.
    clone->removeFromCity();
    if (AchievementSystem* achievements = game()->getAchievementSys()) {
        achievements->addPopulationBy(-1);
    }
    return Outcome::Done;
}

} // namespace RelocateRules
