#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> draws(engine::Random& random, int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(random.arc4random());
    }
    return out;
}

// Decoration draws from its own stream: a seeded run repeats it, and the
// game's rules draw the same however much decoration ran between.
TEST(RandomTest, TheEffectsStreamIsSeededWithTheGameAndTakesNothingFromIt)
{
    engine::Random& game = engine::Random::instance();
    engine::Random& effects = engine::Random::effects();
    game.seed(7);
    const std::vector<std::uint32_t> effectsFirst = draws(effects, 5);
    const std::vector<std::uint32_t> gameAlone = draws(game, 5);

    game.seed(7);
    EXPECT_EQ(draws(effects, 5), effectsFirst) << "seeding the game seeds the decoration";
    game.seed(7);
    draws(effects, 1000);
    EXPECT_EQ(draws(game, 5), gameAlone) << "decoration takes no draw from the game";
    EXPECT_NE(effectsFirst, gameAlone);
}

} // namespace
