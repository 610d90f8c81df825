#pragma once

// The building types that rules test by number: ids of "Building.plist",
// named for what the building is. Types 1 to LAST_WORKPLACE are workplaces,
// the ones above residences.
namespace building {

// ANIMAL_SHELTER, OVERTIME_WORKS and ZENIUM_MINE have an upgraded form,
// named by their record's "Name2".
inline constexpr int ANIMAL_SHELTER = 2;
inline constexpr int BANK = 8;
inline constexpr int BUILDING_FIRM = 11;
inline constexpr int CONSTRUCTION_YARD = 16;
inline constexpr int OVERTIME_WORKS = 22;
inline constexpr int HEART_PRESS = 23;
inline constexpr int GREEN_HOUSE = 32;
inline constexpr int HOTEL = 34;
inline constexpr int IT_SERVICE = 35;
inline constexpr int LAKE_HOUSE = 36;
inline constexpr int LAW_FIRM = 37;
inline constexpr int ZENIUM_MINE = 40;
inline constexpr int NURSERY = 44;
inline constexpr int PARK = 47;
inline constexpr int FLOWER_SHOP = 57;
// The one building of footprint "2b".
inline constexpr int COLONY_AUTHORITY = 59;
inline constexpr int ARRIVAL_CENTER = 60;
inline constexpr int TOWN_HALL = 67;
inline constexpr int SCHOOL_OF_MAGIC = 72;
inline constexpr int ALTAR = 75;
inline constexpr int CONCERT_HALL = 80;
inline constexpr int BEACH_HOUSE = 93;
inline constexpr int SECRET_HIDEOUT = 95;
inline constexpr int MINISTRY_OF_LOVE = 96;
inline constexpr int TELEPHONE_COMPANY = 99;
inline constexpr int PET_SHOP = 100;
inline constexpr int DOCK = 102;
inline constexpr int OUTDOOR_STAGE = 108;
inline constexpr int BEACON = 109;

// Two runs of unique landmarks that stand without a ground tile of their
// own: Shadow Vault to Velvet Crypt, Aurora Arch to Moonbeam Monument.
inline constexpr int SHADOW_VAULT = 137;
inline constexpr int VELVET_CRYPT = 145;
inline constexpr int AURORA_ARCH = 151;
inline constexpr int MOONBEAM_MONUMENT = 159;

inline constexpr int LAST_WORKPLACE = 1000;
// Residences up to this one stand on ground of their own and can be
// painted; the ones above stand on road ground.
inline constexpr int LAST_RESIDENCE_ON_OWN_GROUND = 1100;

inline constexpr bool isResidence(int type)
{
    return type > LAST_WORKPLACE;
}

} // namespace building
