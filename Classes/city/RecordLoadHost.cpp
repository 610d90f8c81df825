#include "city/RecordLoadHost.h"

namespace {

// Stands in until the game state installs itself.
class NoGameStateHost final : public RecordLoadHost {
public:
    engine::Dictionary* buildingTable() override { return nullptr; }
    void arrivalCenterLoaded() override {}
    void finishedBuildingLoaded(int) override {}
    engine::Array* allHuman() override { return nullptr; }
};

RecordLoadHost* installedHost = nullptr;

} // namespace

RecordLoadHost* RecordLoadHost::current()
{
    static NoGameStateHost none;
    return installedHost ? installedHost : &none;
}

RecordLoadHost* RecordLoadHost::install(RecordLoadHost* host)
{
    RecordLoadHost* previous = installedHost;
    installedHost = host;
    return previous;
}
