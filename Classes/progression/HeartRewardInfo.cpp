/*
 * Shows a special delivery on a card and announces it with a banner and a sound. initPopup drives
 * it all: it has HeartDeliveryRules::deliver roll and pay, draws the card, then picks the layout
 * and banner text by the delivery's kind. Since payment is part of building, a popup must not be
 * initialised twice or built just to be looked at. The card comes before the layouts because the
 * single animal one recolours its background and frame.
 */
#include "progression/HeartRewardInfo.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "progression/HeartDeliveryRules.h"
#include "progression/HeartRewardSystem.h"
#include "progression/RecordContainers.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

using HeartDeliveryRules::Kind;
using placed::label;
using placed::picture;

constexpr float kRewardScale = 10;
constexpr float kNineAnimalScale = 3;
constexpr int kBannerBackground = 3;

std::string textOf(const engine::Dictionary* entry, const char* key)
{
    return records::tableText(entry, key);
}

// The format is a translated text, so each translation must keep exactly one %s and no other
// placeholder. The result is cut at 159 bytes, the last of the 160 being the terminator.
std::string formatted(const std::string& format, const std::string& value)
{
    char text[160];
    std::snprintf(text, sizeof text, format.c_str(), value.c_str());
    return text;
}

// Falls back to the plain digits when no formatted text is returned.
std::string formattedMoney(int amount)
{
    engine::String* text = SharedData::FormatMoney(amount);
    return text ? text->getStdString() : std::to_string(amount);
}

// "Category" holds names joined by ", ": each is translated on its own.
std::string translatedCategories(const std::string& joined)
{
    std::string shown;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // For "Forest, Ice" the first pass finds the separator at 6 and takes "Forest"; the next
        // starts at 8, finds none, takes "Ice" and leaves the loop.
        const std::size_t end = joined.find(", ", start);
        const std::string name = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!shown.empty()) {
            shown += ", ";
        }
        shown += _(name);
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    // Capitals come last, because the names are looked up for translation in the table's own
    // spelling.
    return Utilities::toUpperCopy(shown);
}

} // namespace

HeartRewardInfo* HeartRewardInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<HeartRewardInfo>(type, showBack, delegate);
}

// Runs the base set-up first and stops if it fails, before anything has been rolled or paid.
bool HeartRewardInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    const HeartDeliveryRules::Delivery delivery = HeartDeliveryRules::deliver(*game);

    auto& random = engine::Random::instance();
    // Red falls between 55 and 154, green and blue between 200 and 255, so the card is a light
    // blue-green and no sum overflows a byte. A single animal's card replaces this with its tier
    // colour.
    const auto red = static_cast<unsigned char>(55 + random.arc4random() % 100);
    const auto green = static_cast<unsigned char>(200 + random.arc4random() % 56);
    const auto blue = static_cast<unsigned char>(200 + random.arc4random() % 56);
    const engine::Point c = getCenter();
    const placed::CardFrame card = placed::addCardFrame(this, c, {red, green, blue});
    background_ = card.background;
    frame_ = card.frame;
    addChild(placed::boxed(_("SPECIAL\nDELIVERY"), 24, engine::Size(270, 50), c + engine::Point(0, 106)), 2);

    // The "Special Delivery" and "Special Delivery Animal" analytics events
    // go with each kind here once analytics are built.
    switch (delivery.kind) {
    case Kind::Coins:
        createCoinUI(delivery.amount);
        bannerText_ = formatted(_("SPLENDID! %s COINS EARNED!"), formattedMoney(delivery.amount));
        break;
    case Kind::Zenium:
        createZeniumUI(delivery.amount);
        bannerText_ = formatted(_("AWESOME! %s ZENIUM SYNTHESIZED!"), formattedMoney(delivery.amount));
        break;
    case Kind::Animal:
        // The first record can be taken unchecked, as deliver names this kind only when the list
        // is not empty; the same holds for the reindeer.
        createAnimalUI(delivery.animals.front());
        bannerText_ = _("GOOD JOB! ANIMAL SPECIMEN RETRIEVED!");
        break;
    case Kind::Adoption:
        createNineAnimalUI(delivery.animals);
        bannerText_ = _("WOOF! ADOPTION COMPLETED!");
        break;
    case Kind::Reindeer:
        createAnimalUI(delivery.animals.front());
        bannerText_ = _("GOOD JOB! REINDEER RETRIEVED!");
        break;
    // Leaves the banner text empty, so the card shows only its heading and glow, and no banner is
    // made below.
    case Kind::Nothing:
        break;
    }
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);

    if (!bannerText_.empty()) {
        if (DropdownUI* banner = DropdownUI::createDropdownWithText(bannerText_, DropdownUI::kJobFoundType,
                                                                    kBannerBackground, true, nullptr)) {
            // On the city layer the banner is no child of this popup, so closing the popup does
            // not take it away. Without a city screen it is handed to adoptBanner instead.
            if (CityScreen* city = getCityScreen()) {
                city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
            } else {
                adoptBanner(banner);
            }
        }
    }
    engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    return true;
}

void HeartRewardInfo::createCoinUI(int amount)
{
    const engine::Point c = getCenter();
    PixelatedSprite* coin = picture("Coin.png", c);
    coin->setScale(kRewardScale);
    addChild(coin, 3);
    addChild(label(formatted(_("+%s COINS"), formattedMoney(amount)), 24, c - engine::Point(0, 110)), 6);
    addChild(label(_("CONGRATULATIONS!"), 16, c - engine::Point(0, 125)), 6);
}

void HeartRewardInfo::createZeniumUI(int amount)
{
    const engine::Point c = getCenter();
    PixelatedSprite* zenium = picture("Zenium.png", c);
    zenium->setScale(kRewardScale);
    addChild(zenium, 3);
    char text[64];
    // Unlike the coin label, this one takes the number itself, so its translations must keep a
    // single %i. The translated string is a temporary that lives until the call ends, which is
    // long enough for its c_str.
    std::snprintf(text, sizeof text, _("+%i ZENIUM").c_str(), amount);
    addChild(label(text, 24, c - engine::Point(0, 110)), 6);
    addChild(label(_("CONGRATULATIONS!"), 16, c - engine::Point(0, 125)), 6);
}

// Serves both the drawn animals and the reindeer. It needs background_ and frame_ already set, so
// it can run only after initPopup has added the card.
void HeartRewardInfo::createAnimalUI(engine::Dictionary* record)
{
    const engine::Point c = getCenter();
    const int tier = records::tableInt(record, "Tier");
    const engine::Color3B colour = HeartRewardSystem::getTierColor(tier);
    background_->setColor(colour);
    frame_->setColor(colour);

    PixelatedSprite* animal = picture(textOf(record, "Filename") + ".png", c + engine::Point(0, 10));
    animal->setScale(kRewardScale);
    addChild(animal, 3);
    addChild(label(Utilities::toUpperCopy(_(textOf(record, "Display Name"))), 24, c - engine::Point(0, 110)), 6);
    addChild(label(Utilities::toUpperCopy(textOf(record, "Type Name")), 16, c - engine::Point(0, 125)), 6);

    PixelatedLabel* category =
        placed::boxed(formatted(_("CATEGORY: %s"), translatedCategories(textOf(record, "Category"))), 12,
                      engine::Size(220, 50), c + engine::Point(2, -179));
    // Opacity runs to 255, so 50 leaves the category line at about a fifth of full strength, a
    // faint note below the card's main text.
    category->setOpacity(50);
    category->setColor({255, 255, 255});
    addChild(category, 3);

    // The quantity held now, not the gain.
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    engine::Dictionary* owned = hearts ? hearts->getAnimalUnlockDict() : nullptr;
    // The record holds its id as text, while the quantities are looked up by number, hence the
    // conversion.
    const int id = Utilities::intKey(textOf(record, "ID"));
    // A dictionary has one kind of key, and asking a text-keyed one for a number is an error, so
    // the kind is checked first. With no system, no dictionary or no entry, held is null and the
    // label reads "x0".
    auto* held = owned && owned->getKeyType() != engine::Dictionary::KeyType::String
                     ? engine::dynamicCast<engine::Integer>(owned->objectForKey(id))
                     : nullptr;
    addChild(placed::boxed("x" + std::to_string(held ? held->getValue() : 0), 16, engine::Size(40, 30),
                           c + engine::Point(-75, 120), engine::TextHAlignment::Left),
             3);
    // Tier 0 gets no tier label, though its colour is still applied above.
    if (tier != 0) {
        char text[32];
        std::snprintf(text, sizeof text, _("Tier %i").c_str(), tier);
        addChild(placed::boxed(text, 16, engine::Size(60, 30), c + engine::Point(-75, 143)), 3);
    }
}

void HeartRewardInfo::createNineAnimalUI(const std::vector<engine::Dictionary*>& animals)
{
    const engine::Point c = getCenter();
    static constexpr float xs[] = {-60, 0, 60};
    static constexpr float ys[] = {50, -10, -75};
    // Fills three rows of three from the top left: index 5 gives column 2 and row 1, an offset of
    // 60 and -10. The limit of 9 keeps the row index inside ys, and a shorter list leaves the last
    // cells blank.
    for (std::size_t i = 0; i < animals.size() && i < 9; ++i) {
        PixelatedSprite* animal =
            picture(textOf(animals[i], "Filename") + ".png", c + engine::Point(xs[i % 3], ys[i / 3]));
        animal->setScale(kNineAnimalScale);
        addChild(animal, 3);
    }
}

void HeartRewardInfo::closeSelf()
{
    // A second tap while the popup goes does nothing more.
    if (closing_) {
        return;
    }
    // Set before the call, so a closeSelf reached while closing is under way returns at once.
    // Nothing sets it back, as a closed popup is not used again.
    closing_ = true;
    closeSelfAndShowNextEvent();
}

// Only stores the maker; nothing is rolled or paid until the switch runs it for an opening.
void HeartRewardInfo::registerInSwitch()
{
    // Built for the city screen it opens over: its banner goes on the city.
    PopupSwitchTable::setMaker(PopupId::HeartRewardInfo,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   // The type and back button come from the switch's row, the
                                   // city, location and delegate from the opening.
                                   return createInitialisedFor<HeartRewardInfo>(opening.city, opening.location, row.type,
                                                                                row.showBack, opening.delegate);
                               }));
}
