#include "clones/HintScreens.h"

#include "clones/CityHintInfo.h"
#include "clones/HintInfo.h"
#include "engine/base/Integer.h"
#include "ui/PopupSwitchTable.h"

namespace HintScreens {

namespace {

using Row = PopupSwitchTable::Row;

constexpr int kVacantPosition = 6;
constexpr int kCityHint = 12;

int numberIn(engine::Ref* object)
{
    auto* number = engine::dynamicCast<engine::Integer>(object);
    return number ? number->getValue() : 0;
}

} // namespace

void registerPopups()
{
    PopupSwitchTable::setMaker(kVacantPosition, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                                    -> engine::Node* {
        return HintInfo::createPopup(row.type, row.showBack, delegate, numberIn(object));
    });
    PopupSwitchTable::setMaker(kCityHint, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                              -> engine::Node* {
        return CityHintInfo::createPopup(row.type, row.showBack, delegate, numberIn(object));
    });
}

} // namespace HintScreens
