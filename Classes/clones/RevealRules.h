#pragma once

class Human;

// What the packet that reveals a newly spliced clone counts, apart from the
// packet and the card it opens: the first clone of its job is a discovery
// (shown new in the gallery, one more job found, its gallery page and the
// secret jobs' count), any later one joins the job's duplicates. And what
// follows the match card of a clone or an animal.
namespace RevealRules {

// The clone is its job's owner: no record yet, or the record's main clone.
bool isFirstOfItsJob(const Human* clone);

// The packet opens: a discovery is counted. True when the clone is the
// first of its job (the packet shows it as new).
bool countOpened(Human* clone);

// A later clone of a found job is kept among the job's duplicates, once.
void recordDuplicate(Human* clone);

// After the city has unlocked the discovery: its gallery page's count and,
// for the hideout's jobs, the secret jobs found.
void countDiscovered(int job);

// The building a city gets for free with its twentieth secret animal.
constexpr int kSecretAnimalsForReward = 20;
constexpr int kAstroglassBuilding = 109;
// Kept in the misc save dictionary from the splice that first reaches the
// count until its card closes: the building is given once, not on every
// later card while the count stays there.
constexpr const char* SECRET_REWARD_WAITING_KEY = "SecretAnimalRewardWaiting";

// A secret animal spliced: counted, and the reward waits for its card when
// the count first reaches kSecretAnimalsForReward.
void countSecretAnimal();
// The reward of the twentieth secret animal waits for its card.
bool secretRewardWaiting();

// What follows the match card once it closes.
enum class AfterCard {
    JobAlert,     // a clone's card: the city announces its job
    FreeBuilding, // the twentieth secret animal: the Astroglass building is scheduled free
    NextQueued,   // another animal: the city shows its next queued event
};
// The card closes: a new animal's card is done with, and the card of the
// twentieth secret animal schedules its free building.
AfterCard closeCard();

} // namespace RevealRules
