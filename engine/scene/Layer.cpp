/*
 * Keeps a layer's registration with the director's touch and keypad dispatchers in step with its
 * time on the stage. onEnter and onExit register and unregister according to the enabled flags,
 * and the setters do the same at once while the layer runs. Touch mode, priority and swallowing
 * are handed over at registration, so changing one goes through reregister.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

Layer* Layer::create()
{
    return createWith(&Layer::init);
}

bool Layer::init()
{
    // The position then means the bottom left corner, while scaling and rotation still turn about
    // the centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher()
{
    TouchDispatcher& dispatcher = Director::getInstance()->getTouchDispatcher();
    if (touchMode_ == TouchMode::AllAtOnce) {
        dispatcher.addStandardDelegate(this, touchPriority_);
    } else {
        dispatcher.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    }
}

void Layer::unregisterWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher().removeDelegate(this);
}

void Layer::reregister()
{
    // Off the stage the new values are only stored; the next onEnter registers with them.
    if (isRunning() && touchEnabled_) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::onEnter()
{
    if (touchEnabled_) {
        registerWithTouchDispatcher();
    }
    Node::onEnter();
    if (keypadEnabled_) {
        Director::getInstance()->getKeypadDispatcher().addDelegate(this);
    }
}

void Layer::onExit()
{
    if (touchEnabled_) {
        unregisterWithTouchDispatcher();
    }
    if (keypadEnabled_) {
        Director::getInstance()->getKeypadDispatcher().removeDelegate(this);
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled)
{
    // Returning on an unchanged value keeps a running layer from registering twice.
    if (touchEnabled_ == enabled) {
        return;
    }
    touchEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterWithTouchDispatcher();
        }
    }
}

void Layer::setTouchMode(TouchMode mode)
{
    if (touchMode_ != mode) {
        touchMode_ = mode;
        reregister();
    }
}

void Layer::setTouchPriority(int priority)
{
    if (touchPriority_ != priority) {
        touchPriority_ = priority;
        reregister();
    }
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (swallowsTouches_ != swallows) {
        swallowsTouches_ = swallows;
        reregister();
    }
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (keypadEnabled_ == enabled) {
        return;
    }
    keypadEnabled_ = enabled;
    if (isRunning()) {
        KeypadDispatcher& dispatcher = Director::getInstance()->getKeypadDispatcher();
        if (enabled) {
            dispatcher.addDelegate(this);
        } else {
            dispatcher.removeDelegate(this);
        }
    }
}

bool Layer::acceptsKeypadEvents() const
{
    if (!keypadEnabled_ || !isRunning()) {
        return false;
    }
    // A scene brought in by a transition has entered before it becomes the director's running
    // scene, so isRunning alone is not enough. Climbing to the root tells whether this layer
    // belongs to the scene that may take keys.
    const Node* root = this;
    while (root->getParent()) {
        root = root->getParent();
    }
    return root == Director::getInstance()->getRunningScene();
}

} // namespace engine
