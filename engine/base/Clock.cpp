/*
 * Serves time either from the system or from a virtual clock moved by hand, with one flag choosing
 * the source for both wall and monotonic readings. Also supplies random numbers from two separate
 * generators, which start from the system's random device until they are seeded.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

double realWall()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double realMonotonic()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Clock& Clock::instance()
{
    static Clock clock;
    return clock;
}

// Remembering the start makes real monotonic time count from about zero, as virtual time does.
Clock::Clock() : realStart_(realMonotonic()) {}

void Clock::useVirtualTime(double wallEpochSeconds)
{
    virtual_ = true;
    virtualWall_ = wallEpochSeconds;
    virtualMonotonic_ = 0;
}

void Clock::useRealTime()
{
    virtual_ = false;
}

void Clock::advance(double seconds)
{
    // Steps of zero or less are ignored, so advancing never moves virtual time back.
    if (virtual_ && seconds > 0) {
        virtualWall_ += seconds;
        virtualMonotonic_ += seconds;
    }
}

void Clock::setWallTime(double wallEpochSeconds)
{
    if (virtual_) {
        // Monotonic time is left alone, so measured durations do not jump with the wall clock.
        virtualWall_ = wallEpochSeconds;
    }
}

double Clock::now() const
{
    return virtual_ ? virtualWall_ : realWall();
}

std::int64_t Clock::nowSeconds() const
{
    return static_cast<std::int64_t>(now());
}

double Clock::monotonic() const
{
    return virtual_ ? virtualMonotonic_ : realMonotonic() - realStart_;
}

std::int64_t Clock::secondsToLocalMidnight() const
{
    std::time_t t = static_cast<std::time_t>(nowSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    std::int64_t sinceMidnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // At 23:59:59 this is 86400 - 86399 = 1; exactly at midnight it is the full 86400.
    return 86400 - sinceMidnight;
}

Random& Random::instance()
{
    static Random random;
    return random;
}

Random& Random::effects()
{
    static Random random;
    return random;
}

Random::Random() : engine_(std::random_device{}()) {}

void Random::seed(std::uint64_t seed)
{
    engine_.seed(seed);
    // Only the game's stream passes its seed on. The seed is altered on the way so that the two
    // streams differ, yet both repeat from run to run.
    if (this == &instance()) {
        effects().engine_.seed(seed ^ 0x9E3779B97F4A7C15ULL);
    }
}

std::uint32_t Random::arc4random()
{
    return static_cast<std::uint32_t>(engine_() >> 32);
}

std::uint32_t Random::arc4randomUniform(std::uint32_t upperBound)
{
    if (upperBound == 0) {
        return 0;
    }
    // Both ends are inclusive, hence the minus one; a bound of 0 would wrap here, so it returns
    // earlier.
    std::uniform_int_distribution<std::uint32_t> dist(0, upperBound - 1);
    return dist(engine_);
}

long Random::lrand48()
{
    // Dropping 33 of the 64 bits leaves 31, so the result is never negative.
    return static_cast<long>(engine_() >> 33);
}

double Random::drand48()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

} // namespace engine
