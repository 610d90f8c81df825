#pragma once

#include "platform/Host.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// The host on Linux. What it answers:
// - "NDKReceiver::toUpperCase" / "NDKReceiver::toLowerCase": {"string": s}
//   -> {"string": s in upper / lower case}, for any script (TextCase).
// - "NDKReceiver::adsAvailable" -> {"adsAvailable": false};
//   "NDKReceiver::redeemCurrency" -> {"currencyEarned": 0}.
// - Local notifications: "setNotification" stores its parameters under their
//   "requestCode", "removeNotification" drops that entry; the list is kept
//   in NOTIFICATIONS_FILE in the writable directory (nothing is shown).
// - Facebook is unavailable: "login" is answered by "onSessionStateChange"
//   {"state": "CLOSED_LOGIN_FAILED"}, "checkForCachedSession" by
//   "onFinishCheckCachedSession" {"cachedSessionAvailable": "0"},
//   "executeGraphPathRequest" by "onFriendsWithAppComplete" {"data": []};
//   "meRequest" and "closeSession" get no answer.
// - Ads are unavailable: should "showBrandConnect" still come, it is
//   answered at once by "onAdFinished" {"receivedCredits": "0"} so the game
//   never waits for an ad.
// - "showDialogBox" and "showTermsUI" are drawn by the app in the game
//   window (see setMessageHandler); the app answers with answerDialog and
//   acceptTerms. Terms already accepted (the "termsAccepted" marker exists)
//   are answered at once, without a screen. Without an app handler (no
//   window), a dialog is answered negative at once and the terms are
//   accepted as of age, each reported in the log.
// - "finish" asks the app to exit (exitRequested and the exit handler).
// - "openURL" is logged and remembered; no browser is started.
// - Analytics ("registerEvent") is dropped; the offers screen ("activateUI",
//   "deactivateUI") is unavailable, reported once in the log.
// Any message name can instead be taken by a handler the app sets (the
// app draws dialogs in the game for "showDialogBox", for example).
class DesktopHost : public Host {
public:
    static constexpr const char* NOTIFICATIONS_FILE = "desktop-notifications.json";

    using MessageHandler = std::function<void(const Message& message)>;

    void setMessageHandler(const std::string& name, MessageHandler handler);
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

    // "onPromptDismiss" {"positiveTapped": "1"/"0", "inputString": input}.
    void answerDialog(bool positive, const std::string& input);
    // Leaves "termsAccepted" (and "userIsUnderage" when under age) in the
    // writable directory and answers "onTermsAccept"
    // {"ageVerificationCriteriaMet": "1", or "0" when under age}.
    void acceptTerms(bool underage);
    static bool termsAccepted();

    bool exitRequested() const { return exitRequested_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Request code -> the "setNotification" parameters (JSON object text).
    std::map<std::string, std::string> pendingNotifications() const;

protected:
    void onMessage(const Message& message) override;
    std::string onSyncCall(const std::string& method, const std::string& requestJson) override;

private:
    void storeNotification(const std::string& paramsJson, bool add);
    void answerTermsAtOnce();

    std::map<std::string, MessageHandler> handlers_;
    std::function<void()> exitHandler_;
    bool exitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

} // namespace platform
