// The special delivery's popup (24) opened by the city screen's switch as
// the heart packet opens it, drawn off screen with the build's art: what is
// paid is what it shows, in its labels and in the banner on the city, each
// label reads, and closing it pays nothing more.

#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/LabelTTF.h"
#include "progression/HeartRewardInfo.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"
#include "state/SharedData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using citytest::bannersSaying;
using popuptest::shows;
using popuptest::textsIn;

// Opens the special delivery popup on the city screen and checks that the amount paid, the popup's
// labels, its banner text and the city's banner agree. deliveryOf installs a reward table with a
// single entry in the game and flags a reward as waiting; openDelivery then has the city switch to
// the popup, which pays as it opens. A test therefore prepares the upgrade level, the held animals
// or the free adoption between the two calls, and reads the results afterwards. The readability
// checks come from the InkReading base, with labels drawn at opacity 50 left out.
class HeartDeliveryScreenTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    // The category line is a faint watermark (opacity 50).
    std::vector<std::string> unreadableIn(engine::Node* root) { return unreadable(root, {50}); }
    // The game's animals, and a delivery table of one entry of this type.
    HeartRewardSystem* deliveryOf(const char* type, int coin, int zenium)
    {
        // With one entry at a chance of 100 there is no other reward to draw, so the tests can
        // expect exact amounts.
        auto* entry = engine::Dictionary::create();
        entry->setObject(engine::Double::create(100.0), "Chance");
        entry->setObject(engine::String::create(type), "Reward Type");
        entry->setObject(engine::Integer::create(coin), "Coin");
        entry->setObject(engine::Integer::create(zenium), "Zenium");
        auto* table = engine::Dictionary::create();
        table->setObject(engine::Array::createWithObject(entry), "Heart");
        auto* tiers = engine::Array::create();
        for (int i = 0; i < 5; ++i) {
            tiers->addObject(engine::Double::create(100.0));
        }
        table->setObject(tiers, "AnimalTier");
        HeartRewardSystem* hearts = HeartRewardSystem::createWithTables(
            table, records::readTable(HeartRewardSystem::ANIMAL_TABLE_FILE),
            records::readTable(HeartRewardSystem::ANIMAL_CATEGORY_FILE));
        // The game's own reward system is replaced, so the popup pays from this table; the
        // returned pointer is the one the tests query afterwards.
        game()->setHeartReward(hearts);
        game()->setCurrentSeason(1);
        hearts->setHasReward(true);
        return hearts;
    }
    HeartRewardInfo* openDelivery()
    {
        city->switchPopupLayers(PopupId::HeartRewardInfo, nullptr);
        step();
        // Null when the city shows no popup or one of another type, hence the ASSERT_NE in the
        // tests before they use it.
        return dynamic_cast<HeartRewardInfo*>(city->getPopupLayer());
    }
};

TEST_F(HeartDeliveryScreenTest, ACoinDeliveryShowsThePaidAmountInItsLabelAndTheBanner)
{
    HeartRewardSystem* hearts = deliveryOf("Coin", 1000, 0);
    game()->getExpandTerrainPlist()->setCurrentUpgradeLevel(2);
    // Read before the popup opens, because opening it is what pays: the table's 1,000 coins come
    // out as 13,000 at upgrade level 2.
    const double money = game()->getMoney();
    HeartRewardInfo* popup = openDelivery();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(hearts->hasReward());
    EXPECT_DOUBLE_EQ(game()->getMoney(), money + 13000);
    EXPECT_TRUE(shows(popup, "+13,000 COINS"));
    EXPECT_TRUE(shows(popup, "CONGRATULATIONS!"));
    EXPECT_TRUE(shows(popup, "SPECIAL\nDELIVERY"));
    EXPECT_EQ(popup->getBannerText(), "SPLENDID! 13,000 COINS EARNED!");
    EXPECT_EQ(bannersSaying(city, "SPLENDID! 13,000 COINS EARNED!"), 1);
    auto* banner = engine::dynamicCast<DropdownUI>(city->getChildByTag(405));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getZOrder(), 31);
    EXPECT_EQ(timesPlayed("discovery_04.mp3"), 1);
    keepShot("delivery-coins.png");
    EXPECT_EQ(unreadableIn(popup), std::vector<std::string>{});

    // Closed with two quick taps: the delivery was paid once, as it opened.
    popup->retain();
    // The extra reference taken above keeps the popup alive through the second closeSelf and the
    // step, even if the city drops its own reference on the first.
    popup->closeSelf();
    popup->closeSelf();
    step(1);
    popup->release();
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money + 13000);
    EXPECT_EQ(hearts->getTotalHeartPacket(), 1);
}

TEST_F(HeartDeliveryScreenTest, AnAnimalAlreadyHeldShowsItsNewQuantityAndItsTier)
{
    HeartRewardSystem* hearts = deliveryOf("Animal", 0, 0);
    // Every tier-1 animal held twice already: the one delivered shows x3.
    for (engine::Ref* id : *hearts->getAnimalTierArray(1)) {
        // Whichever tier-1 animal is drawn, 2 held plus 1 delivered gives the x3 expected below.
        hearts->setAnimalQuantityBy(2, engine::dynamicCast<engine::Integer>(id)->getValue());
    }
    HeartRewardInfo* popup = openDelivery();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBannerText(), "GOOD JOB! ANIMAL SPECIMEN RETRIEVED!");
    EXPECT_TRUE(shows(popup, "x3"));
    EXPECT_TRUE(shows(popup, "Tier 1"));
    const std::vector<std::string> texts = textsIn(popup);
    // The category depends on the animal drawn, so just the prefix is matched: rfind from position
    // 0 equals 0 when the text starts with it.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("CATEGORY: ", 0) == 0; }));
    keepShot("delivery-animal.png");
    EXPECT_EQ(unreadableIn(popup), std::vector<std::string>{});
}

TEST_F(HeartDeliveryScreenTest, AFreeAdoptionShowsNineAnimals)
{
    HeartRewardSystem* hearts = deliveryOf("Coin", 1000, 0);
    // The free adoption takes precedence over the coin entry in the table: the banner speaks of an
    // adoption, not of coins.
    hearts->setHasFreeAnimal();
    HeartRewardInfo* popup = openDelivery();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBannerText(), "WOOF! ADOPTION COMPLETED!");
    EXPECT_EQ(hearts->getAnimalQuantity(), 9);
    int animals = 0;
    for (engine::Node* child : popup->getChildren()) {
        // The animal sprites are recognised by z-order 3 together with scale 3; another child
        // drawn with both values would be counted too and break the total of 9.
        animals += child->getZOrder() == 3 && child->getScale() == 3.0f ? 1 : 0;
    }
    EXPECT_EQ(animals, 9);
}

} // namespace
