// Writes the busy city of the README's picture: a save, made with the
// game's own classes, of a city some hours into play, with homes,
// workplaces of several trades, special buildings, streets, trees of many
// kinds, decor, a pond, a building going up and clones on the Arrival
// Center's pads, on this computer with the terms taken and English picked.
// docs/busy-city.txt opens it with CONTINUE and takes the picture.
//
//   make_busy_city RESOURCES DATA_DIR
//
// Everything is fixed: the same city every time, saved at the clock the
// script plays at.

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "made_city/MadeCity.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The script's clock: the city is saved at the moment it is opened.
constexpr double kSavedAt = 1'773'489'600.0;
constexpr std::uint64_t kSeed = 7;

enum class Kind { Building, Site, Road, Tree, Decor, Grass, Water };

// What a tile's id is set as on its cell, by kind (none for buildings).
using TileSetter = void (Terrain::*)(int);
const TileSetter kTileSetters[] = {
    nullptr, nullptr, &Terrain::setRoad, &Terrain::setTree,
    &Terrain::setLandscape, &Terrain::setGrass, &Terrain::setWater,
};

struct Item {
    int x;
    int y;
    Kind kind;
    int id;
};

// The map: cell (x, y) is drawn u = x - y columns right of the Town Hall
// and v = x + y rows above it, so the picture, tall and narrow, shows the
// cells with |u| up to 5. Streets run along x and y = -4, -1, 2, 5, 8; the
// 2 x 2 blocks between them on the picture's middle column and on either
// side of it hold the buildings, the cells further out trees and decor.
constexpr int kLow = -9;   // lowest v of the city
constexpr int kHigh = 17;  // highest v
constexpr int kWide = 6;   // largest |u|

bool isStreet(int n)
{
    return (n + 4) % 3 == 0 && n >= -4 && n <= 8;
}

std::vector<Item> plan(SharedData* game)
{
    std::vector<Item> out = {
        // The middle: the Town Hall, the Arrival Center on its left.
        {0, 0, Kind::Building, building::TOWN_HALL},
        {-3, 0, Kind::Building, building::ARRIVAL_CENTER},
        // Homes below, one going up.
        {0, -3, Kind::Building, 1001},
        {1, -3, Kind::Building, 1004},
        {0, -2, Kind::Building, 1008},
        {1, -2, Kind::Site, 1007},
        {-3, -3, Kind::Building, 1006},
        {-2, -3, Kind::Building, 1002},
        {-3, -2, Kind::Building, 1001},
        {-6, -3, Kind::Building, 1005},
        {-5, -3, Kind::Building, 1003},
        // Workplaces of several trades above and to the right.
        {3, 0, Kind::Building, 15},  // a bakery
        {4, 0, Kind::Building, 33},  // a hospital
        {3, 1, Kind::Building, 12},  // a cinema
        {3, 3, Kind::Building, 47},  // the park, low behind the Town Hall's tower
        {1, 4, Kind::Building, 40},  // the mine, its mound at the back
        {1, 3, Kind::Building, 52},  // a mill
        {0, 4, Kind::Building, 20},  // a diner
        {0, 3, Kind::Building, 44},  // the tree nursery
        {0, -6, Kind::Building, 8},  // a bank
        {1, -6, Kind::Building, 9},  // a bar
        {0, -5, Kind::Building, 38}, // a library
        {1, -5, Kind::Building, 1001},
        // Special buildings at the top.
        {6, 3, Kind::Building, building::BEACON},
        {3, 6, Kind::Building, 77}, // mission control
        {6, 6, Kind::Building, building::SECRET_HIDEOUT},
        {7, 6, Kind::Building, 30}, // a spirit lantern
        {6, 7, Kind::Building, 50}, // the hall of fame
        {7, 7, Kind::Building, 23}, // the heart press
        // A pond with a boat, bottom left, and decor along the streets.
        {-6, 0, Kind::Water, 1},
        {-5, 0, Kind::Water, 1},
        {-6, 1, Kind::Water, 1},
        {-5, 1, Kind::Water, 1},
        {-5, 1, Kind::Decor, 301},
        {-2, 3, Kind::Decor, 16},
        {-3, 3, Kind::Decor, 2},
        {-2, 4, Kind::Decor, 21},
        {-3, 4, Kind::Decor, 3},
        {3, -3, Kind::Decor, 13},
        {4, -3, Kind::Decor, 2},
        {3, -2, Kind::Decor, 1},
        {4, -2, Kind::Decor, 14},
    };
    // Every cell the items above stand on, footprints included.
    std::set<std::pair<int, int>> taken;
    for (const Item& item : out) {
        taken.insert({item.x, item.y});
        if (item.kind == Kind::Building || item.kind == Kind::Site) {
            for (const engine::Point& offset :
                 SharedData::footprintOffsets(game->getBuildingSizeForBuildingType(item.id))) {
                taken.insert({item.x + static_cast<int>(offset.x), item.y + static_cast<int>(offset.y)});
            }
        }
    }
    // Trees of every kind round the blocks, in a fixed shuffle.
    static const int trees[] = {1, 3, 5, 6, 9, 2, 11, 7, 4, 10, 17, 16, 12, 8, 13, 14, 15, 18};
    int nextTree = 0;
    for (int v = kLow; v <= kHigh; ++v) {
        for (int u = -kWide; u <= kWide; ++u) {
            if ((u + v) % 2 != 0) {
                continue;
            }
            const int x = (u + v) / 2;
            const int y = (v - u) / 2;
            if (taken.count({x, y})) {
                continue;
            }
            if (isStreet(x) || isStreet(y)) {
                out.push_back({x, y, Kind::Road, 1});
            } else if (std::abs(u) >= 4 || (x * 7 + y * 3) % 5 == 0) {
                out.push_back({x, y, Kind::Tree, trees[nextTree++ % std::size(trees)]});
            } else {
                out.push_back({x, y, Kind::Grass, 1});
            }
        }
    }
    return out;
}

// The city's cells by grid point, and its clones, as they are made.
struct Town {
    SharedData* game;
    std::map<std::pair<int, int>, Terrain*> cells;
    std::vector<Human*> clones;

    Terrain* cell(int x, int y)
    {
        Terrain*& at = cells[{x, y}];
        if (!at) {
            at = Terrain::create();
            at->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            at->setStatus(2);
            game->getAllTerrain()->addObject(at);
        }
        return at;
    }

    Human* clone(int profession, bool male)
    {
        Human* human = Human::create();
        static const char* const names[] = {"Ada Quill", "Bram Holt", "Cora Vance", "Dov Marsh", "Esme Lark",
                                            "Finn Rowe", "Gale Moss", "Hana Reed"};
        human->setName(names[clones.size() % 8]);
        human->setProfession(profession);
        human->setExpectedProfession(profession);
        human->setJobTypeAmount(profession > 0 ? 1 : 0);
        human->setLevel(1 + static_cast<int>(clones.size() % 3));
        human->setMale(male);
        human->setAge(20 + static_cast<int>(clones.size() % 30));
        human->setBody(male ? "Male1.png" : "Female1.png");
        human->setResidence(Terrain::NO_LOCATION);
        human->setWorkPlace(Terrain::NO_LOCATION);
        game->getAllHuman()->addObject(human);
        clones.push_back(human);
        return human;
    }

    Terrain* building(int x, int y, int type, bool finished)
    {
        Terrain* main = cell(x, y);
        main->setType(type);
        main->setPairedTerrain(Terrain::NO_LOCATION);
        main->CreateHumanSlot(game->getBuildingDictionary());
        main->setHumanSlot(engine::Dictionary::create());
        const float time = type == building::ARRIVAL_CENTER ? 0.0f : static_cast<float>(game->ReturnBuildingTime(type));
        main->setBuildTime(finished ? time : 3600.0f);
        main->setBuildTimeCounter(finished ? time + 1 : 900.0f);
        for (const engine::Point& offset : SharedData::footprintOffsets(game->getBuildingSizeForBuildingType(type))) {
            Terrain* part = cell(x + static_cast<int>(offset.x), y + static_cast<int>(offset.y));
            part->setType(type);
            part->setPairedTerrain(main->getLocation());
            part->setBuildTime(main->getBuildTime());
            part->setBuildTimeCounter(main->getBuildTimeCounter());
        }
        return main;
    }
};

// Up to `people` clones at work in the workplace, jobs from `profession` on.
void hireWorkers(Town& town, Terrain* workplace, int people, int profession)
{
    for (int slot = 0; slot < people && slot < workplace->getWorkerSlot(); ++slot) {
        Human* human = town.clone(profession + slot, (town.clones.size() % 2) == 0);
        workplace->getHumanSlot()->setObject(human, slot);
        human->setWorkPlace(workplace->getLocation());
    }
}

void buildCity(SharedData* game)
{
    Town town{game, {}, {}};
    std::vector<Terrain*> homes;
    std::vector<Terrain*> workplaces;
    Terrain* centre = nullptr;
    for (const Item& item : plan(game)) {
        if (item.kind != Kind::Building && item.kind != Kind::Site) {
            (town.cell(item.x, item.y)->*kTileSetters[static_cast<int>(item.kind)])(item.id);
            continue;
        }
        Terrain* main = town.building(item.x, item.y, item.id, item.kind == Kind::Building);
        if (item.id == building::ARRIVAL_CENTER) {
            centre = main;
        } else if (item.kind == Kind::Building) {
            (building::isResidence(item.id) ? homes : workplaces).push_back(main);
        }
    }
    // Workers, each at a trade of their own; two new clones on the pads,
    // waiting for a job; then everyone housed, with beds to spare for the
    // third, on its way.
    int job = 3;
    for (Terrain* place : workplaces) {
        hireWorkers(town, place, 2, job);
        // At work: a cycle running for the rest of the hour.
        place->setStimulateTimer(3000);
        job += 7;
    }
    if (centre) {
        for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad < Terrain::LAST_ARRIVAL_PAD; ++pad) {
            Human* human = town.clone(0, pad % 2 == 1);
            human->setName(Human::BLANK_NAME);
            centre->getHumanSlot()->setObject(human, pad);
        }
        centre->setEventTime(12);
    }
    std::size_t housed = 0;
    for (Terrain* home : homes) {
        for (int slot = 0; slot < home->getWorkerSlot() && housed < town.clones.size(); ++slot) {
            Human* human = town.clones[housed++];
            home->getHumanSlot()->setObject(human, slot);
            human->setResidence(home->getLocation());
        }
    }

    engine::Dictionary* found = engine::Dictionary::create();
    for (int n = 1; n <= 40; ++n) {
        found->setObject(JobFound::createWithJobFound(n, -1), n - 1);
    }
    // The special jobs a growing city is given are given already, so no
    // notice of one covers the picture.
    for (int n : {151, 152, 153, 161}) {
        found->setObject(JobFound::createWithJobFound(n, -1), n - 1);
    }
    game->setJobsUnlockDic(found);
    game->setJobsFound(40);
    game->setTownHallPosition(engine::Point(0, 0));
    // The first level of land with room to spare for what stands.
    madecity::fitLandLevel(game, 8);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_busy_city RESOURCES DATA_DIR\n");
        return 2;
    }
    engine::Clock::instance().useVirtualTime(kSavedAt);
    engine::Random::instance().seed(kSeed);
    const std::string data = madecity::beginCity(argv[1], argv[2]);

    SharedData* game = SharedData::getInstance();
    game->setTutorialBOOL(false);
    game->gainMoney(48250 - game->getMoney(), false);
    buildCity(game);

    return madecity::saveCity(data, "make_busy_city");
}
