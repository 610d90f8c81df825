/*
 * Builds the translated texts of alerts, books and cancels local notifications, and records easter
 * eggs in the mission state. The text functions choose a catalogue key by code, translate it, and
 * only then fill in numbers or names. The egg functions share one two-level record, mission number
 * and then requirement key: foundEasterEgg writes it and hiddenEasterEgg reads it, so both have to
 * split an event the same way. A play-once flag and the colour helpers stand apart from the rest.
 */
#include "state/Utilities.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/MissionSystem.h"
#include "engine/base/Array.h"
#include "state/QMNotification.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <cstdio>
#include <ctime>

namespace Utilities {

namespace {

engine::String* translated(const char* text)
{
    return engine::String::create(_(text));
}

// Lives for the whole run and is not saved; it changes only through setBuildingSFXOnce.
bool buildingSFXPlayed = false;

} // namespace

engine::String* getErrorText(int code)
{
    switch (code) {
    case 1:
    case 3333:
        return translated("NOT ENOUGH COINS");
    case 2:
        return translated("TERRAIN ALREADY OCCUPIED");
    case 3334:
        return translated("NOT ENOUGH ZENIUM");
    case 3335:
        return translated("NOT ENOUGH LAND");
    case 3336:
        return translated("NOT ENOUGH MUZENIUM");
    default:
        return nullptr;
    }
}

engine::String* getZeniumText(int code, int n)
{
    switch (code) {
    case 1:
        // The format is translated before the number goes in, because the catalogue knows the key
        // only with its directive. fillFormat replaces %i and keeps the u, so 5 reads "SPEND 5u TO
        // CONTINUE?" in English.
        return engine::String::create(fillFormat(_("SPEND %iu TO CONTINUE?"), {std::to_string(n)}));
    case 2:
        return translated("TERRAIN ALREADY OCCUPIED");
    case 3:
        return translated("CONFIRM CONVERSION?");
    default:
        return nullptr;
    }
}

engine::String* getAlertText(int code, int b)
{
    switch (code) {
    case 1:
        return translated("NEW BUILDING ARRIVING!\n\nPLEASE SELECT LOCATION:");
    case 1001:
        return translated("SPECIAL JOB UNLOCKED: DREAMER");
    case 1002:
        return translated("SPECIAL JOB UNLOCKED: SALESMAN");
    case 1003:
        return translated("SPECIAL JOB UNLOCKED: EXPLORER");
    case 1004:
        return translated("SPECIAL JOB UNLOCKED: MUTANT");
    case 9001: {
        SharedData* state = SharedData::getInstance();
        engine::Array* parents = state ? state->getParentNameArray() : nullptr;
        // Jobs count from 1 and the array from 0, so job 3 reads element 2. Without the b > 0
        // test, job 0 would turn into a huge unsigned index.
        auto* recipe = (parents && b > 0) ? engine::dynamicCast<engine::String>(parents->objectAtIndex(static_cast<std::size_t>(b - 1))) : nullptr;
        // This split keeps empty pieces, so ",MINER" gives an empty first name and falls back to
        // the plain text below. Of three or more names only the first two are shown.
        const std::vector<std::string> names = recipe ? split(recipe->getStdString(), std::string(",")) : std::vector<std::string>{};
        // Job 0, an unknown job or a recipe without two parents: the plain text.
        if (names.size() < 2 || names[0].empty() || names[1].empty()) {
            return translated("NEW JOB!");
        }
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < 2; ++i) {
            engine::String* shortName = SharedData::CheckJobLength(engine::String::create(names[i]));
            // The shortened name is the catalogue key here, with the full name as fallback when
            // there is no short one. toUpper then gives capitals for the English catalogue and
            // lower case for the others, in line with the sentence around it.
            std::string name = _(shortName ? shortName->getStdString() : names[i]);
            toUpper(name);
            shown.push_back(name);
        }
        return engine::String::create(fillFormat(_("NEW JOB! %s + %s"), shown));
    }
    default: {
        SharedData* state = SharedData::getInstance();
        engine::Dictionary* buildings = state ? state->getBuildingDictionary() : nullptr;
        // This dictionary is keyed by the number's decimal text, not by the integer. An unknown
        // type leaves the record null, which getValueSafely turns into an empty name.
        auto* record = buildings ? engine::dynamicCast<engine::Dictionary>(buildings->objectForKey(std::to_string(b))) : nullptr;
        // The name as the table writes it, neither translated nor re-cased.
        const std::string name = getValueSafely(record, "Display Name");
        return engine::String::create(
            fillFormat(_("EUREKA! YOU'VE FOUND A NEW JOB TYPE! ZENARA IS SENDING DOWN A NEW BUILDING RIGHT AWAY! %s"), {name}));
    }
    }
}

std::string notificationFireTime(long long secondsFromNow)
{
    const std::time_t fire = static_cast<std::time_t>(engine::Clock::instance().nowSeconds() + secondsFromNow);
    std::tm local {};
    // localtime_r fills our own struct rather than the C library's shared one, and fails when the
    // year does not fit; the caller then gets an empty text.
    if (!localtime_r(&fire, &local)) {
        return "";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool scheduleNotificationWithDictionary(engine::Dictionary* request)
{
    // A dictionary that has no keys yet has neither key type and is refused here too.
    if (!request || request->getKeyType() != engine::Dictionary::KeyType::String) {
        return false;
    }
    auto* userInfo = engine::dynamicCast<engine::Dictionary>(request->objectForKey("userinfo"));
    // A missing "userinfo" needs no test of its own: getValueSafely takes null and returns "",
    // which the check below refuses.
    const std::string key = getValueSafely(userInfo, "uniqueKey");
    auto* message = engine::dynamicCast<engine::String>(request->objectForKey("message"));
    // A reminder that could never be cancelled again is not scheduled.
    if (key.empty() || !message) {
        std::fprintf(stderr, "scheduleNotificationWithDictionary: request without uniqueKey or message\n");
        return false;
    }
    // The delay may be an Integer or a number written as text. Missing or of another type, it
    // stays 0 and the fire time is now.
    long long seconds = 0;
    if (auto* time = engine::dynamicCast<engine::Integer>(request->objectForKey("time"))) {
        seconds = time->getValue();
    } else if (auto* text = engine::dynamicCast<engine::String>(request->objectForKey("time"))) {
        seconds = text->intValue();
    }
    QMNotification::create(notificationFireTime(seconds), message->getStdString(), key);
    return true;
}

void removeScheduleNotificationWithUserInfo(engine::Dictionary* userInfo)
{
    if (!userInfo) {
        return;
    }
    QMNotification* notification = QMNotification::create();
    // The values are the unique keys; the dictionary's own keys play no part, and values that are
    // not strings are passed over.
    for (const auto& element : *userInfo) {
        if (auto* key = engine::dynamicCast<engine::String>(element.object)) {
            notification->remove(key->getStdString());
        }
    }
}

bool foundEasterEgg(engine::Dictionary* item, engine::Node* menu, MissionSystem* missions)
{
    // Hidden before the event is checked, so the menu goes away even when nothing is stored.
    if (menu) {
        menu->setVisible(false);
    }
    std::vector<std::string> parts;
    // Empty pieces are dropped, so "3--egg-7" reads as 3, egg, 7. The dash is always a separator,
    // so no part can be a negative number; parts after the third are ignored.
    for (std::string& part : split(getValueSafely(item, "Event"), std::string("-"))) {
        if (!part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    // A null item has no event and ends here, so the code below can use the item without another
    // test.
    if (parts.size() < 3 || !missions) {
        std::fprintf(stderr, "foundEasterEgg: no mission event in \"%s\"\n", getValueSafely(item, "Event").c_str());
        return false;
    }
    const int missionId = intKey(parts[0]);
    const std::string& key = parts[1];
    const int value = intKey(parts[2]);

    engine::Dictionary* done = missions->getMissionReqDoneDict();
    if (!done) {
        missions->setMissionReqDoneDict(engine::Dictionary::create());
        done = missions->getMissionReqDoneDict();
    }
    // The outer dictionary has integer keys and the inner one text keys: "3-egg-7" stores 7 under
    // mission 3, key "egg". An existing inner dictionary is reused, so the mission's other
    // requirements stay.
    auto* cells = engine::dynamicCast<engine::Dictionary>(done->objectForKey(missionId));
    if (!cells) {
        cells = engine::Dictionary::create();
        done->setObject(cells, missionId);
    }
    cells->setObject(engine::Integer::create(value), key);

    // The message is written into the caller's own item, which is then sent as the notification's
    // object.
    item->setObject(engine::String::create(_("EASTER EGG FOUND!")), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
    return true;
}

bool foundEasterEgg(engine::Dictionary* item, engine::Node* menu)
{
    return foundEasterEgg(item, menu, SharedData::getInstance()->getMissionSys());
}

int hiddenEasterEgg(const std::string& event, MissionSystem* missions)
{
    std::vector<std::string> parts;
    for (std::string& part : split(event, std::string("-"))) {
        if (!part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    if (parts.size() < 3) {
        return 0;
    }
    const int missionId = intKey(parts[0]);
    // Without a mission system nothing can count as found, and the egg number is returned as it
    // stands.
    if (missions) {
        engine::Dictionary* done = missions->getUniqueDoneDict();
        if (done && done->objectForKey(missionId)) {
            return 0;
        }
        engine::Dictionary* required = missions->getMissionReqDoneDict();
        auto* cells = required ? engine::dynamicCast<engine::Dictionary>(required->objectForKey(missionId)) : nullptr;
        // The presence of the cell decides, not its value. Once foundEasterEgg has stored
        // "3-egg-7", the same event gives 0 here instead of 7.
        if (cells && cells->objectForKey(parts[1])) {
            return 0;
        }
    }
    return intKey(parts[2]);
}

void setBuildingSFXOnce(bool played)
{
    buildingSFXPlayed = played;
}

bool getBuildingSFXOnce()
{
    return buildingSFXPlayed;
}

engine::Color3B generateFireworkColor(int index)
{
    switch (index) {
    case 0: return {255, 234, 0};
    case 1: return {255, 144, 0};
    case 2: return {255, 12, 0};
    case 3: return {108, 255, 0};
    case 4: return {6, 199, 255};
    case 5: return {52, 90, 255};
    case 6: return {255, 15, 241};
    default: return {255, 255, 255};
    }
}

int packColor(const engine::Color3B& colour)
{
    // Each channel takes eight bits, so the result is never negative. {255, 144, 0} packs to 255 +
    // 144 * 256 = 37119.
    return colour.r | (colour.g << 8) | (colour.b << 16);
}

engine::Color3B unpackColor(int packed)
{
    // Bits above the lowest 24 are ignored. 37119 gives back 255, 144 and 0.
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

} // namespace Utilities
