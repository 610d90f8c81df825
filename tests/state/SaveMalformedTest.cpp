// Saves damaged inside the value tree (a value of another type, a key gone,
// anywhere in the city) load or fail cleanly: no crash, and a failure
// leaves a new game.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include <random>

namespace {

boost::any replacement(std::mt19937& random)
{
    switch (random() % 7) {
    case 0:
        return std::string("spoilt");
    case 1:
        return static_cast<long long>(random() % 1000) - 500;
    case 2:
        return 1e300;
    case 3:
        return true;
    case 4:
        return PlistDictionary{{"x", std::string("?")}};
    case 5:
        return PlistArray{boost::any(1), boost::any(std::string("two")), boost::any(PlistDictionary())};
    default:
        return boost::any();
    }
}

// Walks from the root into a random dictionary or array and replaces or
// removes one value there.
void damage(boost::any& root, std::mt19937& random)
{
    boost::any* at = &root;
    for (int depth = 0; depth < 6; ++depth) {
        if (auto* dict = boost::any_cast<PlistDictionary>(at)) {
            if (dict->empty()) {
                break;
            }
            auto it = std::next(dict->begin(), static_cast<long>(random() % dict->size()));
            if (depth > 0 && random() % 3 == 0) {
                boost::any value = replacement(random);
                if (value.empty()) {
                    dict->erase(it);
                } else {
                    it->second = value;
                }
                return;
            }
            at = &it->second;
        } else if (auto* array = boost::any_cast<PlistArray>(at)) {
            if (array->empty()) {
                break;
            }
            at = &(*array)[random() % array->size()];
        } else {
            break;
        }
    }
    boost::any value = replacement(random);
    *at = value.empty() ? boost::any(std::string()) : value;
}

class SaveMalformedTest : public SaveTest {};

TEST_F(SaveMalformedTest, DamagedValueTreesLoadOrFailCleanly)
{
    savecity::build(state(), 20, 12);
    ASSERT_TRUE(state()->gainMoney(10, false));
    const PlistDictionary base = state()->toMap();
    std::mt19937 random(7u);
    int failed = 0;
    for (int round = 0; round < 24; ++round) {
        boost::any tree = base;
        for (int hits = 0; hits < 1 + round % 3; ++hits) {
            damage(tree, random);
        }
        writeMap(boost::any_cast<const PlistDictionary&>(tree), mainSave());
        const bool loaded = state()->loadSharedDataFromFile(mainSave().c_str());
        if (!loaded) {
            ++failed;
            EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0) << "round " << round;
            EXPECT_EQ(state()->getAllTerrain()->count(), 0u) << "round " << round;
        }
        // Whatever came of it, the state can be saved again.
        EXPECT_TRUE(state()->writeSaveFile(dailyCopy().c_str())) << "round " << round;
        engine::AutoreleasePool::current().drain();
    }
    RecordProperty("failedLoads", failed);
}

} // namespace
