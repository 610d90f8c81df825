#pragma once

#include "shell/BackButtonDelegate.h"

#include "engine/scene/Layer.h"

namespace Quillmarsh {

// A layer that takes the back key: entering the running scene puts it on
// top of the back-key stack and leaving takes it off (unless
// register-on-enter is off; it then registers by hand). Subclasses say what
// the key does in onBackTap.
class BackButtonHandlerLayer : public engine::Layer, public BackButtonDelegate {
public:
    void onEnter() override;
    void onExit() override;

    void setRegisterDelegateOnEnter(bool registerOnEnter) override { registerOnEnter_ = registerOnEnter; }
    bool getRegisterDelegateOnEnter() override { return registerOnEnter_; }
    void registerDelegate() override;
    void unregisterDelegate() override;

    // The subclass's switch for its controls; the stack itself never reads
    // it, a subclass tests it before acting on the back key.
    bool isUIEnabled() const { return uiEnabled_; }

protected:
    // Run after the stage hooks have registered or removed the layer.
    virtual void onChildEnter() {}
    virtual void onChildExit() {}

    bool registerOnEnter_ = true;
    bool uiEnabled_ = true;
};

} // namespace Quillmarsh
