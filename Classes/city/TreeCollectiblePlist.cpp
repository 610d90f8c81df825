#include "city/TreeCollectiblePlist.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"

TreeCollectiblePlist* TreeCollectiblePlist::create()
{
    auto* trees = new TreeCollectiblePlist();
    if (!trees->init()) {
        delete trees;
        return nullptr;
    }
    trees->autorelease();
    return trees;
}

TreeCollectiblePlist* TreeCollectiblePlist::createWithTable(engine::Dictionary* table)
{
    auto* trees = new TreeCollectiblePlist();
    if (!trees->initWithTable(table)) {
        delete trees;
        return nullptr;
    }
    trees->autorelease();
    return trees;
}

TreeCollectiblePlist::~TreeCollectiblePlist()
{
    engine::assignRetained(treeTable, static_cast<engine::Array*>(nullptr));
}

bool TreeCollectiblePlist::init()
{
    return initWithTable(records::readTable(TABLE_FILE));
}

bool TreeCollectiblePlist::initWithTable(engine::Dictionary* table)
{
    engine::Array* rows = table ? engine::dynamicCast<engine::Array>(table->objectForKey("Tree")) : nullptr;
    engine::assignRetained(treeTable, rows ? rows : engine::Array::create());
    treeRollChance = records::tableInt(table, "TreeRollChance");
    totalZeniumLimit = records::tableInt(table, "TotalZeniumLimit");
    baseZeniumLimit = totalZeniumLimit;
    treeMaxTime = records::tableInt(table, "TreeMaxTime") + 1;
    treeMinTime = records::tableInt(table, "TreeMinTime");
    treeRewardLifetime = records::tableFloat(table, "TreeRewardLifetime") * 60.0f;
    setTotalTimeLimit();
    firstRewardPending = true;
    doomTime = 0.0f;
    return true;
}

void TreeCollectiblePlist::setTotalTimeLimit()
{
    totalTimeLimit = static_cast<float>(engine::Clock::instance().secondsToLocalMidnight());
}

void TreeCollectiblePlist::activateZeniumLeak(int minutes)
{
    zeniumLeakTimeLimit = minutes * 60.0f;
    zeniumLeakTime = 1.0f;
    zeniumLeakActive = true;
}

void TreeCollectiblePlist::activateGrowthBubble(int minutes)
{
    growthBubbleTimeLimit = minutes * 60.0f;
    growthBubbleTime = 1.0f;
    growthBubbleActive = true;
}

void TreeCollectiblePlist::activateHighSpirit(int minutes)
{
    highSpiritTimeLimit = minutes * 60.0f;
    highSpiritTime = 1.0f;
    highSpiritActive = true;
}

void TreeCollectiblePlist::activateFirework(int minutes)
{
    fireworkTimeLimit = minutes * 60.0f;
    fireworkTime = 1.0f;
    fireworkActive = true;
}

PlistDictionary TreeCollectiblePlist::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[TOTALTIMELIMIT_KEY] = totalTimeLimit;
    map[ZENIUMREWARDLIMIT_KEY] = zeniumRewardLimit;
    map[INCREASEZENIUMCAPTIME_KEY] = increaseZeniumCapTime;
    map[ZENIUMLEAKTIME_KEY] = zeniumLeakTime;
    map[ZENIUMLEAKTIMELIMIT_KEY] = zeniumLeakTimeLimit;
    map[GROWTHBUBBLETIME_KEY] = growthBubbleTime;
    map[GROWTHBUBBLETIMELIMIT_KEY] = growthBubbleTimeLimit;
    map[HIGHSPIRITTIME_KEY] = highSpiritTime;
    map[HIGHSPIRITTIMELIMIT_KEY] = highSpiritTimeLimit;
    map[FIREWORKTIME_KEY] = fireworkTime;
    map[FIREWORKTIMELIMIT_KEY] = fireworkTimeLimit;
    return map;
}

void TreeCollectiblePlist::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// Every key is optional. The active flags and today's limit are settled by
// the load catch-up (minusOfflineTiming), not here.
void Deserializer::visit(TreeCollectiblePlist* trees)
{
    trees->totalTimeLimit = safeCast<float, double>(TreeCollectiblePlist::TOTALTIMELIMIT_KEY);
    trees->setZeniumRewardLimit(safeCast<int, long long>(TreeCollectiblePlist::ZENIUMREWARDLIMIT_KEY));
    trees->setIncreaseZeniumCapTime(safeCast<float, double>(TreeCollectiblePlist::INCREASEZENIUMCAPTIME_KEY));
    trees->setZeniumLeakTime(safeCast<float, double>(TreeCollectiblePlist::ZENIUMLEAKTIME_KEY));
    trees->setZeniumLeakTimeLimit(safeCast<float, double>(TreeCollectiblePlist::ZENIUMLEAKTIMELIMIT_KEY));
    trees->setGrowthBubbleTime(safeCast<float, double>(TreeCollectiblePlist::GROWTHBUBBLETIME_KEY));
    trees->setGrowthBubbleTimeLimit(safeCast<float, double>(TreeCollectiblePlist::GROWTHBUBBLETIMELIMIT_KEY));
    trees->setHighSpiritTime(safeCast<float, double>(TreeCollectiblePlist::HIGHSPIRITTIME_KEY));
    trees->setHighSpiritTimeLimit(safeCast<float, double>(TreeCollectiblePlist::HIGHSPIRITTIMELIMIT_KEY));
    trees->setFireworkTime(safeCast<float, double>(TreeCollectiblePlist::FIREWORKTIME_KEY));
    trees->setFireworkTimeLimit(safeCast<float, double>(TreeCollectiblePlist::FIREWORKTIMELIMIT_KEY));
    trees->setBlackMarketTime(safeCast<float, double>(TreeCollectiblePlist::BLACKMARKETTIME_KEY));
}
