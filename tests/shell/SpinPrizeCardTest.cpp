// The prize card (popup 29) opened by the city screen's switch as a packet
// opens it, drawn off screen with the build's art: each prize says what it
// paid in one line, and every line reads.

#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/LabelTTF.h"
#include "progression/SpinRewardSystem.h"
#include "ui/PopupId.h"
#include "ui/PopupUIBase.h"
#include "state/SharedData.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using popuptest::textsIn;

engine::Dictionary* row(const char* type, int prize, const char* description)
{
    auto* record = engine::Dictionary::create();
    record->setObject(engine::Double::create(100.0), "Chance");
    record->setObject(engine::String::create(type), "Type");
    record->setObject(engine::Integer::create(prize), "Prize");
    record->setObject(engine::String::create(description), "Description");
    return record;
}

engine::Dictionary* casinoRow(int zenium, int coin)
{
    auto* record = engine::Dictionary::create();
    record->setObject(engine::String::create("1:1"), "Chance");
    record->setObject(engine::Integer::create(zenium), "Zenium");
    record->setObject(engine::Integer::create(coin), "Coin");
    return record;
}

class SpinPrizeCardTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    // A spin system whose wheels each hold the one record given.
    SpinRewardSystem* wheelsOf(engine::Dictionary* arcade, engine::Dictionary* gift, engine::Dictionary* casino)
    {
        auto* table = engine::Dictionary::create();
        table->setObject(engine::Array::createWithObject(arcade), "ArcadeReward");
        table->setObject(engine::Array::createWithObject(casino), "CasinoReward");
        table->setObject(engine::Array::createWithObject(gift), "GiftReward1");
        table->setObject(engine::Array::createWithObject(gift), "GiftReward2");
        SpinRewardSystem* spins = SpinRewardSystem::createWithTable(table);
        game()->setSpinRewardSys(spins);
        return spins;
    }
    engine::Node* openCard()
    {
        city->switchPopupLayers(PopupId::SpinRewardInfo, nullptr);
        step();
        return city->getPopupLayer();
    }
};

TEST_F(SpinPrizeCardTest, EachPrizeSaysWhatItPaidInOneLineAndEveryLineReads)
{
    struct Case {
        const char* name;
        const char* wheel; // "arcade", "gift" or "casino"
        // Made when the case is played: the pool drains at each step.
        std::function<engine::Dictionary*()> record;
        std::vector<std::string> texts; // every text of the card, in order
    };
    const std::vector<Case> cases = {
        // A currency's amount line is the prize's one text; the record's
        // description ("3 ZENIUM") would say it again over it.
        {"arcade-zenium", "arcade", [] { return row("Zenium", 3, "3 ZENIUM"); }, {"SPECIAL\nDELIVERY", "+3 ZENIUM"}},
        // The gift's coins go by the next expansion, not by the description.
        {"gift-coins", "gift", [] { return row("Coins", 10, "5,000 COINS"); }, {"SPECIAL\nDELIVERY", "+100,000 COINS"}},
        {"gift-muzenium", "gift", [] { return row("Muzenium", 3, "3 MUZENIUM"); }, {"SPECIAL\nDELIVERY", "+3 MUZENIUM"}},
        // Animals have no amount line: the description is their text.
        {"arcade-animals", "arcade", [] { return row("Animal", 2, "2 ANIMALS"); }, {"SPECIAL\nDELIVERY", "2 ANIMALS"}},
        {"casino-coins", "casino", [] { return casinoRow(3, 2); },
         {"2 MILLION \nCOINS!", "WITH THIS LUCK, A VIP SPIN WOULD HAVE WON YOU 3 ZENIUM!"}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const std::string wheel = one.wheel;
        SpinRewardSystem* spins =
            wheelsOf(wheel == "arcade" ? one.record() : row("Zenium", 1, "1 ZENIUM"),
                     wheel == "gift" ? one.record() : row("Zenium", 1, "1 ZENIUM"),
                     wheel == "casino" ? one.record() : casinoRow(1, 1));
        if (wheel == "arcade") {
            spins->setArcadeReward(true);
            spins->setActiveArcadeRewardIndex(0);
        } else if (wheel == "gift") {
            spins->prepGiftReward();
        } else {
            spins->setSpinType(2);
            spins->setActiveCasinoRewardIndex(0);
        }
        engine::Node* card = openCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(textsIn(card), one.texts);
        keepShot(std::string("spin-prize-") + one.name + ".png");
        EXPECT_EQ(unreadable(card), std::vector<std::string>{});
        dynamic_cast<PopupUIBase*>(card)->closeSelf();
        step(1);
        ASSERT_EQ(city->getPopupLayer(), nullptr);
    }
}

} // namespace
