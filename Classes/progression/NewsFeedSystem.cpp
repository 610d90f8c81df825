#include "progression/NewsFeedSystem.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"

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
    enabled = true;
    spiritShown = false;
    isShowing = false;
    lastStory.clear();
    toActivateNext = 0;
    toActivatePrev = 0;
    // Only texts are stories; anything else in the list is skipped.
    engine::Array* stories = engine::Array::create();
    if (auto* list = table ? engine::dynamicCast<engine::Array>(table->objectForKey(TEMPLATES_KEY)) : nullptr) {
        for (engine::Ref* item : *list) {
            if (engine::dynamicCast<engine::String>(item)) {
                stories->addObject(item);
            }
        }
    }
    engine::assignRetained(templates, stories);
    return true;
}

void NewsFeedSystem::toogleNewsFeed()
{
    enabled = !enabled;
    if (!enabled) {
        isShowing = false;
    }
}

// The ticker's switch comes back from the save; a city whose player turned
// the news off keeps it off. Absent, it is on: a save without the key had
// the ticker in its initial state.
struct NewsFeedSystem::SavedTable {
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
    NewsFeedSystem::SavedTable::get().read(*news, objectMap);
}
