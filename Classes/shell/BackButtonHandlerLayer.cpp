/*
 * Keeps a layer on the back-key stack for as long as it is on stage, and runs the child hooks
 * after each change.
 */
#include "shell/BackButtonHandlerLayer.h"

#include "shell/BackButtonHandler.h"

namespace Quillmarsh {

void BackButtonHandlerLayer::onEnter()
{
    engine::Layer::onEnter();
    if (registerOnEnter_) {
        registerDelegate();
    }
    onChildEnter();
}

void BackButtonHandlerLayer::onExit()
{
    engine::Layer::onExit();
    // Read again on leaving: if switched off while on stage, the removal must be done by hand.
    if (registerOnEnter_) {
        unregisterDelegate();
    }
    onChildExit();
}

void BackButtonHandlerLayer::registerDelegate()
{
    BackButtonHandler::instance()->push(this);
}

void BackButtonHandlerLayer::unregisterDelegate()
{
    BackButtonHandler::instance()->remove(this);
}

} // namespace Quillmarsh
