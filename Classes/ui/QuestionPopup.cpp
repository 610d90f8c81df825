#include "ui/QuestionPopup.h"

#include "engine/actions/CallFunc.h"
#include "engine/menu/Menu.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"

namespace {

// Later, so the touch that answered the question does not reach the menus.
constexpr float kReenableSeconds = 0.05f;

} // namespace

bool QuestionPopup::askOnCity(const std::string& text, int kind, std::function<void(QuestionPopup&)> onYes)
{
    CityScreen* city = getCityScreen();
    if (!city) {
        return false;
    }
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kQuestionType, kind, false, this);
    if (!banner) {
        return false;
    }
    if (auto* old = engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
        // The old one slides out; only the new one answers to the tag.
        old->setTag(engine::kInvalidTag);
        old->closeSelf();
    }
    DisableMenu();
    // The answer holds the popup, so a late Yes never finds it gone.
    banner->updateYesSelector(engine::CallFuncO::create(
        [onYes = std::move(onYes)](engine::Node*, engine::Ref* popup) {
            if (auto* asker = engine::dynamicCast<QuestionPopup>(popup)) {
                onYes(*asker);
            }
        },
        this));
    city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kQuestionTag);
    return true;
}

void QuestionPopup::setMenusTouchable(bool touchable)
{
    // The back key asks the same of the close and back buttons.
    std::vector<engine::Menu*> menus = questionMenus();
    menus.push_back(getCloseBtn());
    menus.push_back(getBackBtn());
    for (engine::Menu* menu : menus) {
        if (menu) {
            menu->setTouchEnabled(touchable);
        }
    }
}

void QuestionPopup::DisableMenu()
{
    unschedule("callBlockForEnableMenu");
    setMenusTouchable(false);
}

void QuestionPopup::EnableMenu()
{
    if (confirmed_) {
        return;
    }
    scheduleOnce([this](float) { setMenusTouchable(true); }, "callBlockForEnableMenu", kReenableSeconds);
}
