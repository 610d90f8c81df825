/*
 * Offers the languages as an action sheet, turns the tapped button into a catalogue file name,
 * stores it and then calls the owner back. The titles, the file table and CANCEL_INDEX share one
 * order, so a language added to one must be added to the others at the same place.
 */
#include "shell/LanguageSelectHandler.h"

#include "engine/base/Bool.h"
#include "engine/services/UserDefault.h"
#include "state/Constants.h"

#include <iterator>

LanguageSelectHandler* LanguageSelectHandler::createWithSelector(engine::Ref* target, Selector selector)
{
    auto* picker = new LanguageSelectHandler();
    if (!picker->init(target, selector)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

const std::vector<std::string>& LanguageSelectHandler::buttonTitles()
{
    // Each in its own language, never translated.
    static const std::vector<std::string> titles = {
        "ENGLISH", "FRANÇAIS", "ITALIANO", "DEUTSCH", "ESPAÑOL", "PORTUGUÊS",
        "日本語",  "한국어",   "简体中文", "繁體中文", "Русский", "CANCEL",
    };
    return titles;
}

std::string LanguageSelectHandler::catalogueForIndex(int index)
{
    if (index == CANCEL_INDEX) {
        return "";
    }
    // An index outside the table, negative ones included, falls back to English instead of reading
    // past the array.
    if (index >= 0 && index < static_cast<int>(std::size(constants::LANGUAGE_FILES))) {
        return constants::LANGUAGE_FILES[index];
    }
    return constants::EN_MO;
}

bool LanguageSelectHandler::init(engine::Ref* target, Selector selector)
{
    if (!initWithTitles(buttonTitles(), "LANGUAGE", "", 16)) {
        return false;
    }
    target_ = target;
    selector_ = selector;
    setBackgroundSpriteColor({0, 0, 255});
    setDelegate(this);
    return true;
}

void LanguageSelectHandler::clickedButton(ActionSheet*, int index)
{
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    defaults.setStringForKey(constants::LANGUAGE_FILE_KEY, catalogueForIndex(index));
    // Flushed before the callback, so the owner can act on a stored choice.
    defaults.flush();
    if (target_ && selector_) {
        (target_->*selector_)(engine::Bool::create(index != CANCEL_INDEX));
    }
}
