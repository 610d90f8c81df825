#pragma once

// The player-facing receiver of Facebook answers: the loading screen and
// the popups that offer a log-in.
class fbDelegate {
public:
    virtual ~fbDelegate() = default;
    virtual void showShareUI() = 0;
    virtual void fbPostSuccess() = 0;
    virtual void DisableMenu() = 0;
    // A log-in has opened the session.
    virtual void refreshGame() = 0;
    virtual void showDialog() = 0;
};
