#include "state/PlistInternal.h"

#include "engine/plist/XMLWriter.h"

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using engine::plist::XMLWriter;

void value(XMLWriter& writer, const boost::any& value, int depth);

void dictionary(XMLWriter& writer, const PlistDictionary& dict, int depth)
{
    writer.openDictionary(depth, dict.empty());
    if (dict.empty()) {
        return;
    }
    for (const auto& [key, item] : dict) {
        writer.key(depth + 1, key);
        value(writer, item, depth + 1);
    }
    writer.closeDictionary(depth);
}

// `item(i)` gives the value of item i, held or made on the spot (a lazy
// array's item lives only while it is written). A city's thousands of cells
// are written in parts on several threads: an item's text depends on
// nothing but the item and its depth.
template <typename Item>
void array(XMLWriter& writer, std::size_t count, const Item& item, int depth)
{
    writer.openArray(depth, count == 0);
    if (count == 0) {
        return;
    }
    writer.items(count, true, [&](XMLWriter& part, std::size_t i) { value(part, item(i), depth + 1); });
    writer.closeArray(depth);
}

void array(XMLWriter& writer, const PlistArray& items, int depth)
{
    array(writer, items.size(), [&items](std::size_t i) -> const boost::any& { return items[i]; }, depth);
}

void anyValue(XMLWriter& writer, const boost::any& value, int depth)
{
    if (const auto* dict = boost::any_cast<PlistDictionary>(&value)) {
        dictionary(writer, *dict, depth);
    } else if (const auto* str = boost::any_cast<std::string>(&value)) {
        writer.string(depth, *str);
    } else if (const auto* i64 = boost::any_cast<long long>(&value)) {
        writer.integer(depth, *i64);
    } else if (const auto* d = boost::any_cast<double>(&value)) {
        writer.real(depth, *d);
    } else if (const auto* b = boost::any_cast<bool>(&value)) {
        writer.boolean(depth, *b);
    } else if (const auto* items = boost::any_cast<PlistArray>(&value)) {
        array(writer, *items, depth);
    } else if (const auto* i32 = boost::any_cast<int>(&value)) {
        writer.integer(depth, *i32);
    } else if (const auto* l = boost::any_cast<long>(&value)) {
        writer.integer(depth, *l);
    } else if (const auto* s = boost::any_cast<short>(&value)) {
        writer.integer(depth, *s);
    } else if (const auto* f = boost::any_cast<float>(&value)) {
        // Widened: a save's reals are written as doubles at its precision.
        writer.real(depth, static_cast<double>(*f));
    } else if (const auto* data = boost::any_cast<std::vector<char>>(&value)) {
        writer.data(depth, data->data(), data->size());
    } else if (const auto* lazy = boost::any_cast<PlistLazyArray>(&value)) {
        array(writer, lazy->count, lazy->item, depth);
    } else if (const auto* captured = boost::any_cast<PlistCapturedValue>(&value)) {
        (*captured)->writeXML(writer, depth);
    } else if (const auto* date = boost::any_cast<PlistDate>(&value)) {
        writer.date(depth, date->timeAsXMLConvention());
    } else {
        plist_detail::throwUnserializable(value);
    }
}

void value(XMLWriter& writer, const boost::any& value, int depth)
{
    // Type names of one program are one pointer per type, so the common
    // kinds are told apart by pointer before the general test below.
    const char* name = value.type().name();
    if (name == typeid(PlistDictionary).name()) {
        dictionary(writer, *boost::unsafe_any_cast<PlistDictionary>(&value), depth);
    } else if (name == typeid(std::string).name()) {
        writer.string(depth, *boost::unsafe_any_cast<std::string>(&value));
    } else if (name == typeid(long long).name()) {
        writer.integer(depth, *boost::unsafe_any_cast<long long>(&value));
    } else if (name == typeid(double).name()) {
        writer.real(depth, *boost::unsafe_any_cast<double>(&value));
    } else if (name == typeid(int).name()) {
        writer.integer(depth, *boost::unsafe_any_cast<int>(&value));
    } else if (name == typeid(bool).name()) {
        writer.boolean(depth, *boost::unsafe_any_cast<bool>(&value));
    } else if (name == typeid(float).name()) {
        writer.real(depth, static_cast<double>(*boost::unsafe_any_cast<float>(&value)));
    } else if (name == typeid(PlistArray).name()) {
        array(writer, *boost::unsafe_any_cast<PlistArray>(&value), depth);
    } else {
        anyValue(writer, value, depth);
    }
}

// The buffers of the last write and the size of its text: the next save is
// much the same, so it writes into memory already in use, reserved once
// rather than grown by doubling. A write on another thread at the same time
// takes fresh buffers.
std::mutex sparesInUse;
std::vector<std::vector<char>> spareBuffers;
std::size_t lastWrittenSize = 0;

void writeRoot(XMLWriter& writer, const boost::any& root)
{
    value(writer, root, 1);
}

void writeRoot(XMLWriter& writer, const PlistDictionary& root)
{
    dictionary(writer, root, 1);
}

template <typename Out, typename Root>
void writeText(Out& out, const Root& root, int precision)
{
    std::unique_lock<std::mutex> spares(sparesInUse, std::try_to_lock);
    const bool reuse = spares.owns_lock();
    XMLWriter writer(precision, reuse ? lastWrittenSize + lastWrittenSize / 8 : 0, reuse ? &spareBuffers : nullptr);
    writer.head();
    writeRoot(writer, root);
    writer.tail();
    if (reuse) {
        lastWrittenSize = writer.size();
    }
    writer.finish(out);
}

} // namespace

void Plist::writeXMLValue(XMLWriter& writer, const boost::any& item, int depth)
{
    value(writer, item, depth);
}

void Plist::writeXMLDictionary(XMLWriter& writer, const PlistDictionary& value, int depth)
{
    dictionary(writer, value, depth);
}

void PlistCapturedTree::writeXML(XMLWriter& writer, int depth) const
{
    value(writer, tree_, depth);
}

void plist_detail::writeXMLText(std::vector<char>& out, const boost::any& root, int precision)
{
    writeText(out, root, precision);
}

void plist_detail::writeXMLText(std::string& out, const boost::any& root, int precision)
{
    writeText(out, root, precision);
}

void plist_detail::writeXMLText(std::vector<char>& out, const PlistDictionary& root, int precision)
{
    writeText(out, root, precision);
}

void plist_detail::writeXMLText(std::string& out, const PlistDictionary& root, int precision)
{
    writeText(out, root, precision);
}
