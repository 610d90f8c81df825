#include "shell/GameLayer.h"

#include "city/CatchUpRules.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "progression/RecordContainers.h"
#include "shell/MainGameLayer.h"
#include "ui/PixelatedSprite.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>
#include <vector>

namespace {

constexpr int kTownHallType = 67;
constexpr int kArrivalCenterType = 60;
constexpr int kFirstResidenceType = 1001;
constexpr float kHandBob = 10.0f;
constexpr float kHandBobTime = 0.3f;

struct StarterItem {
    engine::Point location;
    enum Kind { Tree, Road, Decor } kind;
    int id;
};

// In the order they are laid: each road joins the ones laid before it.
const StarterItem kStarterItems[] = {
    {{0, 2}, StarterItem::Tree, 3},   {{-1, 0}, StarterItem::Road, 0}, {{-1, 1}, StarterItem::Road, 0},
    {{-1, 2}, StarterItem::Road, 0},  {{0, -1}, StarterItem::Tree, 4}, {{1, -1}, StarterItem::Tree, 5},
    {{-2, -1}, StarterItem::Decor, 8},
};

engine::ActionInterval* handBob()
{
    using namespace engine;
    return Sequence::create(MoveBy::create(kHandBobTime, Point(0, -kHandBob)),
                            MoveBy::create(kHandBobTime, Point(0, kHandBob)));
}

Terrain* asTerrain(engine::Ref* object) { return static_cast<Terrain*>(object); }

// A clone of the starter city, working at `workplace` and living in the
// first residence.
Human* starterClone(int job, const char* name, const engine::Point& workplace)
{
    Human* clone = Human::createWithLocation(engine::Point(-3, 0));
    clone->setWorkPlace(workplace);
    clone->setProfession(job);
    clone->setName(name);
    clone->setJobTypeAmount(1);
    return clone;
}

void putInSlot(Terrain* cell, int slot, Human* clone)
{
    if (!cell) {
        return;
    }
    if (!cell->getHumanSlot()) {
        cell->setHumanSlot(engine::Dictionary::create());
    }
    cell->getHumanSlot()->setObject(clone, slot);
}

// A workplace's income figures once its one starter clone works there.
void startIncome(Terrain* cell, const Human* worker, int slots)
{
    if (!cell) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    cell->setTotalProductionRate(cell->getTotalProductionRate() + worker->getLevel());
    engine::Dictionary* table = game->getBuildingDictionary();
    auto* entry = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(cell->getType())))
                        : nullptr;
    cell->setBaseIncomeValue(records::tableInt(entry, "Native Production Multiplier"));
    cell->setWorkerSlot(slots);
}

} // namespace

GameLayer* GameLayer::create()
{
    auto* layer = new GameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLayer::~GameLayer() { engine::NotificationCenter::getInstance().removeAllObservers(this); }

bool GameLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref*) { stopTheTrees(); }, "stopTheTrees");

    hand_ = PixelatedSprite::createWithSpriteFrameName(kHandPicture);
    hand_->setVisible(false);
    addChild(hand_, kHandZ, kHandTag);

    // The marker says a city was made on this device before.
    if (Utilities::isFirstRun()) {
        rebuildSavedCity();
    } else {
        createStarterCity();
    }
    return true;
}

void GameLayer::addHolder(Terrain* cell)
{
    if (engine::Node* holder = cell ? cell->getHolder() : nullptr) {
        if (!holder->getParent()) {
            addChild(holder, SharedData::getInstance()->calculateTerrainZIndex(cell));
        }
    }
}

Terrain* GameLayer::cellAt(const engine::Point& location)
{
    SharedData* game = SharedData::getInstance();
    Terrain* cell = game->ReturnTerrainWithLocation(location);
    // The ground made around the first buildings holds every starter cell;
    // should it not, the cell is made here rather than left out.
    return cell ? cell : game->CreateTerrain(location, this);
}

Terrain* GameLayer::placeStarterBuilding(const engine::Point& location, int type)
{
    SharedData* game = SharedData::getInstance();
    Terrain* cell = Terrain::createWithNumber(location);
    SharedData::addTerrainToAllTerrainArray(cell);
    cell->setType(type);
    addHolder(cell);
    // A copy: pairing may change what the footprint query would return.
    if (engine::Array* paired = game->ReturnPairedTerrainsWithLocation(location, this)) {
        engine::Array* copy = paired->copy();
        for (engine::Ref* other : *copy) {
            asTerrain(other)->AddPairBuilding(location);
        }
    }
    cell->AddBuilding();
    cell->setBuildableTerrain();
    return cell;
}

void GameLayer::createStarterCity()
{
    SharedData* game = SharedData::getInstance();
    Terrain* townHall = placeStarterBuilding(engine::Point(0, 0), kTownHallType);
    Terrain* arrivals = placeStarterBuilding(engine::Point(-3, 0), kArrivalCenterType);

    Terrain* residence = cellAt(engine::Point(0, -2));
    if (residence) {
        residence->setType(kFirstResidenceType);
        residence->AddBuilding();
        residence->setBuildableTerrain();
    }

    for (const StarterItem& item : kStarterItems) {
        Terrain* cell = cellAt(item.location);
        if (!cell) {
            continue;
        }
        switch (item.kind) {
        case StarterItem::Tree:
            cell->changeTree(item.id);
            break;
        case StarterItem::Road:
            cell->AddRoadWithReplacement(false, false);
            break;
        case StarterItem::Decor:
            cell->changeLandScape(item.id);
            break;
        }
    }

    Human* first = starterClone(1, "Orin Paskett", townHall->getLocation());
    Human* second = starterClone(2, "IdaCrafts", arrivals->getLocation());
    engine::Dictionary* found = engine::Dictionary::create();
    found->setObject(JobFound::createWithJobFound(1, 0), 0);
    found->setObject(JobFound::createWithJobFound(2, 1), 1);
    game->setJobsUnlockDic(found);

    const engine::Point home(0, -2);
    first->setResidence(home);
    second->setResidence(home);
    putInSlot(residence, 0, first);
    putInSlot(residence, 1, second);
    putInSlot(townHall, 0, first);
    putInSlot(arrivals, 0, second);

    startIncome(townHall, first, 3);
    startIncome(arrivals, second, 1);

    if (starterCityTrained) {
        game->setTutorialBOOL(false);
        game->setTutorialCount(-1);
    }
    // Chosen by the player: this city's saves may replace what is on disk.
    game->setSavesHeld(false);
    Utilities::setFirstRun(true);
    engine::UserDefault::getInstance().flush();
}

void GameLayer::clearUnknownBuilding(Terrain* cell) { CatchUpRules::clearUnknownBuilding(cell); }

void GameLayer::rebuildSavedCity()
{
    // Most of a large city is out of view: its ground and tile pictures are
    // drawn as each cell first comes into view.
    CatchUpRules::CellDrawing drawing;
    drawing.before = [](Terrain* cell) { cell->CreateTerrain(Terrain::Drawing::WHEN_SHOWN); };
    drawing.after = [this](Terrain* cell) { addHolder(cell); };
    CatchUpRules::catchUpSavedCity(drawing);
    // Which cells show is decided by the city screen, once it has placed
    // and scaled this layer.
}

void GameLayer::configureForVisitMode()
{
    SharedData* game = SharedData::getInstance();
    // The visit tutorial's step 5 comes with the visit tutorial.
    engine::Array* cells = game->getAllTerrain();
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        Terrain* cell = asTerrain(object);
        // The holder's actions and the cell's timers on the city clock end; the
        // trees grow rewards for the visitor. Walking clones start here once
        // the cells have them.
        if (engine::Node* holder = cell->getHolder()) {
            holder->stopAllActions();
            game->getCityClock().stopAll(cell);
        }
        if (cell->getTree() > 0) {
            cell->startTreeRewardGen();
        }
    }

    const int giftState = engine::UserDefault::getInstance().getIntegerForKey("shouldGiftState");
    for (engine::Ref* object : *cells) {
        Terrain* cell = asTerrain(object);
        if (cell->getType() != kTelephoneCompanyType || !cell->isMainCell()) {
            continue;
        }
        if (game->getVisitTutorialState() == 5) {
            // The tutorial's own gift, on the first telephone company only.
            cell->hideIcon();
            cell->addIconEvent(Terrain::GIFT_ICON);
            break;
        }
        if (giftState == -1 || giftState == 1 || game->getDateGiftSet() == 0) {
            cell->hideIcon();
        } else if (giftState == 0) {
            cell->hideIcon();
            cell->addIconEvent(Terrain::GIFT_ICON);
            if (MainGameLayer* city = MainGameLayer::mainGameLayer()) {
                city->dropDownNotificationWithText(_("A GIFT AWAITS YOU! FIND IT!"));
            }
        }
    }
}

void GameLayer::stopTheTrees()
{
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        Terrain* cell = asTerrain(object);
        if (cell->getTree() > 0) {
            if (engine::Node* holder = cell->getHolder()) {
                holder->stopAllActions();
                SharedData::getInstance()->getCityClock().stopAll(cell);
            }
            cell->removeIconEvent(Terrain::TREE_REWARD_ICON);
        }
    }
}

void GameLayer::addHand()
{
    PixelatedSprite* hand = PixelatedSprite::createWithSpriteFrameName(kHandPicture);
    hand->setPosition(0, -165);
    addChild(hand, kHandZ, kBobbingHandTag);
    hand->runAction(engine::RepeatForever::create(handBob()));
}

void GameLayer::enableHand()
{
    hand_->setVisible(true);
    hand_->runAction(handBob());
}

void GameLayer::disableHand()
{
    hand_->setVisible(false);
    hand_->stopAllActions();
}

void GameLayer::setHandPositionAt(const engine::Point& point)
{
    disableHand();
    hand_->setPosition(point);
    enableHand();
}

void GameLayer::doTut13(const engine::Point&)
{
    // The tutorial's next box 2 s after a placement; its hand at 4 s.
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
        if (auto* city = dynamic_cast<MainGameLayer*>(getParent())) {
            city->addTutorial();
        }
    })));
    runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::CallFunc::create(this, &GameLayer::addHand)));
}
