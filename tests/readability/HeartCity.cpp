// Writes the city the heart road plays on: a save after the tutorial, on
// this computer, with the terms taken and English picked; more than 22
// cells of land in use (a home, a workplace and trees), the home's first
// row two clones at work, so hearts come over it; three hearts of a set
// collected, and a full set's special delivery waiting (a free adoption,
// so the road knows what it brings).
//
//   make_heart_city RESOURCES DATA_DIR
//
// Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y) in
// design points at the city's first zoom; the home stands at (1, -1), at
// (250, 270).

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "progression/HeartRewardSystem.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "made_city/MadeCity.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kPodCottage = 1001;
constexpr int kCreamery = 6;
constexpr int kHomeX = 1;
constexpr int kHomeY = -1;
constexpr int kWorkX = -1;
constexpr int kWorkY = 1;
constexpr int kJobs[] = {3, 4};

Human* clone(SharedData* game, int job, bool male)
{
    Human* human = Human::create();
    human->setName(male ? "Bram Holt" : "Cora Vance");
    human->setProfession(job);
    human->setExpectedProfession(job);
    human->setJobTypeAmount(1);
    human->setLevel(1);
    human->setMale(male);
    human->setAge(30);
    human->setBody(male ? "Male1.png" : "Female1.png");
    human->setResidence(engine::Point(kHomeX, kHomeY));
    human->setWorkPlace(engine::Point(kWorkX, kWorkY));
    game->getAllHuman()->addObject(human);
    return human;
}

void raise(SharedData* game, Terrain* cell, int type)
{
    cell->setType(type);
    cell->setStatus(2);
    cell->setPairedTerrain(Terrain::NO_LOCATION);
    cell->CreateHumanSlot(game->getBuildingDictionary());
    cell->setHumanSlot(engine::Dictionary::create());
    const float time = static_cast<float>(game->ReturnBuildingTime(type));
    cell->setBuildTime(time);
    cell->setBuildTimeCounter(time + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_heart_city RESOURCES DATA_DIR\n");
        return 2;
    }
    // Saved at the clock the roads play at (run_road.cmake).
    engine::Clock::instance().useVirtualTime(1773489600.0);
    const std::string data = madecity::beginCity(argv[1], argv[2]);

    SharedData* game = SharedData::getInstance();
    game->setTutorialBOOL(false);
    game->gainMoney(60000 - game->getMoney(), false);
    Terrain* home = nullptr;
    Terrain* work = nullptr;
    int tree = 0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            Terrain* cell = Terrain::create();
            cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            cell->setStatus(2);
            game->getAllTerrain()->addObject(cell);
            if (x == kHomeX && y == kHomeY) {
                raise(game, cell, kPodCottage);
                home = cell;
            } else if (x == kWorkX && y == kWorkY) {
                raise(game, cell, kCreamery);
                work = cell;
            } else if (x != 0 || y != 0) {
                cell->setTree(1 + tree++ % 12);
            }
        }
    }
    for (int slot = 0; slot < 2; ++slot) {
        Human* worker = clone(game, kJobs[slot], slot == 0);
        work->getHumanSlot()->setObject(worker, slot);
        home->getHumanSlot()->setObject(worker, slot);
    }
    engine::Dictionary* found = engine::Dictionary::create();
    for (int job : kJobs) {
        found->setObject(JobFound::createWithJobFound(job, -1), job - 1);
    }
    game->setJobsUnlockDic(found);
    game->setJobsFound(2);
    game->setTownHallPosition(engine::Point(0, 0));
    const int used = madecity::fitLandLevel(game, 8);

    HeartRewardSystem* hearts = game->getHeartReward();
    hearts->unlockHeartReward();
    hearts->setHeartNo(3);
    hearts->setHasReward(true);
    hearts->setHasFreeAnimal();
    // Hearts came before: the head-up display shows the set.
    hearts->setIsFirstHeart(false);
    if (used < HeartRewardSystem::HEART_SYSTEM_UNLOCK_AT_LAND_COUNT) {
        std::fprintf(stderr, "make_heart_city: only %d cells of land in use\n", used);
        return 1;
    }
    return madecity::saveCity(data, "make_heart_city");
}
