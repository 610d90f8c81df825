/*
 * Opens the page of a clone that is away and sends the clone back to work from it. Hotel and altar
 * share this one class; isVacationMode() decides where the clone returns from, whether a rebate is
 * drawn and where Back leads. A tapped row leads by its tag to a location and from there to a
 * terrain cell, and HotelRules::returnToWork then settles the move. Its outcome decides whether
 * the page closes, refreshes its rows or stays as it is.
 */
#include "clones/CustomHumanInfo.h"

#include "city/HotelRules.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>

namespace {

constexpr const char* kTap = "tap_03.mp3";

void play(const char* sound) { engine::AudioEngine::getInstance().playEffect(sound); }

void postAlert(const std::string& message)
{
    auto* item = engine::Dictionary::create();
    item->setObject(engine::String::create(message), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
}

} // namespace

CustomHumanInfo* CustomHumanInfo::createVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                      Human* clone)
{
    // The init method passed here is the sole difference between the two creators.
    return madeWith<CustomHumanInfo>(&HumanInfo::initVacationPopup, type, showBack, delegate, clone);
}

CustomHumanInfo* CustomHumanInfo::createAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                   Human* clone)
{
    return madeWith<CustomHumanInfo>(&HumanInfo::initAltarPopup, type, showBack, delegate, clone);
}

void CustomHumanInfo::registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    PopupSwitchTable::setMaker(PopupId::VacationPopup, [](const Row& row, engine::Ref* object,
                                                          PopupUIBaseDelegate* delegate) -> engine::Node* {
        auto* clone = engine::dynamicCast<Human>(object);
        // Without a clone there is nothing to show, so the maker answers null and builds no page.
        return clone ? createVacationPopup(row.type, row.showBack, delegate, clone) : nullptr;
    });
    PopupSwitchTable::setMaker(PopupId::AltarPopup, [](const Row& row, engine::Ref* object,
                                                       PopupUIBaseDelegate* delegate) -> engine::Node* {
        auto* clone = engine::dynamicCast<Human>(object);
        return clone ? createAltarPopup(row.type, row.showBack, delegate, clone) : nullptr;
    });
}

void CustomHumanInfo::SetWorkPlace(engine::Ref* sender)
{
    using HotelRules::Outcome;
    auto* row = dynamic_cast<engine::Node*>(sender);
    const int number = row ? row->getTag() : 0;
    const std::vector<engine::Point>& locations = getLocations();
    // Row tags count from 1: with three locations, tag 1 picks locations[0], tag 3 picks
    // locations[2], and 4 is refused. A sender that is not a node was given 0 above and falls out
    // here too, before the subtraction could turn it into a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > locations.size()) {
        return;
    }
    Terrain* cell = SharedData::getInstance()->ReturnTerrainWithLocation(locations[static_cast<std::size_t>(number - 1)]);
    const HotelRules::Away from = isVacationMode() ? HotelRules::Away::Hotel : HotelRules::Away::Altar;
    // Drawn before the outcome is known, so a return that is then refused has used up a draw as
    // well. The alert below shows back.rebate, the sum the rules report, and not this number.
    const int draw = from == HotelRules::Away::Hotel ? HotelRules::drawRebate() : 0;
    const HotelRules::Returned back = HotelRules::returnToWork(getClone(), cell, from, draw);
    switch (back.outcome) {
    case Outcome::Done:
        play(kTap);
        if (back.rebate > 0) {
            postAlert(Utilities::fillFormat(_("HOTEL REBATE: %iu RETURNED! YAY!"), {std::to_string(back.rebate)}));
        }
        closeSelf();
        return;
    case Outcome::NotEnoughHouses:
        // The alert says why; the clone stays away and the page open.
        return;
    // The page stays open, so another workplace can be chosen from the fresh rows.
    case Outcome::WorkplaceFull:
        // Taken since the list was made: the rows show it now.
        RefreshStats();
        return;
    case Outcome::NotAway:
        // Already back (or gone) by another road: nothing here to do.
        closeSelf();
        return;
    }
}

void CustomHumanInfo::backToPrevScreen()
{
    if (!isVacationMode()) {
        // The altar's clone goes back to the altar's page.
        HumanInfo::backToPrevScreen();
        return;
    }
    // Fetched before the base class leaves the page; after that call only this local is used and
    // nothing of the object itself.
    CityScreen* city = getCityScreen();
    // Naming PopupUIBase passes over HumanInfo's version, which leads to the altar's page. The
    // hotel's guest goes to the guest list instead.
    PopupUIBase::backToPrevScreen();
    if (city) {
        city->switchedPopupToFalse();
        city->switchPopupLayers(PopupId::GuestList, nullptr);
    }
}
