/*
 * Routes the back key to the receiver on top of a shared stack. Receivers push and remove
 * themselves through instance(), and keyBackClicked asks the top one to act through
 * BackButtonDelegate. The key press does not pop the entry: it stays until the receiver is
 * removed.
 */
#include "ui/BackButtonHandler.h"

#include "ui/BackButtonDelegate.h"
#include "ui/BackButtonHandlerLayer.h"
#include "ui/BackButtonHandlerNode.h"
#include "ui/ObjectStack.h"

namespace Quillmarsh {

namespace {
BackButtonHandler* sharedHandler = nullptr; // retained for the life of the process
} // namespace

// The extra retain outlasts the autorelease done by creation. If creation fails the pointer stays
// null, and the next call tries again.
BackButtonHandler* BackButtonHandler::instance()
{
    if (!sharedHandler) {
        sharedHandler = create();
        if (sharedHandler) {
            sharedHandler->retain();
        }
    }
    return sharedHandler;
}

BackButtonHandler* BackButtonHandler::create()
{
    return engine::createWith<BackButtonHandler>(&BackButtonHandler::init);
}

bool BackButtonHandler::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    engine::assignRetained(stack_, ObjectStack::create());
    return stack_ != nullptr;
}

BackButtonHandler::~BackButtonHandler()
{
    if (stack_) {
        stack_->release();
    }
}

void BackButtonHandler::push(BackButtonHandlerLayer* receiver)
{
    stack_->push(receiver);
}

void BackButtonHandler::push(BackButtonHandlerNode* receiver)
{
    stack_->push(receiver);
}

void BackButtonHandler::remove(BackButtonHandlerLayer* receiver)
{
    stack_->remove(receiver);
}

void BackButtonHandler::remove(BackButtonHandlerNode* receiver)
{
    stack_->remove(receiver);
}

std::size_t BackButtonHandler::count() const
{
    return stack_->count();
}

engine::Ref* BackButtonHandler::top() const
{
    return stack_->top();
}

void BackButtonHandler::keyBackClicked()
{
    engine::Ref* object = stack_->top();
    // The stack hands out plain Refs, so the interface is reached by a cast; a null top gives null
    // here and the key does nothing.
    auto* receiver = dynamic_cast<BackButtonDelegate*>(object);
    if (!receiver) {
        return;
    }
    // The receiver usually closes itself, leaving the stack and the scene.
    object->retain();
    receiver->onBackTap();
    object->release();
}

void BackButtonHandler::resetForTesting()
{
    if (!sharedHandler) {
        return;
    }
    BackButtonHandler* handler = sharedHandler;
    // Cleared before the teardown, so an instance() call made during it gets a new handler rather
    // than the dying one.
    sharedHandler = nullptr;
    handler->removeFromParentAndCleanup(true);
    handler->release();
}

} // namespace Quillmarsh
