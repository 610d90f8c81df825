/*
 * Rolls one entry of the heart reward table, pays it into the game state and returns a record of
 * what was paid, which the popup then only displays. Coins and Zenium go through SharedData, while
 * animals come from HeartRewardSystem. Every call is a new roll and a new payment, so a caller
 * keeps the returned Delivery instead of asking again.
 */
#include "progression/HeartDeliveryRules.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"

#include <cstdio>

namespace HeartDeliveryRules {

namespace {

void addDrawnAnimal(HeartRewardSystem& hearts, Delivery& delivery)
{
    if (engine::Dictionary* record = hearts.getAnimalReward()) {
        delivery.animals.push_back(record);
    }
}

} // namespace

Delivery deliver(SharedData& game)
{
    Delivery delivery;
    HeartRewardSystem* hearts = game.getHeartReward();
    if (!hearts) {
        return delivery;
    }
    const int entry = hearts->checkHeartReward();
    delivery.type = hearts->getHeartRewardType(entry);
    if (delivery.type == "Coin") {
        delivery.kind = Kind::Coins;
        delivery.amount = hearts->getCoinReward(entry);
        game.gainMoney(delivery.amount, false);
    } else if (delivery.type == "Zenium") {
        delivery.kind = Kind::Zenium;
        delivery.amount = hearts->getZeniumReward(entry);
        game.gainBux(delivery.amount, false);
    } else if (delivery.type == "Animal" || delivery.type == "Job") {
        addDrawnAnimal(*hearts, delivery);
        // Kind::Animal promises at least one record, because the popup takes the first without
        // checking the list.
        delivery.kind = delivery.animals.empty() ? Kind::Nothing : Kind::Animal;
    } else if (delivery.type == "ADOPT") {
        // A draw that yields no record is skipped, so the list can be shorter than nine; one
        // record is enough for Kind::Adoption.
        for (int i = 0; i < ADOPTION_SIZE; ++i) {
            addDrawnAnimal(*hearts, delivery);
        }
        delivery.kind = delivery.animals.empty() ? Kind::Nothing : Kind::Adoption;
    } else if (delivery.type == "REINDEER") {
        // The remainder runs from 0 to 8, giving ids 101 to 109: a random 20 leaves 2 and picks
        // 103.
        const int id = FIRST_REINDEER + static_cast<int>(engine::Random::instance().lrand48() % REINDEER_COUNT);
        if (engine::Dictionary* record = hearts->animalRecord(id)) {
            hearts->setAnimalQuantityBy(1, id);
            delivery.animals.push_back(record);
            delivery.kind = Kind::Reindeer;
        } else {
            std::fprintf(stderr, "HeartDeliveryRules: reindeer %d has no record in %s: nothing is delivered\n", id,
                         HeartRewardSystem::ANIMAL_TABLE_FILE);
        }
    } else {
        std::fprintf(stderr, "HeartDeliveryRules: a delivery of type \"%s\" pays nothing\n", delivery.type.c_str());
    }
    return delivery;
}

} // namespace HeartDeliveryRules
