#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds one reference to every object autoreleased since the last drain.
// The Director drains the pool at the end of each frame, so an object that is
// removed from its parent during a frame stays valid until the frame ends.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    // Inline: every create() of the engine comes through here.
    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases every held reference. Objects autoreleased while draining
    // (from destructors) are held until the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;
};

} // namespace engine
