/*
 * Chooses the text the news ticker shows next and remembers what it showed last. Game events push
 * stories into a queue, and takeNextStory empties that before it draws at random from building
 * lines, templates and Town Spirit lines. Taking a story sets isShowing, which holds back the next
 * one until the flag is cleared. The spirit lines follow a small state: spiritStory notes which
 * band was reported, and resetSpirit allows a new report once the spirit has moved out of it. Only
 * the on/off switch is saved; initWithTable resets the rest.
 */
#include "progression/NewsFeedSystem.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <iterator>

namespace {

constexpr const char* kNewsLineKey = "Newsfeed contribution once it's built";
constexpr const char* kCloneMark = "XXXX";
constexpr const char* kBuildingMark = "YYYY";
constexpr const char* kJobMark = "ZZZZ";

// A random index below n (n taken as 1 when below 1).
std::size_t randomBelow(std::size_t n)
{
    // Raising n to 1 avoids a division by zero. An empty table therefore yields index 0, which
    // does not exist in it, so the caller still has to check.
    return engine::Random::instance().arc4random() % static_cast<std::uint32_t>(std::max<std::size_t>(n, 1));
}

std::string textOf(const engine::Dictionary* entry, const char* key)
{
    const auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

void replaceAll(std::string& text, const std::string& mark, const std::string& with)
{
    // The search resumes behind the inserted name, so a name that itself contains the mark cannot
    // cause an endless loop. In "XXXX meets XXXX" with "Bo", the first replacement is at 0 and the
    // search goes on from 2.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size())) {
        text.replace(at, mark.size(), with);
    }
}

bool used(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The index-th entry of a dictionary in its table order.
const engine::Dictionary::Element* entryAt(const engine::Dictionary* table, std::size_t index)
{
    // Also covers the index 0 that randomBelow gives for an empty table.
    if (!table || index >= table->count()) {
        return nullptr;
    }
    return &*std::next(table->begin(), static_cast<std::ptrdiff_t>(index));
}

// Fills every copy of `mark` with one name drawn by `pick` (empty when the
// draw has nothing to give); false when no fresh name came within the
// bound of picks.
template <typename Pick>
bool fill(std::string& text, const char* mark, std::vector<std::string>& names, Pick pick)
{
    // A text without this mark succeeds without a draw, so it does not matter whether there is
    // anything to name.
    if (text.find(mark) == std::string::npos) {
        return true;
    }
    for (int tries = 0; tries < NewsFeedSystem::kMaxPicks; ++tries) {
        const std::string name = pick();
        // An empty draw and a name already in this story both use up one of the tries. Since
        // `names` is shared by the three marks, a clone and a building with the same name cannot
        // appear together.
        if (name.empty() || used(names, name)) {
            continue;
        }
        replaceAll(text, mark, name);
        names.push_back(name);
        return true;
    }
    return false;
}

} // namespace

NewsFeedSystem* NewsFeedSystem::create()
{
    auto* news = new NewsFeedSystem();
    if (!news->init()) {
        delete news;
        return nullptr;
    }
    news->autorelease();
    return news;
}

NewsFeedSystem* NewsFeedSystem::createWithTable(engine::Dictionary* table)
{
    auto* news = new NewsFeedSystem();
    if (!news->initWithTable(table)) {
        delete news;
        return nullptr;
    }
    // The caller receives an autoreleased object and must retain it to keep it.
    news->autorelease();
    return news;
}

NewsFeedSystem::~NewsFeedSystem()
{
    engine::assignRetained(templates, static_cast<engine::Array*>(nullptr));
}

bool NewsFeedSystem::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool NewsFeedSystem::initWithTable(engine::Dictionary* table)
{
    // The switch is set to on here, so the saved value has to be read after this call.
    enabled = true;
    spiritShown = false;
    isShowing = false;
    lastStory.clear();
    storyQueue.clear();
    toActivateNext = 0;
    toActivatePrev = 0;
    // Only texts are stories; anything else in the list is skipped.
    engine::Array* stories = engine::Array::create();
    // A null table, a missing key and a value that is not an array all leave the list empty, and
    // initialisation still succeeds.
    if (auto* list = table ? engine::dynamicCast<engine::Array>(table->objectForKey(TEMPLATES_KEY)) : nullptr) {
        for (engine::Ref* item : *list) {
            if (engine::dynamicCast<engine::String>(item)) {
                stories->addObject(item);
            }
        }
    }
    // The new list is autoreleased until this call retains it in place of the old one.
    engine::assignRetained(templates, stories);
    return true;
}

void NewsFeedSystem::addNewsFeedStory(std::string text)
{
    // An empty story would scroll an empty bar (a building without a line).
    if (!text.empty()) {
        storyQueue.push_back(std::move(text));
    }
}

std::optional<std::string> NewsFeedSystem::takeNextStory()
{
    // The flag stays set until the label's end or the toggle clears it, so one story runs at a
    // time.
    if (isShowing) {
        return std::nullopt;
    }
    std::string story;
    // Queued stories are not compared with lastStory: the same report queued twice is shown twice.
    if (!storyQueue.empty()) {
        story = std::move(storyQueue.front());
        storyQueue.pop_front();
    } else {
        // An empty draw leaves `story` empty and a repeat of the last story is not taken over, so
        // both lead to another draw until the limit is reached.
        for (int draw = 0; draw < kMaxDraws && story.empty(); ++draw) {
            std::string drawn = createRandomNewsFeed();
            if (drawn != lastStory) {
                story = std::move(drawn);
            }
        }
        if (story.empty()) {
            return std::nullopt;
        }
    }
    // Set for queued stories too, so a later random draw does not repeat one straight away.
    lastStory = story;
    isShowing = true;
    // Runs after each story taken, so a change of spirit is noticed even while queued stories are
    // being shown.
    resetSpirit();
    return story;
}

std::string NewsFeedSystem::createRandomNewsFeed()
{
    engine::Dictionary* buildings = SharedData::getInstance()->getBuildingDictionary();
    const std::size_t buildingCount = buildings ? buildings->count() : 0;
    const std::size_t templateCount = templates ? templates->count() : 0;
    // One index covers both sources, buildings first. With 100 buildings and 40 templates r runs
    // from 0 to 139, and r = 120 means template 20.
    const std::size_t r = randomBelow(buildingCount + templateCount);
    if (r < buildingCount) {
        // r is below the count here, so the dictionary exists and entryAt cannot return null.
        const auto* entry = engine::dynamicCast<engine::Dictionary>(entryAt(buildings, r)->object);
        const std::string line = textOf(entry, kNewsLineKey);
        return line.empty() ? std::string() : _(line);
    }
    // Until the current spirit band has been reported, a draw that falls outside the buildings
    // asks for the spirit line instead of a template.
    if (spiritShown) {
        return templateStory(r - buildingCount);
    }
    return spiritStory(townSpirit());
}

float NewsFeedSystem::townSpirit() const
{
    return SharedData::getInstance()->getArrivalTimeDiscount();
}

std::string NewsFeedSystem::spiritStory(float spirit)
{
    // The bands are tested from the bottom up, so each test needs only its upper edge. A spirit of
    // 35 fails the first two and passes `< 40.1`, giving next = 3 and prev = 5. The codes 1 to 3
    // wait for a rise past 20, 30 or 40, and 4 to 6 for a fall below 20, 30.1 or 40.1.
    if (spirit < 20.0f) {
        spiritShown = true;
        toActivateNext = 1;
        return _("Recent polls show Town Spirit is at all time low as residents demand better decorations.");
    }
    if (spirit < 30.1f) {
        spiritShown = true;
        toActivateNext = 2;
        toActivatePrev = 4;
        return _("Town Spirit is mediocre, attractiveness stagnates in the low 20's.");
    }
    if (spirit < 40.1f) {
        spiritShown = true;
        toActivateNext = 3;
        toActivatePrev = 5;
        return _("Town Spirit on the rise, as discounts generated by decor cross the 30% mark.");
    }
    if (spirit <= 50.0f) {
        spiritShown = true;
        toActivatePrev = 6;
        return _("Town Spirit is high! 50 percent discounts are a reality.");
    }
    // Above 50 there is no line. spiritShown stays false, and the empty result makes takeNextStory
    // draw again.
    return {};
}

std::string NewsFeedSystem::templateStory(std::size_t index) const
{
    const auto* form = templates ? engine::dynamicCast<engine::String>(templates->objectAtIndex(index)) : nullptr;
    // The translation is looked up with the marks still in the text, so a translated template has
    // to carry the same marks.
    std::string text = form ? getTranslation(form->getCString()) : std::string();
    if (text.empty()) {
        return {};
    }
    SharedData* game = SharedData::getInstance();
    std::vector<std::string> names;

    engine::Array* clones = game->getAllHuman();
    const bool clonesFilled = fill(text, kCloneMark, names, [clones]() -> std::string {
        if (!clones || clones->count() == 0) {
            return {};
        }
        const auto* clone = engine::dynamicCast<Human>(clones->objectAtIndex(randomBelow(clones->count())));
        // A clone with profession 0 is not named; the empty result makes `fill` pick again.
        return clone && clone->getProfession() != 0 ? clone->getName() : std::string();
    });

    engine::Dictionary* buildings = game->getBuildingDictionary();
    // Each step runs only if the one before it succeeded, so a template that has already failed
    // costs no more draws.
    const bool buildingsFilled = clonesFilled && fill(text, kBuildingMark, names, [buildings]() -> std::string {
        const auto* element = entryAt(buildings, randomBelow(buildings ? buildings->count() : 0));
        const auto* entry = element ? engine::dynamicCast<engine::Dictionary>(element->object) : nullptr;
        const std::string category = textOf(entry, "Category");
        // Homes and unique buildings are not used as names in templates.
        if (!entry || category == "Residential" || category == "Unique") {
            return {};
        }
        const std::string name = textOf(entry, "Display Name");
        return name.empty() ? std::string() : _(name);
    });

    // A job's name comes from the jobs found so far, keyed by number - 1.
    engine::Dictionary* found = game->jobsUnlockDic;
    engine::Dictionary* jobs = game->getJobsDictionary();
    const bool jobsFilled = buildingsFilled && fill(text, kJobMark, names, [found, jobs]() -> std::string {
        const auto* element = entryAt(found, randomBelow(found ? found->count() : 0));
        if (!element || !jobs) {
            return {};
        }
        // The key is the job number less one, held as text or as an integer: "4" and 4 both give
        // job 5.
        const int number = (element->strKey.empty() ? element->intKey : std::atoi(element->strKey.c_str())) + 1;
        // The jobs table may be keyed either way, so the lookup follows its key type. A job
        // missing from it gives an empty name and so another pick.
        engine::Ref* job = jobs->getKeyType() == engine::Dictionary::KeyType::Int
                               ? jobs->objectForKey(number)
                               : jobs->objectForKey(std::to_string(number));
        return textOf(engine::dynamicCast<engine::Dictionary>(job), "Job Type");
    });
    // A placeholder left unfilled (no clone at work, no building to name, no
    // job found yet) would show as it stands: that template gives nothing.
    return jobsFilled ? text : std::string();
}

void NewsFeedSystem::resetSpirit()
{
    if (!spiritShown) {
        return;
    }
    const float spirit = townSpirit();
    // The first matching branch wins. After a report at 25 (next = 2, prev = 4), a rise to 35
    // matches `> 30` with 2, and a fall to 15 matches `< 20` with 4. Either one lets spiritStory
    // report again.
    if (spirit > 20.0f && toActivateNext == 1) {
        spiritShown = false;
    } else if (spirit > 30.0f && toActivateNext == 2) {
        spiritShown = false;
    } else if (spirit > 40.0f && toActivateNext == 3) {
        spiritShown = false;
        // The band up to 50 does not write toActivateNext. A 3 left here would match again after
        // its report and repeat the line over and over.
        toActivateNext = 0;
    } else if (spirit < 20.0f && toActivatePrev == 4) {
        spiritShown = false;
        // The lowest band does not write toActivatePrev, so a 4 left here would match again for as
        // long as the spirit stays below 20.
        toActivatePrev = 0;
    } else if (spirit < 30.1f && toActivatePrev == 5) {
        spiritShown = false;
    } else if (spirit < 40.1f && toActivatePrev == 6) {
        spiritShown = false;
    }
}

bool NewsFeedSystem::hasCaseInsensitiveString(const std::string& needle, const std::string& text)
{
    std::string lower = needle;
    std::string upper = needle;
    // The unsigned char parameter matters: tolower and toupper are undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return text.find(lower) != std::string::npos || text.find(upper) != std::string::npos;
}

void NewsFeedSystem::toogleNewsFeed()
{
    enabled = !enabled;
    if (!enabled) {
        // Cleared so that takeNextStory is not blocked by the interrupted story once the ticker is
        // on again. Queued stories are kept.
        isShowing = false;
    }
}

// The ticker's switch comes back from the save; a city whose player turned
// the news off keeps it off. Absent, it is on: a save without the key had
// the ticker in its initial state.
struct NewsFeedSystem::SavedTable {
    // The deduced return type requires this definition to stand above the functions that call
    // get().
    static const auto& get()
    {
        static const auto table =
            saved::table<NewsFeedSystem>(saved::field<&NewsFeedSystem::enabled>(ISENABLED_KEY).orAbsent(true));
        return table;
    }
};

PlistDictionary NewsFeedSystem::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> NewsFeedSystem::savedFields()
{
    return SavedTable::get().fields();
}

void NewsFeedSystem::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(NewsFeedSystem* news)
{
    // Reads through SavedTable, which as a nested type may reach the protected `enabled`.
    NewsFeedSystem::SavedTable::get().read(*news, objectMap);
}
