/*
 * Runs the mission popup, which moves between three states: the list of slot cards, the page of
 * one mission, and the splicing lab laid over that page. Tapping a card builds a Page through
 * MissionCellRules and draws its cells and bottom buttons; the taps then change that same page_
 * and the saved mission data together. Skip, complete and buyout first ask a question with the
 * menus switched off, and MissionSlotRules decides again once the answer is yes. Every path that
 * ends a question or closes the lab must call EnableMenu or leave the popup, or the menus stay
 * dead.
 */
#include "progression/MissionMenu.h"

#include "clones/MissionSpliceInfo.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/RecordContainers.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"

#include <algorithm>
#include <cstdio>

namespace {

using MissionCellRules::Cell;
using MissionCellRules::Kind;
using MissionSlotRules::Card;

// Marks the delayed action of EnableMenu, so that a later DisableMenu or EnableMenu can find and
// cancel it.
constexpr int kEnableActionTag = 0x3155;
constexpr int kQuestionKind = 1;
constexpr int kFirstTimeKind = 4;
constexpr float kCellPictureScale = 3;
constexpr float kCardPictureScale = 2;
constexpr const char* kCellBox = "BusinessCharacterbox.png";
constexpr const char* kEmptyCard = "build-moar-house.png";
const engine::Color3B kUniqueTint{100, 100, 200};
const engine::Color3B kPooledTint{200, 100, 200};
const engine::Color3B kPremiumTint{100, 200, 200};
const engine::Color3B kButtonTint{200, 100, 100};
const engine::Color3B kGreyTint{124, 124, 124};
const engine::Color3B kReservedTint{0, 250, 220};
// Indexed by slot minus 1: odd slots stand in the left column, even ones in the right, two to a
// row from the top.
const engine::Point kCardOffsets[6] = {{-55, 105}, {50, 105}, {-55, -4}, {50, -4}, {-55, -109}, {50, -109}};
constexpr int kDisabledLabelOpacity = 124;
constexpr int kBottomOpacity = 224;
constexpr float kHeaderWidth = 136;
// The cards' upper line is dark: it sits on the tinted card.
const engine::Color3B kCardInk{24, 20, 32};

std::string font() { return constants::STD_FONT(); }

// Undoes the director's content scale, so a factor of 2 gives labels a scale of 0.5. A factor that
// is not positive falls back to 1 and avoids a division by zero.
float labelScale()
{
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    return factor > 0 ? 1.0f / factor : 1.0f;
}

PixelatedLabel* textAt(engine::Node* parent, const std::string& text, float size, const engine::Point& at, int z = 5)
{
    PixelatedLabel* label = PixelatedLabel::create(text, font(), size);
    label->setPosition(at);
    label->setScale(labelScale());
    parent->addChild(label, z);
    return label;
}

// Unlike textAt this wraps and centres the text inside the box, which long mission and animal
// names need.
PixelatedLabel* boxAt(engine::Node* parent, const std::string& text, const engine::Size& box, const engine::Point& at)
{
    PixelatedLabel* label = PixelatedLabel::create(text, font(), 12, box, engine::TextHAlignment::Center);
    label->setPosition(at);
    label->setScale(labelScale());
    parent->addChild(label, 5);
    return label;
}

PixelatedSprite* pictureIn(engine::Node* parent, const std::string& frame, const engine::Point& at, float scale, int z,
                           int tag = engine::kInvalidTag)
{
    PixelatedSprite* sprite = PixelatedSprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite, z, tag);
    return sprite;
}

// The normal and pressed images are two separate sprites, so createCard can tint the normal one
// without touching the grey of the pressed one.
engine::MenuItemSprite* boxItem(const engine::MenuCallback& action)
{
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName(kCellBox);
    pressed->setColor(kGreyTint);
    return engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(kCellBox), pressed, action);
}

// The value is passed as an int, so a format, translations included, may hold one integer
// conversion such as %i and no other. A result longer than 159 characters is cut.
std::string formatted(const std::string& format, long long value)
{
    char text[160];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(value));
    return text;
}

// The text is translated before it is put in capitals, because the lookup needs the record's own
// spelling.
std::string shown(const std::string& text) { return Utilities::toUpperCopy(_(text)); }

std::string animalName(int animal)
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    return shown(records::tableText(hearts ? hearts->animalRecord(animal) : nullptr, "Display Name"));
}

bool isSpecialAnimal(int animal)
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    engine::Dictionary* categories = hearts ? hearts->getAnimalCategoryDict() : nullptr;
    auto* special = categories ? engine::dynamicCast<engine::Array>(categories->objectForKey("Special")) : nullptr;
    if (!special) {
        return false;
    }
    // The list may hold an id as a number or as text, so each entry is compared both ways.
    for (std::size_t i = 0; i < special->count(); ++i) {
        if (records::realValue(special->objectAtIndex(i)) == animal) {
            return true;
        }
        if (auto* text = engine::dynamicCast<engine::String>(special->objectAtIndex(i));
            text && text->getStdString() == std::to_string(animal)) {
            return true;
        }
    }
    return false;
}

// The card, cell and bottom menus exist only while their screen is built, so a null menu is normal
// here.
void setTouch(engine::Menu* menu, bool enabled)
{
    if (menu) {
        menu->setTouchEnabled(enabled);
    }
}

} // namespace

MissionMenu* MissionMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<MissionMenu>(type, showBack, delegate);
}

MissionMenu::~MissionMenu()
{
    // Without this, a notification sent later could reach a popup that no longer exists.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

bool MissionMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    missions_ = SharedData::getInstance()->getMissionSys();
    if (!missions_ || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Comes before the list is built, so that the cards are decided on the mission data as this
    // call leaves it.
    missions_->removeDoneMission();
    currentMissionId = -1;
    currentSlot = -1;
    showMissionMenu();
    showFirstTimeBanner("FirstTimeMissionMenuOpen",
                        _("WELCOME TO MISSION CONTROL. ZENARA CORP. WILL REWARD YOU HANDSOMELY IF YOU CAN COLLECT "
                          "THE SAMPLES THEY NEED."));
    return true;
}

void MissionMenu::showFirstTimeBanner(const char* key, const std::string& text)
{
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    // Once, and not over a banner already down (a page built again before
    // its welcome was read).
    if (!misc || misc->objectForKey(key) || getChildByTag(kBannerTag)) {
        return;
    }
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kTutorialType, kFirstTimeKind, false, this);
    if (!banner) {
        return;
    }
    // The key is copied because the callback runs long after this function has returned.
    const std::string stored = key;
    banner->updateYesSelector(engine::CallFuncO::create(
        [this, stored](engine::Node*, engine::Ref*) {
            // The key is saved only when the banner is answered with yes, so a welcome that was
            // never confirmed shows again next time.
            if (engine::Dictionary* save = SharedData::getInstance()->getMiscSaveDictionary()) {
                save->setObject(engine::Integer::create(1), stored);
            }
            EnableMenu();
        },
        nullptr));
    addChild(banner, kFirstTimeBannerZ, kBannerTag);
    DisableMenu();
}

void MissionMenu::showMissionMenu()
{
    screenState = kSlotList;
    // A list that was merely hidden is shown again as it was. To get fresh cards the caller must
    // first remove it and clear listNode_, as confirmSkip does.
    if (listNode_) {
        listNode_->setVisible(true);
        return;
    }
    createMissionMenu();
}

void MissionMenu::createMissionMenu()
{
    const engine::Point c = getCenter();
    listNode_ = engine::Node::create();
    addChild(listNode_, 2);
    PixelatedLabel* title = PixelatedLabel::create(_("AVAILABLE MISSIONS"), font(), 16);
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    title->setPosition(c + engine::Point(0, 174));
    listNode_->addChild(title, 2);
    PixelatedLabel* hint = PixelatedLabel::create(_("TAP TO INVESTIGATE"), font(), 12);
    hint->setPosition(c + engine::Point(0, 160));
    listNode_->addChild(hint, 2);

    // Read once for the whole list, so that every card is decided for the same season.
    const MissionSlotRules::Season season = MissionSlotRules::Season::now(*SharedData::getInstance());
    std::vector<engine::MenuItem*> cards;
    for (int slot = 1; slot <= MissionSlotRules::kSlots; ++slot) {
        const MissionSlotRules::Decision decision = MissionSlotRules::decideForList(*missions_, slot, season);
        // -1 marks a slot without a mission, whether its card is drawn empty or left out
        // altogether.
        cardMissions_[slot] = decision.card == Card::Mission ? decision.mission : -1;
        if (decision.card == Card::None) {
            continue;
        }
        if (engine::MenuItem* card = createCard(slot)) {
            cards.push_back(card);
        }
    }
    cardMenu_ = engine::Menu::createWithItems(cards);
    cardMenu_->setPosition(engine::Point());
    listNode_->addChild(cardMenu_, 3);
}

engine::MenuItem* MissionMenu::createCard(int slot)
{
    const int mission = cardMissions_[slot];
    engine::MenuItemSprite* card = boxItem([this, slot](engine::Ref*) { viewMission(slot); });
    card->setTag(slot);
    // The offset table has six entries, so slot has to lie between 1 and 6.
    card->setPosition(getCenter() + kCardOffsets[slot - 1]);
    const engine::Color3B tint = slot <= 2 ? kUniqueTint : slot <= 4 ? kPooledTint : kPremiumTint;
    card->getNormalImage()->setColor(tint);
    const engine::Point inside(35, 35);
    // An empty card can still be tapped; viewMission does nothing when the slot has no mission to
    // show.
    if (mission < 0) {
        pictureIn(card, kEmptyCard, inside, 1, 3);
        return card;
    }
    engine::Dictionary* record = MissionSlotRules::recordOf(*missions_, slot, mission);
    const std::string reward = records::tableText(record, "Reward");
    long long amount = 0;
    // The amount follows two leading characters: a reward text of two letters and 25 shows as
    // "25u" in slot 4 and "25Mu" in slot 5. If no number follows, the label stays empty.
    const bool numeric = reward.size() > 2 && MissionCellRules::parseNumber(reward.substr(2), amount);
    switch (slot) {
    case 1:
    case 2:
        pictureIn(card, "BuildingJobCloneLocked.png", inside, 1, 3);
        break;
    case 3:
        pictureIn(card, "Coin.png", inside, kCardPictureScale, 3);
        textAt(card, _("MONEY!"), 12, engine::Point(37, 10))->setColor(kCardInk);
        break;
    case 4:
        pictureIn(card, "Zenium.png", inside, kCardPictureScale, 3);
        textAt(card, numeric ? std::to_string(amount) + "u" : std::string(), 14, engine::Point(37, 10))->setColor(kCardInk);
        break;
    case 5:
        pictureIn(card, "Muzenium.png", inside, kCardPictureScale, 3);
        textAt(card, numeric ? std::to_string(amount) + "Mu" : std::string(), 12, engine::Point(37, 10))->setColor(kCardInk);
        break;
    default:
        pictureIn(card, "PremiumMissionRewardPreview.png", inside, 1, 3);
        textAt(card, _("SPECIAL"), 12, engine::Point(37, 10))->setColor(kCardInk);
        break;
    }
    boxAt(card, shown(records::tableText(record, "Mission Name")),
          engine::Size(slot <= 2 ? 79 : 70, 50), engine::Point(35, -30));
    return card;
}

// Slots count from 1, so entry 0 of the array is not handed out, and a slot out of range answers
// like an empty one.
int MissionMenu::cardMission(int slot) const { return slot >= 1 && slot <= 6 ? cardMissions_[slot] : -1; }

void MissionMenu::viewMission(int slot)
{
    // Asked again at the tap instead of read from cardMissions_, which only tells what was drawn
    // when the list was made.
    const int mission = MissionSlotRules::shownMission(*missions_, slot);
    if (mission < 0 || !MissionSlotRules::recordOf(*missions_, slot, mission)) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    currentSlot = slot;
    currentMissionId = mission;
    screenState = kMissionPage;
    // The list is hidden, not removed, so that going back can show it without building it again.
    if (listNode_) {
        listNode_->setVisible(false);
    }
    showBackBtn();
    rebuildPage();
}

void MissionMenu::rebuildPage()
{
    if (pageNode_) {
        pageNode_->removeFromParentAndCleanup(true);
        // Both menus are children of the page node and go with it. If bottomMenu_ kept its old
        // value, createBottomMenu would try to remove a menu that is already gone.
        pageNode_ = nullptr;
        cellMenu_ = nullptr;
        bottomMenu_ = nullptr;
    }
    createMissionInfo();
}

void MissionMenu::createMissionInfo()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* record = MissionSlotRules::recordOf(*missions_, currentSlot, currentMissionId);
    const engine::Point c = getCenter();
    pageNode_ = engine::Node::create();
    addChild(pageNode_, 2);

    // Both lines stay clear of the back button at the panel's top left.
    PixelatedLabel* title = placed::fitted(shown(records::tableText(record, "Mission Name")), 16, 10, kHeaderWidth,
                                           c + engine::Point(0, 174));
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    pageNode_->addChild(title, 2);
    const std::string reward = records::tableText(record, "Reward");
    std::string subtitle;
    // If the text after the prefix does not parse, the divisor stays 0 and coinMillions answers
    // its minimum, so the line promises 1 million coins.
    long long divisor = 0;
    if (reward.rfind("CC", 0) == 0) {
        MissionCellRules::parseNumber(reward.substr(2), divisor);
        subtitle = formatted(_("REWARD: %imil COINS"), MissionCellRules::coinMillions(divisor));
    } else {
        subtitle = shown(records::tableText(record, "Subtitle"));
    }
    pageNode_->addChild(placed::fitted(subtitle, 12, 8, kHeaderWidth, c + engine::Point(0, 160)), 2);

    // Building is not a plain read: it can drop reservations and draw new jobs. It is done once
    // per page, and every later tap works on this page_.
    page_ = MissionCellRules::build(*game, *missions_, currentSlot, currentMissionId, record);
    // The eggs are drawn from the Easter sheet.
    if (!easterSheet_ && std::any_of(page_.cells.begin(), page_.cells.end(),
                                     [](const Cell& cell) { return cell.kind == Kind::Egg; })) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("EasterEgg.plist", "EasterEgg.pvr.ccz");
        // The sheet is loaded for the first page with an egg cell and not again while this popup
        // lives.
        easterSheet_ = true;
    }
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < MissionCellRules::kCells; ++i) {
        engine::MenuItem* item = createCell(page_.cells[i]);
        // Three cells to a row, 80 apart across and 100 down. Cell 6 has i = 5, so column 2 and
        // row 1, and lands at 78, 10 from the centre.
        item->setPosition(c + engine::Point(-82 + 80 * (i % 3), 110 - 100 * (i / 3)));
        cellItems_[i] = item;
        items.push_back(item);
    }
    cellMenu_ = engine::Menu::createWithItems(items);
    cellMenu_->setPosition(engine::Point());
    pageNode_->addChild(cellMenu_, 3);
    createBottomMenu();

    engine::Dictionary* misc = game->getMiscSaveDictionary();
    if (misc && !misc->objectForKey("FirstTimeMissionInfoOpen")) {
        // The banner comes a moment after the page is built. showFirstTimeBanner tests the key
        // again then, and also gives way to a banner that is already up.
        runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(0.01f), engine::CallFunc::create([this] {
                showFirstTimeBanner("FirstTimeMissionInfoOpen",
                                    _("ANY REQUIRED ANIMALS AND ZENIUM WILL BE DEDUCTED FROM YOUR CITY WHEN YOU HIT "
                                      "'COMPLETE' AND YOUR REWARDS WILL BE GIVEN TO YOU INSTANTLY."));
            })));
    }
}

engine::MenuItem* MissionMenu::createCell(const Cell& cell)
{
    // The callbacks capture the number and not the cell, because page_ is replaced whenever the
    // page is rebuilt, and the number still finds the right cell.
    const int number = cell.number;
    engine::MenuItemSprite* item = boxItem(engine::MenuCallback());
    // -1 marks a cell that takes no tap. Cells with a callback get their number as tag below.
    item->setTag(-1);
    if (cell.recorded) {
        if (cell.kind == Kind::Job) {
            drawJob(item, cell.recordedValue, true);
        } else if (cell.kind == Kind::Egg) {
            drawEgg(item, cell);
        } else {
            addHighlight(item);
        }
        return item;
    }
    switch (cell.kind) {
    case Kind::Job:
        item->setTag(number);
        item->setCallback([this, number](engine::Ref*) { openSplice(number); });
        drawJob(item, cell.job, false);
        break;
    case Kind::Zenium:
    case Kind::Muzenium:
    case Kind::Coins:
        drawCurrency(item, cell);
        break;
    case Kind::Egg:
        drawEgg(item, cell);
        break;
    default:
        item->setTag(number);
        // A met animal cell toggles its reservation. An unmet one has no animal to lock and only
        // tells the player that one is required.
        if (cell.met) {
            item->setCallback([this, number](engine::Ref*) { markOrUnmarkAnimal(number); });
        } else {
            item->setCallback([this, number](engine::Ref*) { animalFeedback(number); });
        }
        drawAnimal(item, cell, cell.met);
        break;
    }
    return item;
}

void MissionMenu::addHighlight(engine::Node* item)
{
    // The tag lets markOrUnmarkAnimal find the highlight and swap it for the reserved box.
    pictureIn(item, "MissionBoxHighlight.png", engine::Point(35, 35), 1, 2, kHighlightTag);
}

void MissionMenu::addCellLabel(engine::Node* item, const std::string& text)
{
    boxAt(item, text, engine::Size(79, 50), engine::Point(35, -30))->setTag(kLabelTag);
}

void MissionMenu::drawJob(engine::Node* item, int job, bool met)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    auto* record = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
    // The sex is drawn anew on each call, so the same job may look different after a redraw. It is
    // for display only and is not saved.
    const bool female = engine::Random::instance().arc4random() % 2 == 0;
    if (!met) {
        pictureIn(item, female ? "FemaleCloneMission.png" : "MaleCloneMission.png", engine::Point(35, 38),
                  kCellPictureScale, 9, kCloneTag);
    } else {
        const std::string base =
            female ? (records::tableInt(record, "Neutral Female?") == 1 ? "Neutral1.png" : "Female1.png") : "Male1.png";
        char body[32];
        char leg[32];
        // The picture names come from the job number: a female clone of job 12 uses 12F.png and
        // 12F_L.png, a male one 12M.png and 12M_L.png.
        std::snprintf(body, sizeof body, female ? "%iF.png" : "%iM.png", job);
        std::snprintf(leg, sizeof leg, female ? "%iF_L.png" : "%iM_L.png", job);
        const engine::Point at(35, 35);
        // Every part carries the same tag, which is how refreshSlotWithClone clears the whole
        // figure. The legs sit one layer above the base and body.
        pictureIn(item, base, at, kCellPictureScale, 3, kCloneTag);
        pictureIn(item, body, at, kCellPictureScale, 3, kCloneTag);
        pictureIn(item, leg, at, kCellPictureScale, 4, kCloneTag);
        // The second leg is the first mirrored.
        pictureIn(item, leg, at, kCellPictureScale, 4, kCloneTag)->setScaleX(-kCellPictureScale);
        addHighlight(item);
    }
    addCellLabel(item, shown(records::tableText(record, "Job Type")));
}

void MissionMenu::drawCurrency(engine::Node* item, const Cell& cell)
{
    const bool muzenium = cell.kind == Kind::Muzenium || cell.zeniumAsMuzenium;
    std::string frame = "Zenium.png";
    std::string text = std::to_string(cell.amount) + "u";
    if (muzenium) {
        frame = "Muzenium.png";
        text = std::to_string(cell.amount) + "Mu";
    } else if (cell.kind == Kind::Coins) {
        frame = "Coin.png";
        // The amount is held in coins and is a whole number of millions, so the division loses
        // nothing: 4,000,000 shows as 4.
        text = formatted(_("%imil"), cell.amount / MissionCellRules::kMillion);
    }
    PixelatedSprite* picture = pictureIn(item, frame, engine::Point(35, 35), kCellPictureScale, 3);
    if (cell.met) {
        addHighlight(item);
    } else {
        picture->setColor(kGreyTint);
    }
    addCellLabel(item, text);
}

void MissionMenu::drawEgg(engine::Node* item, const Cell& cell)
{
    // A found egg is named by the value stored with it, an open one by the number in its
    // requirement. If that does not parse, the egg stays 0 and has no name.
    long long egg = cell.recordedValue;
    if (!cell.recorded) {
        MissionCellRules::parseNumber(cell.value, egg);
    }
    char frame[32];
    std::snprintf(frame, sizeof frame, "Egg_%i.png", static_cast<int>(egg));
    pictureIn(item, cell.recorded ? frame : "EggLocked.png", engine::Point(35, 30), kCellPictureScale, 3);
    if (cell.recorded) {
        addHighlight(item);
    }
    addCellLabel(item, getEggName(static_cast<int>(egg)));
}

void MissionMenu::drawAnimal(engine::Node* item, const Cell& cell, bool met)
{
    std::string label;
    // Tier and category cells keep showing what was asked, even when an animal has been chosen.
    // Only a cell asking for one particular animal shows a name.
    if (cell.kind == Kind::Category) {
        label = shown(cell.category);
    } else if (cell.kind == Kind::Tier) {
        label = cell.tier == 0 ? _("ANY") : formatted(_("Tier %i"), cell.tier);
    }
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!met) {
        pictureIn(item, "AnimalSilhouette.png", engine::Point(35, 35), kCellPictureScale, 3);
        if (cell.kind == Kind::Animal) {
            label = animalName(cell.animal);
        }
        // Only this kind knows its animal while unmet; an open tier or category cell has none to
        // test.
        if (cell.kind == Kind::Animal && isSpecialAnimal(cell.animal)) {
            pictureIn(item, "status_star.png", engine::Point(8, 65), 1, 3, kStarTag);
        }
        addCellLabel(item, label);
        return;
    }
    const std::string file = records::tableText(hearts ? hearts->animalRecord(cell.animal) : nullptr, "Filename");
    pictureIn(item, file + ".png", engine::Point(35, 35), kCellPictureScale, 3);
    addHighlight(item);
    // The reserved box is made for every met animal and kept hidden, so locking and unlocking only
    // has to switch visibility.
    PixelatedSprite* reserved = pictureIn(item, kCellBox, engine::Point(35, 35), 1, 2, kReservedBoxTag);
    reserved->setColor(kReservedTint);
    reserved->setVisible(false);
    if (cell.kind == Kind::Animal) {
        label = animalName(cell.animal);
    }
    addCellLabel(item, label);
    if (isSpecialAnimal(cell.animal)) {
        pictureIn(item, "status_star.png", engine::Point(8, 65), 1, 3, kStarTag);
    }
    if (cell.reserved) {
        reserved->setVisible(true);
        // addHighlight has run above, so the child is there. The highlight and the reserved box
        // take turns and are not shown together.
        item->getChildByTag(kHighlightTag)->setVisible(false);
        pictureIn(item, "status_lock.png", engine::Point(65, 65), 1, 3, kLockTag);
    }
}

std::string MissionMenu::getEggName(int egg)
{
    static const char* const names[] = {"EGGZOTIC",    "EGGSPERT", "EGGSTRA",   "EGGZECUTIVE", "EGSPENDABLE",
                                        "EGG KEEPER", "EGGSCAPE", "EGGZHIBIT", "EGGZERCISE"};
    // Eggs count from 1 and the table from 0; any number outside 1 to 9 gives an empty name.
    return egg >= 1 && egg <= 9 ? _(names[egg - 1]) : std::string();
}

void MissionMenu::createBottomMenu()
{
    // rebuildPage has already cleared this pointer, so the removal matters only when the buttons
    // are made again on a page that stays.
    if (bottomMenu_) {
        bottomMenu_->removeFromParentAndCleanup(true);
        bottomMenu_ = nullptr;
    }
    struct Button {
        const char* normal;
        const char* selected;
        void (MissionMenu::*action)();
    };
    const Button buttons[3] = {{"Movebtn_pressed.png", "Movebtn.png", &MissionMenu::skipMission},
                               {"Customizebtn_pressed.png", "Customizebtn.png", &MissionMenu::completeMission},
                               {"Deletebtn_pressed.png", "Deletebtn.png", &MissionMenu::buyout}};
    std::vector<engine::MenuItem*> items;
    engine::Dictionary* record = MissionSlotRules::recordOf(*missions_, currentSlot, currentMissionId);
    const MissionSlotRules::Buyout offer = MissionSlotRules::buyoutOf(record, SharedData::getInstance()->isAltarBuilt());
    for (int i = 0; i < 3; ++i) {
        // Copied out of the table because the callback outlives this function and its local array.
        const auto action = buttons[i].action;
        auto* item = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(buttons[i].normal),
                                                    PixelatedSprite::createWithSpriteFrameName(buttons[i].selected),
                                                    [this, action](engine::Ref*) { (this->*action)(); });
        item->getNormalImage()->setColor(kButtonTint);
        item->getSelectedImage()->setColor(kButtonTint);
        item->setOpacity(kBottomOpacity);
        items.push_back(item);
    }
    // SKIP.
    PixelatedLabel* skip = textAt(items[0], _("SKIP"), 12, engine::Point(33, 15));
    // A tag of -1 means switched off. The button can still be pressed, and skipMission reads this
    // value to ignore the tap.
    bottomTags_[0] = MissionSlotRules::canSkip(*missions_, currentSlot, currentMissionId) ? 0 : -1;
    if (bottomTags_[0] < 0) {
        skip->setOpacity(kDisabledLabelOpacity);
    }
    // COMPLETE.
    textAt(items[1], _("COMPLETE"), 12, engine::Point(45, 15));
    // COMPLETE is left on even with open cells; completeMission then tells the player what is
    // wrong.
    bottomTags_[1] = 0;
    // BUYOUT.
    bottomTags_[2] = offer.enabled() ? 1 : -1;
    if (offer.currency == MissionSlotRules::Currency::Zenium) {
        textAt(items[2], _("BUYOUT"), 12, engine::Point(33, 22));
        textAt(items[2], std::to_string(offer.price) + "u", 12, engine::Point(33, 10));
    } else if (offer.currency == MissionSlotRules::Currency::Muzenium) {
        textAt(items[2], _("BUYOUT"), 12, engine::Point(33, 22));
        textAt(items[2], std::to_string(offer.price) + "Mu", 12, engine::Point(33, 10));
    }
    for (int i = 0; i < 3; ++i) {
        items[i]->setTag(bottomTags_[i]);
    }
    bottomMenu_ = engine::Menu::createWithItems(items);
    bottomMenu_->alignItemsHorizontally(2);
    bottomMenu_->setPosition(getCenter() + engine::Point(0, -175));
    pageNode_->addChild(bottomMenu_, 3);
}

int MissionMenu::bottomTag(int button) const { return button >= 0 && button < 3 ? bottomTags_[button] : -1; }

void MissionMenu::alert(const std::string& text)
{
    // The text travels in a dictionary under "message", so whoever listens for this notification
    // must read that key.
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::String::create(text), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
}

void MissionMenu::askQuestion(const std::string& text, const std::function<void()>& yes)
{
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kQuestionType, kQuestionKind, false, this);
    if (!banner) {
        return;
    }
    banner->updateYesSelector(engine::CallFuncO::create([yes](engine::Node*, engine::Ref*) { yes(); }, nullptr));
    // The menus stay off until the question is answered: dropdownNo switches them on again, and
    // each yes action has to do so itself or leave the popup.
    DisableMenu();
    // With a city screen open the banner goes on the city's own layer; otherwise this popup
    // carries it.
    if (CityScreen* city = getCityScreen()) {
        city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kQuestionTag);
    } else {
        addChild(banner, kFirstTimeBannerZ, kBannerTag);
    }
}

void MissionMenu::skipMission()
{
    if (bottomTags_[0] < 0) {
        return;
    }
    askQuestion(_("SKIP CURRENT MISSION?"), [this] { confirmSkip(); });
}

void MissionMenu::confirmSkip()
{
    // With no mission to move on to, nothing was skipped, so the page stays and only the menus
    // come back.
    if (MissionSlotRules::skip(*missions_, currentSlot) == MissionSlotRules::kNoMission) {
        EnableMenu();
        return;
    }
    alert(_("SKIP SUCCESSFUL!"));
    // The cards still show the skipped mission. The list has to be gone before backToPrevScreen,
    // because showMissionMenu builds a new one only when listNode_ is null.
    if (listNode_) {
        listNode_->removeFromParentAndCleanup(true);
        listNode_ = nullptr;
        cardMenu_ = nullptr;
    }
    backToPrevScreen();
    EnableMenu();
}

void MissionMenu::completeMission()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // A quick test on the open page; the rule decides for good after the player's yes.
    if (!page_.allMet()) {
        alert(_("REQUIREMENT(S) NOT MET"));
        return;
    }
    askQuestion(_("COMPLETE MISSION?"), [this] { confirmCompleteMission(); });
}

void MissionMenu::confirmCompleteMission()
{
    const MissionSlotRules::Outcome outcome = MissionSlotRules::complete(*SharedData::getInstance(), *missions_, page_);
    if (outcome.result != MissionSlotRules::Result::Done) {
        // Something the page counted on went while it was open.
        alert(_("REQUIREMENT(S) NOT MET"));
        // Rebuilding shows which cells no longer hold, judged by the current balances and animals.
        rebuildPage();
        EnableMenu();
        return;
    }
    // No EnableMenu here, since giveReward replaces this popup or closes it.
    giveReward(outcome.reward);
}

void MissionMenu::buyout()
{
    if (bottomTags_[2] < 0) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    const MissionSlotRules::Buyout offer = MissionSlotRules::buyoutOf(
        MissionSlotRules::recordOf(*missions_, currentSlot, currentMissionId), game->isAltarBuilt());
    CityScreen* city = getCityScreen();
    const bool zenium = offer.currency == MissionSlotRules::Currency::Zenium;
    // Tested before the question is asked, so a player who cannot pay is told at once. The rule
    // tests the balance again after the yes.
    if (zenium ? !game->enoughBux(offer.price) : !game->enoughMuzenium(offer.price)) {
        if (city) {
            city->notEnoughAlert(zenium ? CityScreen::kNotEnoughZenium : CityScreen::kNotEnoughMuzenium);
        }
        return;
    }
    const int price = offer.price;
    askQuestion(formatted(zenium ? _("SPEND %iu?") : _("SPEND %iMu?"), price), [this, price] { confirmBuyout(price); });
}

void MissionMenu::confirmBuyout(int)
{
    SharedData* game = SharedData::getInstance();
    // The altar is read again here, so the rule works from the state at the moment of the answer,
    // not from when the question went up.
    const MissionSlotRules::Outcome outcome =
        MissionSlotRules::buyout(*game, *missions_, currentSlot, currentMissionId, game->isAltarBuilt());
    CityScreen* city = getCityScreen();
    switch (outcome.result) {
    case MissionSlotRules::Result::Done:
        giveReward(outcome.reward);
        return;
    case MissionSlotRules::Result::NotEnoughZenium:
    case MissionSlotRules::Result::NotEnoughMuzenium:
        // The balance fell while the question was up.
        if (city) {
            city->notEnoughAlert(outcome.result == MissionSlotRules::Result::NotEnoughZenium
                                     ? CityScreen::kNotEnoughZenium
                                     : CityScreen::kNotEnoughMuzenium);
        }
        break;
    // Any other refusal is silent: the page stays as it is and its menus are switched on again.
    default:
        break;
    }
    EnableMenu();
}

void MissionMenu::giveReward(const MissionSlotRules::Reward& reward)
{
    CityScreen* city = getCityScreen();
    // Opening another popup or closing this one can drop the last reference to it while this
    // function still runs. The release at the end balances this.
    retain();
    switch (reward.kind) {
    case MissionSlotRules::RewardKind::SpecialJob:
        // The reward screens belong to the city, so without one the popup can only close.
        if (city) {
            city->unlockSpecialJob(reward.job);
        } else {
            closeSelf();
        }
        break;
    case MissionSlotRules::RewardKind::Popup:
        if (city) {
            city->switchPopupLayers(PopupId::MissionRewardInfo, engine::String::create(reward.text));
        } else {
            closeSelf();
        }
        break;
    case MissionSlotRules::RewardKind::None:
        // Logged by the rule; the mission is done all the same.
        closeSelf();
        break;
    }
    // The mission is done: a reward screen that did not open leaves no
    // page behind whose mission has gone.
    if (city && city->getPopupLayer() == this && reward.kind != MissionSlotRules::RewardKind::None) {
        std::fprintf(stderr, "MissionMenu: the reward screen of \"%s\" did not open\n", reward.text.c_str());
        closeSelf();
    }
    release();
}

void MissionMenu::openSplice(int cell)
{
    // A recorded cell already has its clone, and splicing for it again would overwrite the stored
    // job.
    if (cell < 1 || cell > MissionCellRules::kCells || page_.cells[cell - 1].recorded) {
        return;
    }
    // Keeps taps off the page while the lab is over it. They come back when the lab is left, or at
    // once if it cannot be created.
    DisableMenu();
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    openMissionSplice(page_.cells[cell - 1].job, cell);
}

void MissionMenu::openMissionSplice(int job, int cell)
{
    MissionSpliceInfo* lab = MissionSpliceInfo::createPopup(8, true, nullptr, job, cell);
    if (!lab) {
        EnableMenu();
        return;
    }
    // The lab stands over the hidden page; its BACK comes back here
    // (backToPrevScreen in the splicing state).
    screenState = kSplicing;
    if (pageNode_) {
        pageNode_->setVisible(false);
    }
    // The tag is what backToPrevScreen uses to remove the lab.
    addChild(lab, kSpliceZ, kSpliceTag);
}

void MissionMenu::refreshSlotWithClone(int job, int cell)
{
    if (cell < 1 || cell > MissionCellRules::kCells || currentMissionId < 0) {
        return;
    }
    // The clone is saved before anything is redrawn, so it counts even when the cell has no item
    // to update.
    MissionCellRules::recordClone(*missions_, page_, cell, job);
    if (engine::MenuItem* item = cellItems_[cell - 1]) {
        for (int tag : {kCloneTag, kLabelTag}) {
            // A figure consists of several children with the same tag, hence the loop until none
            // is left. Otherwise the old silhouette would remain under the new clone.
            while (item->getChildByTag(tag)) {
                item->removeChildByTag(tag);
            }
        }
        drawJob(item, job, true);
        // Leaves the item as createCell makes a recorded cell: no callback and a tag of -1, so the
        // finished job cannot be opened again.
        item->setCallback(engine::MenuCallback());
        item->setTag(-1);
    }
}

void MissionMenu::animalFeedback(int) { alert(_("ANIMAL REQUIRED TO COMPLETE MISSION")); }

void MissionMenu::markOrUnmarkAnimal(int cell)
{
    // The toggle changes the saved marks and page_ first; the rest only brings the drawing in line
    // with its answer. The page is not rebuilt, so the drawn jobs stay the same.
    const MissionCellRules::Mark mark = MissionCellRules::toggleReservation(*missions_, page_, cell);
    engine::MenuItem* item = cell >= 1 && cell <= MissionCellRules::kCells ? cellItems_[cell - 1] : nullptr;
    if (!item || mark == MissionCellRules::Mark::NotAnimal) {
        return;
    }
    const bool locked = mark == MissionCellRules::Mark::Locked;
    if (engine::Node* box = item->getChildByTag(kReservedBoxTag)) {
        box->setVisible(locked);
    }
    if (engine::Node* highlight = item->getChildByTag(kHighlightTag)) {
        highlight->setVisible(!locked);
    }
    if (locked) {
        // The lock picture is added with each locking and removed with each unlocking, unlike the
        // box and highlight, which stay and are only hidden.
        pictureIn(item, "status_lock.png", engine::Point(65, 65), 1, 3, kLockTag);
        alert(_("ANIMAL LOCKED INTO MISSION"));
    } else {
        item->removeChildByTag(kLockTag);
        alert(_("ANIMAL UNLOCKED FROM MISSION"));
    }
}

void MissionMenu::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // Each state goes back one step: the list leaves for the building popup, the page returns to
    // the list, and the lab returns to the page.
    switch (screenState) {
    case kSlotList:
        if (CityScreen* city = getCityScreen()) {
            city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
        } else {
            closeSelf();
        }
        break;
    case kMissionPage:
        if (pageNode_) {
            pageNode_->setVisible(false);
        }
        showMissionMenu();
        break;
    // Leaving the lab. The page was only hidden, so it reappears with its drawn jobs and any clone
    // recorded in the meantime.
    default:
        SharedData::getInstance()->setCurrentUIPage(static_cast<int>(UIPage::Missions));
        if (pageNode_) {
            pageNode_->setVisible(true);
        }
        screenState = kMissionPage;
        removeChildByTag(kSpliceTag);
        EnableMenu();
        break;
    }
}

// Turning a question down changes nothing, so it only has to undo the DisableMenu of askQuestion.
void MissionMenu::dropdownNo() { EnableMenu(); }

void MissionMenu::setMenusEnabled(bool enabled)
{
    setTouch(getBackBtn(), enabled);
    setTouch(getCloseBtn(), enabled);
    setTouch(bottomMenu_, enabled);
    setTouch(cellMenu_, enabled);
    setTouch(cardMenu_, enabled);
}

void MissionMenu::DisableMenu()
{
    // An enabling still waiting from an earlier banner would otherwise switch the menus on
    // underneath the new one.
    stopActionByTag(kEnableActionTag);
    setMenusEnabled(false);
}

void MissionMenu::EnableMenu()
{
    // Cancelling first means that several calls in a row leave one pending action, and the delay
    // counts from the last call.
    stopActionByTag(kEnableActionTag);
    // The menus are looked up when the delay ends, not now, so a page or list rebuilt in the
    // meantime gets its new menus switched on.
    engine::Action* later = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEnableDelay), engine::CallFunc::create([this] { setMenusEnabled(true); }));
    later->setTag(kEnableActionTag);
    runAction(later);
}

void MissionMenu::registerInSwitch()
{
    // Built for the city screen it opens over: its questions go on the city.
    PopupSwitchTable::setMaker(PopupId::MissionMenu,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   return createInitialisedFor<MissionMenu>(opening.city, opening.location, row.type,
                                                                            row.showBack, opening.delegate);
                               }));
}
