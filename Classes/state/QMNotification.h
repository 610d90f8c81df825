#pragma once

#include "engine/scene/Node.h"

#include <cstdint>
#include <string>

// Local notifications, shown by the platform. Each one is known by a unique
// key ("construct5", "newClone"...); the parameters last sent for a key are
// kept in "notifications.plist" in the writable directory, so the same key
// can be cancelled later, also after a restart.
class QMNotification : public engine::Node {
public:
    static constexpr const char* STORE_FILE = "notifications.plist";

    // Sends "setNotification" {"timeFire", "message", "requestCode"} and
    // stores it under the key. Autoreleased.
    static QMNotification* create(const std::string& timeFire, const std::string& message, const std::string& uniqueKey);
    // An empty node, for `remove`.
    static QMNotification* create();

    // Sends "removeNotification" with the stored parameters of the key; a key
    // never set sends nothing. The entry stays in the file.
    void remove(const std::string& uniqueKey);

    static std::string getSavePath();
    // The request code of a key: a hash-combine over its bytes, kept below
    // 2147483647.
    static std::uint32_t getHash(const std::string& uniqueKey);
};
