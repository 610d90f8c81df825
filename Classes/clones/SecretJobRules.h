#pragma once

// What the hideout's list of hidden jobs may tell: a job's name shows once
// the mission that reveals its group is done (the first group always), and
// a discovered job is marked whether or not its name shows yet.
namespace SecretJobRules {

// Page 1's groups and page 2, by their first jobs, and the missions that
// reveal them.
constexpr int kFirstSecondGroupJob = 231;
constexpr int kFirstThirdGroupJob = 236;
constexpr int kFirstSecondPageJob = 260;
constexpr int kSecondGroupMission = 9;
constexpr int kThirdGroupMission = 10;
constexpr int kSecondPageMission = 53;

bool isJobRevealed(int job);
bool isDiscovered(int job);

} // namespace SecretJobRules
