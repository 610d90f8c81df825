// Rebuilding saved objects from a hostile tree: every dictionary in the read
// tree is handed to the deserializer, arrays and dictionaries of objects too,
// with the saved classes that exist and a stand-in that reads nested objects.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "state/Deserializer.h"
#include "state/Plist.h"
#include "state/Serializable.h"
#include "state/SerializableFactory.h"
#include "state/SerializedObjectsTracker.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kStandIn = "com.quillmarsh.glimmerfolk.fuzz.StandIn";

// Reads numbers, texts, a point, a colour and nested objects the way the
// game's loaders do.
class StandIn : public Serializable {
public:
    static StandIn* create()
    {
        auto* object = new StandIn();
        object->autorelease();
        return object;
    }
    ~StandIn() override { clear(); }

    void clear()
    {
        engine::assignRetained(children, static_cast<engine::Array*>(nullptr));
        engine::assignRetained(slots, static_cast<engine::Dictionary*>(nullptr));
    }

    std::string getClassId() override { return kStandIn; }
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}

    void acceptVisitor(Deserializer& d) override
    {
        made().push_back(this);
        retain();
        value = d.checkedValue<int, long long>("value");
        ratio = d.checkedValue<float, double>("ratio");
        flag = d.checkedValue<bool, bool>("flag");
        name = d.checkedValue("name");
        if (d.objectMap.count("location")) {
            location = Deserializer::toPoint(d.entry("location"));
        }
        if (d.objectMap.count("colour")) {
            colour = Deserializer::toColor3B(d.entry("colour"));
        }
        if (d.objectMap.count("children")) {
            engine::assignRetained(children, Deserializer::deserializeArray(d.entry("children")));
        }
        if (d.objectMap.count("slots")) {
            engine::assignRetained(slots, Deserializer::deserializeIntDict(d.entry("slots")));
        }
        if (d.objectMap.count("named")) {
            Deserializer::deserializeStringDict(d.entry("named"));
        }
    }

    // Every stand-in loaded, so that loops between them can be broken.
    static std::vector<StandIn*>& made()
    {
        static std::vector<StandIn*> objects;
        return objects;
    }

    int value = 0;
    float ratio = 0;
    bool flag = false;
    std::string name;
    engine::Point location;
    engine::Color3B colour;
    engine::Array* children = nullptr;
    engine::Dictionary* slots = nullptr;
};

void rebuild(const boost::any& value, int depth)
{
    if (depth > 64) {
        return;
    }
    if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        Deserializer::deserializeObject(*dict);
        for (const auto& [key, item] : *dict) {
            rebuild(item, depth + 1);
        }
    } else if (const auto* array = boost::any_cast<PlistArray>(&value)) {
        try {
            Deserializer::deserializeArray(value);
        } catch (const std::exception&) {
            // A mistyped value, or one beyond its type: the load would fail.
        }
        for (const auto& item : *array) {
            rebuild(item, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool registered = [] {
        SerializableFactory::registerClass(kStandIn, &makeSerializable<StandIn>);
        return true;
    }();
    (void)registered;

    PlistDictionary root;
    try {
        Plist::readPlist(reinterpret_cast<const char*>(bytes), static_cast<long long>(size), root);
    } catch (const std::exception&) {
        return 0;
    }
    try {
        rebuild(root, 0);
    } catch (const boost::bad_any_cast&) {
        // A mistyped saved value fails the load; that is the expected outcome.
    } catch (const std::exception&) {
    }
    // The end of a load: the tracker lets go, loops between stand-ins are
    // broken, and the frame's pool is drained.
    SerializedObjectsTracker::getInstance()->onLoadComplete();
    for (StandIn* object : StandIn::made()) {
        object->clear();
    }
    for (StandIn* object : StandIn::made()) {
        object->release();
    }
    StandIn::made().clear();
    engine::AutoreleasePool::current().drain();
    return 0;
}
