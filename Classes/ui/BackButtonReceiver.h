#pragma once

#include "ui/BackButtonDelegate.h"
#include "ui/BackButtonHandler.h"

namespace Quillmarsh {

// What a back-key layer and a back-key node share: `Base` is the engine
// class, `Self` the receiver class the handler's stack takes. Entering the
// running scene puts the receiver on top of the back-key stack and leaving
// takes it off (unless register-on-enter is off; it then registers by
// hand). Subclasses say what the key does in onBackTap.
template <typename Base, typename Self>
class BackButtonReceiver : public Base, public BackButtonDelegate {
public:
    void onEnter() override
    {
        Base::onEnter();
        if (registerOnEnter_) {
            registerDelegate();
        }
        onChildEnter();
    }
    void onExit() override
    {
        Base::onExit();
        if (registerOnEnter_) {
            unregisterDelegate();
        }
        onChildExit();
    }

    void setRegisterDelegateOnEnter(bool registerOnEnter) override { registerOnEnter_ = registerOnEnter; }
    bool getRegisterDelegateOnEnter() override { return registerOnEnter_; }
    void registerDelegate() override { BackButtonHandler::instance()->push(static_cast<Self*>(this)); }
    void unregisterDelegate() override { BackButtonHandler::instance()->remove(static_cast<Self*>(this)); }

    // The subclass's switch for its controls; the stack itself never reads
    // it, a subclass tests it before acting on the back key.
    bool isUIEnabled() const { return uiEnabled_; }

protected:
    // Run after the stage hooks have registered or removed the receiver.
    virtual void onChildEnter() {}
    virtual void onChildExit() {}

    bool registerOnEnter_ = true;
    bool uiEnabled_ = true;
};

} // namespace Quillmarsh
