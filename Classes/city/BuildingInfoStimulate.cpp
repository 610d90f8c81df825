// The building popup's work button with its WORKING/IDLE bar and countdown,
// the production text, and the STATS, MORE, ABOUT and repair panels.

#include "city/BuildingInfo.h"

#include "city/BuildingActionRules.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

// On the STATS panel green marks full occupancy, the working time and a multiplier raised by
// occupancy alone; yellow marks a multiplier in which a growth bubble takes part.
const engine::Color3B kGreen{0, 255, 0};
const engine::Color3B kYellow{255, 255, 0};
const engine::Color3B kGrey{124, 124, 124};
const engine::Color3B kLinkTint{166, 166, 166};

// Gives an empty string when the conversion returns null, so callers can append to the text or put
// it in a label without a check of their own.
std::string timeText(int seconds)
{
    engine::String* text = SharedData::ConvertTimeToString(seconds);
    return text ? text->getStdString() : std::string();
}

// The entry of the building table for a type, or null.
engine::Dictionary* buildingEntry(int type)
{
    engine::Dictionary* table = SharedData::getInstance()->getBuildingDictionary();
    // The table's keys are type numbers written as decimal text, so type 12 is looked up as "12".
    // An entry that is not a dictionary also gives null.
    return table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type))) : nullptr;
}

// Counts the entries of the cell's slot dictionary; a cell that has no such dictionary counts as
// 0. The cell itself must not be null, which createStatsInfoPanel checks before it calls.
int clonesIn(const Terrain* cell)
{
    engine::Dictionary* slots = cell->getHumanSlot();
    return slots ? static_cast<int>(slots->count()) : 0;
}

} // namespace

// The label comes back without a parent, so the caller has to add it to a node and choose its z.
engine::LabelTTF* BuildingInfo::makeShadowLabel(const std::string& text, const engine::Point& point)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), 14);
    label->setPosition(point);
    return label;
}

// Text wraps at 200 points and is centred across. The point places the whole 200 by 300 box, not
// the first line of text, so offsets passed in have to allow for the height of the box.
engine::LabelTTF* BuildingInfo::make200x300Label(const std::string& text, const engine::Point& point)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), 14, engine::Size(200, 300),
                                                   engine::TextHAlignment::Center);
    label->setPosition(point);
    return label;
}

// Builds the bar on the first call and only changes it afterwards. A set workStatusSprite is the
// sign that sprite and label were both added; the label has no member of its own and is found
// again by its tag.
void BuildingInfo::updateStimulateBar(bool working)
{
    const std::string text = _(working ? "WORKING" : "IDLE");
    const char* picture = working ? "working.png" : "Idle.png";
    if (workStatusSprite) {
        workStatusSprite->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(picture));
        if (auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(WORK_STATUS_LABEL_TAG))) {
            label->setString(text);
        }
        return;
    }
    const engine::Point c = getCenter();
    workStatusSprite = PixelatedSprite::createWithSpriteFrameName(picture);
    workStatusSprite->setPosition(c + engine::Point(-2, -150));
    addChild(workStatusSprite, 10);
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), 10);
    label->setPosition(c + engine::Point(-2, -152));
    addChild(label, 10, WORK_STATUS_LABEL_TAG);
}

// Starts a spell of work: the rules are asked first, and a refusal leaves bar, button and terrain
// untouched. After that the bar turns to WORKING, the rules act on the terrain, the button is held
// down without its caption, and the countdown begins.
void BuildingInfo::stimulateButton(engine::Ref* sender)
{
    if (!BuildingActionRules::mayStimulate(terrain)) {
        return;
    }
    updateStimulateBar(true);
    BuildingActionRules::stimulate(terrain);
    auto* button = dynamic_cast<engine::MenuItem*>(sender);
    // Without a menu item as sender the button is looked up by its tag, so the pressed look does
    // not depend on who made the call.
    if (!button) {
        button = bottomButton(WORK_TAG);
    }
    if (button) {
        // Button and caption carry the same tag on different levels: bottomButton(WORK_TAG) finds
        // the item, and this lookup finds the caption among the item's children.
        if (engine::Node* caption = button->getChildByTag(WORK_TAG)) {
            caption->setVisible(false);
        }
        button->selected();
    }
    // Called once directly so that the time shows before the first tick. It has to follow
    // stimulate(), because a timer still at zero is taken as finished and would turn the bar
    // straight back to IDLE.
    updateStimulateLabelTimer();
    schedule([this](float) { updateStimulateLabelTimer(); }, STIMULATE_TICK_KEY, STIMULATE_TICK_SECONDS);
}

// One tick of the countdown. It keeps no count of its own but reads the terrain's timer, so the
// display follows the game state. A non-zero timer only changes the text; zero undoes what
// stimulateButton set up.
void BuildingInfo::updateStimulateLabelTimer()
{
    if (!terrain) {
        return;
    }
    const int timer = terrain->getStimulateTimer();
    if (timer != 0) {
        if (stimulateTimerLabel) {
            stimulateTimerLabel->setString(timeText(timer));
        }
        return;
    }
    // From here the popup returns to rest: the tick ends, the caption shows again, the button is
    // released, the time is blanked and the bar says IDLE. A new press schedules the tick again
    // under the same key.
    unschedule(STIMULATE_TICK_KEY);
    if (engine::MenuItem* button = bottomButton(WORK_TAG)) {
        if (engine::Node* caption = button->getChildByTag(WORK_TAG)) {
            caption->setVisible(true);
        }
        button->unselected();
    }
    if (stimulateTimerLabel) {
        stimulateTimerLabel->setString(" ");
    }
    updateStimulateBar(false);
}

std::string BuildingInfo::getIncomeString() const
{
    char text[96];
    // snprintf never writes past the 96 bytes: a translation that comes out longer is cut to 95
    // plus the terminator. Without a terrain the line shows 0.
    std::snprintf(text, sizeof text, _("PRODUCTION: %i CPS").c_str(), terrain ? terrain->getIncomePerSecond() : 0);
    return text;
}

// Flips a setting kept in SharedData, so it outlives this popup. Nothing on the popup is redrawn
// here.
void BuildingInfo::toggleStimulateIcon(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    game->setUseHeartForStimulate(!game->getUseHeartForStimulate());
}

void BuildingInfo::toggleTruncateMoney(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    game->setTruncateMoney(!game->getTruncateMoney());
}

// Points pagePanel at a fresh node without removing the one before, so an earlier panel has to be
// cleared first, as debugButton does through leaveFirstPage. The node stays at its default
// position, which lets contents use offsets from getCenter().
engine::Node* BuildingInfo::newPagePanel()
{
    pagePanel = engine::Node::create();
    addChild(pagePanel, PANEL_Z);
    return pagePanel;
}

// Adds to the current pagePanel, so newPagePanel has to run first. The picture goes in at z 0 and
// takes the popup's theme colour.
void BuildingInfo::addPanelBackground(const char* picture, const engine::Point& at)
{
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName(picture);
    background->setColor(themeColor);
    background->setPosition(at);
    pagePanel->addChild(background, 0);
}

// The multiplier line of the STATS panel: the table's text, doubled by a
// finished Bank for a full building and by a growth bubble.
BuildingInfo::MultiplierText BuildingInfo::multiplierText(const std::string& base, bool bankBuilt, bool full,
                                                          bool growthBubble)
{
    MultiplierText shown{base, engine::Color3B(255, 255, 255)};
    // Without the Bank neither a full building nor a growth bubble changes the line: it stays
    // white and shows the table's text alone.
    if (!bankBuilt) {
        return shown;
    }
    // With the Bank and a base of "3": full gives "3 x2" in green, full with a bubble "3 x2 x2" in
    // yellow, a bubble alone "3 x2" in yellow, and neither leaves "3" in white.
    if (full) {
        shown.text += " x2";
        if (growthBubble) {
            shown.colour = kYellow;
            shown.text += " x2";
        } else {
            shown.colour = kGreen;
        }
    } else if (growthBubble) {
        shown.colour = kYellow;
        shown.text += " x2";
    }
    return shown;
}

void BuildingInfo::createStatsInfoPanel()
{
    newPagePanel();
    const engine::Point c = getCenter();
    // Type 0 stands for a popup without a terrain; the figures below then fall back to 0 in the
    // same way.
    const int type = terrain ? terrain->getType() : 0;
    // These two types get one block of text and leave early, so neither the background box nor the
    // tagged labels exist on their panel.
    if (type == Terrain::ARRIVAL_CENTER_TYPE || type == MINISTRY_OF_LOVE_TYPE) {
        const char* text =
            type == Terrain::ARRIVAL_CENTER_TYPE
                ? "THE ARRIVAL CENTER HAS NO STATS. THE MECHANIC HAS HER HANDS FULL WITH SPLICING AND DOES NOT HAVE "
                  "THE ABILITY TO PRODUCE COINS HERE. SHE ALSO HAS BEEN EXPERIENCING RANDOM SELF-CLONING ACCIDENTS "
                  "IN THE PAST AND CLAIMS TO HAVE BEEN ABDUCTED ALONG WITH HER WORKPLACE ON NUMEROUS OCCASIONS. LET'S "
                  "CUT HER SOME SLACK."
                : "COMING SOON";
        pagePanel->addChild(make200x300Label(_(text), c + engine::Point(0, -50)));
        return;
    }
    addPanelBackground("BusinessdescriptionBox.png", c + engine::Point(0, 77));
    // Places one centred line at a height relative to the middle of the popup and returns it, so
    // that a caller can colour it. The tag lets a line be found again once the panel stands.
    auto line = [&](const std::string& text, float y, int z = 0, int tag = -1) {
        PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), 12);
        label->setPosition(c + engine::Point(0, y));
        pagePanel->addChild(label, z, tag);
        return label;
    };
    line(getIncomeString(), 158, 0, PRODUCTION_LABEL_TAG);
    line(_("OCCUPANCY:"), 130);
    const int clones = terrain ? clonesIn(terrain) : 0;
    const int slots = terrain ? terrain->getWorkerSlot() : 0;
    char occupancy[32];
    // Two ints take at most 11 characters each, which with the slash and the terminator makes 24,
    // so 32 bytes always hold the text.
    std::snprintf(occupancy, sizeof occupancy, "%d/%d", clones, slots);
    PixelatedLabel* occupancyLabel = line(occupancy, 115);
    // Full means equal counts: 5/5 turns green and 4/5 does not. 0/0 is equal too, and the same
    // comparison is passed to multiplierText below as its full argument.
    if (clones == slots) {
        occupancyLabel->setColor(kGreen);
    }
    line(_("BUILDING MULTIPLIER:"), 85);
    SharedData* game = SharedData::getInstance();
    TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
    const MultiplierText multiplier =
        multiplierText(Utilities::getValueSafely(buildingEntry(type), "Native Production Multiplier"),
                       game->getIsBankBuild(), clones == slots, trees && trees->getGrowthBubbleActive());
    line(multiplier.text, 70, 2)->setColor(multiplier.colour);
    line(_("WORKING TIME:"), 40);
    // Shows the length of a spell as SharedData works it out for this terrain, not the time left
    // on a running one. The workaholic effect is only noted as " x2" behind it; the time itself is
    // not doubled here.
    std::string working = timeText(terrain ? game->ReturnStimulateTimerForTerrain(terrain) : 0);
    if (terrain && terrain->getWorkaholicEffect()) {
        working += " x2";
    }
    line(working, 25, 0, WORKING_TIME_LABEL_TAG)->setColor(kGreen);
    // Upgrades concern workplaces only, and types up to LAST_WORKPLACE_TYPE count as such. Until
    // the IT service is built, a notice takes the place of the upgrade section.
    if (type <= Terrain::LAST_WORKPLACE_TYPE) {
        if (game->isITServiceBuilt()) {
            addBuildingUpgradeInfo();
        } else {
            pagePanel->addChild(make200x300Label(_("'TECH SUPPORT' REQUIRED TO UPGRADE BUILDING"),
                                                  c + engine::Point(0, -205)));
        }
    }
}

void BuildingInfo::createMoreInfoPanel()
{
    newPagePanel();
    const engine::Point c = getCenter();
    addPanelBackground("BusinessBg.png", c);
    const int type = terrain ? terrain->getType() : 0;
    // The table's text is looked up by type and then handed to _() as the key of its translation,
    // so a changed wording in the table needs a matching catalogue entry.
    const std::string text = Utilities::getValueSafely(buildingEntry(type), "MORE Description");
    // Centred both ways: at the top of its tall box the text stood over the
    // panel's upper edge, leaving the panel empty.
    PixelatedLabel* label = PixelatedLabel::create(_(text), constants::STD_FONT(), 12, engine::Size(200, 250),
                                                   engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setPosition(c + engine::Point(0, 15));
    pagePanel->addChild(label, 2);
}

void BuildingInfo::createAboutPanel()
{
    newPagePanel();
    const engine::Point c = getCenter();
    addPanelBackground("BusinessBg.png", c);
    // The position in this list is the tag of the button, and legalLink picks the page by that
    // tag. Reordering the titles means reordering its cases as well.
    static const char* const titles[] = {"TERMS OF SERVICE", "PRIVACY AND COOKIE POLICY", "EULA"};
    engine::Menu* links = engine::Menu::create();
    links->setPosition(c);
    for (int tag = 0; tag < 3; ++tag) {
        engine::MenuItemImage* button =
            engine::MenuItemImage::create("AddStructure_CategoryButton.png", "AddStructureCatBtnPres.png",
                                          engine::menuCallback(this, &BuildingInfo::gotoLink));
        // The pictures take the tint, not the caption: tinted with them, the
        // white text went the grey of its button.
        button->getNormalImage()->setColor(kLinkTint);
        button->getSelectedImage()->setColor(kLinkTint);
        button->setTag(tag);
        // Heights rise with the tag: -50, 5 and 60 from the middle, so the last title stands at
        // the top.
        button->setPosition(engine::Point(0, 55.0f * tag - 50));
        PixelatedLabel* caption = PixelatedLabel::create(_(titles[tag]), constants::STD_FONT(), 12);
        // Measured in the button's own coordinates, since the caption is its child and moves with
        // it.
        caption->setPosition(engine::Point(105, 20));
        button->addChild(caption);
        links->addChild(button);
    }
    pagePanel->addChild(links, 1);
}

// Translates the name of a catalogue file into the language part of a legal page's address. Names
// must match exactly, and a name not in the list gives "en".
std::string BuildingInfo::legalLanguageCode(const std::string& catalogue)
{
    // The codes do not always follow the file names: pt_BR becomes "br", zh_CN "sc" and zh_TW
    // "zh".
    static const std::pair<const char*, const char*> codes[] = {
        {"fr.mo", "fr"}, {"it.mo", "it"}, {"de.mo", "de"}, {"es.mo", "es"}, {"pt_BR.mo", "br"}, {"ja.mo", "ja"},
        {"ko.mo", "ko"}, {"zh_CN.mo", "sc"}, {"zh_TW.mo", "zh"}, {"ru.mo", "ru"},
    };
    for (const auto& [file, code] : codes) {
        if (catalogue == file) {
            return code;
        }
    }
    return "en";
}

std::string BuildingInfo::legalLink(int tag, const std::string& catalogue)
{
    std::string kind;
    std::string platform;
    switch (tag) {
    case 0:
        kind = "WEBTERMS/";
        platform = "PC/";
        break;
    case 1:
        kind = "WEBPRIVACY/";
        platform = "PC/";
        break;
    case 2:
        kind = "mobileeula/";
        platform = "OTHER/";
        break;
    default:
        break;
    }
    // Tag 1 with "fr.mo" gives the base followed by "WEBPRIVACY/US/fr/PC/"; tag 2 with "pt_BR.mo"
    // gives "mobileeula/US/br/OTHER/". The country part is US for every language.
    return legalPagesBase() + kind + "US/" + legalLanguageCode(catalogue) + "/" + platform;
}

std::string BuildingInfo::legalPagesBase()
{
    // The publisher's legal pages are served beside the game server.
    return constants::gameServerUrl("/legalapp/");
}

// One handler serves all three buttons of the ABOUT panel and tells them apart by the tag
// createAboutPanel gave them.
void BuildingInfo::gotoLink(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    Utilities::openURL(legalLink(button ? button->getTag() : -1, constants::getLanguageFileName()));
}

void BuildingInfo::debugButton(engine::Ref*)
{
    // Opens only from the first page, so a second press cannot put another repair panel over the
    // first.
    if (currentPage != 0) {
        return;
    }
    currentPage = REPAIR_PAGE;
    showBackBtn();
    leaveFirstPage();
    createDebugInfoPanel();
}

// Hides the parts of the first page instead of removing them, so they can be shown again later,
// whereas panels of other pages are removed. Parts this building does not have are null and
// skipped.
void BuildingInfo::leaveFirstPage()
{
    // The casts give the list a single element type, which the braces need in order to loop over
    // differently typed pointers.
    for (engine::Node* node : {static_cast<engine::Node*>(flipMenu), firstPageNode,
                               static_cast<engine::Node*>(backgroundBox),
                               static_cast<engine::Node*>(bottomButton(MOVE_TAG)),
                               static_cast<engine::Node*>(bottomLabel(MAINTENANCE_TAG, MAINTENANCE_TAG))}) {
        if (node) {
            node->setVisible(false);
        }
    }
    removePanels();
}

void BuildingInfo::createDebugInfoPanel()
{
    newPagePanel();
    const engine::Point c = getCenter();
    addPanelBackground("BusinessBg.png", c);
    PixelatedLabel* text = PixelatedLabel::create(
        _("DUE TO THE UNTESTED NATURE OF GENE SPLICING, UNWANTED RESULTS MAY OCCUR WHEREBY WORKERS MAY HAVE NO "
          "WORKPLACES READY TO RECEIVE THEM, NOR HAVE THEIR RESET FUNCTIONS ACTIVATED. IN THE RARE INSTANCE OF SUCH AN "
          "OCCURRENCE, KINDLY PRESS THE 'REPAIR' BUTTON TO PERFORM THE NECESSARY SYSTEM MAINTENANCE FOR THE ARRIVAL "
          "CENTER. ANY ANOMALIES AND DISCREPANCIES SHOULD BE RESOLVED IMMEDIATELY VIA THIS PROCESS. AT ZENARA CORP, "
          "SUPPORTING YOUR PROGRESS IS OUR PARAMOUNT PRIORITY."),
        constants::STD_FONT(), 12, engine::Size(250, 190), engine::TextHAlignment::Center,
        engine::TextVAlignment::Center);
    // Wide enough that the notice stays on its panel: 200 points wide, its
    // lines ran over the panel's upper edge.
    text->setPosition(c + engine::Point(0, 0));
    pagePanel->addChild(text, 1);
    // The pressed state needs a sprite of its own: tinting a shared one would grey the button at
    // rest too.
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("Special Building Button.png");
    pressed->setColor(kGrey);
    engine::MenuItemSprite* repair =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Special Building Button.png"),
                                       pressed, [this](engine::Ref*) { humanRefresh(); });
    engine::Menu* menu = engine::Menu::createWithItem(repair);
    menu->setPosition(c + engine::Point(0, -112));
    pagePanel->addChild(menu, 2, ACTION_MENU_TAG);
    // The caption is a child of the panel and not of the button, so it has to be hidden or removed
    // separately, by its own tag.
    PixelatedLabel* caption = PixelatedLabel::create(_("REPAIR"), constants::STD_FONT(), 12);
    caption->setPosition(c + engine::Point(0, -109));
    pagePanel->addChild(caption, 3, CAPTION_TAG);
}
