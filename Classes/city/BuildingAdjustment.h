#pragma once

// What a tap on the map does, as the game state's building adjustment holds
// it: nothing special, placing one kind of thing, or moving one.
namespace adjustment {

constexpr int kIdle = 200;
constexpr int kBuilding = 201;
constexpr int kRoads = 202;
constexpr int kTree = 203;
constexpr int kRivers = 204;
constexpr int kDecor = 205;
constexpr int kGrass = 206;
constexpr int kWater = 207;
constexpr int kSnow = 208;
constexpr int kMoveBuilding = 500;
constexpr int kMoveDecor = 501;
constexpr int kMoveTree = 502;
constexpr int kMoveRoad = 503;
constexpr int kMoveRiver = 504;
constexpr int kMoveGrass = 505;
constexpr int kMoveWater = 506;
constexpr int kMoveSnow = 507;

} // namespace adjustment
