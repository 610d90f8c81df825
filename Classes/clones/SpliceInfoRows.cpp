// The lab's rows: the category columns, a category's job list with its
// BACK row, and the taps on them.

#include "clones/SpliceInfo.h"

#include "city/NoSwallowMenu.h"
#include "clones/SpliceRules.h"
#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PointArrayAdd.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kRowPicture = "SpliceCharacterjobbox.png";
constexpr const char* kMarkerPicture = "SpliceMenuJobSelectedBox.png";
constexpr const char* kTap = "tap_03.mp3";
constexpr int kSpecialCategory = 19;
constexpr std::uint8_t kDimmed = 125;
// ChangeCategory cuts the stored name to this length before it compares or looks it up, which is
// why the longer literal there, "administra", has exactly ten letters.
constexpr std::size_t kCategoryNameCharacters = 10;
const engine::Color3B kBackTint{110, 110, 110};
const engine::Point kLabelAt{50, 16};
const engine::Point kBackLabelAt{51, 16};
const engine::Point kMarkerAt{48, 17};

SharedData* game() { return SharedData::getInstance(); }
void play(const char* sound) { engine::AudioEngine::getInstance().playEffect(sound); }

// Red is the lowest byte and blue the third: 0xFF8000 gives red 0, green 128 and blue 255.
engine::Color3B unpack(int packed)
{
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

std::string upper(std::string text)
{
    Utilities::toUpper(text);
    return text;
}

// The count is in bytes, which equals characters only for plain ASCII text.
std::string firstCharacters(const std::string& text, std::size_t characters)
{
    return text.size() > characters ? text.substr(0, characters) : text;
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// cast to unsigned char is needed because std::tolower is undefined for negative values other than
// EOF.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Changes the look only: a dimmed row keeps its callback and still answers a tap.
void dim(engine::MenuItemSprite* row, engine::Node* label)
{
    for (engine::Node* part : {row->getNormalImage(), row->getSelectedImage(), label}) {
        part->setOpacity(kDimmed);
    }
}

// Reads back the text on show, which is translated and perhaps shortened. A row without a label
// gives an empty text and so sorts first.
std::string rowText(const engine::Node* row)
{
    auto* label = dynamic_cast<const engine::LabelTTF*>(row->getChildByTag(SpliceInfo::kRowLabelTag));
    return label ? label->getString() : std::string();
}

// Both edges count as inside the band.
void showInBand(engine::Node* row)
{
    const float y = row->getPositionY();
    row->setVisible(y >= SpliceInfo::kBandLow && y <= SpliceInfo::kBandHigh);
}

} // namespace

// ---- the rows ----

engine::MenuItemSprite* SpliceInfo::rowItem(const engine::MenuCallback& action, const engine::Color3B& tint)
{
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(kRowPicture),
                                                                  PixelatedSprite::createWithSpriteFrameName(kRowPicture), action);
    // The pictures take the tint; the row's texts keep their own colours.
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        image->setColor(tint);
    }
    return item;
}

// The tint doubles as storage for the category's colour: ChangeCategory reads it from the tapped
// row to tint the job rows, and boxClicked reads it from a job row to tint the portrait's frame.
engine::Color3B SpliceInfo::rowColour(const engine::MenuItemSprite* row)
{
    return row->getNormalImage() ? row->getNormalImage()->getColor() : engine::Color3B{255, 255, 255};
}

// The tag is what lets rowText and ChangeCategory find this label among the row's children later.
PixelatedLabel* SpliceInfo::rowLabel(engine::Node* row, const std::string& text, const engine::Point& at, float size)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), size);
    label->setPosition(at);
    row->addChild(label, 1, kRowLabelTag);
    return label;
}

// The marker is a child of the row and goes when the row goes. The caller has to remove the
// previous marker and store this one, so that a side shows a single marker at a time.
engine::Sprite* SpliceInfo::addMarker(engine::Node* row)
{
    PixelatedSprite* marker = PixelatedSprite::createWithSpriteFrameName(kMarkerPicture);
    marker->setPosition(kMarkerAt);
    row->addChild(marker, kSelectedMarkerZ);
    return marker;
}

// Places rows downwards from firstIndex, one kRowPitch apart, and returns the next free index so
// that a second group can follow. A row's tag is also its index in positions, which is how the
// scroll code finds its resting place, so positions must hold exactly firstIndex points on entry.
// With BACK at 0 and three open jobs at 1 to 3, the call returns 4 and the closed jobs start
// there.
int SpliceInfo::layOutRows(NoSwallowMenu* menu, const std::vector<engine::MenuItemSprite*>& rows, int firstIndex,
                           PointArrayAdd* positions, std::vector<int>* jobNumbers)
{
    int d = firstIndex;
    for (engine::MenuItemSprite* row : rows) {
        const engine::Point at{0, static_cast<float>(kTopRowY - kRowPitch * d)};
        row->setPosition(at);
        showInBand(row);
        menu->addChild(row, 0, d);
        if (jobNumbers) {
            auto* number = engine::dynamicCast<engine::Integer>(row->getUserObject());
            // A row without a number still adds an entry, 0, so that the list of numbers stays in
            // step with the tags.
            jobNumbers->push_back(number ? number->getValue() : 0);
        }
        if (positions) {
            positions->addControlPoint(at);
        }
        ++d;
    }
    return d;
}

// Empties one side's job list and leaves it with the BACK row alone, at tag 0 and position 0. Job
// rows must therefore be laid out from index 1. The numbers list gets no entry for BACK, so the
// job at tag 1 is numbers[0].
NoSwallowMenu* SpliceInfo::startList(bool left, const engine::Color3B& colour)
{
    NoSwallowMenu* list = left ? menu1 : menu2;
    PointArrayAdd* positions = left ? leftMenu2Position : rightMenu2Position;
    (left ? leftMenu2JobNumber : rightMenu2JobNumber).clear();
    positions->removeAllObjects();
    const List jobs = left ? List::LeftJobs : List::RightJobs;
    // The fling and the refresh are stopped while the old rows still exist, because stopRefresh
    // goes over them one last time. With offset and speed then set to 0, no motion of the old list
    // carries over into the new one.
    unschedule(listKey(jobs));
    stopRefresh(jobs);
    list->removeAllChildren();
    // The old rows and their marker went with the list.
    if (left) {
        setLeftSelectedSprite(nullptr);
    } else {
        setRightSelectedSprite(nullptr);
    }
    list->setVisible(true);
    *listState(jobs).offset = 0;
    *listState(jobs).speed = 0;

    engine::MenuItemSprite* back =
        rowItem(left ? engine::menuCallback(this, &SpliceInfo::LeftBoxBack) : engine::menuCallback(this, &SpliceInfo::RightBoxBack),
                kBackTint);
    // The category's colour only decides the colour of the text here; the row's picture has the
    // same grey tint for each category.
    rowLabel(back, _("BACK"), kBackLabelAt)->setColor(textcolour::onDeep(colour));
    const engine::Point top{0, static_cast<float>(kTopRowY)};
    back->setPosition(top);
    list->addChild(back, 0, 0);
    positions->addControlPoint(top);
    return list;
}

// Swaps the column for the job list on one side. The rows count includes BACK, so three jobs give
// 4, and the scroll code works out the list's end from it. State 2 means the job list is on show
// and boxBack sets it to 1.
void SpliceInfo::showList(bool left, int rows)
{
    (left ? menu1 : menu2)->setTouchEnabled(true);
    NoSwallowMenu* column = left ? leftCategoryMenu : rightCategoryMenu;
    column->setVisible(false);
    column->setTouchEnabled(false);
    if (left) {
        leftCurrentState = 2;
        setLeftCount(rows);
    } else {
        rightCurrentState = 2;
        setRightCount(rows);
    }
}

// ---- the category columns ----

void SpliceInfo::addCategoryButtonToMenu(int side)
{
    // Side 0 is the left column and any other value the right.
    NoSwallowMenu* column = side == 0 ? leftCategoryMenu : rightCategoryMenu;
    // Both columns share menu1Position and categoryCount, so filling one rewrites the layout of
    // the other. This holds together because createCategoryButton ignores the side and both
    // columns are built from the same categories.
    menu1Position->removeAllObjects();
    column->removeAllChildren();
    std::vector<engine::MenuItemSprite*> open;
    std::vector<engine::MenuItemSprite*> closed;
    // The upper bound is itself a category, so the loop runs one more time than the constant says.
    for (int category = 0; category <= constants::TOTAL_NUM_JOB_CAT; ++category) {
        if (engine::MenuItemSprite* row = createCategoryButton(category, side)) {
            (SpliceRules::categoryHasSplices(category) ? open : closed).push_back(row);
        }
    }
    // Categories with splices come first and the dimmed ones follow. Four open and two closed give
    // tags 0 to 3 and 4 to 5, and categoryCount becomes 6.
    const int b = layOutRows(column, open, 0, menu1Position, nullptr);
    categoryCount = layOutRows(column, closed, b, menu1Position, nullptr);
}

// A locked category gives null and is left out. It leaves no gap, because positions and tags are
// handed out only after the rows have been gathered.
engine::MenuItemSprite* SpliceInfo::createCategoryButton(int category, int)
{
    if (!SpliceRules::categoryUnlocked(category)) {
        return nullptr;
    }
    const std::string name = upper(category == kSpecialCategory ? std::string("SPECIAL") : SharedData::ReturnCategory(category, false));
    const std::string shown = upper(_(name));
    engine::MenuItemSprite* row =
        rowItem(engine::menuCallback(this, &SpliceInfo::ChangeCategory), unpack(SharedData::ReturnColorCode2(category)));
    PixelatedLabel* label = rowLabel(row, Utilities::utfTruncate(shown, 11, ".."), kLabelAt);
    // The label shows a translated text cut to 11, which is no use as a key, so the untranslated
    // name travels with it for ChangeCategory to read.
    label->setUserObject(engine::String::create(name));
    if (!SpliceRules::categoryHasSplices(category)) {
        dim(row, label);
    }
    return row;
}

// Opens the job list of the tapped category on the side whose column holds the row. The old list
// is emptied first, then the found jobs are built, grouped, sorted and laid out under BACK, and
// only then does the list replace the column.
void SpliceInfo::ChangeCategory(engine::Ref* sender)
{
    auto* category = dynamic_cast<engine::MenuItemSprite*>(sender);
    // The sender is checked first, so a call that does not come from a row leaves the drag flag
    // for the real tap.
    if (!category || consumeDraggedTap()) {
        return;
    }
    const bool left = category->getParent() == leftCategoryMenu;
    auto* label = dynamic_cast<engine::Node*>(category->getChildByTag(kRowLabelTag));
    auto* nameObject = label ? engine::dynamicCast<engine::String>(label->getUserObject()) : nullptr;
    const std::string name = firstCharacters(nameObject ? nameObject->getStdString() : std::string(), kCategoryNameCharacters);
    const bool step12 = inTutorialStep(kTutorialPickStep);
    if (step12 && ((left && sameIgnoringCase(name, "technical")) || (!left && sameIgnoringCase(name, "administra")))) {
        return;
    }

    play(kTap);
    const engine::Color3B colour = rowColour(category);
    NoSwallowMenu* list = startList(left, colour);
    PointArrayAdd* positions = left ? leftMenu2Position : rightMenu2Position;
    std::vector<int>& numbers = left ? leftMenu2JobNumber : rightMenu2JobNumber;

    std::vector<engine::MenuItemSprite*> open;
    std::vector<engine::MenuItemSprite*> closed;
    for (int job : SpliceRules::foundJobsOfCategory(name)) {
        if (engine::MenuItemSprite* row = createJobButtonWithMenu(left ? 0 : 1, job, colour)) {
            (SpliceRules::jobHasSplices(job) ? open : closed).push_back(row);
        }
    }
    // Each group is sorted on its own, which keeps the dimmed jobs below the open ones whatever
    // their names.
    sort(open);
    sort(closed);
    int d = layOutRows(list, open, 1, positions, &numbers);
    d = layOutRows(list, closed, d, positions, &numbers);
    showList(left, d);

    // This has to follow showList, which has just enabled the list and would undo these locks. The
    // left choice leaves only the left job list open to taps, the right choice only the right one.
    if (step12) {
        if (left) {
            leftCategoryMenu->setTouchEnabled(false);
            rightCategoryMenu->setTouchEnabled(false);
            menu1->setTouchEnabled(true);
            showHandLater(&SpliceInfo::tutorialDelayAction1);
        } else {
            menu1->setTouchEnabled(false);
            menu2->setTouchEnabled(true);
            showHandLater(&SpliceInfo::tutorialDelayAction3);
        }
    }
}

// ---- a category's job list ----

engine::MenuItemSprite* SpliceInfo::createJobButtonWithMenu(int side, int job, const engine::Color3B& colour)
{
    // Job numbers start at 1 and the array at 0, so job 1 reads index 0. A number outside the
    // array gives a row with an empty name.
    engine::Array* names = game()->getJobNameArray();
    auto* name = names && job >= 1 && static_cast<std::size_t>(job) <= names->count()
                     ? engine::dynamicCast<engine::String>(names->objectAtIndex(static_cast<std::size_t>(job - 1)))
                     : nullptr;
    const std::string text = upper(Utilities::utfTruncate(_(name ? name->getStdString() : std::string()), 9, ".."));
    engine::MenuItemSprite* row =
        rowItem(side == 1 ? engine::menuCallback(this, &SpliceInfo::RightBoxClick) : engine::menuCallback(this, &SpliceInfo::LeftBoxClick),
                colour);
    PixelatedLabel* label = rowLabel(row, text, kLabelAt);
    label->setColor({255, 255, 255});
    if (!SpliceRules::jobHasSplices(job)) {
        dim(row, label);
    }
    // BACK clears the marker but not the pick, so when the picked job's category is opened again
    // its row gets the marker back here.
    if (job == (side == 1 ? rightBox : leftBox)) {
        engine::Sprite* marker = addMarker(row);
        side == 1 ? setRightSelectedSprite(marker) : setLeftSelectedSprite(marker);
    }
    // layOutRows reads this number to fill the list that boxClicked uses to turn a tag into a job.
    row->setUserObject(engine::Integer::create(job));
    return row;
}

// Compares the shortened texts on show, byte by byte. Two jobs cut to the same text keep the order
// in which the rules listed them.
void SpliceInfo::sort(std::vector<engine::MenuItemSprite*>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const engine::MenuItemSprite* a, const engine::MenuItemSprite* b) { return rowText(a) < rowText(b); });
}

void SpliceInfo::LeftBoxClick(engine::Ref* sender) { boxClicked(sender, true); }
void SpliceInfo::RightBoxClick(engine::Ref* sender) { boxClicked(sender, false); }
void SpliceInfo::LeftBoxBack(engine::Ref*) { boxBack(true); }
void SpliceInfo::RightBoxBack(engine::Ref*) { boxBack(false); }

// moveList sets the flag once a drag goes beyond kTapSlack. The next tap on a row is then taken as
// the end of that drag: it is swallowed once, and the flag and the distance start afresh.
bool SpliceInfo::consumeDraggedTap()
{
    if (!disableScrollTouch) {
        return false;
    }
    disableScrollTouch = false;
    touchMove = 0;
    return true;
}

void SpliceInfo::boxClicked(engine::Ref* sender, bool left)
{
    auto* row = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (!row || consumeDraggedTap()) {
        return;
    }
    const std::vector<int>& numbers = left ? leftMenu2JobNumber : rightMenu2JobNumber;
    // Undoes the shift made by BACK: tag 1 is numbers[0], and BACK's own tag 0 gives -1 and is
    // turned away below.
    const int index = row->getTag() - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= numbers.size()) {
        // Not a row of the list shown.
        return;
    }
    play(kTap);
    const int job = numbers[static_cast<std::size_t>(index)];
    if (left) {
        leftBox = job;
    } else {
        rightBox = job;
    }
    // The pointer is null when the list was built without the picked job, so the first tap in it
    // has no marker to remove.
    if (engine::Sprite* old = left ? leftSelectedSprite : rightSelectedSprite) {
        old->removeFromParentAndCleanup(true);
    }
    engine::Sprite* marker = addMarker(row);
    left ? setLeftSelectedSprite(marker) : setRightSelectedSprite(marker);
    SetSelectedProfession(job, left, rowColour(row));

    // A left pick opens the right column next; a right pick ends the choosing and closes both job
    // lists to taps.
    if (inTutorialStep(kTutorialPickStep)) {
        menu1->setTouchEnabled(false);
        if (left) {
            rightCategoryMenu->setTouchEnabled(true);
        } else {
            menu2->setTouchEnabled(false);
        }
        showHandLater(left ? &SpliceInfo::tutorialDelayAction2 : &SpliceInfo::tutorialDelayAction4);
        if (CityScreen* layer = getCityScreen()) {
            layer->addSpliceTutorial(left ? 102 : 103);
        }
    }
}

// Returns one side to its categories. The job list is only hidden, and ChangeCategory empties it
// later. leftBox or rightBox keeps its job, so the portrait and the match stay as they are.
void SpliceInfo::boxBack(bool left)
{
    // The tutorial check stands first, so during that step a drag flag is left as it is.
    if (inTutorialStep(kTutorialPickStep) || consumeDraggedTap()) {
        return;
    }
    play(kTap);
    if (engine::Sprite* marker = left ? leftSelectedSprite : rightSelectedSprite) {
        marker->removeFromParentAndCleanup(true);
    }
    left ? setLeftSelectedSprite(nullptr) : setRightSelectedSprite(nullptr);
    NoSwallowMenu* column = left ? leftCategoryMenu : rightCategoryMenu;
    NoSwallowMenu* list = left ? menu1 : menu2;
    if (left) {
        leftCurrentState = 1;
    } else {
        rightCurrentState = 1;
    }
    column->setVisible(true);
    column->setTouchEnabled(true);
    list->setVisible(false);
    list->setTouchEnabled(false);
}

// The tag is the row index that layOutRows gave, so sorting by it returns the rows from top to
// bottom whatever order the menu keeps its children in. Children that are not menu items are left
// out.
std::vector<engine::MenuItemSprite*> SpliceInfo::rowsOf(int side, bool jobs) const
{
    const NoSwallowMenu* menu = jobs ? (side == 0 ? menu1 : menu2) : (side == 0 ? leftCategoryMenu : rightCategoryMenu);
    std::vector<engine::MenuItemSprite*> rows;
    for (engine::Node* child : menu->getChildren()) {
        if (auto* row = dynamic_cast<engine::MenuItemSprite*>(child)) {
            rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const engine::Node* a, const engine::Node* b) { return a->getTag() < b->getTag(); });
    return rows;
}
