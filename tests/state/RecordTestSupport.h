#pragma once

// Helpers shared by the tests of the saved records and systems: fixture
// tables, the XML round trip a real save takes, loading through the
// deserializer, and a stand-in for the game state during a load.

#include "city/RecordLoadHost.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "state/Deserializer.h"
#include "state/Plist.h"
#include "state/SerializedObjectsTracker.h"

#include <boost/algorithm/string/predicate.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace recordtest {

inline engine::Dictionary* fixtureTable(const std::string& name)
{
    engine::Dictionary* table =
        engine::FileUtils::getInstance().dictionaryWithContentsOfFile(std::string(GF_FIXTURES_DIR) + "/records/" + name);
    EXPECT_NE(table, nullptr) << name;
    return table;
}

// Written as XML and read back: every integer comes back as long long and
// every real as double, as from a saved file.
inline PlistDictionary throughXml(const PlistDictionary& map)
{
    std::vector<char> text;
    Plist::writePlistXML(text, boost::any(map), Plist::kSavePrecision);
    PlistDictionary out;
    Plist::readPlist(text.data(), static_cast<long long>(text.size()), out);
    return out;
}

inline std::set<std::string> keysOf(const PlistDictionary& map)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : map) {
        keys.insert(key);
    }
    return keys;
}

// The keys every saved object writes besides its own.
inline std::set<std::string> withBaseKeys(std::set<std::string> keys)
{
    keys.insert("com.quillmarsh.glimmerfolk.classname");
    keys.insert("com.quillmarsh.glimmerfolk.objectid");
    return keys;
}

template <typename T>
bool holds(const PlistDictionary& map, const std::string& key)
{
    const auto it = map.find(key);
    return it != map.end() && it->second.type() == typeid(T);
}

template <typename T>
T held(const PlistDictionary& map, const std::string& key)
{
    return boost::any_cast<T>(map.at(key));
}

inline PlistDictionary point(double x, double y)
{
    return {{"x", x}, {"y", y}};
}

// The game state as the loaders see it, recorded for the tests.
class TestLoadHost : public RecordLoadHost {
public:
    engine::Dictionary* buildingTable() override { return table; }
    void arrivalCenterLoaded() override { ++arrivalCenters; }
    void finishedBuildingLoaded(int type) override { finishedTypes.push_back(type); }
    engine::Array* allHuman() override { return humans; }
    // By the fixture jobs table's "Job Type" names.
    int jobNumber(const std::string& name) override
    {
        for (const auto& element : *jobs) {
            auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
            auto* type = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Job Type")) : nullptr;
            if (type && boost::iequals(type->getStdString(), name)) {
                return std::stoi(element.strKey);
            }
        }
        return 0;
    }

    engine::Dictionary* table = nullptr;
    engine::Dictionary* jobs = nullptr;
    engine::Array* humans = nullptr;
    int arrivalCenters = 0;
    std::vector<int> finishedTypes;
};

// Installs a TestLoadHost and empties the tracker and the pool after each
// test.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.table = fixtureTable("Building.plist");
        host.table->retain();
        host.jobs = fixtureTable("Jobs.plist");
        host.jobs->retain();
        previousHost = RecordLoadHost::install(&host);
    }
    void TearDown() override
    {
        RecordLoadHost::install(previousHost);
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        host.table->release();
        host.jobs->release();
        engine::AutoreleasePool::current().drain();
    }

    // The object a saved map describes, rebuilt as a load does; the tracker
    // is emptied afterwards as at the end of a load.
    template <typename T>
    T* load(const PlistDictionary& map)
    {
        engine::Ref* object = Deserializer::deserializeObject(map);
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        auto* typed = dynamic_cast<T*>(object);
        EXPECT_NE(typed, nullptr);
        return typed;
    }

    // `map` without `key`, or with `value` under it: the load must fail.
    void expectLoadFailsWithout(const PlistDictionary& map, const char* key)
    {
        PlistDictionary copy = map;
        copy.erase(key);
        EXPECT_THROW(Deserializer::deserializeObject(copy), boost::bad_any_cast) << key;
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }
    void expectLoadFailsWith(const PlistDictionary& map, const char* key, const boost::any& value)
    {
        PlistDictionary copy = map;
        copy[key] = value;
        EXPECT_THROW(Deserializer::deserializeObject(copy), boost::bad_any_cast) << key;
        SerializedObjectsTracker::getInstance()->onLoadComplete();
    }

    TestLoadHost host;
    RecordLoadHost* previousHost = nullptr;
};

} // namespace recordtest
