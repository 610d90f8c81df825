#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Every read of wall time and monotonic time goes through here, so tests and
// headless runs can use virtual time. In virtual mode time stands still
// until `advance` moves it (the Director advances it by each frame's dt).
class Clock {
public:
    static Clock& instance();

    // Virtual time starting at the given wall time (seconds since 1970, UTC).
    void useVirtualTime(double wallEpochSeconds);
    void useRealTime();
    bool isVirtual() const { return virtual_; }

    // Moves virtual time forward; ignored in real mode.
    void advance(double seconds);
    // Jumps the wall clock (virtual mode only), e.g. to test a clock set back.
    void setWallTime(double wallEpochSeconds);

    // Wall time in seconds since 1970-01-01 UTC.
    double now() const;
    std::int64_t nowSeconds() const;
    // Seconds since an arbitrary fixed start; never goes back.
    double monotonic() const;
    // Processor-time stand-in for the C library's clock(), in seconds.
    double processSeconds() const { return monotonic(); }
    // Seconds from now until the next local midnight (1..86400).
    std::int64_t secondsToLocalMidnight() const;

private:
    Clock();

    bool virtual_ = false;
    double virtualWall_ = 0;
    double virtualMonotonic_ = 0;
    double realStart_ = 0;
};

// The one random source: stand-ins for arc4random and lrand48, seedable.
class Random {
public:
    static Random& instance();
    // The stream of the scene's decoration (stars, snow, fireworks): seeding
    // the game's stream seeds it too, so a seeded run draws the same, and
    // however much decoration runs, the game's rules draw what they would
    // without it.
    static Random& effects();

    void seed(std::uint64_t seed);
    std::uint32_t arc4random();
    // Uniform in [0, upperBound); 0 when upperBound is 0.
    std::uint32_t arc4randomUniform(std::uint32_t upperBound);
    // Non-negative, below 2^31, as lrand48.
    long lrand48();
    // Uniform in [0, 1), as drand48.
    double drand48();

private:
    Random();
    std::mt19937_64 engine_;
};

} // namespace engine
