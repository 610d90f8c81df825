#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>
#include <type_traits>

namespace engine {

// Calls a function when it runs (once per start, like every instant action).
// The member-function forms retain the object while the action lives when
// it is a Ref, so a callback never runs on a destroyed object.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    template <typename T>
    static CallFunc* create(T* object, void (T::*method)())
    {
        CallFunc* action = create([object, method] { (object->*method)(); });
        action->keepAlive(object);
        return action;
    }
    ~CallFunc() override;
    CallFunc* clone() const override;

    // Calls the function now, outside any action pass (a stored callback
    // action used as a button's answer). The node forms then receive the
    // node the action is running on, or null when it is not running.
    void execute() override;

protected:
    template <typename T>
    void keepAlive(T* object)
    {
        if constexpr (std::is_base_of_v<Ref, T>) {
            assignRetained(kept_, static_cast<Ref*>(object));
        }
    }
    Ref* kept_ = nullptr;

private:
    std::function<void()> callback_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    template <typename T>
    static CallFuncN* create(T* object, void (T::*method)(Node*))
    {
        CallFuncN* action = create([object, method](Node* node) { (object->*method)(node); });
        action->keepAlive(object);
        return action;
    }
    CallFuncN* clone() const override;
    void execute() override;

private:
    std::function<void(Node*)> callbackN_;
};

// Calls a function with the node the action runs on and an object that the
// action retains for as long as it lives.
class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(std::function<void(Node*, Ref*)> callback, Ref* object);
    template <typename T>
    static CallFuncO* create(T* target, void (T::*method)(Node*, Ref*), Ref* object)
    {
        CallFuncO* action = create([target, method](Node* node, Ref* o) { (target->*method)(node, o); }, object);
        action->keepAlive(target);
        return action;
    }
    ~CallFuncO() override;
    CallFuncO* clone() const override;
    Ref* getObject() const { return object_; }
    void execute() override;

private:
    std::function<void(Node*, Ref*)> callbackO_;
    Ref* object_ = nullptr;
};

} // namespace engine
