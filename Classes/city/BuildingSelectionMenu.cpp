/*
 * Fills two menus at the same spot, the category rows in initPopup and the building rows at each
 * OpenCategory, and uses currentState_ to decide which list a tap, fling or snap acts on. A row's
 * tag is a category number in state 0 and a building type otherwise. Drags add to the offset of a
 * list; on release BounceMenu1 either starts UpdateScreen as a timed fling or snaps the list to
 * one of its ends. Rows and base positions are matched by index, so the two must be filled and
 * cleared together. During the tutorial step the lists shrink to one entry and do not scroll.
 */
#include "city/BuildingSelectionMenu.h"

#include "city/BuildConfirmation.h"
#include "city/BuildingCatalogue.h"
#include "city/ExpandTerrainPlist.h"
#include "city/LandscapeCatalogue.h"
#include "city/LandscapeRows.h"
#include "city/NoSwallowMenu.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace {

// While the tutorial count equals this, only the residential category and then the first residence
// can be chosen.
constexpr int kTutorialBuildStep = 3;
constexpr int kResidential = 1;
constexpr int kFirstResidence = 1001;
// The confirmation's item kind of a building.
constexpr int kBuildingKind = 1;
constexpr float kHandDelay = 3;
constexpr float kSecondHandDelay = 4;
const engine::Color3B kFrameTint{158, 208, 9};
// Brakes and the end checks of a fling, in the menus' space.
constexpr float kFlingBrakeSpeed = 40;
constexpr float kFlingBrakeStep = 10;
// Speed lost per fling tick: a fling of 50 that meets no end moves 50, 45, 40 and so on down to 5,
// 275 points in ten ticks.
constexpr float kFlingDecay = 5;
// Height of the last row when a list rests at its end. With 8 rows the last one starts at 350 - 50
// * 7 = 0, and bottomOffset(8) = 120 lifts it to 120.
constexpr float kLastRowFloor = 120;

// Row 0 sits at 350 and each next one 50 lower, so row 3 is at 200.
engine::Point rowPosition(int k) { return {0, static_cast<float>(BuildingSelectionMenu::kRowTop - BuildingSelectionMenu::kRowPitch * k)}; }

// Both limits count as inside. In an unscrolled list row 5 at 100 is shown and row 6 at 50 is
// hidden. Code that moves rows has to call this again, since visibility does not follow the
// position by itself.
void showInsideWindow(engine::Node* row)
{
    const float y = row->getPositionY();
    row->setVisible(y >= BuildingSelectionMenu::kWindowLow && y <= BuildingSelectionMenu::kWindowHigh);
}

// The offset a full list rests at when pushed up to its end.
int bottomOffset(int rows) { return BuildingSelectionMenu::kRowPitch * rows - 280; }

} // namespace

BuildingSelectionMenu* BuildingSelectionMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<BuildingSelectionMenu>(type, showBack, delegate);
}

BuildingSelectionMenu::~BuildingSelectionMenu()
{
    // Gives back the reference OpenCategory took on each row; the menu holds its own.
    for (engine::MenuItem* row : buildingRows_) {
        row->release();
    }
}

bool BuildingSelectionMenu::inTutorialStep() const
{
    // Read afresh at every call, so the page changes its behaviour as soon as the count moves on,
    // even while it is open.
    return SharedData::getInstance()->getTutorialCount() == kTutorialBuildStep;
}

bool BuildingSelectionMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // Taken once per page and used for both the offers and the residence lock; without the land
    // list the limit is 0.
    landLimit_ = land ? land->getMaxNumberOfTerrainAllowed() : 0;
    const engine::Point c = getCenter();
    PixelatedSprite* frame = PixelatedSprite::createWithSpriteFrameName("AddStructure_Frame.png");
    frame->setColor(kFrameTint);
    frame->setPosition(c);
    addChild(frame, 7);
    PixelatedLabel* title = PixelatedLabel::create(_("BUILDINGS"), constants::STD_FONT(), 16);
    title->setPosition(c + engine::Point(0, 180));
    addChild(title, 8);

    std::vector<int> shown;
    if (inTutorialStep()) {
        categoryMenu_ = engine::Menu::create();
        shown = {kResidential};
        engine::Action* hand = engine::Sequence::create(
            engine::DelayTime::create(kHandDelay), engine::CallFunc::create(this, &BuildingSelectionMenu::DelayActionForCusor));
        // The tag lets OpenCategory cancel this hand if the player taps the category before the
        // delay is over.
        hand->setTag(CityScreen::kTutorialActionTag);
        runAction(hand);
    } else {
        categoryMenu_ = NoSwallowMenu::create();
        // Kept for OpenCategory, so the categories and the offers inside them are worked out from
        // the same answer.
        buildingFirmBuilt_ = game->isBuildingFirmBuilt();
        shown = BuildingCatalogue::shownCategories(*game, buildingFirmBuilt_);
    }
    categoryMenu_->setPosition(c + engine::Point(1, -240));
    int k = 0;
    for (const int number : shown) {
        engine::MenuItem* row = makeRow(_(BuildingCatalogue::categoryRowText(number).c_str()), number, number);
        row->setPosition(rowPosition(k++));
        showInsideWindow(row);
        categoryMenu_->addChild(row);
        // Slots are indexed by category number, which must stay below kCategorySlots. Numbers that
        // are not shown leave a null slot, hence the null tests in the loops over this array.
        categoryRows_[static_cast<std::size_t>(number)] = row;
    }
    categoryCount_ = k;
    addChild(categoryMenu_, 9);

    currentState_ = 0;
    buildingMenu_ = NoSwallowMenu::create();
    buildingMenu_->setPosition(c + engine::Point(1, -240));
    addChild(buildingMenu_, 9);
    // The bases are the unscrolled positions that offsets are added to, so they have to be taken
    // before any drag. Empty slots get the origin, which shownBasePositions leaves out.
    for (std::size_t n = 0; n < categoryRows_.size(); ++n) {
        categoryBasePositions_[n] = categoryRows_[n] ? categoryRows_[n]->getPosition() : engine::Point();
    }
    categoryOffset_ = 0;
    buildingOffset_ = 0;
    return true;
}

engine::MenuItem* BuildingSelectionMenu::makeRow(const std::string& text, int colourIndex, int tag)
{
    const engine::Color3B colour = Utilities::unpackColor(SharedData::GetCategoryColor(colourIndex));
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("AddStructure_CategoryButton.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("AddStructureCatBtnPres.png");
    normal->setColor(colour);
    pressed->setColor(colour);
    // Rows of both lists share this callback; buildBuilding tells them apart by currentState_.
    engine::MenuItemSprite* row =
        engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &BuildingSelectionMenu::buildBuilding));
    row->setTag(tag);
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), 16);
    label->setPosition(105, 20);
    row->addChild(label, 6, kNameLabelTag);
    return row;
}

engine::MenuItem* BuildingSelectionMenu::getCategoryRow(int number) const
{
    return number >= 0 && number < kCategorySlots ? categoryRows_[static_cast<std::size_t>(number)] : nullptr;
}

// Skips empty slots the same way shownBasePositions does, which keeps the two results matched by
// index.
std::vector<engine::MenuItem*> BuildingSelectionMenu::getCategoryRows() const
{
    std::vector<engine::MenuItem*> rows;
    for (engine::MenuItem* row : categoryRows_) {
        if (row) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool BuildingSelectionMenu::isResidenceTypeLock(int type) const
{
    return BuildingCatalogue::isResidenceTypeLock(type, landLimit_);
}

void BuildingSelectionMenu::clearBuildingRows()
{
    for (engine::MenuItem* row : buildingRows_) {
        // The row must leave the menu before the release below, which may drop the last reference
        // to it.
        if (row->getParent() == buildingMenu_) {
            buildingMenu_->removeChild(row, true);
        }
        row->release();
    }
    buildingRows_.clear();
    buildingBasePositions_.clear();
}

void BuildingSelectionMenu::OpenCategory(int number)
{
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    std::string name;
    // A number outside the categories leaves the current state as it was.
    if (number >= 1 && number <= BuildingCatalogue::kCategoryCount) {
        currentState_ = number;
        name = BuildingCatalogue::categoryName(number);
    }
    buildingCount_ = 0;
    clearBuildingRows();

    SharedData* game = SharedData::getInstance();
    std::vector<BuildingCatalogue::Offer> offers;
    if (inTutorialStep()) {
        if (name == BuildingCatalogue::categoryName(kResidential)) {
            engine::String* shownName = game->ReturnBuildingName(kFirstResidence, true);
            offers.push_back({kFirstResidence, shownName ? shownName->getStdString() : std::string()});
            if (CityScreen* city = getCityScreen()) {
                city->cityLayer()->stopActionByTag(CityScreen::kTutorialActionTag);
                if (engine::Node* world = city->worldLayer()) {
                    world->removeChildByTag(kTutorialHandTag);
                }
            }
            // Drops the first hand if it is still waiting, so that it does not appear over the
            // building list.
            stopActionByTag(CityScreen::kTutorialActionTag);
            engine::Action* hand = engine::Sequence::create(
                engine::DelayTime::create(kSecondHandDelay),
                engine::CallFunc::create(this, &BuildingSelectionMenu::DelayActionForCusor2));
            hand->setTag(CityScreen::kTutorialActionTag);
            runAction(hand);
        }
    } else {
        offers = BuildingCatalogue::offers(*game, number, buildingFirmBuilt_, landLimit_);
    }

    int k = 0;
    for (const BuildingCatalogue::Offer& offer : offers) {
        std::string text = _(offer.name.c_str());
        Utilities::toUpper(text);
        engine::MenuItem* row = makeRow(text, number, offer.type);
        if (engine::Node* label = row->getChildByTag(kNameLabelTag)) {
            // The label shows the translated, upper-case text; the name as offered is kept beside
            // it on the label.
            label->setUserObject(engine::String::create(offer.name));
        }
        landscaperows::showItem(row, LandscapeCatalogue::KIND_BUILDING, offer.type, kNameLabelTag);
        row->setPosition(rowPosition(k++));
        // Only the lower limit needs a test here: rows start at 350 and go down, so none begins
        // above the window.
        if (row->getPositionY() < kWindowLow) {
            row->setVisible(false);
        }
        buildingMenu_->addChild(row);
        // buildingRows_ owns a reference of its own, given back in clearBuildingRows or the
        // destructor.
        row->retain();
        buildingRows_.push_back(row);
        buildingBasePositions_.push_back(row->getPosition());
    }
    buildingCount_ = k;
    buildingMenu_->setVisible(true);
}

void BuildingSelectionMenu::buildBuilding(engine::Ref* sender)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (!row) {
        return;
    }
    // The touch that ends a drag can still arrive as a tap on a row. It is used up here, and the
    // flags are cleared so that the next tap counts.
    if (dragged_) {
        dragDistance_ = 0;
        dragged_ = false;
        return;
    }
    const int tag = row->getTag();
    // In the tutorial step only category 1 passes in state 0, and only type 1001 passes in state
    // 1.
    if (inTutorialStep() && ((currentState_ == 0 && tag != kResidential) || (currentState_ == 1 && tag != kFirstResidence))) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    if (game->getCurrentUIPage() != toInt(UIPage::BuildingCatalogue)) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    // In state 0 the tag is a category number. OpenCategory changes the state to it, so the next
    // tap is read as a building type.
    if (currentState_ == 0) {
        categoryMenu_->setVisible(false);
        OpenCategory(tag);
        return;
    }
    // The catalogue hides only once the confirmation is up; on failure the list stays usable.
    if (openBuildConfirmation(tag)) {
        setVisible(false);
        if (currentState_ == 1 && inTutorialStep()) {
            removeChildByTag(kTutorialHandTag);
        }
    }
}

bool BuildingSelectionMenu::openBuildConfirmation(int type)
{
    CityScreen* city = getCityScreen();
    BuildConfirmation* confirmation = BuildConfirmation::createPopup(4, true, getDelegate(), type, kBuildingKind);
    if (!confirmation) {
        // Nothing the page could price: the list stays.
        return false;
    }
    handTargetTo(confirmation);
    // The confirmation is not made a child of this page, because buildBuilding hides the page
    // right afterwards and its children would go with it.
    engine::Node* parent = city ? city->cityLayer() : getParent();
    if (!parent) {
        return false;
    }
    parent->addChild(confirmation, kConfirmationZ, kConfirmationTag);
    return true;
}

void BuildingSelectionMenu::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    if (currentState_ == 0) {
        setTouchEnabled(false);
        CityScreen* city = getCityScreen();
        if (city) {
            city->switchPopupLayers(PopupId::BuildMenu, nullptr);
        }
        if (!city || city->getPopupLayer() == this) {
            // The switch dropped the request (its guard was up): stay usable.
            setTouchEnabled(true);
        }
        return;
    }
    // From an open category BACK goes up one level only. The category rows were merely hidden, so
    // they return at the scroll position they had.
    currentState_ = 0;
    categoryMenu_->setVisible(true);
    clearBuildingRows();
}

void BuildingSelectionMenu::noteDrag(float dy, int& offset)
{
    // Fractions are cut off, so a move of 3.7 counts as 3. The distance is a signed sum: 8 up and
    // 8 down cancel out and remain a tap. A sum of exactly 10 is still a tap, 11 is a drag, and
    // dragged_ then holds even if the finger comes back.
    const int step = static_cast<int>(dy);
    offset += step;
    dragDistance_ += step;
    if (dragDistance_ > kTapSlack || dragDistance_ < -kTapSlack) {
        dragged_ = true;
    }
}

void BuildingSelectionMenu::MoveMenu1(const engine::Point& delta)
{
    // Counted before the tutorial test, so a drag still cancels the tap there although the rows
    // stay put.
    noteDrag(delta.y, categoryOffset_);
    if (inTutorialStep()) {
        return;
    }
    for (std::size_t n = 0; n < categoryRows_.size(); ++n) {
        engine::MenuItem* row = categoryRows_[n];
        if (!row) {
            continue;
        }
        if (dragged_) {
            // A row pressed at the start of the drag loses its pressed look.
            row->unselected();
        }
        // A snap still running would go on setting the position and pull the row away from the
        // finger.
        row->stopAllActions();
        row->setPosition(row->getPositionX(), categoryBasePositions_[n].y + static_cast<float>(categoryOffset_));
        showInsideWindow(row);
    }
}

void BuildingSelectionMenu::MoveMenu2(const engine::Point& delta)
{
    noteDrag(delta.y, buildingOffset_);
    if (inTutorialStep()) {
        return;
    }
    for (engine::MenuItem* row : buildingRows_) {
        row->setPosition(row->getPosition() + delta);
        showInsideWindow(row);
    }
}

std::vector<engine::MenuItem*> BuildingSelectionMenu::shownRows() const
{
    return currentState_ == 0 ? getCategoryRows() : buildingRows_;
}

std::vector<engine::Point> BuildingSelectionMenu::shownBasePositions() const
{
    if (currentState_ != 0) {
        return buildingBasePositions_;
    }
    std::vector<engine::Point> bases;
    for (std::size_t n = 0; n < categoryRows_.size(); ++n) {
        if (categoryRows_[n]) {
            bases.push_back(categoryBasePositions_[n]);
        }
    }
    return bases;
}

void BuildingSelectionMenu::startSwitchVisible()
{
    // Rows moved by an action do not update their own visibility, so it is refreshed every tick.
    // The refresh lasts 0.3 seconds to outlive the 0.2 second snap.
    schedule(&BuildingSelectionMenu::SwitchVisible, kFlingTick);
    scheduleOnce(&BuildingSelectionMenu::UnScheduleSwitchVisible, kSwitchVisibleSeconds);
}

// The offset takes its final value at once, while the rows need kSnapSeconds to get there.
void BuildingSelectionMenu::snapShownRows(int offset)
{
    const std::vector<engine::MenuItem*> rows = shownRows();
    const std::vector<engine::Point> bases = shownBasePositions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->runAction(engine::MoveTo::create(kSnapSeconds, {rows[i]->getPositionX(), bases[i].y + static_cast<float>(offset)}));
    }
    (currentState_ == 0 ? categoryOffset_ : buildingOffset_) = offset;
    startSwitchVisible();
}

void BuildingSelectionMenu::BounceMenu1(float, int speed)
{
    // Any tap of this touch has been handled by the rows already: a drag
    // that began between rows must not cost the next tap.
    dragDistance_ = 0;
    dragged_ = false;
    if (inTutorialStep()) {
        return;
    }
    const int n = currentState_ == 0 ? categoryCount_ : buildingCount_;
    const int offset = currentState_ == 0 ? categoryOffset_ : buildingOffset_;
    // Flings start only between the two rest positions: with 8 rows, offsets 0 to 120. With 5 rows
    // bottomOffset is -30, so the range is empty and a short list always snaps back to 0.
    if (offset >= 0 && offset < bottomOffset(n) + 1) {
        flingSpeed_ = static_cast<float>(speed);
        // A fling that is still running is replaced, not doubled.
        unschedule(&BuildingSelectionMenu::UpdateScreen);
        schedule(&BuildingSelectionMenu::UpdateScreen, kFlingTick);
        return;
    }
    // Reached past either end. A negative offset means the list was pulled below its top and
    // returns to 0; a longer list pushed too far up settles at its bottom.
    snapShownRows(offset >= 0 && n > 5 ? bottomOffset(n) : 0);
}

void BuildingSelectionMenu::UpdateScreen(float)
{
    const std::vector<engine::MenuItem*> rows = shownRows();
    float s = flingSpeed_;
    // A positive speed lowers the rows. The direction is fixed for the whole tick, since braking
    // may turn the sign of s.
    const bool down = s > 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::MenuItem* row = rows[i];
        // Brakes before the first row moves, so every row of the tick gets the same step. With the
        // first row at 380 and a speed of 50 it would land at 330, below 350, so the speed drops
        // to 40 and the row goes to 340.
        if (down && i == 0 && row->getPositionY() - s < kRowTop) {
            s = s > kFlingBrakeSpeed ? kFlingBrakeSpeed : s - kFlingBrakeStep;
        }
        row->setPosition(row->getPositionX(), row->getPositionY() - s);
        showInsideWindow(row);
        // Upwards the check comes after the last row has moved, so braking applies from the next
        // tick. With 8 rows at offset 0 and a speed of -50, the last row goes to 50, 95, 130, 150
        // and 155, then the fling ends and the snap brings it back to 120.
        if (!down && i + 1 == rows.size() && row->getPositionY() - s > kLastRowFloor) {
            s = s < -kFlingBrakeSpeed ? -kFlingBrakeSpeed : s + kFlingBrakeStep;
        }
    }
    s += down ? -kFlingDecay : kFlingDecay;
    flingSpeed_ = s;
    // The offset follows the rows, so the next drag or release starts from
    // where the fling left them.
    const std::vector<engine::Point> bases = shownBasePositions();
    if (!rows.empty()) {
        (currentState_ == 0 ? categoryOffset_ : buildingOffset_) =
            static_cast<int>(rows.front()->getPositionY() - bases.front().y);
    }
    // Goes on until the speed reaches zero or braking has turned its sign.
    if (down ? s > 0 : s < 0) {
        return;
    }
    flingSpeed_ = 0;
    unschedule(&BuildingSelectionMenu::UpdateScreen);
    if (rows.empty()) {
        return;
    }
    const int n = static_cast<int>(rows.size());
    // Braking lets the list run somewhat past its end, so a fling that stopped there is snapped
    // back to the rest position.
    if (down && rows.front()->getPositionY() < kRowTop) {
        snapShownRows(0);
    } else if (!down && rows.back()->getPositionY() > kLastRowFloor) {
        snapShownRows(currentState_ != 0 && n <= 5 ? 0 : bottomOffset(n));
    }
}

void BuildingSelectionMenu::SwitchVisible(float)
{
    for (engine::MenuItem* row : shownRows()) {
        showInsideWindow(row);
    }
}

void BuildingSelectionMenu::UnScheduleSwitchVisible(float)
{
    unschedule(&BuildingSelectionMenu::SwitchVisible);
}

void BuildingSelectionMenu::DelayActionForCusor()
{
    AddHandForTutorialNum(SharedData::getInstance()->getTutorialCount(), 2);
}

void BuildingSelectionMenu::DelayActionForCusor2()
{
    // Adds the hand only if the player has gone back to the categories by the time the delay ends.
    if (currentState_ == 0) {
        AddHandForTutorialNum(kTutorialBuildStep, 2);
    }
}
