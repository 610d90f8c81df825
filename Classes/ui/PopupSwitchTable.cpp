#include "ui/PopupSwitchTable.h"

#include <map>
#include <vector>

namespace {

using Row = PopupSwitchTable::Row;
constexpr int UNCHANGED = PopupSwitchTable::PAGE_UNCHANGED;
constexpr int FRIENDS = PopupSwitchTable::FRIEND_LIST_TAG;

Row popup(int id, int type, bool back, int page, const char* sound = "")
{
    Row row;
    row.id = id;
    row.type = type;
    row.showBack = back;
    row.uiPage = page;
    row.sound = sound;
    return row;
}

Row packet(int id, const char* picture, int next, const char* sound)
{
    Row row = popup(id, -1, false, 10, sound);
    row.closesBanner = true;
    row.packetPicture = picture;
    row.next = next;
    return row;
}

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

std::vector<Row> makeRows()
{
    return {
        popup(0, 0, false, 1),
        popup(1, 1, true, 2),
        popup(2, 2, true, 3),
        popup(3, 3, true, 4),
        popup(4, 3, true, 4),
        popup(5, 5, false, 5),
        popup(6, 7, true, 0),
        popup(8, 10, true, 6),
        popup(9, 11, false, 8),
        popup(10, 12, true, 11, "tap_03.mp3"),
        popup(11, 14, true, 14, "tap_03.mp3"),
        popup(12, 15, false, 15),
        popup(13, 11, true, 22),
        popup(14, -1, false, 24),
        popup(15, -1, false, 25),
        popup(16, 6, true, 6),
        popup(17, 6, true, 23),
        popup(18, 6, true, 23),
        closingBanner(popup(19, -1, false, 10)),
        popup(20, 9, false, 0),
        packet(21, "NewAnimalDiscovered.png", 22, "extra_10.mp3"),
        popup(22, 9, false, 17),
        // The picture depends on the season and the daily packet; the switch
        // chooses it.
        packet(23, "LOVEpacket.png", 24, "extra_06.mp3"),
        popup(24, 9, false, 17),
        popup(25, 16, true, 20),
        popup(26, 9, false, 17),
        packet(27, "ArcadePacket.png", 29, "extra_06.mp3"),
        packet(28, "CasinoPacket.png", 29, "extra_06.mp3"),
        popup(29, 9, false, 17),
        packet(30, "LevelUpPacket.png", 31, "extra_06.mp3"),
        popup(31, 9, false, 17, "discovery_04.mp3"),
        packet(32, "GIFTpacket.png", 29, "extra_06.mp3"),
        popup(33, 13, false, UNCHANGED, "tap_03.mp3"),
        popup(40, NO_TYPE, false, 12),
        popup(41, NO_TYPE, false, 18),
        popup(42, NO_TYPE, false, 19, "tap_03.mp3"),
        popup(43, NO_TYPE, false, 19, "tap_03.mp3"),
        popup(44, NO_TYPE, false, 19, "tap_03.mp3"),
        withTag(popup(45, NO_TYPE, false, 17, "tap_03.mp3"), FRIENDS),
        withTag(popup(46, NO_TYPE, false, 17, "tap_03.mp3"), FRIENDS),
    };
}

std::map<int, PopupSwitchTable::Maker>& makers()
{
    static std::map<int, PopupSwitchTable::Maker> table;
    return table;
}

} // namespace

const std::vector<Row>& PopupSwitchTable::rows()
{
    static const std::vector<Row> table = makeRows();
    return table;
}

const Row* PopupSwitchTable::find(int id)
{
    for (const Row& row : rows()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void PopupSwitchTable::setMaker(int id, Maker maker)
{
    if (maker) {
        makers()[id] = std::move(maker);
    } else {
        makers().erase(id);
    }
}

const PopupSwitchTable::Maker* PopupSwitchTable::maker(int id)
{
    const auto it = makers().find(id);
    return it == makers().end() ? nullptr : &it->second;
}

void PopupSwitchTable::clearMakers()
{
    makers().clear();
}
