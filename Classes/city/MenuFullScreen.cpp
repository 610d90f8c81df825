#include "city/MenuFullScreen.h"

#include "engine/menu/MenuItem.h"

MenuFullScreen* MenuFullScreen::create()
{
    auto* menu = new MenuFullScreen();
    if (menu->init()) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

void MenuFullScreen::ccTouchMoved(engine::Touch*, engine::Event*)
{
    // The finger may wander: the first item stays the chosen one.
}

void MenuFullScreen::ccTouchEnded(engine::Touch*, engine::Event*)
{
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    engine::MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    // No hit test on release; only an item still drawn selected counts.
    if (item && item->isSelected()) {
        retain();
        item->retain();
        item->unselected();
        item->activate();
        item->release();
        release();
    }
}

void MenuFullScreen::ccTouchCancelled(engine::Touch* touch, engine::Event* event)
{
    if (releasesOnCancel_) {
        ccTouchEnded(touch, event);
    } else {
        engine::Menu::ccTouchCancelled(touch, event);
    }
}
