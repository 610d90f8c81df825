#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {
class Animation;
}

// The animation of the frames that `pattern` (a printf pattern taking one
// number) names for each of `numbers` in turn, made on first use and kept in
// the animation cache under `name`, so every later caller shares it. Frames
// the loaded sheets do not hold are left out.
engine::Animation* cachedAnimation(const std::string& name, const char* pattern, std::initializer_list<int> numbers,
                                   float delay);
// The same for frames named in full.
engine::Animation* cachedAnimation(const std::string& name, const std::vector<std::string>& frameNames, float delay);
