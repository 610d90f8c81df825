/*
 * Keeps a node on the back-key stack while it is on stage, pushing on entry and removing on exit,
 * unless registerOnEnter_ is off.
 */
#include "shell/BackButtonHandlerNode.h"

#include "shell/BackButtonHandler.h"

namespace Quillmarsh {

void BackButtonHandlerNode::onEnter()
{
    engine::Node::onEnter();
    if (registerOnEnter_) {
        registerDelegate();
    }
    onChildEnter();
}

void BackButtonHandlerNode::onExit()
{
    engine::Node::onExit();
    // Removes this very node, whatever its place in the stack.
    if (registerOnEnter_) {
        unregisterDelegate();
    }
    onChildExit();
}

void BackButtonHandlerNode::registerDelegate()
{
    BackButtonHandler::instance()->push(this);
}

void BackButtonHandlerNode::unregisterDelegate()
{
    BackButtonHandler::instance()->remove(this);
}

} // namespace Quillmarsh
