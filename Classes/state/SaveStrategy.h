#pragma once

// One way of saving and loading the game state. Both report whether the
// whole operation completed, so callers never mistake a failure for success.
class SaveStrategy {
public:
    virtual ~SaveStrategy() = default;
    virtual bool save() = 0;
    virtual bool load() = 0;
};
