#pragma once

class Human;

// What the packet that reveals a newly spliced clone counts, apart from the
// packet and the card it opens: the first clone of its job is a discovery
// (shown new in the gallery, one more job found, its gallery page and the
// secret jobs' count), any later one joins the job's duplicates.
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

} // namespace RevealRules
