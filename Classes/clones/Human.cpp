#include "clones/Human.h"

#include "engine/base/Array.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"

#include <sstream>

Human* Human::create()
{
    auto* human = new Human();
    if (!human->init()) {
        delete human;
        return nullptr;
    }
    human->autorelease();
    return human;
}

Human* Human::createWithLocation(const engine::Point& residence)
{
    auto* human = new Human();
    if (!human->initWithLocation(residence)) {
        delete human;
        return nullptr;
    }
    human->autorelease();
    return human;
}

bool Human::initWithLocation(const engine::Point& newResidence)
{
    residence = newResidence;
    expectedProfession = 0;
    profession = expectedProfession;
    SharedData* state = SharedData::getInstance();
    int females = state->getFCitizen();
    int males = state->getMCitizen();
    if (females < males) {
        male = false;
        body = "Female1.png";
        ++females;
    } else {
        male = true;
        body = "Male1.png";
        ++males;
    }
    state->setFCitizen(females);
    state->setMCitizen(males);
    age = 0;
    workPlace = NO_LOCATION;
    name = BLANK_NAME;
    jobTypeAmount = 0;
    level = 1;
    if (engine::Array* all = state->getAllHuman()) {
        all->addObject(this);
    }
    return true;
}

void Human::resetToClone(const engine::Point& newResidence)
{
    residence = newResidence;
    profession = 0;
    expectedProfession = 0;
    body = male ? "Male1.png" : "Female1.png";
    age = 0;
    workPlace = NO_LOCATION;
    name = BLANK_NAME;
    jobTypeAmount = 0;
    level = 1;
}

void Human::sentOnVacation()
{
    residence = NO_LOCATION;
    workPlace = NO_LOCATION;
}

void Human::minusOfflineTiming(float seconds)
{
    if (profession != expectedProfession) {
        buildTimeCounter += seconds;
    }
}

std::string Human::toString() const
{
    std::ostringstream line;
    line << "Id: " << objectId << " Human name: " << name << " profession: " << profession
         << " expectedProfession: " << expectedProfession << " Level: " << level;
    return line.str();
}

// The clone's keys. A clone's residence and workplace are required: without
// them the load fails; everything else reads as zero or empty when absent.
// The residence is read first.
struct Human::SavedTable {
    static const auto& get()
    {
        using saved::field;
        using H = Human;
        static const auto table = saved::table<H>(
            field<&H::residence>(RESIDENCE_KEY),
            field<&H::name>(NAME_KEY).orAbsent(""),
            field<&H::profession>(PROFESSION_KEY).whenSet().orAbsent(0),
            field<&H::expectedProfession>(EXPECTEDPROFESSION_KEY).whenSet().orAbsent(0),
            field<&H::jobTypeAmount>(JOBTYPEAMOUNT_KEY).whenSet().orAbsent(0),
            field<&H::level>(LEVEL_KEY).whenSet().orAbsent(0),
            field<&H::male>(MALE_KEY).orAbsent(false),
            field<&H::age>(AGE_KEY).orAbsent(0),
            field<&H::buildTime>(BUILDTIME_KEY).whenSet().orAbsent(0.0f),
            field<&H::buildTimeCounter>(BUILDTIMECOUNTER_KEY).whenSet().orAbsent(0.0f),
            field<&H::workPlace>(WORKPLACE_KEY),
            field<&H::body>(BODY_KEY).orAbsent(""));
        return table;
    }
};

PlistDictionary Human::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> Human::savedFields()
{
    return SavedTable::get().fields();
}

void Human::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(Human* human)
{
    Human::SavedTable::get().read(*human, objectMap);
}

// ---- clone rules ----

std::vector<Human::WorkplaceOffer> Human::listWorkplaces() const
{
    return {};
}

bool Human::removeFromWorkplace()
{
    return false;
}

bool Human::moveToWorkplace(Terrain*)
{
    return false;
}

bool Human::moveToResidence()
{
    return false;
}

void Human::removeFromResidenceAndJob() {}

bool Human::removeFromCity()
{
    return false;
}

long Human::indexInAllHuman() const
{
    return -1;
}

void Human::finishSplice(bool) {}

JobFound* Human::jobRecord(int)
{
    return nullptr;
}

Human* Human::mainCloneOf(const JobFound*)
{
    return nullptr;
}
