#pragma once

// A small city of records for the clone tests with and without a screen:
// buildings with the table's slots, and clones living, waiting and working
// in them.

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "state/SharedData.h"

#include <gtest/gtest.h>

#include <string>

namespace clonecity {

// A finished building of `type` at (x, y) with the table's slots, in the
// city's cells (not drawn).
inline Terrain* building(int type, float x, float y)
{
    SharedData* game = SharedData::getInstance();
    Terrain* cell = Terrain::create();
    cell->setLocation({x, y});
    cell->setType(type);
    cell->setStatus(2);
    cell->CreateHumanSlot(game->getBuildingDictionary());
    game->getAllTerrain()->addObject(cell);
    return cell;
}

// A clone of `job` (0: blank), one of the city's clones, living in the
// first free slot of `home` when given.
inline Human* clone(int job, const std::string& name, Terrain* home = nullptr, int level = 1)
{
    Human* made = Human::createWithLocation(home ? home->getLocation() : Human::NO_LOCATION);
    made->setProfession(job);
    made->setName(name);
    made->setLevel(level);
    made->setJobTypeAmount(job > 0 ? 1 : 0);
    if (home) {
        for (int slot = 0;; ++slot) {
            if (!home->getHumanSlot()->objectForKey(slot)) {
                home->getHumanSlot()->setObject(made, slot);
                break;
            }
        }
    }
    return made;
}

// A clone of `job` (0: blank), one of the city's clones, waiting on pad
// `slot` of the cell.
inline Human* padClone(Terrain* pad, int job, int slot)
{
    Human* made = Human::createWithLocation(pad->getLocation());
    made->setProfession(job);
    made->setName(Human::BLANK_NAME);
    pad->getHumanSlot()->setObject(made, slot);
    return made;
}

// Puts the clone to work in a slot, as the slot rules do.
inline void employ(Human* worker, Terrain* cell, int slot)
{
    cell->getHumanSlot()->setObject(worker, slot);
    cell->setTotalProductionRate(cell->getTotalProductionRate() + worker->getLevel());
    worker->setWorkPlace(cell->getLocation());
}

// The slot index of the table's n-th slot (from 0) that asks for `job`.
inline int slotFor(Terrain* cell, int job, int nth = 0)
{
    for (int slot = 0; slot < cell->getWorkerSlot(); ++slot) {
        auto* asked = engine::dynamicCast<engine::Integer>(cell->getHumanSlotJob()->objectForKey(slot));
        if (asked && asked->getValue() == job && nth-- == 0) {
            return slot;
        }
    }
    return -1;
}

// A working clone living in slot 0 of its home and working in its job's
// first slot of a workplace, and the checks that it is still in both or
// gone from both.
struct HomeAndWork {
    Terrain* home = nullptr;
    Terrain* work = nullptr;
    Human* clone = nullptr;
    int job = 0;

    void expectStillThere() const
    {
        EXPECT_EQ(home->getHumanSlot()->objectForKey(0), clone);
        EXPECT_EQ(work->getHumanSlot()->objectForKey(slotFor(work, job)), clone);
        EXPECT_EQ(work->getTotalProductionRate(), clone->getLevel());
        EXPECT_TRUE(SharedData::getInstance()->getAllHuman()->containsObject(clone));
    }
    void expectGoneFromBoth() const
    {
        EXPECT_EQ(home->getHumanSlot()->objectForKey(0), nullptr);
        EXPECT_EQ(work->getHumanSlot()->objectForKey(slotFor(work, job)), nullptr);
        EXPECT_EQ(work->getTotalProductionRate(), 0);
    }
};

} // namespace clonecity
