#include "clones/Human.h"

#include "engine/base/Array.h"
#include "state/Deserializer.h"
#include "state/SharedData.h"

#include <sstream>

namespace {

PlistDictionary pointMap(const engine::Point& p)
{
    return {{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}};
}

} // namespace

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

PlistDictionary Human::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[NAME_KEY] = name;
    if (profession > 0) {
        map[PROFESSION_KEY] = profession;
    }
    if (expectedProfession > 0) {
        map[EXPECTEDPROFESSION_KEY] = expectedProfession;
    }
    if (jobTypeAmount > 0) {
        map[JOBTYPEAMOUNT_KEY] = jobTypeAmount;
    }
    if (level > 0) {
        map[LEVEL_KEY] = level;
    }
    if (buildTime > 0.0f) {
        map[BUILDTIME_KEY] = buildTime;
    }
    if (buildTimeCounter > 0.0f) {
        map[BUILDTIMECOUNTER_KEY] = buildTimeCounter;
    }
    map[MALE_KEY] = male;
    map[AGE_KEY] = age;
    map[RESIDENCE_KEY] = pointMap(residence);
    map[WORKPLACE_KEY] = pointMap(workPlace);
    map[BODY_KEY] = body;
    return map;
}

void Human::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

namespace {

enum HumanKey {
    kResidence, kName, kProfession, kExpectedProfession, kJobTypeAmount, kLevel, kMale, kAge, kBuildTime,
    kBuildTimeCounter, kWorkPlace, kBody, kHumanKeys
};

const Deserializer::KeyOrder<kHumanKeys>& humanKeys()
{
    static const Deserializer::KeyOrder<kHumanKeys> order({
        Human::RESIDENCE_KEY, Human::NAME_KEY, Human::PROFESSION_KEY, Human::EXPECTEDPROFESSION_KEY,
        Human::JOBTYPEAMOUNT_KEY, Human::LEVEL_KEY, Human::MALE_KEY, Human::AGE_KEY, Human::BUILDTIME_KEY,
        Human::BUILDTIMECOUNTER_KEY, Human::WORKPLACE_KEY, Human::BODY_KEY,
    });
    return order;
}

} // namespace

// Residence and workplace are required keys: without them the load fails.
// The residence is read first and applied after the splice times.
void Deserializer::visit(Human* human)
{
    const Entries<kHumanKeys> e(objectMap, humanKeys());
    const engine::Point residence = toPoint(e.entry(kResidence));
    human->setName(e.text(kName));
    human->setProfession(e.get<int, long long>(kProfession));
    human->setExpectedProfession(e.get<int, long long>(kExpectedProfession));
    human->setJobTypeAmount(e.get<int, long long>(kJobTypeAmount));
    human->setLevel(e.get<int, long long>(kLevel));
    human->setMale(e.get<bool, bool>(kMale));
    human->setAge(e.get<int, long long>(kAge));
    human->setBuildTime(e.get<float, double>(kBuildTime));
    human->setBuildTimeCounter(e.get<float, double>(kBuildTimeCounter));
    human->setResidence(residence);
    human->setWorkPlace(toPoint(e.entry(kWorkPlace)));
    human->setBody(e.text(kBody));
}
