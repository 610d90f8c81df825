/*
 * Sizes a scene from the Director once, in init, so the window size must be known beforehand.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create()
{
    return createWith(&Scene::init);
}

bool Scene::init()
{
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
