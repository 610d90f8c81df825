#pragma once

#include "engine/base/Geometry.h"
#include "state/Serializable.h"

#include <string>
#include <vector>

class Deserializer;
class JobFound;
class Terrain;
namespace engine {
class Array;
}
namespace saved {
struct FieldInfo;
}

// A clone's saved fields as read from its dictionary, which touches no
// engine object and may run on any thread; Deserializer::applyHuman puts
// them into the clone.
struct HumanFields {
    std::string name;
    int profession = 0;
    int expectedProfession = 0;
    int jobTypeAmount = 0;
    int level = 0;
    bool male = false;
    int age = 0;
    engine::Point residence;
    engine::Point workPlace;
    std::string body;
    float buildTime = 0.0f;
    float buildTimeCounter = 0.0f;
};

// One clone: name, job, the job being spliced into, level, gender, where it
// lives and works, and the timers of a running splice. The same object is
// shared by the list of all clones, the cells' slots, the hotel rooms, the
// arrival queue and the discovered-job records.
class Human : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.Human";

    static constexpr const char* NAME_KEY = "name";
    static constexpr const char* PROFESSION_KEY = "profession";
    static constexpr const char* EXPECTEDPROFESSION_KEY = "expectedProfession";
    static constexpr const char* JOBTYPEAMOUNT_KEY = "jobTypeAmount";
    static constexpr const char* LEVEL_KEY = "level";
    static constexpr const char* BUILDTIME_KEY = "buildTime";
    static constexpr const char* BUILDTIMECOUNTER_KEY = "buildTimeCounter";
    static constexpr const char* MALE_KEY = "male";
    static constexpr const char* AGE_KEY = "age";
    static constexpr const char* RESIDENCE_KEY = "residence";
    static constexpr const char* WORKPLACE_KEY = "workPlace";
    static constexpr const char* BODY_KEY = "body";

    // Residence and workplace of a clone that has none (also a guest's).
    static constexpr engine::Point NO_LOCATION{-65535.0f, -65535.0f};
    static constexpr const char* BLANK_NAME = "Tabula Rasa";
    // Clones come in levels 1 to this (0 for one saved without a level).
    static constexpr int MAX_LEVEL = 3;

    // Every field zero, both points (0, 0): the save reader fills it in.
    static Human* create();

    // A blank clone living at `residence`, added to the game state's list
    // of all clones; its gender keeps the female and male counts level
    // (male on a tie).
    static Human* createWithLocation(const engine::Point& residence);

    virtual bool init() { return true; }
    virtual bool initWithLocation(const engine::Point& residence);

    // Back to a blank clone living at `residence`; gender and splice times
    // stay, the body follows the gender.
    void resetToClone(const engine::Point& residence);
    // A guest of the hotel or the altar has neither house nor job.
    void sentOnVacation();
    // Offline catch-up of a running splice; no cap, the main loop finishes an
    // overdue splice at its next tick.
    void minusOfflineTiming(float seconds);
    // One debug line.
    std::string toString() const;

    // Saved objects: one table (Human.cpp) writes and reads the keys.
    PlistDictionary toMap() override;
    // Its rows written straight into the save's text, without the map.
    PlistCapturedValue capture() override;
    // The clones of `array` as capture() takes each, in one block.
    static PlistCapturedValue captureAll(engine::Array* array);
    void acceptVisitor(Deserializer& deserializer) override;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

    virtual std::string getName() const { return name; }
    virtual void setName(std::string value) { name = std::move(value); }
    virtual int getProfession() const { return profession; }
    virtual void setProfession(int value) { profession = value; }
    virtual int getExpectedProfession() const { return expectedProfession; }
    virtual void setExpectedProfession(int value) { expectedProfession = value; }
    virtual int getJobTypeAmount() const { return jobTypeAmount; }
    virtual void setJobTypeAmount(int value) { jobTypeAmount = value; }
    virtual int getLevel() const { return level; }
    virtual void setLevel(int value) { level = value; }
    virtual bool getMale() const { return male; }
    virtual void setMale(bool value) { male = value; }
    virtual int getAge() const { return age; }
    virtual void setAge(int value) { age = value; }
    virtual engine::Point getResidence() const { return residence; }
    virtual void setResidence(engine::Point value) { residence = value; }
    virtual engine::Point getWorkPlace() const { return workPlace; }
    virtual void setWorkPlace(engine::Point value) { workPlace = value; }
    virtual int getBodyType() const { return bodyType; }
    virtual void setBodyType(int value) { bodyType = value; }
    virtual std::string getBody() const { return body; }
    virtual void setBody(std::string value) { body = std::move(value); }
    virtual float getBuildTime() const { return buildTime; }
    virtual void setBuildTime(float value) { buildTime = value; }
    virtual float getBuildTimeCounter() const { return buildTimeCounter; }
    virtual void setBuildTimeCounter(float value) { buildTimeCounter = value; }
    virtual float getEventTime() const { return eventTime; }
    virtual void setEventTime(float value) { eventTime = value; }

    // ---- clone rules (Human.cpp) ----
    // How a workplace of the clone's job is offered to it.
    enum class WorkplaceState {
        None = 0,              // no cell of the type stands
        UnderConstruction = 1, // the last one looked at is still being built
        Full = 2,              // every slot of the job taken, or no slot at all
        Free = 3,              // a slot of the job is free
        Employed = 4,          // this clone works there
    };
    struct WorkplaceOffer {
        int type = 0;
        engine::Point location = NO_LOCATION; // the cell offered; NO_LOCATION with None
        WorkplaceState state = WorkplaceState::None;
    };
    // One offer per workplace type whose slots ask for the clone's job, in
    // the building table's order.
    std::vector<WorkplaceOffer> listWorkplaces() const;

    bool hasNoLocation(engine::Point point) const { return point.x == NO_LOCATION.x && point.y == NO_LOCATION.y; }
    // Leaves the first workplace (type 1 to 1000) whose slots hold this very
    // clone; that cell's production drops by the clone's level. False when
    // it worked nowhere.
    bool removeFromWorkplace();
    // Whether `cell` is a finished workplace (not the Arrival Center's pads)
    // with an empty slot of the clone's job.
    bool canWorkAt(const Terrain* cell) const;
    // Takes a slot of its job in the workplace `cell`, leaving the old one
    // first. False, and nothing changes, when that cell has no free slot of
    // the job (the old workplace is kept too).
    bool moveToWorkplace(Terrain* cell);
    // Finds the clone a home: its old one, the marked slot while that is
    // still an empty slot of a finished residence, else the first free slot.
    // False with the "NOT ENOUGH HOUSES" alert when the city has no room.
    bool moveToResidence();
    // Leaves its house and job (before the hotel, the altar or the
    // mothership); the points are left as they are.
    void removeFromResidenceAndJob();
    // Deletes the clone from the city: out of its house and job, out of the
    // altar, out of its job's record (its first duplicate becoming the main
    // clone) and out of the list of all clones, every record's main-clone
    // index following. A job left without clones keeps its record with the
    // index -1. False when the clone is not in the list.
    bool removeFromCity();
    // Its index in the list of all clones: the object itself, else (for
    // saves without the link) the first clone of that profession and name;
    // -1 when neither.
    long indexInAllHuman() const;
    // The end of a splice: the expected job becomes the job, the clone is
    // named for it (a random first name and the job's last name when the
    // job was found before, else the job's first names for its gender), and
    // a female clone of a neutral job gets the neutral body. The caller
    // rolls the level and the job type amount.
    void finishSplice(bool discoveredBefore);
    // The job's record in the game state's dictionary, or null.
    static JobFound* jobRecord(int profession);
    // The clone a record names as its main clone, or null when the index is
    // out of range.
    static Human* mainCloneOf(const JobFound* record);

protected:
    Human() = default;

    std::string name;
    int profession = 0;
    int expectedProfession = 0;
    int jobTypeAmount = 0;
    int level = 0;
    bool male = false;
    int age = 0;
    engine::Point residence;
    engine::Point workPlace;
    int bodyType = 0;     // memory only
    std::string body;
    float buildTime = 0.0f;
    float buildTimeCounter = 0.0f;
    float eventTime = 0.0f; // memory only
};
