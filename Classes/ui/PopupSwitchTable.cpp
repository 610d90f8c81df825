/*
 * Answers two questions about a popup id: how it is shown and who builds it. The rows are fixed,
 * put together by small helpers in makeRows on first use; the makers sit in a separate map that
 * screens fill and clear at run time. The two are independent, so an id can have a row and no
 * maker, and a caller has to check both.
 */
#include "ui/PopupSwitchTable.h"

#include <map>
#include <vector>

namespace {

using Row = PopupSwitchTable::Row;
using P = PopupId;
using Page = UIPage;
constexpr int FRIENDS = PopupSwitchTable::FRIEND_LIST_TAG;

// Fields not set here keep the defaults of Row: the banner stays, the tag is -1, and there is no
// packet picture and no next popup.
Row popup(PopupId id, int type, bool back, UIPage page, const char* sound = "")
{
    Row row;
    row.id = id;
    row.type = type;
    row.showBack = back;
    row.uiPage = page;
    row.sound = sound;
    return row;
}

// A packet has no frame type (-1) and no back button, shows the reveal page and closes the banner
// first. `next` names the popup that follows once it is opened.
Row packet(PopupId id, const char* picture, PopupId next, const char* sound)
{
    Row row = popup(id, -1, false, UIPage::PacketReveal, sound);
    row.closesBanner = true;
    row.packetPicture = picture;
    row.next = next;
    return row;
}

// Works on its own copy of the row, so it can be wrapped around popup() within the list;
// closingBanner does the same.
Row withTag(Row row, int tag)
{
    row.tag = tag;
    return row;
}

Row closingBanner(Row row)
{
    row.closesBanner = true;
    return row;
}

// Galleries and friend lists have no frame type of their own.
constexpr int NO_TYPE = 0;

// One row for each id that opens something. PopupId::Unlisted and PopupId::None have no row, so
// find returns null for them. The type does not identify a row: both path menus use 3, and the
// construction page and the guest list share 11.
std::vector<Row> makeRows()
{
    return {
        popup(P::BuildMenu, 0, false, Page::BuildMenu),
        popup(P::BuildingSelectionMenu, 1, true, Page::BuildingCatalogue),
        popup(P::LandScapeSelectionMenu, 2, true, Page::LandscapeMenu),
        popup(P::PathSelectionMenu, 3, true, Page::PathMenu),
        popup(P::PathSelectionTerrain, 3, true, Page::PathMenu),
        popup(P::BuildingInfo, 5, false, Page::BuildingInfo),
        popup(P::HintInfo, 7, true, Page::City),
        popup(P::HumanSplicing, 10, true, Page::CloneInfo),
        popup(P::BuildingConstructingInfo, 11, false, Page::ConstructionInfo),
        popup(P::ExpandTerrainInfo, 12, true, Page::LandExpansion, "tap_03.mp3"),
        popup(P::NotificationMenu, 14, true, Page::Settings, "tap_03.mp3"),
        popup(P::CityHintInfo, 15, false, Page::CityHint),
        popup(P::GuestList, 11, true, Page::GuestList),
        popup(P::SecretJobInfo, -1, false, Page::SecretJob),
        popup(P::SpecialEventInfo, -1, false, Page::SpecialEvent),
        popup(P::HumanInfo, 6, true, Page::CloneInfo),
        popup(P::VacationPopup, 6, true, Page::VacationAltar),
        popup(P::AltarPopup, 6, true, Page::VacationAltar),
        closingBanner(popup(P::NewHumanPopUp, -1, false, Page::PacketReveal)),
        popup(P::SplicePopUp, 9, false, Page::City),
        packet(P::AnimalPacket, "NewAnimalDiscovered.png", P::AnimalCard, "extra_10.mp3"),
        popup(P::AnimalCard, 9, false, Page::Rewards),
        // The picture depends on the season and the daily packet; the switch
        // chooses it.
        packet(P::HeartPacket, "LOVEpacket.png", P::HeartRewardInfo, "extra_06.mp3"),
        popup(P::HeartRewardInfo, 9, false, Page::Rewards),
        popup(P::MissionMenu, 16, true, Page::Missions),
        popup(P::MissionRewardInfo, 9, false, Page::Rewards),
        packet(P::ArcadePacket, "ArcadePacket.png", P::SpinRewardInfo, "extra_06.mp3"),
        packet(P::CasinoPacket, "CasinoPacket.png", P::SpinRewardInfo, "extra_06.mp3"),
        popup(P::SpinRewardInfo, 9, false, Page::Rewards),
        packet(P::LevelUpPacket, "LevelUpPacket.png", P::LevelUpRewardInfo, "extra_06.mp3"),
        popup(P::LevelUpRewardInfo, 9, false, Page::Rewards, "discovery_04.mp3"),
        packet(P::GiftPacket, "GIFTpacket.png", P::SpinRewardInfo, "extra_06.mp3"),
        popup(P::ShopMenu, 13, false, Page::Unchanged, "tap_03.mp3"),
        popup(P::JobsGallery, NO_TYPE, false, Page::JobsGallery),
        popup(P::AnimalGallery, NO_TYPE, false, Page::AnimalGallery),
        popup(P::CreditsGallery, NO_TYPE, false, Page::OtherGalleries, "tap_03.mp3"),
        popup(P::AchievementGallery, NO_TYPE, false, Page::OtherGalleries, "tap_03.mp3"),
        popup(P::SpecialJobsGallery, NO_TYPE, false, Page::OtherGalleries, "tap_03.mp3"),
        withTag(popup(P::FriendListVisit, NO_TYPE, false, Page::Rewards, "tap_03.mp3"), FRIENDS),
        withTag(popup(P::FriendListTrade, NO_TYPE, false, Page::Rewards, "tap_03.mp3"), FRIENDS),
    };
}

// Created on the first call, so makers can be registered during static initialisation without
// depending on the order of the source files.
std::map<PopupId, PopupSwitchTable::Maker>& makers()
{
    static std::map<PopupId, PopupSwitchTable::Maker> table;
    return table;
}

} // namespace

const std::vector<Row>& PopupSwitchTable::rows()
{
    // Built once and constant afterwards, so the pointers that find returns stay valid until the
    // program shuts down.
    static const std::vector<Row> table = makeRows();
    return table;
}

// Scans from the front and returns the first match, so a second row with the same id would have no
// effect.
const Row* PopupSwitchTable::find(PopupId id)
{
    for (const Row& row : rows()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void PopupSwitchTable::setMaker(PopupId id, Maker maker)
{
    // An empty function removes the entry and is not stored, so a maker found later can be called
    // without another check. Removing an id that has none does nothing; setting one twice keeps
    // the later.
    if (maker) {
        makers()[id] = std::move(maker);
    } else {
        makers().erase(id);
    }
}

const PopupSwitchTable::Maker* PopupSwitchTable::maker(PopupId id)
{
    const auto it = makers().find(id);
    // Points into the map: adding makers for other ids leaves it valid, but removing this id or
    // calling clearMakers does not, so look it up again for each opening.
    return it == makers().end() ? nullptr : &it->second;
}

void PopupSwitchTable::clearMakers()
{
    makers().clear();
}
