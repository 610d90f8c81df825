#pragma once

// The screen that opened a mission's splicing lab: told when the asked
// clone's formula has been found, so it can mark the requirement cell met.
// The lab goes back or closes through the opener's own popup operations.
class MissionSpliceTarget {
public:
    virtual ~MissionSpliceTarget() = default;
    // The formula of job was picked right for requirement cell (1 to 9).
    virtual void refreshSlotWithClone(int job, int cell) = 0;
};
