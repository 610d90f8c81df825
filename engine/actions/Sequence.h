#pragma once

#include "engine/actions/ActionInterval.h"

#include <boost/container/small_vector.hpp>

#include <initializer_list>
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
        return create({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // The array's entries that are finite-time actions, in order.
    static Sequence* createWithArray(const Array* actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
    {
        return create({first, second});
    }
    ~Sequence() override;

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;
    // The running step's quiet time, short of its end.
    double quietFrom(double time) const override;

    std::size_t getActionCount() const { return steps_.size(); }

    bool initWithActions(const FiniteTimeAction* const* actions, std::size_t count);

private:
    // One entry per action, kept together and, for the short chains that
    // timers are, inside the sequence itself: a frame touches them in order.
    struct Step {
        FiniteTimeAction* action;
        double start;
        bool started;
        bool finished;
    };
    boost::container::small_vector<Step, 2> steps_;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions*... actions)
    {
        return create({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithArray(const Array* actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
    {
        return create({first, second});
    }
    ~Spawn() override;

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;

    bool initWithActions(const FiniteTimeAction* const* actions, std::size_t count);

private:
    struct Part {
        FiniteTimeAction* action;
        bool started;
        bool finished;
    };
    boost::container::small_vector<Part, 2> parts_;
};

} // namespace engine
