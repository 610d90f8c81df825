#pragma once

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {
class Sprite;
} // namespace engine

// One snowflake of the winter snow: it falls and drifts left to where it
// stops, then fades out and is free for the next fall.
class Snow : public engine::Node {
public:
    // 255 opacity in 0.4 s.
    static constexpr float kFadeRate = 637.5f;
    static constexpr int kFlakeKinds = 6;

    static Snow* create();

    bool isInUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    // Where (points from the bottom) it stops falling, and how fast it falls
    // (points a second).
    void setMovementParameter(float stopHeight, float fallSpeed);
    float getStopHeight() const { return stopHeight_; }
    float getFallSpeed() const { return fallSpeed_; }
    // One frame of `dt` seconds: falling, or fading once it has stopped.
    void step(float dt);
    // Faded out: hidden, opaque again and free.
    void actionFinish();
    engine::Sprite* getFlake() const { return flake_; }
    float getFadeOpacity() const { return opacity_; }

protected:
    Snow() = default;
    bool init() override;

private:
    engine::Sprite* flake_ = nullptr; // a child
    bool inUse_ = false;
    float stopHeight_ = 0;
    float fallSpeed_ = 0;
    float rotationSum_ = 0;
    float opacity_ = 255.0f;
};

// The snow of winter: a fixed pool of flakes over the city, started and
// ended by the season. A new flake starts on average every half second while
// one is free; ended, no new flake starts and those falling finish.
class SnowEffect : public engine::Layer {
public:
    static constexpr int kFlakeCount = 30;
    // The action that starts the next flake.
    static constexpr int kNextFlakeTag = 2122;

    static SnowEffect* create();

    // Only on a high-performing device, and only when stopped.
    void start();
    void end();
    bool isStopped() const { return stopped_; }
    // The next free flake starts falling (when running), then the next try
    // is scheduled.
    void createSnow();
    void update(float dt) override;

    const std::vector<Snow*>& getFlakes() const { return flakes_; }
    int flakesInUse() const;

protected:
    SnowEffect() = default;
    bool init() override;

private:
    std::vector<Snow*> flakes_; // children
    bool stopped_ = true;
};
