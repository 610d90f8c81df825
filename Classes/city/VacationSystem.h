#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}
class Human;

// The hotel's rooms: room number 1 to `unlockedAmount` -> the guest, the same
// Human the list of all clones holds. A missing key is a free room.
class VacationSystem : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.vacationsystem";

    static constexpr const char* ROOMDICT_KEY = "roomdict";

    static constexpr int ROOM_COUNT = 6;

    // Six rooms, no guests, autoreleased.
    static VacationSystem* create();

    ~VacationSystem() override;

    virtual bool init();

    int getUnlockedAmount() const { return unlockedAmount; }
    virtual engine::Dictionary* getRoomDict() const { return roomDict; }
    virtual void setRoomDict(engine::Dictionary* rooms);

    // Into the lowest free room; nothing when all are taken.
    void addGuestToRoom(Human* guest);
    // Frees the room of this very clone. Names repeat, so a name is matched
    // only for an old save's room that holds a copy rather than one of the
    // city's clones: the first such room, in the dictionary's order.
    void removeGuestFromRoom(Human* guest);
    // The room of this very clone, or 0.
    int roomOf(const Human* guest) const;
    // The guest of room `room` (1 to the unlocked amount), or null.
    Human* guestIn(int room) const;
    bool hasFreeRoom() const;

    // The checks a loaded room dictionary passes, in key order: a guest must
    // be one of `allHuman` (the same object), have neither workplace nor
    // residence, and be the only guest of job 1 or job 2 (the first one
    // found stays). Rooms that fail are removed.
    void dropInvalidGuests(engine::Array* allHuman);

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (VacationSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

protected:
    VacationSystem() = default;

    int unlockedAmount = 0;
    engine::Dictionary* roomDict = nullptr;
};
