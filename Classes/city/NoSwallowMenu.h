#pragma once

#include "engine/menu/Menu.h"

// A menu that claims its touches without swallowing them, so the layer
// under it (the popup that drags the list by hand) sees the same touch.
// Every hand-scrolled list keeps its rows in one.
class NoSwallowMenu : public engine::Menu {
public:
    static NoSwallowMenu* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
};
