#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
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
        element = created.get();
        index_.emplace(target, element);
        elements_.push_back(std::move(created));
    }
    action->retain();
    element->actions.push_back(action);
    action->addedInPass_ = updating_ ? pass_ : 0;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* element, std::size_t index)
{
    Action* action = element->actions[index];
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
    index_.erase(element->target);
    // Dead elements wait for the next pass; bound them when no frame runs.
    if (++deadCount_ > 64 && deadCount_ > elements_.size() / 2 && !updating_) {
        compact();
    }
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
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = false;
    }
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
            index_.erase(element->target);
            element->dead = true;
            ++deadCount_;
        }
    }
    holed_.clear();
    if (deadCount_ > 0) {
        elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->dead; }),
                        elements_.end());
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
    // Elements and actions appended during the pass land past the loop
    // bounds or carry this pass's stamp; removed ones leave null slots.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* element = elements_[i].get();
        if (element->dead || element->paused) {
            continue;
        }
        for (std::size_t j = 0; j < element->actions.size(); ++j) {
            Action* action = element->actions[j];
            if (!action || action->addedInPass_ == pass) {
                continue;
            }
            stepping_ = element;
            action->step(dt);
            stepping_ = nullptr;
            if (element->dead || element->paused) {
                break;
            }
            if (element->actions[j] != action) {
                continue; // removed during its own step
            }
            if (action->isDone()) {
                punchHole(element, j); // compacted after the pass
                action->stop();
                action->release();
            }
        }
    }
    updating_ = false;
    compact();
}

} // namespace engine
