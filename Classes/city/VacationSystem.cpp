/*
 * Keeps the guests in one dictionary from room number to Human, and saves and loads it. Adding,
 * finding and removing a guest all work on that dictionary; there is no separate count of taken
 * rooms. On load the rooms are read through SavedTable, whose step calls dropInvalidGuests to
 * clear entries that don't fit the loaded clones.
 */
#include "city/VacationSystem.h"

#include "city/RecordLoadHost.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <vector>

VacationSystem* VacationSystem::create()
{
    auto* hotel = new VacationSystem();
    if (!hotel->init()) {
        delete hotel;
        return nullptr;
    }
    hotel->autorelease();
    return hotel;
}

VacationSystem::~VacationSystem()
{
    engine::assignRetained(roomDict, static_cast<engine::Dictionary*>(nullptr));
}

bool VacationSystem::init()
{
    // Not among the saved fields, so the amount comes from here alone.
    unlockedAmount = ROOM_COUNT;
    setRoomDict(engine::Dictionary::create());
    return true;
}

void VacationSystem::setRoomDict(engine::Dictionary* rooms)
{
    engine::assignRetained(roomDict, rooms);
}

void VacationSystem::addGuestToRoom(Human* guest)
{
    if (!guest || !roomDict) {
        return;
    }
    // Counting up from 1 finds the lowest gap: with rooms 1 and 3 taken, the guest gets 2. The
    // guest isn't looked up first, so one who already has a room would take a second.
    for (int room = 1; room <= unlockedAmount; ++room) {
        if (!roomDict->objectForKey(room)) {
            roomDict->setObject(guest, room);
            return;
        }
    }
}

void VacationSystem::removeGuestFromRoom(Human* guest)
{
    if (!guest || !roomDict) {
        return;
    }
    if (const int room = roomOf(guest); room != 0) {
        roomDict->removeObjectForKey(room);
        return;
    }
    engine::Array* allHuman = SharedData::getInstance()->getAllHuman();
    const std::string name = guest->getName();
    for (const auto& element : *roomDict) {
        auto* copy = engine::dynamicCast<Human>(element.object);
        // A room whose guest is one of the city's clones belongs to someone else of the same name
        // and must stay. Without a list of clones, the name alone decides.
        if (copy && copy->getName() == name && !(allHuman && allHuman->containsObject(copy))) {
            roomDict->removeObjectForKey(element.intKey);
            return;
        }
    }
}

int VacationSystem::roomOf(const Human* guest) const
{
    if (!guest || !roomDict) {
        return 0;
    }
    for (const auto& element : *roomDict) {
        if (element.object == guest) {
            return element.intKey;
        }
    }
    // Rooms count from 1, so 0 can't be mistaken for one.
    return 0;
}

Human* VacationSystem::guestIn(int room) const
{
    return roomDict ? engine::dynamicCast<Human>(roomDict->objectForKey(room)) : nullptr;
}

bool VacationSystem::hasFreeRoom() const
{
    for (int room = 1; room <= unlockedAmount; ++room) {
        if (!guestIn(room)) {
            return true;
        }
    }
    return false;
}

void VacationSystem::dropInvalidGuests(engine::Array* allHuman)
{
    if (!roomDict) {
        return;
    }
    // Removing entries inside the loop would change the dictionary being walked, so the room
    // numbers are collected first.
    std::vector<int> dropped;
    bool haveProfession1 = false;
    bool haveProfession2 = false;
    for (const auto& element : *roomDict) {
        auto* guest = engine::dynamicCast<Human>(element.object);
        // A null or empty list of clones keeps nobody, which frees every room.
        bool keep = guest && guest->getWorkPlace().x == Human::NO_LOCATION.x &&
                    guest->getResidence().x == Human::NO_LOCATION.x && allHuman && allHuman->count() > 0 &&
                    allHuman->containsObject(guest);
        if (keep) {
            const int profession = guest->getProfession();
            // Other professions bind to the second flag too, but the test below leaves it alone
            // for them. With two guests of profession 1, the first sets haveProfession1 and stays,
            // the second finds it set and goes. A guest who failed the checks above sets no flag.
            bool& seen = profession == 1 ? haveProfession1 : haveProfession2;
            if (profession == 1 || profession == 2) {
                keep = !seen;
                seen = true;
            }
        }
        if (!keep) {
            dropped.push_back(element.intKey);
        }
    }
    for (int room : dropped) {
        roomDict->removeObjectForKey(room);
    }
}

// Absent, the rooms stay as created: all free.
struct VacationSystem::SavedTable {
    // Guests resolve by id to the clones already read from the list of all
    // clones; a room whose guest is not among them is dropped.
    static void dropGuestsNotAmongTheClones(VacationSystem& hotel, const PlistDictionary&)
    {
        hotel.dropInvalidGuests(RecordLoadHost::current()->allHuman());
    }

    static const auto& get()
    {
        using V = VacationSystem;
        // toMap, savedFields and the load all use this one table, so a new saved field is added
        // here.
        static const auto table = saved::table<V>(
            saved::field<&V::roomDict, saved::ObjectsByIntKey>(ROOMDICT_KEY).keptWhenAbsent(),
            saved::step(dropGuestsNotAmongTheClones));
        return table;
    }
};

PlistDictionary VacationSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> VacationSystem::savedFields()
{
    return SavedTable::get().fields();
}

void VacationSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(VacationSystem* hotel)
{
    VacationSystem::SavedTable::get().read(*hotel, objectMap);
}
