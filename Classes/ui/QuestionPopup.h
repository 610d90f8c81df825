#pragma once

#include "ui/DropdownUIDelegate.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupUIBase.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Menu;
}

// A popup over the city whose buttons ask a question on the city before
// they act: while the question is up its menus are off, No gives them back
// a moment later, and once a Yes has been acted on they stay off.
class QuestionPopup : public PopupUIBase, public DropdownUIDelegate {
public:
    void EnableMenu() override;
    void DisableMenu() override;
    // The questions carry their own Yes; No gives the buttons back.
    void dropdownYes() override {}
    void dropdownNo() override { EnableMenu(); }

    // Joins the popup switch as `id`, built for the city screen it opens
    // over.
    template <typename T>
    static void registerForCity(PopupId id)
    {
        PopupSwitchTable::setMaker(id, PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                                   const PopupOpening& opening) -> engine::Node* {
                                       return createInitialisedFor<T>(opening.city, opening.location, row.type,
                                                                      row.showBack, opening.delegate);
                                   }));
    }

protected:
    // Asks `text` (banner kind `kind`) on the city in place of an older
    // question, the menus off; Yes runs `onYes` with the popup, held until
    // then. False when there is no city to ask on.
    bool askOnCity(const std::string& text, int kind, std::function<void(QuestionPopup&)> onYes);
    // A Yes was acted on: the menus stay off from now.
    void markConfirmed() { confirmed_ = true; }
    bool isConfirmed() const { return confirmed_; }
    // The popup's own menus the question turns off with its close and back
    // buttons.
    virtual std::vector<engine::Menu*> questionMenus() = 0;

private:
    void setMenusTouchable(bool touchable);

    bool confirmed_ = false;
};
