#include "city/WalkerRules.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"

#include <algorithm>
#include <utility>

namespace WalkerRules {

namespace {

float tenths(long value) { return static_cast<float>(value) / 10.0f; }
float fiftieths(long value) { return static_cast<float>(value) / 50.0f; }

Step make(Step::Kind kind, float seconds = 0, engine::Point to = {}, float scaleX = 1)
{
    Step step;
    step.kind = kind;
    step.seconds = seconds;
    step.to = to;
    step.scaleX = scaleX;
    return step;
}

// Draws of a road's walker before it looks through the whole city.
constexpr int kQuickDraws = 8;

// A stop: the legs stand, then two or four turns, each after a wait of
// `base` + (random mod 20) tenths of a second.
void stopAndTurn(Walk& walk, engine::Random& random, float& scaleX, long base)
{
    walk.steps.push_back(make(Step::PAUSE));
    const int turns = (random.arc4random() % 4) < 2 ? 2 : 4;
    for (int i = 0; i < turns; ++i) {
        walk.steps.push_back(make(Step::WAIT, tenths(base + random.lrand48() % 20)));
        scaleX = -scaleX;
        walk.steps.push_back(make(Step::TURN, 0, engine::Point(), scaleX));
    }
}

// Legs from `from` to `to`: all but the last go `step` along the line of
// SLOPE (the sign towards `to`), the last goes to `to`.
long legCount(engine::Random& random) { return 2 + random.lrand48() % 3; }

void legs(Walk& walk, engine::Random& random, float& scaleX, engine::Point from, const engine::Point& to, long count,
          long turnWait)
{
    const float towards = to.x < from.x ? -1.0f : 1.0f;
    const float rise = to.y < from.y ? -1.0f : 1.0f;
    for (long leg = 1; leg <= count; ++leg) {
        walk.steps.push_back(make(Step::RESUME));
        const long d = (random.lrand48() % 7) - 3 + static_cast<long>(45 / count);
        engine::Point next = to;
        if (leg < count) {
            next = from + engine::Point(towards * static_cast<float>(d),
                                        rise * static_cast<float>(static_cast<int>(SLOPE * static_cast<float>(d))));
        }
        walk.steps.push_back(make(Step::MOVE, fiftieths(51 + random.lrand48() % 150), next));
        from = next;
        stopAndTurn(walk, random, scaleX, turnWait);
    }
}

} // namespace

bool startsWalk(engine::Random& random) { return random.lrand48() % 100 <= 9; }

float nextRoadTick(engine::Random& random) { return static_cast<float>(1 + random.lrand48() % 5); }

Human* workplaceWalker(engine::Dictionary* humanSlot, int workerSlot, engine::Random& random)
{
    // Slots are keyed by their numbers; a dictionary of other keys holds none.
    if (!humanSlot || humanSlot->getKeyType() != engine::Dictionary::KeyType::Int) {
        return nullptr;
    }
    std::vector<std::pair<int, Human*>> occupied;
    for (const auto& element : *humanSlot) {
        auto* clone = engine::dynamicCast<Human>(element.object);
        if (clone && element.intKey >= 0 && element.intKey < workerSlot) {
            occupied.emplace_back(element.intKey, clone);
        }
    }
    // In slot order, so that a draw picks the same slot however the
    // dictionary was filled.
    std::sort(occupied.begin(), occupied.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (occupied.empty()) {
        return nullptr;
    }
    return occupied[static_cast<std::size_t>(random.lrand48()) % occupied.size()].second;
}

Human* roadWalker(engine::Array* clones, engine::Random& random)
{
    if (!clones || clones->count() == 0) {
        return nullptr;
    }
    // Drawn until one has a profession, as a road always drew, but a few
    // times only: then one draw among those that have one (the same
    // chances), so that a city without any never draws for ever.
    const std::size_t count = clones->count();
    for (int draw = 0; draw < kQuickDraws; ++draw) {
        auto* clone = engine::dynamicCast<Human>(clones->objectAtIndex(static_cast<std::size_t>(random.lrand48()) % count));
        if (clone && clone->getProfession() != 0) {
            return clone;
        }
    }
    std::vector<Human*> working;
    for (engine::Ref* object : *clones) {
        auto* clone = engine::dynamicCast<Human>(object);
        if (clone && clone->getProfession() != 0) {
            working.push_back(clone);
        }
    }
    if (working.empty()) {
        return nullptr;
    }
    return working[static_cast<std::size_t>(random.lrand48()) % working.size()];
}

float Walk::length() const
{
    float total = 0;
    for (const Step& step : steps) {
        total += step.seconds;
    }
    return total;
}

Walk plan(engine::Random& random)
{
    Walk walk;
    const long outLegs = legCount(random);
    const long turns = 2 + random.lrand48() % 4;
    walk.destination = turns % 2 == 1 ? LEFT : RIGHT;

    walk.steps.push_back(make(Step::WAIT, tenths(1 + random.lrand48() % 20)));
    walk.steps.push_back(make(Step::PAUSE));
    float scaleX = 1;
    for (long i = 0; i < turns; ++i) {
        walk.steps.push_back(make(Step::WAIT, tenths(5 + random.lrand48() % 20)));
        scaleX = -scaleX;
        walk.steps.push_back(make(Step::TURN, 0, engine::Point(), scaleX));
    }
    legs(walk, random, scaleX, START, walk.destination, outLegs, 5);
    // Home lies the other way.
    scaleX = walk.destination.x < 0 ? 1.0f : -1.0f;
    walk.steps.push_back(make(Step::FACE, 0, engine::Point(), scaleX));
    legs(walk, random, scaleX, walk.destination, START, legCount(random), 20);
    walk.steps.push_back(make(Step::FADE, FADE_SECONDS));
    walk.cutOff = static_cast<float>(20 + random.arc4random() % 21);
    return walk;
}

} // namespace WalkerRules
