#pragma once

#include "engine/base/Geometry.h"
#include "state/Serializable.h"

#include <string>
#include <vector>

class Deserializer;
namespace saved {
struct FieldInfo;
}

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
    void acceptVisitor(Deserializer& deserializer) override;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}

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
