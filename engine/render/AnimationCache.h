#pragma once

#include <map>
#include <string>

namespace engine {

class Animation;

// Animations by name, shared by every sprite that plays them.
class AnimationCache {
public:
    static AnimationCache& getInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null when nothing has the name.
    Animation* animationByName(const std::string& name) const;
    Animation* getAnimation(const std::string& name) const { return animationByName(name); }
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    ~AnimationCache();

    std::map<std::string, Animation*> animations_;
};

} // namespace engine
