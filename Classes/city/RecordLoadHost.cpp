#include "city/RecordLoadHost.h"

namespace {

// Answers from the game state.
class GameStateLoadHost final : public RecordLoadHost {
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
    static GameStateLoadHost gameState;
    return installedHost ? installedHost : &gameState;
}

void RecordLoadHost::install(RecordLoadHost* host)
{
    installedHost = host;
}
