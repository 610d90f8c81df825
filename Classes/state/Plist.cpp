/*
 * The public face of the property list code: checks the input, then hands reading and base64 to
 * engine::plist and writing to plist_detail. Reads pass a fresh PlistValueBuilder to the engine's
 * reader, which returns the finished root.
 */
#include "state/Plist.h"

#include "state/PlistInternal.h"
#include "state/PlistValueBuilder.h"

#include "engine/plist/Reader.h"
#include "engine/plist/Scalars.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

void plist_detail::throwUnserializable(const boost::any& value)
{
    // name() is the compiler's own spelling of the type, so the message can look different between
    // platforms.
    throw std::runtime_error(std::string("Plist Error: Can't serialize type ") + value.type().name());
}

namespace {

// Tests the signed size before the cast, since -1 would otherwise turn into a huge unsigned
// length.
std::size_t sizeOf(const char* data, long long size)
{
    if (data == nullptr || size <= 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
    return static_cast<std::size_t>(size);
}

} // namespace

void Plist::readPlistValue(const char* data, long long size, boost::any& root)
{
    PlistValueBuilder builder;
    // `root` is assigned only after the read returns, so a read that throws leaves its old value.
    root = engine::plist::read(builder, data, sizeOf(data, size));
}

void Plist::readPlistValueThroughDocument(const char* data, long long size, boost::any& root)
{
    PlistValueBuilder builder;
    root = engine::plist::readThroughDocument(builder, data, sizeOf(data, size));
}

void Plist::writePlistXML(std::string& out, const boost::any& root, int precision)
{
    plist_detail::writeXMLText(out, root, precision);
}

void Plist::writePlistXML(std::vector<char>& out, const boost::any& root, int precision)
{
    plist_detail::writeXMLText(out, root, precision);
}

void Plist::writePlistXML(std::string& out, const PlistDictionary& root, int precision)
{
    plist_detail::writeXMLText(out, root, precision);
}

void Plist::writePlistXML(std::vector<char>& out, const PlistDictionary& root, int precision)
{
    plist_detail::writeXMLText(out, root, precision);
}

std::vector<char> Plist::base64Decode(const char* text)
{
    // std::strlen must not be given null, so a null text counts as length 0.
    return base64Decode(text, text ? std::strlen(text) : 0);
}

std::vector<char> Plist::base64Decode(const char* text, std::size_t length)
{
    return engine::plist::base64Decode(text, length);
}

std::string Plist::base64Encode(const char* data, std::size_t length)
{
    std::string out;
    base64Encode(data, length, out);
    return out;
}

void Plist::base64Encode(const char* data, std::size_t length, std::string& out)
{
    engine::plist::base64Encode(data, length, out);
}
