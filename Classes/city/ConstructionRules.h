#pragma once

class SharedData;
class Terrain;

// A construction's rules apart from its page: when the page may open, and
// what the paid finish changes.
namespace ConstructionRules {

// Added to the counter so the cell's next tick finds the work done.
constexpr float FINISH_NOW = 1e10f;

// The telephone company and the pet shop show their construction only once
// their network tutorial has started; every other site always.
bool pageMayOpen(const SharedData& game, const Terrain* site);
// The finish paid for: the site's next tick ends the construction, and the
// reminder that it would end is taken back. False without a site.
bool finishNow(Terrain* site);

} // namespace ConstructionRules
