/*
 * Keeps one list of registrations and calls the matching ones during a post. Each record is shared
 * between the list and any delivery under way, so removal both erases it from the list and marks
 * it removed, which a running delivery checks before each call. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "engine/services/NotificationCenter.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender)
{
    // The sender plays no part in this check: a second registration for the same target and name
    // is dropped even if its sender differs.
    if (!callback || hasObserver(target, name)) {
        return;
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->sender = sender;
    observers_.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        // addObserver allows one record per target and name, so the search can end at the first
        // match.
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            observers_.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(Ref* target)
{
    int removed = 0;
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target) {
            return false;
        }
        observer->removed = true;
        ++removed;
        return true;
    });
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* payload)
{
    // Walk a snapshot: callbacks may change the list. The shared pointers
    // keep each record (and its callback) alive while it runs, and the
    // removed flag skips those taken out meanwhile.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& observer : observers_) {
        // Compares addresses: a registration with a sender is skipped when the payload is another
        // object or null.
        if (observer->name == name && (!observer->sender || observer->sender == payload)) {
            snapshot.push_back(observer);
        }
    }
    if (snapshot.empty()) {
        return;
    }
    if (payload) {
        payload->retain();
    }
    for (const auto& observer : snapshot) {
        // Read just before each call, since an earlier callback may have removed this observer.
        if (!observer->removed) {
            observer->callback(payload);
        }
    }
    if (payload) {
        payload->release();
    }
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const
{
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        return observer->target == target && observer->name == name;
    });
}

std::size_t NotificationCenter::observerCount() const
{
    return observers_.size();
}

} // namespace engine
