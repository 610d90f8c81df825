#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named notifications with an object payload, delivered synchronously in the
// poster's call, to observers in the order they were added.
//
// The centre does not retain targets: an observer must remove itself before
// it dies (usually in its destructor or onExit). Observers may add and
// remove observers, themselves included, while a notification is being
// delivered: one removed during a delivery is not called afterwards in it,
// one added during a delivery is first called by the next post.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* payload)>;

    static NotificationCenter& getInstance();

    // `sender`, when not null, filters: the observer is called only for
    // posts whose payload is that very object. Adding the same target for
    // the same name twice keeps the first registration.
    void addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(Ref* target);

    // The payload is kept alive for the whole delivery.
    void postNotification(const std::string& name, Ref* payload = nullptr);

    bool hasObserver(Ref* target, const std::string& name) const;
    std::size_t observerCount() const;

private:
    struct Observer {
        Ref* target;
        Callback callback;
        std::string name;
        Ref* sender;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace engine
