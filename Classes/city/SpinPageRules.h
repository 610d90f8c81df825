#pragma once

class SharedData;

// The arcade's and the casino's spins as the building page takes them: what
// a spin costs, when it is refused, and the spin itself. A paid spin is
// charged first and rolls only once the coins are taken; its counters rise
// only after that, so a refused spin changes nothing.
namespace SpinPageRules {

inline constexpr int ARCADE_TYPE = 4;
inline constexpr int CASINO_TYPE = 79;
// The casino's coin spin.
inline constexpr double CASINO_SPIN_PRICE = 2000000.0;
// The misc save entry of the last free arcade spin, as "YYYYMMDDTHHMMSS".
inline constexpr const char* FREE_SPIN_DATE_KEY = "lastFreeSpinDate";

enum class Spin {
    Spun,
    NotEnoughCoins, // the not-enough banner of coins
    CoolingDown,    // the casino's coin spin waits its four hours
    NotSelected,    // the casino's spin type is not chosen
    UsedToday,      // the free arcade spin is taken for today
    NoPrizes,       // the wheel's table is missing: nothing is charged
};

// Whether today's free arcade spin is still to be had.
bool freeSpinOpen(const SharedData& game);
// The arcade's price now.
double arcadeSpinPrice(const SharedData& game);

// Whether the paid arcade spin may be asked for (before the question).
Spin mayArcadeSpin(const SharedData& game);
// The paid arcade spin: the price is spent, then the counters rise and the
// prize is rolled and left pending for the prize card.
Spin arcadeSpin(SharedData& game);
// The daily free arcade spin: the day's use is written, then as above.
Spin freeArcadeSpin(SharedData& game);

// Whether the casino's coin spin may be asked for.
Spin mayCasinoSpin(const SharedData& game, bool selected);
// The coin spin: 2,000,000 coins spent, the four-hour wait started, the
// prize rolled and left pending, the casino spin counted.
Spin casinoSpin(SharedData& game);

} // namespace SpinPageRules
