/*
 * Asks the native side what an ad earned and reduces the reply to a whole number.
 */
#include "online/AdsForCurrency.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "platform/NdkBridge.h"
#include "state/Utilities.h"

bool AdsForCurrency::isShowingAd = false;

int AdsForCurrency::redeemCurrency()
{
    engine::Dictionary* reply = NdkBridge::callNative("NDKReceiver::redeemCurrency");
    engine::Ref* value = reply ? reply->objectForKey("currencyEarned") : nullptr;
    // The amount may come as integer, double or text. A double is cut toward zero, 2.9 to 2; no
    // reply or another type gives 0.
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return number->getValue();
    }
    if (auto* number = engine::dynamicCast<engine::Double>(value)) {
        return static_cast<int>(number->getValue());
    }
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return Utilities::intKey(text->getStdString());
    }
    return 0;
}
