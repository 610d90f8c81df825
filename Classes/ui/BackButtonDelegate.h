#pragma once

namespace Quillmarsh {

// Something on screen that takes the back key while it is the newest such
// thing the player opened (see BackButtonHandler).
class BackButtonDelegate {
public:
    virtual ~BackButtonDelegate() = default;
    // What the receiver does on the back key.
    virtual void onBackTap() = 0;
    // Whether entering and leaving the running scene registers and removes
    // the receiver by itself.
    virtual void setRegisterDelegateOnEnter(bool registerOnEnter) = 0;
    virtual bool getRegisterDelegateOnEnter() = 0;
    virtual void registerDelegate() = 0;
    virtual void unregisterDelegate() = 0;
};

} // namespace Quillmarsh
