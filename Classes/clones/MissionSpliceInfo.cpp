/*
 * Runs a formula quiz inside the popup that opened it. A tapped category row fills that side's job
 * list, and the job rows hand their taps to the box handlers of SpliceInfo. Splice compares the
 * two boxes with the target's formula and keeps the answer in spliceOK: the target job for a right
 * pick, -1 for a wrong one. SpliceButton acts on a right pick alone, and spliceClone then tells
 * the parent node before leaving. The parent is looked up at the moment of use, so the lab has to
 * be a child of its opener.
 */
#include "clones/MissionSpliceInfo.h"

#include "city/NoSwallowMenu.h"
#include "clones/MissionSpliceRules.h"
#include "clones/MissionSpliceTarget.h"
#include "clones/SpliceRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/PixelatedLabel.h"
#include "ui/PointArrayAdd.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace {

constexpr float kRowTextSize = 13;
constexpr int kRowCharacters = 11;
constexpr std::size_t kCategoryNameCharacters = 10;
constexpr int kSpecialCategory = 19;
constexpr int kGoalZ = 4;
const engine::Point kLabelAt{50, 16};

void play(const char* sound) { engine::AudioEngine::getInstance().playEffect(sound); }

// The lab's opener: the popup it was added to.
PopupUIBase* openerOf(const engine::Node* lab)
{
    // Null when the lab has no parent or the parent is another kind of node; the callers then
    // close the lab by themselves.
    return lab ? dynamic_cast<PopupUIBase*>(lab->getParent()) : nullptr;
}

} // namespace

MissionSpliceInfo* MissionSpliceInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job,
                                                  int cell)
{
    return createInitialised<MissionSpliceInfo>(type, showBack, delegate, job, cell);
}

bool MissionSpliceInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job, int cell)
{
    if (!initCustomPopup(type, showBack, delegate)) {
        return false;
    }
    targetJob = job;
    requirementIndex = cell;

    engine::String* name = SharedData::getInstance()->ReturnJobName(job);
    // A job without a name still gets its goal line, with nothing after CREATE.
    PixelatedLabel* goal = PixelatedLabel::create(
        Utilities::fillFormat(_("MISSION: CREATE %s"), {Utilities::toUpperCopy(name ? name->getStdString() : std::string())}),
        constants::STD_FONT(), 12, {200, 50}, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    goal->setPosition(getCenter() + engine::Point(-3, -190));
    // Where the lab's tip stands, and as readable.
    textcolour::mute(goal);
    addChild(goal, kGoalZ);

    auto* info = engine::Dictionary::create();
    info->setObject(engine::String::create(_("HELP ZENARA CORP. REMEMBER THE FORMULA!")), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
    return true;
}

// ---- the category columns: every unlocked category, in index order ----

void MissionSpliceInfo::addCategoryButtonToMenu(int side)
{
    NoSwallowMenu* column = side == 0 ? leftCategoryMenu : rightCategoryMenu;
    // Both columns share this position list, so it describes the column built last.
    menu1Position->removeAllObjects();
    column->removeAllChildren();
    std::vector<engine::MenuItemSprite*> rows;
    // The bound is inclusive: TOTAL_NUM_JOB_CAT is itself a category index. Locked categories come
    // back as null and leave no gap in the column.
    for (int category = 0; category <= constants::TOTAL_NUM_JOB_CAT; ++category) {
        if (engine::MenuItemSprite* row = createCategoryButton(category, side)) {
            rows.push_back(row);
        }
    }
    setCategoryCount(layOutRows(column, rows, 0, menu1Position, nullptr));
}

engine::MenuItemSprite* MissionSpliceInfo::createCategoryButton(int category, int)
{
    if (!SpliceRules::categoryUnlocked(category)) {
        return nullptr;
    }
    const std::string name = SharedData::ReturnCategory(category, true);
    const std::string shown = Utilities::toUpperCopy(category == kSpecialCategory ? _("SPECIAL") : _(name));
    engine::MenuItemSprite* row = rowItem(engine::menuCallback(this, &MissionSpliceInfo::ChangeCategory),
                                          Utilities::unpackColor(SharedData::ReturnColorCode2(category)));
    PixelatedLabel* label = rowLabel(row, shown, kLabelAt, kRowTextSize);
    // The label's text is translated and upper-cased, so it can't serve as a lookup key. The
    // table's own name travels with the label, and ChangeCategory reads it back from there.
    label->setUserObject(engine::String::create(name));
    return row;
}

void MissionSpliceInfo::ChangeCategory(engine::Ref* sender)
{
    auto* category = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (!category || consumeDraggedTap()) {
        return;
    }
    // One callback serves both columns; the row's parent menu tells which side was tapped.
    const bool left = category->getParent() == leftCategoryMenu;
    auto* label = category->getChildByTag(kRowLabelTag);
    auto* nameObject = label ? engine::dynamicCast<engine::String>(label->getUserObject()) : nullptr;
    std::string name = nameObject ? nameObject->getStdString() : std::string();
    // The lookup gets at most ten bytes of the name: one of twelve loses its last two. A row
    // without a name object looks up the empty name.
    if (name.size() > kCategoryNameCharacters) {
        name = name.substr(0, kCategoryNameCharacters);
    }

    play("tap_03.mp3");
    const engine::Color3B colour = rowColour(category);
    NoSwallowMenu* list = startList(left, colour);
    std::vector<engine::MenuItemSprite*> rows;
    for (int job : MissionSpliceRules::pickableJobsOfCategory(name)) {
        if (engine::MenuItemSprite* row = createJobButtonWithMenu(left ? 0 : 1, job, colour)) {
            rows.push_back(row);
        }
    }
    // Sorting has to come before the layout, which takes the rows in the order of this vector.
    sort(rows);
    const int count = layOutRows(list, rows, 1, left ? leftMenu2Position : rightMenu2Position,
                                 left ? &leftMenu2JobNumber : &rightMenu2JobNumber);
    showList(left, count);
}

engine::MenuItemSprite* MissionSpliceInfo::createJobButtonWithMenu(int side, int job, const engine::Color3B& colour)
{
    engine::String* name = SharedData::getInstance()->ReturnJobName(job);
    const std::string text =
        Utilities::toUpperCopy(Utilities::utfTruncate(_(name ? name->getStdString() : std::string()), kRowCharacters, ".."));
    engine::MenuItemSprite* row = rowItem(side == 1 ? engine::menuCallback<SpliceInfo>(this, &SpliceInfo::RightBoxClick)
                                                    : engine::menuCallback<SpliceInfo>(this, &SpliceInfo::LeftBoxClick),
                                          colour);
    PixelatedLabel* label = rowLabel(row, text, kLabelAt, kRowTextSize);
    label->setColor({255, 255, 255});
    // The list is rebuilt on each category tap, so the row of a job already in this side's box
    // needs its marker again. The side's selected sprite is pointed at the new marker too.
    if (job == (side == 1 ? rightBox : leftBox)) {
        engine::Sprite* marker = addMarker(row);
        side == 1 ? setRightSelectedSprite(marker) : setLeftSelectedSprite(marker);
    }
    row->setUserObject(engine::Integer::create(job));
    return row;
}

// ---- the match and the splice button ----

void MissionSpliceInfo::Splice()
{
    // With target 12 and parents 3 and 7, the boxes 7 and 3 set spliceOK to 12, while 3 and 3 set
    // it to -1. The result is as fresh as the last call, so a changed box needs another one.
    spliceOK = MissionSpliceRules::matches(targetJob, leftBox, rightBox) ? targetJob : -1;
    const char* preview = spliceOK >= 0 ? kNewCombo : kNoCombo;
    // A missing frame or sprite costs just the preview picture; spliceOK is already decided.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(preview);
        frame && spliceSprite) {
        spliceSprite->setDisplayFrame(frame);
    }
}

void MissionSpliceInfo::SpliceButton(engine::Ref*)
{
    if (spliceOK < 0) {
        return;
    }
    play("extra_05.mp3");
    spliceClone();
}

void MissionSpliceInfo::spliceClone()
{
    // The opener may take the lab away while it is told.
    retain();
    const int job = targetJob;
    // Cleared before the opener is told, so another press finds no right pick to report a second
    // time.
    spliceOK = -1;
    if (auto* target = dynamic_cast<MissionSpliceTarget*>(getParent())) {
        target->refreshSlotWithClone(job, requirementIndex);
    }
    // The opener may have removed the lab during the call; going back again would then act on a
    // lab that has already left.
    if (getParent()) {
        backToPrevScreen();
    }
    release();
}

void MissionSpliceInfo::backToPrevScreen()
{
    // Either branch can drop the last reference held by the parent, so the lab holds itself until
    // the work is done.
    retain();
    if (PopupUIBase* opener = openerOf(this)) {
        opener->backToPrevScreen();
    } else {
        removeFromParentAndCleanup(true);
    }
    release();
}

void MissionSpliceInfo::closeSelf()
{
    retain();
    if (PopupUIBase* opener = openerOf(this)) {
        // The opener's close takes the lab with it.
        opener->closeSelf();
    } else {
        PopupUIBase::closeSelf();
    }
    release();
}
