#include "clones/HintsPlist.h"

#include "engine/base/Dictionary.h"
#include "progression/RecordContainers.h"

#include <string>

HintsPlist* HintsPlist::createHintsPlist()
{
    auto* hints = new HintsPlist();
    if (!hints->init()) {
        delete hints;
        return nullptr;
    }
    hints->autorelease();
    return hints;
}

HintsPlist* HintsPlist::createWithTable(engine::Dictionary* table)
{
    auto* hints = new HintsPlist();
    if (!hints->initWithTable(table)) {
        delete hints;
        return nullptr;
    }
    hints->autorelease();
    return hints;
}

HintsPlist::~HintsPlist()
{
    engine::assignRetained(hintsDictionary, static_cast<engine::Dictionary*>(nullptr));
}

bool HintsPlist::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool HintsPlist::initWithTable(engine::Dictionary* table)
{
    engine::assignRetained(hintsDictionary, table ? table : engine::Dictionary::create());
    return true;
}

int HintsPlist::getHintCount() const
{
    return static_cast<int>(hintsDictionary->count());
}

engine::Dictionary* HintsPlist::getHintDictionaryWithIndex(int index) const
{
    if (index < 0 || index >= getHintCount()) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(hintsDictionary->objectForKey(std::to_string(index)));
}

int HintsPlist::getLandUseTrigger(int index) const
{
    return records::tableInt(getHintDictionaryWithIndex(index), LAND_USE_TRIGGER_KEY);
}

int HintsPlist::getCurrentHintUnlock(int landUse) const
{
    const int count = getHintCount();
    for (int i = 0; i < count; ++i) {
        if (landUse < getLandUseTrigger(i)) {
            return i;
        }
    }
    return count;
}
