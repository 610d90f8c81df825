/*
 * Tells which city hint pages a land use unlocks and which of them are still unseen. Both
 * factories end in initWithTable, which puts an empty dictionary in place of a null table, so the
 * queries need no null test. Seen flags are read from the shared misc save dictionary at each
 * query. The walks by index stop at the first trigger not reached, so they rely on triggers that
 * rise with the index.
 */
#include "clones/HintsPlist.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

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
        // An equal trigger counts as reached: with triggers 0, 10 and 20, land use 10 returns 2.
        if (landUse < getLandUseTrigger(i)) {
            return i;
        }
    }
    return count;
}

namespace {

std::string seenKey(int index)
{
    return "hintshown" + std::to_string(index);
}

} // namespace

bool HintsPlist::isHintShown(int index) const
{
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    const auto* seen = misc ? engine::dynamicCast<engine::Integer>(misc->objectForKey(seenKey(index))) : nullptr;
    return seen && seen->getValue() != 0;
}

void HintsPlist::setHintShown(int index)
{
    if (engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary()) {
        misc->setObject(engine::Integer::create(1), seenKey(index));
    }
}

int HintsPlist::checkHintIndexToShowWithLandCount(int landUse) const
{
    // The loop reads strKey, so a table without string keys answers -1 at once.
    if (hintsDictionary->getKeyType() != engine::Dictionary::KeyType::String) {
        return -1;
    }
    for (const auto& element : *hintsDictionary) {
        const auto* page = engine::dynamicCast<engine::Dictionary>(element.object);
        const int index = Utilities::intKey(element.strKey);
        // Each page is tested on its own here, so an unreached trigger does not end the walk.
        if (page && records::tableInt(page, LAND_USE_TRIGGER_KEY) <= landUse && !isHintShown(index)) {
            return index;
        }
    }
    return -1;
}

int HintsPlist::getNewHintUnlock(int landUse) const
{
    int unseen = 0;
    const int count = getHintCount();
    // With triggers 0, 10 and 20, land use 15 and page 0 seen, the walk covers pages 0 and 1 and
    // counts 1.
    for (int i = 0; i < count && getLandUseTrigger(i) <= landUse; ++i) {
        if (!isHintShown(i)) {
            ++unseen;
        }
    }
    return unseen;
}
