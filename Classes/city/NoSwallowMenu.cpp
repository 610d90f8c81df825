#include "city/NoSwallowMenu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

NoSwallowMenu* NoSwallowMenu::create()
{
    return engine::createWith<NoSwallowMenu>(&NoSwallowMenu::init);
}

bool NoSwallowMenu::init()
{
    if (!engine::Menu::init()) {
        return false;
    }
    // The switch only matters for the base registration; ours ignores it,
    // but keep the flag honest for anyone asking.
    setSwallowsTouches(false);
    return true;
}

void NoSwallowMenu::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, getTouchPriority(), false);
}
