#pragma once

// Told by a SlidingMenuGrid after each animated page move, so a gallery
// screen can redraw its page number and its arrows.
class SlidingMenuGridDelegate {
public:
    virtual ~SlidingMenuGridDelegate() = default;
    virtual void updatePageNo() = 0;
    virtual void updateArrows() = 0;
};
