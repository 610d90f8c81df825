#pragma once

#include <string>

class SharedData;

namespace app {

// The city as a few lines of text: balances, every cell with what stands on
// it, every clone with its work and home. Two summaries are equal when the
// city a player sees is the same, so the explorer compares the one it took
// at its end with the one of the save read back in a fresh process.
std::string citySummary(const SharedData& game);

} // namespace app
