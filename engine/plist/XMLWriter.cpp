/*
 * Appends property-list elements as XML text to a byte vector whose size is the room available,
 * while `_size` counts the bytes written. The caller writes the head, then elements with matching
 * open and close calls, then the tail, and takes the result with `finish`. Everything goes through
 * `text` and `indent`, which have `grow` enlarge the vector when room runs out. The vector may be
 * borrowed from a list of spares and goes back there on destruction.
 */
#include "engine/plist/XMLWriter.h"

#include "engine/plist/Scalars.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace engine::plist {

namespace {

constexpr char kXMLHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""
                            ">\n<plist version=\"1.0\">\n";

} // namespace

// Swapping leaves an empty vector in the slot until the destructor returns the buffer, so the list
// must outlive the writer.
XMLWriter::XMLWriter(int precision, std::size_t expected, std::vector<std::vector<char>>* spares, std::size_t slot)
    : _precision(precision), _spares(spares), _slot(slot)
{
    if (_spares && _spares->size() > _slot) {
        _buffer.swap((*_spares)[_slot]);
    }
    // Growing only: memory already written to once costs no page faults.
    if (_buffer.size() < std::max<std::size_t>(expected, 4096)) {
        _buffer.resize(std::max<std::size_t>(expected, 4096));
    }
}

XMLWriter::XMLWriter(XMLWriter&& other) noexcept
    : _buffer(std::move(other._buffer)), _size(other._size), _precision(other._precision), _inPart(other._inPart),
      _spares(other._spares), _slot(other._slot)
{
    // Without this the moved-from writer's destructor would swap its emptied buffer into the slot
    // as well.
    other._spares = nullptr;
}

XMLWriter::~XMLWriter()
{
    if (_spares) {
        // Slots are added on return, so the list may start out empty.
        if (_spares->size() <= _slot) {
            _spares->resize(_slot + 1);
        }
        (*_spares)[_slot].swap(_buffer);
    }
}

void XMLWriter::head()
{
    literal(kXMLHead);
}

void XMLWriter::tail()
{
    literal("</plist>\n");
}

// Doubling keeps copying rare; the second size covers one large piece: 4000 bytes used of 4096 and
// 10000 more give 14000. Pointers from `room` are invalid afterwards.
void XMLWriter::grow(std::size_t n)
{
    _buffer.resize(std::max(_buffer.size() * 2, _size + n));
}

void XMLWriter::openDictionary(int depth, bool empty)
{
    // An empty dictionary is complete in this one line, so closeDictionary must not follow it.
    // Arrays work the same way.
    if (empty) {
        line(depth, "<dict />\n");
    } else {
        line(depth, "<dict>\n");
    }
}

void XMLWriter::closeDictionary(int depth)
{
    line(depth, "</dict>\n");
}

void XMLWriter::openArray(int depth, bool empty)
{
    if (empty) {
        line(depth, "<array />\n");
    } else {
        line(depth, "<array>\n");
    }
}

void XMLWriter::closeArray(int depth)
{
    line(depth, "</array>\n");
}

void XMLWriter::real(int depth, double number)
{
    realElement(depth, number);
}

void XMLWriter::real(int depth, float number)
{
    realElement(depth, number);
}

// A template so that a float reaches realText's float overload and keeps its own shortest form.
template <typename Real>
void XMLWriter::realElement(int depth, Real number)
{
    indent(depth);
    // Room for the opening tag (6), the number (64) and the closing tag with its line feed (8).
    char buffer[96];
    std::memcpy(buffer, "<real>", 6);
    char* p = realText(number, _precision, buffer + 6, buffer + 70);
    std::memcpy(p, "</real>\n", 8);
    text(buffer, static_cast<std::size_t>(p + 8 - buffer));
}

void XMLWriter::boolean(int depth, bool value)
{
    if (value) {
        line(depth, "<true />\n");
    } else {
        line(depth, "<false />\n");
    }
}

void XMLWriter::data(int depth, const char* bytes, std::size_t size)
{
    // Only the opening tag is indented; later lines of base64 start at the margin.
    indent(depth);
    literal("<data>");
    std::string encoded;
    base64Encode(bytes, size, encoded);
    text(encoded.data(), encoded.size());
    literal("</data>\n");
}

void XMLWriter::date(int depth, const std::string& when)
{
    indent(depth);
    literal("<date>");
    text(when.data(), when.size());
    literal("</date>\n");
}

// pugixml's escaping of element text, and a carriage return as a
// reference; the text ends at a NUL as it does there.
void XMLWriter::escapedFrom(const char* s)
{
    // `run` is the start of the bytes not yet copied; they are written out before each
    // replacement.
    const char* run = s;
    for (const char* p = s;; ++p) {
        // Needs no length, since a NUL counts as special and stops the scan.
        while (!kEscapes.special[static_cast<unsigned char>(*p)]) {
            ++p;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        text(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
        case 0:
            return;
        case '&':
            literal("&amp;");
            break;
        case '<':
            literal("&lt;");
            break;
        case '>':
            literal("&gt;");
            break;
        default: {
            // What is left is below 32, so two digits are enough: a carriage return gives 1 and 3.
            const char reference[5] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10),
                                       ';'};
            text(reference, 5);
            break;
        }
        }
    }
}

void XMLWriter::finish(std::vector<char>& out)
{
    // Cut to the written bytes first, so that `out` receives the text without the unused room.
    _buffer.resize(_size);
    out.swap(_buffer);
    // What `out` held is kept for the next write, at its full size.
    _buffer.resize(_buffer.capacity());
}

void XMLWriter::finish(std::string& out)
{
    // Copies, so unlike the other overload the writer keeps its buffer.
    out.assign(_buffer.data(), _size);
}

} // namespace engine::plist
