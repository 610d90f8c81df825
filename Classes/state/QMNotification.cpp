/*
 * Sets and cancels platform notifications by sending messages over the bridge, and keeps the
 * parameters of each key in a dictionary file. Setting one sends its message first, then reads the
 * whole file, puts in the entry for the key and writes everything back. Cancelling sends the
 * parameters found in that file, so it depends on the earlier write having succeeded.
 */
#include "state/QMNotification.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "platform/MessageBridge.h"
#include "state/Constants.h"

namespace {

engine::Dictionary* readStore()
{
    const std::string path = QMNotification::getSavePath();
    if (!engine::FileUtils::getInstance().isFileExist(path)) {
        return nullptr;
    }
    engine::Dictionary* store = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(path);
    // A store keyed by integers counts as no store, so setting a notification starts a new one and
    // writes it over this file.
    if (store && store->getKeyType() == engine::Dictionary::KeyType::Int) {
        return nullptr;
    }
    return store;
}

} // namespace

QMNotification* QMNotification::create(const std::string& timeFire, const std::string& message,
                                       const std::string& uniqueKey)
{
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::String::create(timeFire), "timeFire");
    params->setObject(engine::String::create(message), "message");
    params->setObject(engine::String::create(std::to_string(getHash(uniqueKey))), "requestCode");

    MessageBridge::SendMessageWithParams("setNotification", params);

    engine::Dictionary* store = readStore();
    if (!store) {
        store = engine::Dictionary::create();
    }
    store->setObject(params, uniqueKey);
    if (!engine::FileUtils::writeToFile(store, getSavePath())) {
        std::fprintf(stderr, "QMNotification: could not write %s\n", getSavePath().c_str());
    }
    return create();
}

QMNotification* QMNotification::create()
{
    auto* node = new QMNotification();
    node->autorelease();
    return node;
}

void QMNotification::remove(const std::string& uniqueKey)
{
    engine::Dictionary* store = readStore();
    auto* params = store ? engine::dynamicCast<engine::Dictionary>(store->objectForKey(uniqueKey)) : nullptr;
    if (params) {
        MessageBridge::SendMessageWithParams("removeNotification", params);
    }
}

std::string QMNotification::getSavePath()
{
    return constants::writablePath() + STORE_FILE;
}

std::uint32_t QMNotification::getHash(const std::string& uniqueKey)
{
    std::uint32_t h = 0;
    for (unsigned char c : uniqueKey) {
        h ^= (h >> 2) + (h << 6) + c + 2654435769u;
    }
    // The key "a" (byte 97) leaves the loop as 2654435866, above the limit, so 2147483647 is taken
    // off and 506952219 remains. An empty key gives 0.
    if (h > 2147483646u) {
        h -= 2147483647u;
    }
    return h;
}
