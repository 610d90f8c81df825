#pragma once

#include "clones/HumanInfo.h"

// The page of a clone that is away: the hotel's guest (popup 17, from the
// guest list) or the altar's clone (popup 18, from the altar's page). It
// lists the free workplaces of the clone's job; a chosen one brings the
// clone back to a home and that job (HotelRules) and closes the page. Back
// returns to where it was opened from.
class CustomHumanInfo : public HumanInfo {
public:
    static CustomHumanInfo* createVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    static CustomHumanInfo* createAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    // Joins the city screen's popup switch as popups 17 and 18, each opened
    // with its clone.
    static void registerInSwitch();

    void SetWorkPlace(engine::Ref* sender) override;
    void backToPrevScreen() override;
};
