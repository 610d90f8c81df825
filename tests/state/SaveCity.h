/*
 * Fills a game state with a city whose values are fixed or worked out from loop indexes, so two
 * runs with the same arguments and the same building table give the same contents. build() first
 * splits the table's types into two pools with typesOf(), then makes the clones, then lays the
 * cells and hands clones to the building slots as it goes. The last eight clones are kept out of
 * the buildings, most of them for other roles, and the lists and systems are filled at the end.
 * Tests compare against numbers set here, so changing a constant can break their expected text.
 */
#pragma once

// Cities for the save tests and the save benchmark: built through the game
// state's own setters from the real building table, so that every kind of
// saved record appears (workplaces and residences with clones in their
// slots, roads, trees, decor, ground tiles) and every saved system holds
// data.

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace savecity {

// build() takes an index modulo the size of a pool, so workplaces must hold at least one type. An
// empty residences pool is allowed: the cells meant for homes then draw from workplaces.
struct Types {
    std::vector<int> workplaces;
    std::vector<int> residences;
};

// Splits by number alone: LAST_WORKPLACE_TYPE itself still counts as a workplace, the next number
// up as a residence. Within a pool the types keep the table's order.
inline Types typesOf(engine::Dictionary* buildings)
{
    Types types;
    for (const auto& entry : *buildings) {
        // atoi gives 0 for a key that does not begin with a number, so such keys are dropped
        // together with zero and negative types.
        const int type = std::atoi(entry.strKey.c_str());
        if (type <= 0) {
            continue;
        }
        (type > Terrain::LAST_WORKPLACE_TYPE ? types.residences : types.workplaces).push_back(type);
    }
    return types;
}

// Takes remainders of different sizes so that neighbouring clones differ in several fields at
// once. Index 7, for example, gives profession 10, expected profession 0, job type amount 2, age
// 25 and setMale(false).
inline Human* makeClone(int index)
{
    Human* human = Human::create();
    human->setName("Clone " + std::to_string(index));
    human->setProfession(3 + index % 300);
    human->setExpectedProfession(index % 7);
    human->setJobTypeAmount(1 + index % 3);
    human->setLevel(1 + index % Human::MAX_LEVEL);
    human->setMale(index % 2 == 0);
    human->setAge(18 + index % 40);
    human->setBuildTime(120.0f);
    // Runs from 0 to 120, so clone 120 stands at the full build time and clone 121 is back at 0.
    human->setBuildTimeCounter(static_cast<float>(index % 121));
    human->setBody("body" + std::to_string(index % 5));
    // Both places start out unset. build() sets one of the two when the clone gets a slot, so no
    // clone ends up with both a home and a workplace.
    human->setResidence(SharedData::noLocation());
    human->setWorkPlace(SharedData::noLocation());
    return human;
}

// `cells` map cells on a square grid: every fifth a workplace, every fifth a
// residence, the rest roads, trees, decor and ground tiles; `clones` clones
// placed into the slots of the buildings (workers first, then residents);
// clones without a free slot stay in the list only.
inline void build(SharedData* state, int cells, int clones)
{
    const Types types = typesOf(state->getBuildingDictionary());
    engine::Array* terrain = state->getAllTerrain();
    engine::Array* humans = state->getAllHuman();
    std::vector<Human*> made;
    for (int i = 0; i < clones; ++i) {
        made.push_back(makeClone(i));
        humans->addObject(made.back());
    }
    // The last few stay unplaced: announced, queued, altar and hotel guests.
    const std::size_t placeable = made.size() >= 8 ? made.size() - 8 : made.size();
    // One counter serves all buildings, so no clone sits in two slots. With 12 clones, 0 to 3 are
    // placeable, 4 and 5 stay in the list only, and 6 to 11 take the roles given out after the
    // loop. With fewer than eight clones all are placeable and those roles stay empty.
    std::size_t nextClone = 0;
    const int side = 100;
    for (int i = 0; i < cells; ++i) {
        Terrain* cell = Terrain::create();
        // Rows are 100 cells long: cell 250 lies at (50, 2). The clones in a building's slots are
        // given this same point.
        const engine::Point at(static_cast<float>(i % side), static_cast<float>(i / side));
        cell->setLocation(at);
        cell->setSpirit(static_cast<float>(i % 9));
        switch (i % 10) {
        case 0:
        case 5: {
            const bool residence = i % 10 == 5 && !types.residences.empty();
            const std::vector<int>& pool = residence ? types.residences : types.workplaces;
            // i / 10 moves one type further every ten cells and wraps at the end of the pool: with
            // three workplace types, cells 0, 10 and 20 use each once and cell 30 starts over.
            cell->setType(pool[static_cast<std::size_t>(i / 10) % pool.size()]);
            cell->setStatus(1);
            cell->setBuildTime(600.0f);
            // Against a build time of 600, cells 0, 20, 40 and so on stand at the start and the
            // other buildings one past the end, so the save holds both cases.
            cell->setBuildTimeCounter(i % 20 == 0 ? 0.0f : 601.0f);
            cell->setStimulateTimer(i % 50);
            cell->setWorkaholicEffect(i % 3 == 0);
            cell->setBuildingLevel(1 + i % 3);
            cell->setIsFlipped(i % 4 == 0);
            if (residence) {
                // The casts are needed because braces reject narrowing from a run-time int; the
                // remainders keep the values within a byte.
                cell->setOverlay1Color(engine::Color3B{static_cast<unsigned char>(i % 256), 20, 30});
                cell->setOverlay2Color(engine::Color3B{40, static_cast<unsigned char>(i % 200), 60});
            }
            cell->CreateHumanSlot(state->getBuildingDictionary());
            engine::Dictionary* slots = engine::Dictionary::create();
            const int slotCount = cell->getWorkerSlot() > 0 ? cell->getWorkerSlot() : 2;
            // Stops early once the placeable clones run out; later buildings then get an empty
            // slot dictionary.
            for (int slot = 0; slot < slotCount && nextClone < placeable; ++slot) {
                Human* human = made[nextClone++];
                (residence ? human->setResidence(at) : human->setWorkPlace(at));
                slots->setObject(human, slot);
            }
            cell->setHumanSlot(slots);
            engine::Array* hints = engine::Array::create();
            for (int h = 0; h < 3; ++h) {
                // Alternates the three flags: cell 0 gets 0, 1, 0 and cell 5 gets 1, 0, 1.
                hints->addObject(engine::Integer::create((i + h) % 2));
            }
            cell->setHintUnlockStatus(hints);
            break;
        }
        case 1:
        case 6:
            cell->setRoad(1 + i % 3);
            break;
        case 2:
        case 7:
            cell->setTree(1 + i % 12);
            break;
        case 3:
            cell->setLandscape(1 + i % 20);
            break;
        case 4:
            cell->setGrass(1);
            break;
        case 8:
            cell->setWater(1);
            break;
        default:
            cell->setSnow(1);
            break;
        }
        terrain->addObject(cell);
    }

    // Announced, queued, altar and hotel clones are among the clones.
    if (made.size() >= 8) {
        state->setHaveNewHuman(made[made.size() - 1]);
        state->getQueueNewHuman()->enqueue(made[made.size() - 2]);
        state->getQueueNewHuman()->enqueue(made[made.size() - 3]);
        state->setHumanInAltar(made[made.size() - 4]);
        engine::Dictionary* rooms = engine::Dictionary::create();
        rooms->setObject(made[made.size() - 5], 0);
        rooms->setObject(made[made.size() - 6], 1);
        state->getVacationSys()->setRoomDict(rooms);
    }

    // Discovered jobs, unlocks and counters.
    const int jobCount = static_cast<int>(state->getJobsDictionary()->count());
    // Fills even keys only, up to 158, so the saved dictionary has gaps between the jobs this loop
    // adds.
    for (int job = 2; job < jobCount && job < 160; job += 2) { // 168 would trigger a repair
        state->jobsUnlockDic->setObject(JobFound::createWithJobFound(job + 1, job % 50), job);
    }
    for (int type : types.workplaces) {
        // Appended rather than "B" + text: GCC 12 sees a false overlap there.
        std::string unlock = "B";
        unlock += std::to_string(type);
        state->getBuildingUnlockDic()->setObject(engine::String::create(unlock), std::to_string(type));
        state->getNumBuildingDict()->setObject(engine::Integer::create(1 + type % 3), std::to_string(type));
    }
    engine::Array* marks = state->getMarkResidenceSlotArray();
    for (int m = 0; m < 10; ++m) {
        // Marks lie flat in the array as point, index, point, index: ten marks make twenty
        // entries.
        marks->addObject(ValueBox::valueWithValue(engine::Point(static_cast<float>(m), 5.0f)));
        marks->addObject(engine::Integer::create(m % 3));
    }
    for (int f = 0; f < 30; ++f) {
        state->addUIDToFriendsVisitedArray("friend" + std::to_string(f));
    }
    engine::Dictionary* misc = state->getMiscSaveDictionary();
    misc->setObject(engine::String::create("20260101T080000"), "lastFreeSpinDate");
    misc->setObject(engine::String::create("20260102T090000"), "lastZeniumDate");
    state->getCreditsRewardDict()->setObject(engine::Bool::create(true), 3);

    // The saved systems.
    state->getExpandTerrainPlist()->setCurrentUpgradeLevel(4);
    state->getExpandTerrainPlist()->setSpiritWatch(true);
    state->getTreeCollectiblePlist()->setZeniumRewardLimit(7);
    state->getTreeCollectiblePlist()->setFireworkTime(33.0f);
    state->getTreeCollectiblePlist()->setBlackMarketTime(12.5f);
    state->getHeartReward()->setHeartNo(9);
    state->getHeartReward()->setTotalHeartPacket(4);
    state->getHeartReward()->setDailyHeartCollected(2);
    state->getAchievementSys()->setArcadeSpinAmount(11);
    state->getAchievementSys()->setAltarUseCount(3);
    state->getMissionSys()->setTotalMissionDone(17);
    state->getMissionSys()->setActualRewardString("C500");
    state->getSpinRewardSys()->setSpinType(2);
    state->getSpinRewardSys()->setRegularSpinTime(3600);
    state->getSpinRewardSys()->setActiveGiftRewardIndex(4);
    state->getNewsFeed()->disableNewsFeed();
}

} // namespace savecity
