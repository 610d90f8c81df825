#include "state/Utilities.h"

#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/QMNotification.h"
#include "state/Translation.h"

#include <ctime>

namespace Utilities {

namespace {

engine::String* translated(const char* text)
{
    return engine::String::create(_(text));
}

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
        return engine::String::create(fillFormat(_("SPEND %iu TO CONTINUE?"), {std::to_string(n)}));
    case 2:
        return translated("TERRAIN ALREADY OCCUPIED");
    case 3:
        return translated("CONFIRM CONVERSION?");
    default:
        return nullptr;
    }
}

std::string notificationFireTime(long long secondsFromNow)
{
    const std::time_t fire = static_cast<std::time_t>(engine::Clock::instance().nowSeconds() + secondsFromNow);
    std::tm local {};
    if (!localtime_r(&fire, &local)) {
        return "";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool scheduleNotificationWithDictionary(engine::Dictionary* request)
{
    if (!request || request->getKeyType() != engine::Dictionary::KeyType::String) {
        return false;
    }
    auto* userInfo = engine::dynamicCast<engine::Dictionary>(request->objectForKey("userinfo"));
    const std::string key = getValueSafely(userInfo, "uniqueKey");
    auto* message = engine::dynamicCast<engine::String>(request->objectForKey("message"));
    // A reminder that could never be cancelled again is not scheduled.
    if (key.empty() || !message) {
        std::fprintf(stderr, "scheduleNotificationWithDictionary: request without uniqueKey or message\n");
        return false;
    }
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
    for (const auto& element : *userInfo) {
        if (auto* key = engine::dynamicCast<engine::String>(element.object)) {
            notification->remove(key->getStdString());
        }
    }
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
    return colour.r | (colour.g << 8) | (colour.b << 16);
}

} // namespace Utilities
