#pragma once

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace engine {

class Array;

// Runs its actions one after the other. Time is shared: when a frame's dt
// carries past the end of one action, the rest of that dt goes to the next
// one, so a chain ends exactly when the sum of its durations has passed.
// Instant actions run in the frame their start time is reached.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped. Null when no action remains.
    template <typename... Actions>
    static Sequence* create(Actions*... actions)
    {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // The array's entries that are finite-time actions, in order.
    static Sequence* createWithArray(const Array* actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
    {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    ~Sequence() override;

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;

    std::size_t getActionCount() const { return actions_.size(); }

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:

    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;
    std::vector<char> started_;
    std::vector<char> finished_;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions*... actions)
    {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithArray(const Array* actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
    {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    ~Spawn() override;

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:

    std::vector<FiniteTimeAction*> actions_;
    std::vector<char> started_;
    std::vector<char> finished_;
};

} // namespace engine
