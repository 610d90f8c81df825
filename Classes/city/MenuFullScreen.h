#pragma once

#include "engine/menu/Menu.h"

// A menu that keeps the item touched first for the whole touch and
// activates it on release wherever the finger is, unless something drew it
// unselected meanwhile (a list that turned the touch into a drag).
class MenuFullScreen : public engine::Menu {
public:
    static MenuFullScreen* create();

    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // A touch taken away (by the system, or another finger's gesture) ends
    // as a release would, so that an item whose press started something
    // always hears its end. Off by default: a cancelled tap does nothing.
    void setReleasesOnCancel(bool releases) { releasesOnCancel_ = releases; }

private:
    bool releasesOnCancel_ = false;
};
