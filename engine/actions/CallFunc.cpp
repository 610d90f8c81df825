/*
 * Wraps callbacks as instant actions that pass nothing, the target node, or the node and an extra
 * object. An action can hold two references: kept_, the object whose method the callback calls,
 * and object_, the extra argument. A clone takes its own hold on both, and each action drops its
 * holds in its destructors.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> callback)
{
    auto* action = new CallFunc();
    action->callback_ = std::move(callback);
    action->autorelease();
    return action;
}

CallFunc::~CallFunc()
{
    if (kept_) {
        kept_->release();
    }
}

CallFunc* CallFunc::clone() const
{
    CallFunc* copy = create(callback_);
    copy->setTag(tag_);
    // The copied callback may carry a raw object pointer, so the clone needs its own hold in case
    // it outlives this action.
    assignRetained(copy->kept_, kept_);
    return copy;
}

void CallFunc::execute()
{
    if (callback_) {
        // Safe even when the callback stops this action: removed actions
        // live until the frame's pool drains.
        callback_();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback)
{
    auto* action = new CallFuncN();
    action->callbackN_ = std::move(callback);
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const
{
    CallFuncN* copy = create(callbackN_);
    copy->setTag(tag_);
    assignRetained(copy->kept_, kept_);
    return copy;
}

void CallFuncN::execute()
{
    if (callbackN_) {
        callbackN_(target_);
    }
}

CallFuncO* CallFuncO::create(std::function<void(Node*, Ref*)> callback, Ref* object)
{
    auto* action = new CallFuncO();
    action->callbackO_ = std::move(callback);
    assignRetained(action->object_, object);
    action->autorelease();
    return action;
}

CallFuncO::~CallFuncO()
{
    if (object_) {
        object_->release();
    }
}

CallFuncO* CallFuncO::clone() const
{
    // create() has already retained object_ for the copy, which leaves the tag and kept_.
    CallFuncO* copy = create(callbackO_, object_);
    copy->setTag(tag_);
    assignRetained(copy->kept_, kept_);
    return copy;
}

void CallFuncO::execute()
{
    if (callbackO_) {
        callbackO_(target_, object_);
    }
}

} // namespace engine
