#pragma once

#include <vector>

namespace engine {
class Dictionary;
}

// The special genes: jobs the game gives for a condition met or sells for
// Zenium rather than letting them be spliced. What their gallery lists,
// when a card's check unlocks one, and the purchase of a premium gene.
namespace SpecialGeneRules {

// A job's "0" above this is the number of its special picture.
constexpr int kLastGalleryPosition = 999;

// Conditions of the check button.
constexpr int kCensusJobs[] = {152, 161};
constexpr int kCensusFigures[] = {152, 161};
constexpr int kMutantJob = 154;
constexpr int kMutantJobsFound = 149;
// Jobs 162 to 168 answer missions 1 to 7.
constexpr int kFirstMissionJob = 162;
constexpr int kLastMissionJob = 168;

// Bought genes.
constexpr const char* kPremium = "PREMIUM";
constexpr const char* kSeasonal = "SEASONAL";
// Always sold, though marked seasonal.
constexpr int kGoldenJob = 155;
// Sold while its Easter event has not started; buying it starts the event.
constexpr int kEasterJob = 170;
// Buying it completes the big spender's achievement.
constexpr int kTycoonJob = 169;
constexpr int kTycoonAchievement = 45;

// The job's entry of the jobs table, or null.
engine::Dictionary* entryOf(int job);
// The special jobs of the table, in job order.
std::vector<int> specialJobs();
// The number of the job's special picture; 0 for an ordinary job.
int pictureOf(int job);
bool isFound(int job);

// The check button's condition for the job; false for a job it never
// unlocks.
bool conditionHolds(int job);
// Not found yet, and its condition holds.
bool unlockable(int job);

// A gene bought with Zenium: marked premium, or seasonal where that
// counts as premium.
bool isPremium(int job);
// The Zenium price of a premium gene ("Base Production Rate"); 0 when the
// table gives none.
int priceOf(int job);

enum class Purchase {
    Refused,         // not for sale (found, not premium, no price): nothing spent
    NotEnoughZenium, // the spend failed: nothing given
    Unlock,          // paid: the caller unlocks the job
    EasterStarted,   // paid: the Easter event runs
};
// Paid first: nothing is given unless the Zenium is really taken.
Purchase buyPremiumGene(int job, int price);

} // namespace SpecialGeneRules
