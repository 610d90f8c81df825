#pragma once

// The publisher's offers screen, shown by the Java part while the loading
// screen is up.
class NorvellisOffers {
public:
    static void activateUI();
    static void deactivateUI();
};
