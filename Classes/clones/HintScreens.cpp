/*
 * Connects the two hint popups to the popup switch table with one maker lambda each. The popup's
 * number travels as an Integer object, which numberIn unwraps.
 */
#include "clones/HintScreens.h"

#include "clones/CityHintInfo.h"
#include "clones/HintInfo.h"
#include "engine/base/Integer.h"
#include "ui/PopupSwitchTable.h"

namespace HintScreens {

namespace {

using Row = PopupSwitchTable::Row;


int numberIn(engine::Ref* object)
{
    // An object that is not an Integer reads as 0.
    auto* number = engine::dynamicCast<engine::Integer>(object);
    return number ? number->getValue() : 0;
}

} // namespace

void registerPopups()
{
    // This maker takes the whole opening because HintInfo also needs the map location.
    PopupSwitchTable::setMaker(PopupId::HintInfo, [](const Row& row, const PopupOpening& opening) -> engine::Node* {
        return HintInfo::createPopup(row.type, row.showBack, opening.delegate, numberIn(opening.object),
                                     opening.location);
    });
    PopupSwitchTable::setMaker(PopupId::CityHintInfo, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                              -> engine::Node* {
        return CityHintInfo::createPopup(row.type, row.showBack, delegate, numberIn(object));
    });
}

} // namespace HintScreens
