#pragma once

// Rewarded ads, as far as the return to the foreground needs them: the flag
// that an ad is showing and the Zenium it earned.
class AdsForCurrency {
public:
    // Set when an ad is shown; read and cleared on the way back.
    static bool isShowingAd;
    // The Zenium earned by the last ad (0 or less: nothing).
    static int redeemCurrency();
};
