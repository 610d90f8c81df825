/*
 * Fills the popup switch with makers, each a function without captures that turns a table row, an
 * object and a delegate into a popup node. The two human pages cast the object to Human, the
 * splice page takes it as it comes, and the animal card reduces it to a number. The reward packets
 * share one maker, because their picture and the popup that follows are read from the row. No
 * popup is built until one of the makers is called.
 */
#include "clones/CloneScreens.h"

#include "clones/Human.h"
#include "clones/HumanSplicing.h"
#include "clones/NewHumanPopUp.h"
#include "clones/PacketPopupBase.h"
#include "clones/SplicePopUp.h"
#include "engine/base/Integer.h"
#include "progression/HeartRewardSystem.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"

namespace CloneScreens {

namespace {

using Row = PopupSwitchTable::Row;

// The ids served by the shared packet maker. An id added here also needs a row with its own type,
// packetPicture and next, as nothing else tells the packets apart.
constexpr PopupId kPackets[] = {PopupId::AnimalPacket,  PopupId::HeartPacket,   PopupId::ArcadePacket,
                                PopupId::CasinoPacket,  PopupId::LevelUpPacket, PopupId::GiftPacket};

} // namespace

void registerPopups()
{
    PopupSwitchTable::setMaker(PopupId::HumanSplicing, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                              -> engine::Node* {
        return HumanSplicing::createPopup(row.type, row.showBack, delegate, engine::dynamicCast<Human>(object));
    });
    PopupSwitchTable::setMaker(PopupId::NewHumanPopUp, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                              -> engine::Node* {
        return NewHumanPopUp::createPopup(row.type, row.showBack, delegate, engine::dynamicCast<Human>(object));
    });
    PopupSwitchTable::setMaker(PopupId::SplicePopUp, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                               -> engine::Node* {
        return SplicePopUp::createPopup(row.type, row.showBack, delegate, object);
    });
    PopupSwitchTable::setMaker(PopupId::AnimalCard, [](const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)
                                                -> engine::Node* {
        // The animal's packet opens its card without an id: the pending one.
        auto* id = engine::dynamicCast<engine::Integer>(object);
        HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
        // An Integer object wins even when it holds 0. Without one the pending animal is used, or
        // 0 if there is no heart system.
        const int animal = id ? id->getValue() : hearts ? hearts->getHaveNewAnimal() : 0;
        return SplicePopUp::createPopup(row.type, row.showBack, delegate, animal);
    });
    for (const PopupId id : kPackets) {
        // The test for the next popup runs when a packet is opened, not while registering, so the
        // makers for those popups may be set after this function has run.
        PopupSwitchTable::setMaker(id, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate)
                                       -> engine::Node* {
            // A packet whose contents have no screen yet could never be
            // closed: it stays shut and its reward keeps waiting.
            if (!PopupSwitchTable::maker(row.next)) {
                return nullptr;
            }
            return PacketPopupBase::createPopup(row.type, row.showBack, delegate, row.packetPicture, row.next);
        });
    }
}

} // namespace CloneScreens
