// Writes the city the readability roads that need more than a new city
// play on: a save after the tutorial, on this computer, with the terms
// taken and English picked, and buildings a new city does not have yet, so
// every kind of page can be opened from the map.
//
//   make_readability_city RESOURCES DATA_DIR [KIND]  (the kinds: kKinds in main)
//
// Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y) in
// design points at the city's first zoom; the road scripts tap there.

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "made_city/MadeCity.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Cell {
    int x;
    int y;
    int type;
};

// Ground from (-2, -2) to (2, 2); what stands on it. The yard, the
// nursery, the park and the green house open the landscape catalogue's
// paths, trees, decor and terrain, the firm every building catalogue.
constexpr Cell kBuildings[] = {
    {0, 0, building::CONSTRUCTION_YARD}, {-2, 2, building::NURSERY},       {2, -2, building::BUILDING_FIRM},
    {1, 0, building::SECRET_HIDEOUT},    {0, 1, 56 /* sheriff's office */}, {-1, 0, 17 /* portrait gallery */},
    {-2, -2, building::PARK},            {2, 2, building::GREEN_HOUSE},
};

constexpr double kCoins = 60000;

// ---- the special genes road's city ----
// With a third argument "genes": a gene archive on the free ground at
// (-1, -2) to (0, -1), mission 1 done, so that its gene's check unlocks it,
// and Zenium for a premium gene.
constexpr int kGeneArchive = 31;
constexpr int kGenesZenium = 400;

Terrain* groundAt(SharedData* game, int x, int y)
{
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (cell && cell->getLocation() == engine::Point(static_cast<float>(x), static_cast<float>(y))) {
            return cell;
        }
    }
    return nullptr;
}

// A finished building of `type` whose first cell is `origin`, over the
// free ground its footprint covers; false when the ground is not free.
bool standOnGround(SharedData* game, Terrain* origin, int type)
{
    if (!origin) {
        return false;
    }
    origin->setType(type);
    origin->setStatus(2);
    origin->setPairedTerrain(Terrain::NO_LOCATION);
    const engine::Point at = origin->getLocation();
    for (const engine::Point& offset : SharedData::footprintOffsets(game->getBuildingSizeForBuildingType(type))) {
        Terrain* part = groundAt(game, static_cast<int>(at.x + offset.x), static_cast<int>(at.y + offset.y));
        if (!part || part->getType() != 0) {
            return false;
        }
        part->setType(type);
        part->setStatus(2);
        part->setPairedTerrain(at);
    }
    return true;
}

bool addSpecialGenes(SharedData* game)
{
    if (!standOnGround(game, groundAt(game, -1, -2), kGeneArchive)) {
        return false;
    }
    MissionSystem* missions = game->getMissionSys();
    if (!missions) {
        return false;
    }
    if (!missions->getUniqueDoneDict()) {
        missions->setUniqueDoneDict(engine::Dictionary::create());
    }
    missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 1);
    game->gainBux(kGenesZenium, false);
    return true;
}
// ---- end of the special genes road's city ----

// ---- the achievements road's city ----
// With a third argument "achievements": the memorial on the free ground at
// (-1, -2), the first achievement reached with its reward waiting and the
// fourteenth reached and collected, both on the gallery's first page.
constexpr int kMemorial = 50;
constexpr int kWaitingAchievement = 1;
constexpr int kCollectedAchievement = 14;

bool addAchievements(SharedData* game)
{
    AchievementSystem* achievements = game->getAchievementSys();
    if (!achievements || !standOnGround(game, groundAt(game, -1, -2), kMemorial)) {
        return false;
    }
    for (int id : {kWaitingAchievement, kCollectedAchievement}) {
        achievements->checkCondition(id, achievements->targetOf(id));
    }
    achievements->removeClaim(kCollectedAchievement);
    return achievements->isAchievementUnlock(kWaitingAchievement) &&
           !achievements->isRewardClaim(kWaitingAchievement);
}
// ---- end of the achievements road's city ----

// ---- the missions road's city ----
// With a third argument "missions": Mission Control on the free ground at
// (-1, -2); the first mission's eight clone cells spliced already, so that
// its Zenium cell is all it still asks, and the Zenium to pay it.
constexpr int kMissionControl = 77;
constexpr int kFirstMission = 5;
constexpr int kMissionsZenium = 20;
constexpr int kPremiumSlot = 6;
constexpr int kPremiumMission = 99;
constexpr int kDecorSlot = 2;
constexpr int kDecorMission = 12;

bool addMissionControl(SharedData* game)
{
    MissionSystem* missions = game->getMissionSys();
    if (!missions || !standOnGround(game, groundAt(game, -1, -2), kMissionControl)) {
        return false;
    }
    auto* cells = engine::Dictionary::create();
    for (int cell = 1; cell <= 8; ++cell) {
        cells->setObject(engine::Integer::create(19), std::to_string(cell));
    }
    missions->getMissionReqDoneDict()->setObject(cells, kFirstMission);
    // The premium slot shows a mission bought out for Zenium, whose reward
    // card the road reads.
    missions->getMissionShownDict()->setObject(engine::Integer::create(kPremiumMission), kPremiumSlot);
    // Slot 2 shows a decor mission whose clones are spliced: only its
    // Zenium cell asks, and its reward is placed on the map.
    auto* decorCells = engine::Dictionary::create();
    for (int cell = 1; cell <= 8; ++cell) {
        decorCells->setObject(engine::Integer::create(19), std::to_string(cell));
    }
    missions->getMissionReqDoneDict()->setObject(decorCells, kDecorMission);
    missions->getMissionShownDict()->setObject(engine::Integer::create(kDecorMission), kDecorSlot);
    game->gainBux(kMissionsZenium, false);
    return true;
}
// ---- end of the missions road's city ----

// The heart pages, on ground of their own beside the square: the four
// heart events, the daily hearts, the pet shelter and the heart research.
constexpr Cell kHeartBuildings[] = {
    {-3, -2, 92 /* Zenium leak */}, {-3, 0, 23 /* bumper season */}, {-3, 1, 96 /* daily hearts */},
    {-3, 2, 97 /* fireworks */},    {-2, 3, 2 /* pet shelter */},    {0, 3, 54 /* heart research */},
    {2, 3, 94 /* funfair */},
};

void addHeartBuildings(SharedData* game)
{
    for (const Cell& b : kHeartBuildings) {
        Terrain* cell = Terrain::create();
        cell->setLocation(engine::Point(static_cast<float>(b.x), static_cast<float>(b.y)));
        cell->setType(b.type);
        cell->setStatus(2);
        game->getAllTerrain()->addObject(cell);
    }
}

// The animal lab's road: the altar (whose land lies east of the ground
// above), the parents of the first mutant (Moss Hopper 1 and Puffcap Hen 2)
// and a few other animals of each tier, and the Muzenium to splice.
void addAnimalCollection(SharedData* game)
{
    for (int x = 3; x <= 4; ++x) {
        for (int y = 0; y <= 1; ++y) {
            Terrain* cell = Terrain::create();
            cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            if (x == 3 && y == 0) {
                cell->setType(building::ALTAR);
                cell->setStatus(2);
            }
            game->getAllTerrain()->addObject(cell);
        }
    }
    HeartRewardSystem* hearts = game->getHeartReward();
    const int owned[][2] = {{1, 1}, {2, 1}, {5, 3}, {11, 2}, {23, 1}, {40, 4}, {57, 1}, {73, 2}, {101, 1}};
    for (const auto& [animal, count] : owned) {
        hearts->unlockAnimal(animal);
        hearts->setAnimalQuantityBy(count - 1, animal);
    }
    game->gainMuzenium(10);
}

// ---- the spins' city ----
// The arcade at (-1, 3) and the casino at (1, 3), on ground of their own.
// With the kind "spins": today's free arcade spin taken, coins for one paid
// arcade spin and half of another, and the casino's coin spin forty seconds
// from the end of its wait.
constexpr Cell kSpinBuildings[] = {{-1, 3, 4 /* arcade */}, {1, 3, 79 /* casino */}};
constexpr int kSpinWaitLeft = 40;

void addSpinBuildings(SharedData* game)
{
    for (const Cell& b : kSpinBuildings) {
        Terrain* cell = Terrain::create();
        cell->setLocation(engine::Point(static_cast<float>(b.x), static_cast<float>(b.y)));
        cell->setType(b.type);
        cell->setStatus(2);
        game->getAllTerrain()->addObject(cell);
    }
}

void prepareSpins(SharedData* game)
{
    game->getMiscSaveDictionary()->setObject(engine::String::create(Utilities::localDateTimeNow()),
                                             "lastFreeSpinDate");
    const double price = game->getSpinCost();
    game->gainMoney(price * 1.5 - game->getMoney(), false);
    game->getSpinRewardSys()->setRegularSpinTime(SpinRewardSystem::REGULAR_SPIN_WAIT - kSpinWaitLeft);
}
// ---- end of the spins' city ----
// ---- the casino's paid spin ----
// With the kind "casino": coins for one coin spin of the casino and a
// million over, its wait over.
constexpr double kCasinoCoins = 3000000;

void prepareCasino(SharedData* game)
{
    game->gainMoney(kCasinoCoins - game->getMoney(), false);
    game->getSpinRewardSys()->setRegularSpinTime(0);
}
// ---- end of the casino's paid spin ----
// ---- the news road's city ----
// The newsroom, whose page switches the news ticker, on ground of its own
// east of the casino.
void addNewsroom(SharedData* game)
{
    Terrain* cell = Terrain::create();
    cell->setLocation(engine::Point(3, 3));
    cell->setType(42);
    cell->setStatus(2);
    game->getAllTerrain()->addObject(cell);
}
// ---- end of the news road's city ----
// ---- the special pages' city ----
// An announcement, the support desk, a switch and the advertising and
// telephone panels, on ground of their own north of the square.
constexpr Cell kSpecialPages[] = {{-2, -3, 8 /* stimulus package */}, {-1, -3, 51 /* support */},
                                  {0, -3, 85 /* rough estimates */},  {1, -3, 68 /* advertising */},
                                  {-3, -1, 99 /* telephone company */}};

void addSpecialPages(SharedData* game)
{
    for (const Cell& b : kSpecialPages) {
        Terrain* cell = Terrain::create();
        cell->setLocation(engine::Point(static_cast<float>(b.x), static_cast<float>(b.y)));
        cell->setType(b.type);
        cell->setStatus(2);
        game->getAllTerrain()->addObject(cell);
    }
}
// ---- end of the special pages' city ----
// ---- the level-up road's city ----
// With the kind "levelup": the land at level 8, coins for the next two
// levels and not a third, and two heart researches done, so that level 10's
// research offer asks 15 Zenium of a city that has 14 once levels 9 and 10
// have granted theirs.
constexpr int kLevelUpLand = 8;
constexpr double kLevelUpCoins = 300000;
constexpr int kLevelUpZenium = 8;
constexpr int kLevelUpResearch = 2;

void prepareLevelUp(SharedData* game)
{
    game->getExpandTerrainPlist()->setCurrentUpgradeLevel(kLevelUpLand);
    game->gainMoney(kLevelUpCoins - game->getMoney(), false);
    game->setBux(kLevelUpZenium);
    game->getHeartReward()->setHeartLevelBy(kLevelUpResearch);
    // The residences this land opens are told of when it is reached, not
    // when the city loads.
    if (engine::Dictionary* residences = game->getResidenceUnlockDict()) {
        residences->setObject(engine::Bool::create(true), 1);
    }
}
// ---- end of the level-up road's city ----
// ---- the shop and event card roads' city ----
// With the kind "events": thirty Zenium for the shop, and a growth bubble
// with a minute and a half left, whose icon shows over the Town Hall button.
constexpr int kEventZenium = 30;
constexpr float kGrowthBubbleLeft = 90;

void prepareEvents(SharedData* game)
{
    game->setBux(kEventZenium);
    if (TreeCollectiblePlist* trees = game->getTreeCollectiblePlist()) {
        trees->activateGrowthBubble(60);
        trees->setGrowthBubbleTime(trees->getGrowthBubbleTimeLimit() - kGrowthBubbleLeft);
    }
}
// ---- end of the shop and event card roads' city ----
// ---- the altar road's city ----
// With the kind "altar": a level-1 clone at work in the construction yard's
// second row (the tutorial's count keeps the first to itself), to be sent
// to the altar; one Muzenium, enough for a first mutation and
// not the second, and Zenium for two more from the shop.
constexpr int kAltarMuzenium = 1;
constexpr int kAltarZenium = 50;
constexpr int kAltarClonesSlot = 1;

void prepareAltar(SharedData* game)
{
    game->spendMuzenium(game->getMuzenium() - kAltarMuzenium);
    game->setBux(kAltarZenium);
    Terrain* yard = game->ReturnTerrainWithLocation(engine::Point(0, 0));
    if (!yard) {
        return;
    }
    yard->CreateHumanSlot(game->getBuildingDictionary());
    yard->setHumanSlot(engine::Dictionary::create());
    auto* job = yard->getHumanSlotJob()
                    ? engine::dynamicCast<engine::Integer>(yard->getHumanSlotJob()->objectForKey(kAltarClonesSlot))
                    : nullptr;
    Human* clone = Human::create();
    clone->setName("Ada Quill");
    clone->setProfession(job ? job->getValue() : 3);
    clone->setExpectedProfession(clone->getProfession());
    clone->setJobTypeAmount(1);
    clone->setLevel(1);
    clone->setMale(false);
    clone->setAge(24);
    clone->setBody("Female1.png");
    clone->setResidence(Terrain::NO_LOCATION);
    clone->setWorkPlace(yard->getLocation());
    yard->getHumanSlot()->setObject(clone, kAltarClonesSlot);
    game->getAllHuman()->addObject(clone);
}
// ---- end of the altar road's city ----

// The seasons road: the winter event on and fifty jobs found, so that the
// load settles the city in winter.
void prepareWinter(SharedData* game)
{
    game->setJobsFound(50);
    game->setHaveWinterEvent(true);
    game->setCurrentSeason(4);
}
// ---- end of the seasons road's city ----

// ---- the boosts' city ----
// The boost and offer pages, each on a cell of its own north of the
// square: workaholic (-4, -1), production (-4, 0), land for Zenium
// (-4, -2), the mine (-4, -3), the observatory (-3, -3), the daily formula
// (-2, -3), the harvest (-1, -3) and the event timer (0, -3), with the
// kind "boosts" only (the law firm would change the land expansion's page
// on the other roads); coins for one raised harvest and a little over, and
// Zenium for the workaholic boost.
constexpr Cell kBoostBuildings[] = {
    {-4, -1, 22}, {-4, 0, 27}, {-4, -2, 37}, {-4, -3, 40}, {-3, -3, 45}, {-2, -3, 74}, {-1, -3, 91}, {0, -3, 107},
};
constexpr double kBoostCoinsOver = 1000;
constexpr int kBoostZenium = 5;

void addBoostBuildings(SharedData* game)
{
    for (const Cell& b : kBoostBuildings) {
        Terrain* cell = Terrain::create();
        cell->setLocation(engine::Point(static_cast<float>(b.x), static_cast<float>(b.y)));
        cell->setType(b.type);
        cell->setStatus(2);
        game->getAllTerrain()->addObject(cell);
    }
}

void prepareBoosts(SharedData* game)
{
    game->gainMoney(game->getIncreaseZeniumCapCost() + kBoostCoinsOver - game->getMoney(), false);
    game->setBux(kBoostZenium);
}
// ---- end of the boosts' city ----

// ---- the hotel road's city ----
// With the kind "hotel": the hotel on the free ground at (-1, -2) and
// (-1, -1), a cottage with two free beds at (1, -2) and a critter shelter
// with its doctor's slot free at (0, -2), a doctor checked into room 1,
// and Zenium for its next stay.
constexpr int kHotel = 34;
constexpr int kHotelZenium = 5;
constexpr int kHotelCottage = 1001;
constexpr int kCritterShelter = 2;

bool addHotel(SharedData* game)
{
    const struct {
        int x;
        int y;
        int type;
    } cells[] = {{-1, -2, kHotel}, {1, -2, kHotelCottage}, {0, -2, kCritterShelter}};
    for (const auto& c : cells) {
        Terrain* cell = groundAt(game, c.x, c.y);
        if (!standOnGround(game, cell, c.type)) {
            return false;
        }
        cell->CreateHumanSlot(game->getBuildingDictionary());
    }
    const int doctor = game->ReturnJobTypeNumber("Doctor");
    if (doctor <= 0 || !game->getVacationSys()) {
        return false;
    }
    Human* guest = Human::createWithLocation(Human::NO_LOCATION);
    guest->setProfession(doctor);
    guest->setExpectedProfession(doctor);
    guest->setJobTypeAmount(1);
    guest->setLevel(2);
    guest->setName("Orla Fenwick");
    guest->sentOnVacation();
    game->getVacationSys()->addGuestToRoom(guest);
    game->gainBux(kHotelZenium, false);
    // The tutorial over, as a new city's start leaves it: while it counts,
    // the first worker row of a page takes no taps.
    game->setTutorialCount(-1);
    return true;
}
// ---- end of the hotel road's city ----

// ---- the trading road's city ----
// With the kind "trading": the Zenium mine at (-4, -1), the pet shop's
// trading post at (0, -3) and a tree at (-3, -3), each on ground of its own.
constexpr Cell kTradingBuildings[] = {{-4, -1, building::ZENIUM_MINE}, {0, -3, building::PET_SHOP}};
constexpr int kTradingTreeX = -3;
constexpr int kTradingTreeY = -3;

void addTradingCells(SharedData* game)
{
    for (const Cell& b : kTradingBuildings) {
        Terrain* cell = Terrain::create();
        cell->setLocation(engine::Point(static_cast<float>(b.x), static_cast<float>(b.y)));
        cell->setType(b.type);
        cell->setStatus(2);
        game->getAllTerrain()->addObject(cell);
    }
    Terrain* tree = Terrain::create();
    tree->setLocation(engine::Point(kTradingTreeX, kTradingTreeY));
    tree->setTree(1);
    tree->setStatus(2);
    game->getAllTerrain()->addObject(tree);
}
// ---- end of the trading road's city ----

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 4 ? argv[3] : "";
    // The city kinds beyond the plain one, one a line.
    static const char* const kKinds[] = {
        "genes",
        "spins",
        "achievements",
        "levelup",
        "casino",
        "missions",
        "events",
        "winter",
        "boosts",
        "altar",
        "hotel",
        "trading",
    };
    const bool known = std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; });
    if (argc != 3 && !(argc == 4 && known)) {
        std::fprintf(stderr, "usage: make_readability_city RESOURCES DATA_DIR [KIND], KIND one of:");
        for (const char* k : kKinds) {
            std::fprintf(stderr, " %s", k);
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Saved at the clock the roads play at (run_road.cmake): a city saved
    // later would be a clock set back, which costs land.
    engine::Clock::instance().useVirtualTime(1773489600.0);
    const std::string data = madecity::beginCity(argv[1], argv[2]);

    SharedData* game = SharedData::getInstance();
    game->setTutorialBOOL(false);
    game->gainMoney(kCoins - game->getMoney(), false);
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            Terrain* cell = Terrain::create();
            cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
            for (const Cell& b : kBuildings) {
                if (b.x == x && b.y == y) {
                    cell->setType(b.type);
                    cell->setStatus(2);
                }
            }
            game->getAllTerrain()->addObject(cell);
        }
    }
    addHeartBuildings(game);
    // A known food workplace for sale, so the food catalogue lists one.
    game->getBuildingInCategory()->replaceObjectAtIndex(6, engine::Integer::create(1));
    game->getBuildingUnlockDic()->setObject(engine::String::create("Frostberry Creamery"), "6");
    addAnimalCollection(game);
    addSpinBuildings(game);
    if (kind == "spins") {
        prepareSpins(game);
    }
    if (kind == "casino") {
        prepareCasino(game);
    }
    addNewsroom(game);
    // The boosts' and the trading road's cities have their own buildings
    // on those cells.
    if (kind != "boosts" && kind != "trading") {
        addSpecialPages(game);
    }
    if (kind == "levelup") {
        prepareLevelUp(game);
    }
    if (kind == "events") {
        prepareEvents(game);
    }
    if (kind == "winter") {
        prepareWinter(game);
    }
    if (kind == "trading") {
        addTradingCells(game);
    }
    if (kind == "boosts") {
        addBoostBuildings(game);
        prepareBoosts(game);
    }
    if (kind == "altar") {
        prepareAltar(game);
    }

    if (kind == "achievements" && !addAchievements(game)) {
        std::fprintf(stderr, "make_readability_city: the achievements could not be added\n");
        return 1;
    }
    if (kind == "missions" && !addMissionControl(game)) {
        std::fprintf(stderr, "make_readability_city: Mission Control could not be added\n");
        return 1;
    }
    if (kind == "hotel" && !addHotel(game)) {
        std::fprintf(stderr, "make_readability_city: the hotel could not be added\n");
        return 1;
    }
    if (kind == "genes" && !addSpecialGenes(game)) {
        std::fprintf(stderr, "make_readability_city: the special genes could not be added\n");
        return 1;
    }

    return madecity::saveCity(data, "make_readability_city");
}
