#pragma once

// Reading a property list, XML or binary, into the tree a builder makes.

#include "engine/plist/BinaryReader.h"
#include "engine/plist/Builder.h"
#include "engine/plist/DocumentReader.h"
#include "engine/plist/FastXMLReader.h"

#include <cstring>
#include <stdexcept>

namespace engine::plist {

inline bool isBinary(const char* data, std::size_t size)
{
    return size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
}

inline void checkNotEmpty(const char* data, std::size_t size)
{
    if (data == nullptr || size == 0) {
        throw std::runtime_error("Plist: Empty plist data");
    }
}

// The root value of the document. Text beginning "bplist00" is binary and
// never tried as XML; XML goes through the one-pass reader, or through the
// document reader wherever that one gives up. Failures throw
// std::runtime_error.
template <Builder B>
typename B::Value read(B& builder, const char* data, std::size_t size)
{
    checkNotEmpty(data, size);
    if (isBinary(data, size)) {
        return BinaryReader<B>(builder, data, size).read();
    }
    typename B::Value root{};
    if (FastXMLReader<B>(builder, data, size).read(root)) {
        return root;
    }
    return DocumentReader<B>(builder).read(data, size);
}

// The same, with XML always read through the document reader: the reference
// the one-pass reader is checked against.
template <Builder B>
typename B::Value readThroughDocument(B& builder, const char* data, std::size_t size)
{
    checkNotEmpty(data, size);
    if (isBinary(data, size)) {
        return BinaryReader<B>(builder, data, size).read();
    }
    return DocumentReader<B>(builder).read(data, size);
}

} // namespace engine::plist
