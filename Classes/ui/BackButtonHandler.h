#pragma once

#include "engine/scene/Layer.h"

class ObjectStack;

namespace Quillmarsh {

class BackButtonHandlerLayer;
class BackButtonHandlerNode;

// The one back-key layer of the process. It keeps a stack of receivers
// (retained while registered) and hands the back key to the one on top:
// the screen element the player opened last. It receives the key only
// while it is itself part of the running scene; the city screen adds it as
// its child.
class BackButtonHandler : public engine::Layer {
public:
    // The handler, created on the first call and kept for the whole process.
    static BackButtonHandler* instance();
    static BackButtonHandler* create();
    bool init() override;
    ~BackButtonHandler() override;

    void push(BackButtonHandlerLayer* receiver);
    void push(BackButtonHandlerNode* receiver);
    // Takes the lowest entry of the receiver off the stack; nothing when it
    // is not there.
    void remove(BackButtonHandlerLayer* receiver);
    void remove(BackButtonHandlerNode* receiver);

    // The receivers, the top one last.
    std::size_t count() const;
    engine::Ref* top() const;

    void keyBackClicked() override;

    // Test-only: drops the process's handler (off its parent, its stack
    // emptied), so the next instance() starts afresh.
    static void resetForTesting();

private:
    ObjectStack* stack_ = nullptr; // retained
};

} // namespace Quillmarsh
