#pragma once

// The city screen's popups and pages by name. The numbers are kept as they
// are: saves, headless scripts and the tutorial's step rules know them.

// What the popup switch opens.
enum class PopupId : int {
    BuildMenu = 0,
    BuildingSelectionMenu = 1,
    LandScapeSelectionMenu = 2,
    PathSelectionMenu = 3,
    PathSelectionTerrain = 4,
    BuildingInfo = 5,
    HintInfo = 6,
    // 7 is not a popup: it opens nothing.
    Unlisted = 7,
    HumanSplicing = 8,
    BuildingConstructingInfo = 9,
    ExpandTerrainInfo = 10,
    NotificationMenu = 11,
    CityHintInfo = 12,
    GuestList = 13,
    SecretJobInfo = 14,
    SpecialEventInfo = 15,
    HumanInfo = 16,
    VacationPopup = 17,
    AltarPopup = 18,
    NewHumanPopUp = 19,
    SplicePopUp = 20,
    AnimalPacket = 21,
    AnimalCard = 22,
    HeartPacket = 23,
    HeartRewardInfo = 24,
    MissionMenu = 25,
    MissionRewardInfo = 26,
    ArcadePacket = 27,
    CasinoPacket = 28,
    SpinRewardInfo = 29,
    LevelUpPacket = 30,
    LevelUpRewardInfo = 31,
    GiftPacket = 32,
    ShopMenu = 33,
    JobsGallery = 40,
    AnimalGallery = 41,
    CreditsGallery = 42,
    AchievementGallery = 43,
    SpecialJobsGallery = 44,
    FriendListVisit = 45,
    FriendListTrade = 46,
    // A packet that opens nothing after it.
    None = -1,
};

// The game state's current UI page: which screen shows.
enum class UIPage : int {
    // The switch leaves the page as it is.
    Unchanged = -1,
    City = 0,
    BuildMenu = 1,
    BuildingCatalogue = 2,
    LandscapeMenu = 3,
    PathMenu = 4,
    BuildingInfo = 5,
    CloneInfo = 6,
    SpliceLab = 7,
    ConstructionInfo = 8,
    BuildConfirmation = 9,
    PacketReveal = 10,
    LandExpansion = 11,
    JobsGallery = 12,
    Settings = 14,
    CityHint = 15,
    // Reward pages, the friend list, a special building waiting for its
    // place and the max-heart event.
    Rewards = 17,
    AnimalGallery = 18,
    OtherGalleries = 19,
    Missions = 20,
    DerivedSpliceLab = 21,
    GuestList = 22,
    VacationAltar = 23,
    SecretJob = 24,
    SpecialEvent = 25,
};

constexpr int toInt(PopupId id) { return static_cast<int>(id); }
constexpr int toInt(UIPage page) { return static_cast<int>(page); }
