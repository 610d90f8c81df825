#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Quieter than this, an action is stepped every frame: a sleep of a frame
// or two saves nothing.
constexpr double kShortestSleep = 1.0 / 30;
// A sleeper wakes this much before its quiet time ends, against the
// rounding of the clock's sums (the clock grows by seconds; its last bit is
// far below this).
constexpr double kWakeEarly = 1e-7;
constexpr double kNever = std::numeric_limits<double>::infinity();

} // namespace

double Action::sleptSecondsSlow() const
{
    return sleeper_ ? sleeper_->sleptSeconds(this) : 0;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    return target ? target->actionEntry_ : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        return;
    }
    Element* element = stepping_ && stepping_->target == target && !stepping_->dead ? stepping_ : find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        created->slot = elements_.size();
        element = created.get();
        target->actionEntry_ = element;
        target->hasActions_ = true;
        elements_.push_back(std::move(created));
        wakeAt_.push_back(0);
    } else {
        awaken(element);
    }
    action->asleep_ = false;
    action->retain();
    element->actions.push_back(action);
    action->addedInPass_ = updating_ ? pass_ : 0;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* element, std::size_t index)
{
    Action* action = element->actions[index];
    if (action->asleep_) {
        wake(action, countedClock(element, action));
    }
    if (updating_) {
        // The pass walks this vector by index: leave a hole.
        punchHole(element, index);
    } else {
        element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
        if (element->actions.empty()) {
            retire(element);
        }
    }
    action->stop();
    // Not released at once: the action may be the one whose callback is
    // removing it.
    action->autorelease();
}

void ActionManager::punchHole(Element* element, std::size_t index)
{
    element->actions[index] = nullptr;
    if (!element->holes) {
        element->holes = true;
        holed_.push_back(element);
    }
}

void ActionManager::retire(Element* element)
{
    if (element->dead) {
        return;
    }
    element->dead = true;
    forget(element);
    // Dead elements wait for the next pass; bound them when no frame runs.
    if (++deadCount_ > 64 && deadCount_ > elements_.size() / 2 && !updating_) {
        compact();
    }
}

void ActionManager::forget(Element* element)
{
    // Targets outlive their entries: a node drops its actions when it goes.
    element->target->actionEntry_ = nullptr;
    element->target->hasActions_ = false;
}

void ActionManager::removeAllActions()
{
    std::vector<Node*> targets;
    for (auto& element : elements_) {
        if (!element->dead) {
            targets.push_back(element->target);
        }
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = find(target);
    if (!element) {
        return;
    }
    wakeAll(element);
    std::vector<Action*> actions;
    actions.swap(element->actions);
    retire(element);
    for (Action* action : actions) {
        if (action) {
            action->stop();
            action->autorelease();
        }
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    Element* element = find(action->getOriginalTarget());
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeAt(element, static_cast<std::size_t>(it - element->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeAt(element, i);
            break;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (Element* element = find(target)) {
        for (Action* action : element->actions) {
            if (action && action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(const Node* target) const
{
    Element* element = find(target);
    if (!element) {
        return 0;
    }
    return static_cast<unsigned int>(
        std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) {
        // A paused target's time stands still: its sleepers take the time
        // that counted until now.
        wakeAll(element);
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = false;
        awaken(element);
    }
}

double ActionManager::countedClock(const Element* element, const Action* action) const
{
    // Elements the pass has gone by have had this frame, those ahead of it
    // not yet; in the one it is at, the actions it has looked at.
    if (!updating_ || element->slot < scanning_) {
        return clock_;
    }
    if (element->slot > scanning_) {
        return previousClock_;
    }
    return action->seenInPass_ == pass_ ? clock_ : previousClock_;
}

double ActionManager::sleptSeconds(const Action* action) const
{
    const Element* element = action->asleep_ ? find(action->getOriginalTarget()) : nullptr;
    return element ? countedClock(element, action) - action->sleptAt_ : 0;
}

void ActionManager::wake(Action* action, double upTo)
{
    action->asleep_ = false;
    action->skip(upTo - action->sleptAt_);
}

void ActionManager::wakeAll(Element* element)
{
    for (Action* action : element->actions) {
        if (action && action->asleep_) {
            wake(action, countedClock(element, action));
        }
    }
    awaken(element);
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::compact()
{
    for (Element* element : holed_) {
        auto& actions = element->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        element->holes = false;
        if (!element->dead && actions.empty()) {
            forget(element);
            element->dead = true;
            ++deadCount_;
        }
    }
    holed_.clear();
    if (deadCount_ > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (elements_[i]->dead) {
                continue;
            }
            if (kept != i) {
                elements_[kept] = std::move(elements_[i]);
                wakeAt_[kept] = wakeAt_[i];
            }
            elements_[kept]->slot = kept;
            ++kept;
        }
        elements_.resize(kept);
        wakeAt_.resize(kept);
        deadCount_ = 0;
    }
}

void ActionManager::update(float dt)
{
    updating_ = true;
    if (++pass_ == 0) {
        pass_ = 1;
    }
    const std::uint32_t pass = pass_;
    // Summed as the actions sum their dt.
    previousClock_ = clock_;
    clock_ += static_cast<double>(std::max(0.0f, dt));
    const double now = clock_;
    // Elements and actions appended during the pass land past the loop
    // bounds or carry this pass's stamp; removed ones leave null slots.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (wakeAt_[i] > now) {
            continue; // every action of the target sleeps
        }
        Element* element = elements_[i].get();
        if (element->dead || element->paused) {
            continue;
        }
        scanning_ = i;
        double wakeAt = kNever;
        bool awake = false;
        for (std::size_t j = 0; j < element->actions.size(); ++j) {
            Action* action = element->actions[j];
            if (!action) {
                continue;
            }
            action->seenInPass_ = pass;
            if (action->addedInPass_ == pass) {
                awake = true;
                continue;
            }
            if (action->asleep_) {
                if (action->wakeAt_ > now) {
                    wakeAt = std::min(wakeAt, action->wakeAt_);
                    continue;
                }
                wake(action, previousClock_);
            }
            stepping_ = element;
            action->step(dt);
            stepping_ = nullptr;
            if (element->dead || element->paused) {
                awake = true;
                break;
            }
            if (element->actions[j] != action) {
                continue; // removed during its own step
            }
            if (action->isDone()) {
                punchHole(element, j); // compacted after the pass
                action->stop();
                action->release();
                continue;
            }
            if (const double quiet = action->quietFor(); quiet >= kShortestSleep) {
                action->asleep_ = true;
                action->sleeper_ = this;
                action->sleptAt_ = now;
                action->wakeAt_ = now + quiet - kWakeEarly;
                wakeAt = std::min(wakeAt, action->wakeAt_);
            } else {
                awake = true;
            }
        }
        wakeAt_[i] = awake ? 0 : wakeAt;
    }
    scanning_ = elements_.size();
    if (endOfPass_) {
        endOfPass_(std::max(0.0f, dt));
    }
    updating_ = false;
    compact();
}

} // namespace engine
