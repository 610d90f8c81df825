/*
 * Builds the settings popup and carries its switches' changes into the running city. initPopup
 * lays out one toggle per settings row and tags it with the row number, which is how the later
 * methods know what a toggle stands for. A tap goes through toogleButton to SettingsRules, whose
 * answer sets the switch and decides what happens to animations, music or online play. The online
 * actions are functions installed from outside with setOnlinePlay and shared by all instances of
 * the popup. The language picker is a child that lives only until clickedButton hears from it.
 */
#include "shell/NotificationMenu.h"

#include "city/Terrain.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Bool.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "shell/LanguageSelectHandler.h"
#include "shell/SettingsRules.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/GFAlertView.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "ui/UtilitiesNodes.h"

#include <climits>
#include <utility>

namespace {

constexpr const char* kTapSound = "tap_03.mp3";
constexpr engine::Color3B kPanelTint{51, 122, 188};
constexpr engine::Color3B kNotificationTint{69, 212, 166};
constexpr engine::Color3B kPlayTint{69, 155, 212};
// The switch's first state is Yes.
constexpr unsigned int kYes = 0;
// These two indices follow the order in which addRow hands the Yes and No pictures to the toggle;
// swapping the pictures there would invert what the switches mean.
constexpr unsigned int kNo = 1;

// One set for the whole program, created on first use. Its functions start out empty, and calling
// an empty std::function throws, so each use tests the function first.
NotificationMenu::OnlinePlay& onlinePlay()
{
    static NotificationMenu::OnlinePlay online;
    return online;
}

// The item gets an empty callback: inside a switch the toggle's own callback reports the tap, and
// the language button is given one afterwards.
engine::MenuItemSprite* imageItem(const char* picture, const char* pressed)
{
    return engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(picture),
                                          PixelatedSprite::createWithSpriteFrameName(pressed), engine::MenuCallback());
}

PixelatedSprite* tinted(const char* picture, const engine::Color3B& tint, const engine::Point& at)
{
    PixelatedSprite* sprite = PixelatedSprite::createWithSpriteFrameName(picture);
    sprite->setColor(tint);
    sprite->setPosition(at);
    return sprite;
}

} // namespace

// Replaces the whole set at once, so a function left empty in the new set is dropped even if the
// old one had it.
void NotificationMenu::setOnlinePlay(OnlinePlay online) { onlinePlay() = std::move(online); }

bool NotificationMenu::showsOnlineRow()
{
    const OnlinePlay& online = onlinePlay();
    return online.enabled && online.enabled();
}

NotificationMenu* NotificationMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<NotificationMenu>(type, showBack, delegate);
}

bool NotificationMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    // The switch plays the opening tap.
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    const engine::Point c = getCenter();
    addChild(tinted("BusinessdescriptionBox.png", kPanelTint, c + engine::Point(0, 77)), 0);
    addChild(tinted("BusinessdescriptionBox.png", kPanelTint, c + engine::Point(0, -77)), 0);
    PixelatedLabel* title = PixelatedLabel::create(_("NOTIFICATIONS"), constants::STD_FONT(), 16);
    title->setPosition(c + engine::Point(0, 174));
    addChild(title, 2);
    PixelatedLabel* subtitle = PixelatedLabel::create(_("AND SETTINGS"), constants::STD_FONT(), 12);
    subtitle->setPosition(c + engine::Point(0, 160));
    addChild(subtitle, 2);

    // Read once per opening and passed to the rules with each tap, so a change of the lock while
    // the popup is open has no effect on it.
    locked_ = SettingsRules::isLocked();
    // The menu has to exist before the loop below, since addRow puts its toggles into it.
    switchMenu_ = engine::Menu::create();
    switchMenu_->setPosition(0, 0);
    addChild(switchMenu_, kSwitchMenuZ, kSwitchMenuTag);
    const bool online = showsOnlineRow();
    for (int row = 0; row < SettingsRules::ROW_COUNT; ++row) {
        // A hidden online row is only skipped: the other rows keep their numbers as tags and their
        // places, so a gap stays where it would be.
        if (row == SettingsRules::ONLINE && !online) {
            continue;
        }
        // Rows go down in steps of 48 from 124 above the centre, so row 2 would be at 124 - 96 =
        // 28; the online row and those after it sit 10 lower, which sets them apart as a second
        // group.
        const float y = c.y + 124 - 48 * static_cast<float>(row) - (row >= SettingsRules::ONLINE ? 10.0f : 0.0f);
        addRow(row, y);
    }

    engine::MenuItemSprite* language = imageItem("LanguageButton.png", "LanguageButtonPressed.png");
    language->setCallback(engine::menuCallback(this, &NotificationMenu::onLanguageSelect));
    language->setPosition(-105, 0);
    languageMenu_ = engine::Menu::createWithItem(language);
    languageMenu_->setPosition(c + engine::Point(0, -170));
    addChild(languageMenu_, kSwitchMenuZ, kLanguageMenuTag);
    addIdLine();
    return true;
}

void NotificationMenu::addRow(int row, float y)
{
    const engine::Point c = getCenter();
    const engine::Color3B tint = row < SettingsRules::ONLINE ? kNotificationTint : kPlayTint;
    addChild(tinted("CharacterJobBox.png", tint, engine::Point(c.x, y)), 1);
    PixelatedLabel* text = PixelatedLabel::create(getTextForButtonIndex(row), constants::STD_FONT(), 16,
                                                  engine::Size(120, 21), engine::TextHAlignment::Left);
    text->setPosition(c.x - 35, y - 2);
    addChild(text, 2);
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithCallback(
        engine::menuCallback(this, &NotificationMenu::toogleButton),
        {imageItem("Yes.png", "YesPressed.png"), imageItem("No.png", "NoPressed.png")});
    toggle->setTag(row);
    toggle->setPosition(c.x + 70, y - 2);
    // Needs the tag set above, because the row whose setting is looked up is read from it.
    setInitialSelectedStateForToggleButton(toggle);
    switchMenu_->addChild(toggle);
}

// Shows the owner id next to the id cached in the user defaults, with NONE for an empty cache, so
// that the two can be compared on screen.
void NotificationMenu::addIdLine()
{
    const std::string cache = engine::UserDefault::getInstance().getStringForKey(SettingsRules::UID_CACHE_KEY);
    const std::string text = _("OWNER ID: ") + SharedData::getOwner() + _("\nID CACHE: ") + (cache.empty() ? _("NONE") : cache);
    PixelatedLabel* ids = PixelatedLabel::create(text, constants::STD_FONT(), 12);
    ids->setPosition(getCenter() + engine::Point(0, -170));
    addChild(ids, 2, kIdLineTag);
}

std::string NotificationMenu::getTextForButtonIndex(int row)
{
    switch (row) {
    case SettingsRules::SPLICING: return _("SPLICING");
    case SettingsRules::BUILDING: return _("BUILDING");
    case SettingsRules::OPTIMIZE: return _("OPTIMIZE");
    case SettingsRules::ONLINE: return _("ONLINE");
    case SettingsRules::MUSIC: return _("MUSIC");
    case SettingsRules::SFX: return _("SFX");
    default: return "";
    }
}

// Null before the menu is built and for a row that was left out, such as the online row when
// online play is not enabled.
engine::MenuItemToggle* NotificationMenu::switchOfRow(int row) const
{
    return switchMenu_ ? dynamic_cast<engine::MenuItemToggle*>(switchMenu_->getChildByTag(row)) : nullptr;
}

void NotificationMenu::setShowsYes(engine::MenuItemToggle* toggle, bool yes)
{
    toggle->setSelectedIndex(yes ? kYes : kNo);
}

bool NotificationMenu::showsYes(const engine::MenuItemToggle* toggle) { return toggle->getSelectedIndex() == kYes; }

void NotificationMenu::setInitialSelectedStateForToggleButton(engine::MenuItemToggle* toggle)
{
    if (toggle) {
        setShowsYes(toggle, SettingsRules::shownAsYes(*SharedData::getInstance(), toggle->getTag()));
    }
}

// Handles a tap on one of the switches. The rules get the state the switch shows now and the lock,
// and what they return is final for the switch and for the city.
void NotificationMenu::toogleButton(engine::Ref* sender)
{
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (!toggle) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kTapSound);
    const int row = toggle->getTag();
    const SettingsRules::Tap tap = SettingsRules::toggle(*SharedData::getInstance(), row, showsYes(toggle), locked_);
    // Set from the answer and not left as tapped, so that the rules can turn a change down and the
    // switch goes back.
    setShowsYes(toggle, tap.yes);
    CityScreen* city = getCityScreen();
    // Without a city screen the animation and music rows have nothing to act on here. Rows that
    // are not listed need no more than the call to the rules.
    switch (row) {
    case SettingsRules::OPTIMIZE:
        if (city) {
            setAnimations(city->worldLayer(), tap.animationsOn);
        }
        break;
    case SettingsRules::MUSIC:
        if (city) {
            if (tap.musicOn) {
                city->startBackgroundMusic();
            } else {
                city->stopBackgroundMusic();
            }
        }
        break;
    case SettingsRules::ONLINE:
        // At most one of the three runs, with logging out first and a restart last.
        if (tap.logOut) {
            performFBLogOut();
        } else if (tap.logIn) {
            performFBLogIn(toggle);
        } else if (tap.restartOnline && onlinePlay().restartOnline) {
            onlinePlay().restartOnline();
        }
        break;
    default:
        break;
    }
}

// Starts the log-in with this screen as its argument. The toggle is used again after the call, so
// logIn must not destroy the popup before it returns.
void NotificationMenu::performFBLogIn(engine::MenuItemToggle* toggle)
{
    if (onlinePlay().logIn) {
        onlinePlay().logIn(this);
    }
    // No until the log-in has come back and the game has restarted.
    if (toggle) {
        setShowsYes(toggle, false);
    }
}

void NotificationMenu::performFBLogOut()
{
    if (onlinePlay().logOut) {
        onlinePlay().logOut();
    }
}

bool NotificationMenu::isIcon(const engine::Node* node)
{
    const int tag = node ? node->getTag() : engine::kInvalidTag;
    return tag == 1600 || tag == 1601 || (tag >= 1401 && tag <= 1409);
}

// Works down the tree by calling itself for each child. Nodes are recognised by tag alone, and a
// node with no special tag is just passed through to reach its children.
void NotificationMenu::setAnimations(engine::Node* node, bool on)
{
    if (!node) {
        return;
    }
    if (isIcon(node)) {
        // Stopped first, so that an icon switched on twice bobs once.
        node->stopActionByTag(Utilities::ICON_ANIMATION_TAG);
        if (on) {
            node->runAction(Utilities::makeIconAnimation());
        }
    } else if (node->getTag() == Terrain::IDLE_OVERLAY_TAG) {
        // Only switching off does something here; switching on does not start the idle loop again.
        if (!on) {
            node->stopActionByTag(Terrain::IDLE_LOOP_TAG);
        }
    } else if (node->getTag() == Terrain::WALKER_TAG) {
        if (!on) {
            node->removeFromParentAndCleanup(true);
        }
        // Leaves in both cases: a removed walker may already be freed, so its children must not be
        // read.
        return;
    }
    // Removing a walker changes the list: walk a copy.
    const std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    // Each call removes at most walkers at or below the child it was given, so the pointers still
    // to come in the copy are not affected.
    for (engine::Node* child : children) {
        setAnimations(child, on);
    }
}

void NotificationMenu::onLanguageSelect(engine::Ref*)
{
    // One picker at a time: the pointer stays set until clickedButton clears it, and further taps
    // on the language button are ignored meanwhile.
    if (languagePicker_) {
        return;
    }
    languagePicker_ = LanguageSelectHandler::create(this, &NotificationMenu::clickedButton);
    if (!languagePicker_) {
        return;
    }
    languagePicker_->setPosition(Utilities::getCenterScreenPoint());
    if (languagePicker_->getBody()) {
        languagePicker_->getBody()->setColor(engine::Color3B(0, 0, 255));
    }
    // The highest z order keeps the picker above the rest of the popup.
    addChild(languagePicker_, INT_MAX);
}

// Called by the picker when it is done. A Bool holding true brings up the restart notice; any
// other object, or null, just closes the picker.
void NotificationMenu::clickedButton(engine::Ref* object)
{
    auto* chosen = engine::dynamicCast<engine::Bool>(object);
    if (chosen && chosen->getValue()) {
        if (GFAlertView* alert = GFAlertView::create(_("Language Change"), _("The language will change after the game restarts."),
                                                 _("OK"), this, engine::MenuCallback())) {
            addChild(alert, AlertView::kZOrder);
        }
    }
    // The picker is inside its own callback: it goes at the end of the frame.
    LanguageSelectHandler* picker = languagePicker_;
    // Cleared at once and not in the delayed removal, so that the language button can open a new
    // picker straight away.
    languagePicker_ = nullptr;
    if (picker) {
        // Keeps the picker alive until the scheduled function runs, which gives this reference
        // back after taking it off the popup.
        picker->retain();
        scheduleOnce(
            [picker](float) {
                picker->removeFromParentAndCleanup(true);
                picker->release();
            },
            "removeLanguagePicker", 0.0f);
    }
}

// Switches touch for the close and back buttons, the rows and the language button together,
// passing over a menu that is null.
void NotificationMenu::setTouchable(bool touchable)
{
    for (engine::Menu* menu : {getCloseBtn(), getBackBtn(), switchMenu_, languageMenu_}) {
        if (menu) {
            menu->setTouchEnabled(touchable);
        }
    }
}

void NotificationMenu::DisableMenu()
{
    // Cancels an enable still waiting. Otherwise a DisableMenu one second after EnableMenu would
    // be undone two seconds later.
    unschedule("enableSettings");
    setTouchable(false);
}

void NotificationMenu::EnableMenu()
{
    // The current page is set right away, while touch comes back only after kEnableDelay, 3
    // seconds.
    SharedData::getInstance()->setCurrentUIPage(static_cast<int>(UIPage::Settings));
    scheduleOnce([this](float) { enableSelf(); }, "enableSettings", kEnableDelay);
}

void NotificationMenu::enableSelf() { setTouchable(true); }

// Reports the online status before the close and lets the city check its event queue after it,
// when the base class has done its part.
void NotificationMenu::closeSelf()
{
    CityScreen* city = getCityScreen();
    if (onlinePlay().statusChanged) {
        onlinePlay().statusChanged();
    }
    // The close may release the popup.
    retain();
    // The city pointer was fetched beforehand, so the step after the close does not have to ask
    // the popup for it.
    PopupUIBase::closeSelf();
    if (city) {
        city->checkQueueEvent(19);
    }
    // May destroy the popup, so no member can be used after this.
    release();
}

void NotificationMenu::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // The base class goes first, then the city opens the building info popup; without a city
    // nothing replaces this screen.
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

// Must run before the switch is asked for this popup. The type and back button come from the
// table's row, while the city, location and delegate come from the particular opening.
void NotificationMenu::registerInSwitch()
{
    PopupSwitchTable::setMaker(PopupId::NotificationMenu,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   return createInitialisedFor<NotificationMenu>(opening.city, opening.location,
                                                                                 row.type, row.showBack,
                                                                                 opening.delegate);
                               }));
}
