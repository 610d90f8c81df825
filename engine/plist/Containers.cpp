/*
 * Converts property-list data to engine containers and back. For reading, readContainers hands a
 * ContainerBuilder to the shared reader, which calls it for each leaf and container it decodes and
 * gets back the finished root. For writing, writeContainers walks the tree through the recursive
 * write, which feeds an XMLWriter. isWritable decides what is left out, and the keys of such
 * entries go with them. A tree that is too deep unwinds the whole walk by exception and gives
 * empty text.
 */
#include "engine/plist/Containers.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/plist/Reader.h"
#include "engine/plist/XMLWriter.h"

#include <climits>
#include <cmath>

namespace engine::plist {

namespace {

// Builds engine containers, on one thread: their reference counts and the
// autorelease pool are the main thread's.
struct ContainerBuilder {
    using Value = Ref*;
    using Dictionary = engine::Dictionary*;
    using Array = engine::Array*;

    static constexpr int kMaxDepth = kContainerMaxDepth;
    static constexpr bool kReadsInParts = false;
    static constexpr bool kBareRoot = true;
    // BinaryReader charges these before it allocates, so a figure below the real size would let a
    // tree outgrow its budget. An array of three integers is charged 128 + 3 * 8 + 3 * 48 = 296
    // bytes.
    static constexpr Costs kCosts{.slot = 8, .entry = 160, .leaf = 48, .text = 64, .container = 128};

    Dictionary dictionary() const { return engine::Dictionary::create(); }
    void insert(Dictionary dict, std::string&& key, Value value) const { dict->setObject(value, key); }
    Value finish(Dictionary dict) const { return dict; }

    Array array(std::size_t expected) const { return engine::Array::createWithCapacity(expected); }
    void append(Array items, Value value) const { items->addObject(value); }
    // The Builder concept demands this, but BinaryReader calls it only when reading in parts,
    // which kReadsInParts turns off here.
    void appendAll(Array items, Array part) const { items->addObjectsFromArray(part); }
    Value finish(Array items) const { return items; }

    Value string(std::string&& text) const { return String::create(text); }
    // Tables hold int-sized numbers; a larger one keeps its value as a real
    // rather than being cut.
    Value integer(long long number) const
    {
        // 2147483647 still becomes an Integer, 2147483648 a Double.
        if (number < INT_MIN || number > INT_MAX) {
            return Double::create(static_cast<double>(number));
        }
        return Integer::create(static_cast<int>(number));
    }
    Value real(double number) const { return Double::create(number); }
    Value boolean(bool value) const { return Bool::create(value); }
    Value dataText(const char* text, std::size_t size) const
    {
        std::string compact;
        compact.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The text stays base64 and only loses its whitespace, giving the same unbroken form
            // that dataBytes makes from raw bytes.
            if (!isXMLSpace(text[i])) {
                compact += text[i];
            }
        }
        return String::create(compact);
    }
    Value dataBytes(const char* bytes, std::size_t size) const
    {
        std::string text;
        base64Encode(bytes, size, text, false);
        return String::create(text);
    }
    Value dateText(std::string&& text) const { return String::create(text); }
    Value dateSince2001(double seconds) const
    {
        // Drops the fraction toward zero, so -1.5 becomes -1.
        const double since1970 = std::trunc(seconds + kSecondsFrom1970To2001);
        // Written as a negated comparison so that NaN, which compares false, is refused too. The
        // bound also keeps the cast to long long below within range.
        if (!(std::fabs(since1970) < 1e15)) {
            throw std::runtime_error("Plist: binary date outside the range of a date");
        }
        return String::create(xmlDateText(static_cast<long long>(since1970)));
    }
};

static_assert(Builder<ContainerBuilder>);

// Thrown by write at any level and caught in writeContainers.
struct TooDeep {};

// Must accept exactly the kinds write has a branch for: one accepted only here would leave a key
// in the output with no value after it.
bool isWritable(Ref* value)
{
    return dynamicCast<engine::Dictionary>(value) || dynamicCast<engine::Array>(value) ||
           dynamicCast<String>(value) || dynamicCast<Integer>(value) || dynamicCast<Double>(value) ||
           dynamicCast<Float>(value) || dynamicCast<Bool>(value);
}

// `depth` 0 is the root, written one tab in under `plist`.
void write(XMLWriter& writer, Ref* value, int depth)
{
    // Depth 256 is still written and 257 throws. This also ends the walk of a container that holds
    // itself.
    if (depth > kContainerMaxDepth) {
        throw TooDeep{};
    }
    const int indent = depth + 1;
    if (auto* dict = dynamicCast<engine::Dictionary>(value)) {
        const bool intKeys = dict->getKeyType() == engine::Dictionary::KeyType::Int;
        bool empty = true;
        for (const engine::Dictionary::Element& element : *dict) {
            // A dictionary counts as empty when none of its values can be written, even if it has
            // entries. The empty form is complete once opened, hence the return without
            // closeDictionary.
            empty = empty && !isWritable(element.object);
        }
        writer.openDictionary(indent, empty);
        if (empty) {
            return;
        }
        for (const engine::Dictionary::Element& element : *dict) {
            if (isWritable(element.object)) {
                writer.key(indent + 1, intKeys ? std::to_string(element.intKey) : element.strKey);
                write(writer, element.object, depth + 1);
            }
        }
        writer.closeDictionary(indent);
    } else if (auto* array = dynamicCast<engine::Array>(value)) {
        bool empty = true;
        for (Ref* item : *array) {
            empty = empty && !isWritable(item);
        }
        writer.openArray(indent, empty);
        if (empty) {
            return;
        }
        for (Ref* item : *array) {
            if (isWritable(item)) {
                write(writer, item, depth + 1);
            }
        }
        writer.closeArray(indent);
    } else if (auto* text = dynamicCast<String>(value)) {
        // Text ends at a NUL, as it always has in these files.
        writer.string(indent, text->getCString());
    } else if (auto* integer = dynamicCast<Integer>(value)) {
        writer.integer(indent, integer->getValue());
    } else if (auto* real = dynamicCast<Double>(value)) {
        writer.real(indent, real->getValue());
    } else if (auto* single = dynamicCast<Float>(value)) {
        writer.real(indent, single->getValue());
    } else if (auto* boolean = dynamicCast<Bool>(value)) {
        writer.boolean(indent, boolean->getValue());
    }
}

} // namespace

Ref* readContainers(const char* data, std::size_t size)
{
    ContainerBuilder builder;
    return read(builder, data, size);
}

std::string writeContainers(Ref* value)
{
    // Checked before the head is written, since write would add nothing for such a root.
    if (!isWritable(value)) {
        return {};
    }
    std::string out;
    try {
        XMLWriter writer(kShortestPrecision, 0);
        writer.head();
        write(writer, value, 0);
        writer.tail();
        writer.finish(out);
    } catch (const TooDeep&) {
        return {};
    }
    return out;
}

} // namespace engine::plist
