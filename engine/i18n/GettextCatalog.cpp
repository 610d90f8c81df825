/*
 * Turns the bytes of a compiled gettext catalogue into a hash table from original text to
 * translation, which lookup then reads. Loading goes from the file to a byte string, and from
 * there through a Reader that checks bounds on each access and copes with either byte order.
 * Entries are gathered in a local table that replaces the member only once all of them have been
 * read, so a half-read catalogue is never visible.
 */
#include "engine/i18n/GettextCatalog.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// The same four bytes seen in the opposite byte order; finding them means every later word has to
// be swapped.
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// Holds a view and not a copy, so the bytes must outlive it and the strings it hands out.
class Reader {
public:
    Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    bool word(std::uint64_t offset, std::uint32_t& out) const
    {
        // Written as a subtraction after the first test so that nothing can wrap. With 20 bytes,
        // offset 16 passes and 17 fails.
        if (offset > bytes_.size() || bytes_.size() - offset < 4) {
            return false;
        }
        auto b = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        out = swapped_ ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3])
                       : (std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0]);
        return true;
    }

    // The string described by the (length, offset) pair at `entry`.
    bool string(std::uint64_t entry, std::string_view& out) const
    {
        std::uint32_t length = 0, offset = 0;
        if (!word(entry, length) || !word(entry + 4, offset)) {
            return false;
        }
        if (offset > bytes_.size() || bytes_.size() - offset < std::uint64_t(length)) {
            return false;
        }
        out = bytes_.substr(offset, length);
        return true;
    }

private:
    std::string_view bytes_;
    bool swapped_;
};

// Plural forms share one entry, separated by null bytes; the part before the first one is the
// singular key or the first translation.
std::string_view firstForm(std::string_view s)
{
    auto nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

} // namespace

GettextCatalog& GettextCatalog::instance()
{
    static GettextCatalog catalog;
    return catalog;
}

bool GettextCatalog::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        clear();
        std::fprintf(stderr, "translations: cannot open %s\n", path.c_str());
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = loadFromMemory(bytes);
    if (!ok) {
        std::fprintf(stderr, "translations: %s is not a readable catalogue\n", path.c_str());
    }
    return ok;
}

bool GettextCatalog::loadFromMemory(std::string_view bytes)
{
    clear();
    Reader probe(bytes, false);
    std::uint32_t magic = 0;
    if (!probe.word(0, magic) || (magic != kMagic && magic != kMagicSwapped)) {
        return false;
    }
    Reader r(bytes, magic == kMagicSwapped);
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.word(4, revision) || !r.word(8, count) || !r.word(12, originals) || !r.word(16, translations)) {
        return false;
    }
    // The major revision is the upper 16 bits: 0x00010002 is major 1, minor 2, and passes.
    if ((revision >> 16) > 1) {
        return false; // a major revision we do not know
    }
    // Each entry takes 8 bytes in both tables; refuse counts the file cannot hold.
    if (std::uint64_t(count) * 8 > bytes.size()) {
        return false;
    }
    std::unordered_map<std::string, std::string> table;
    table.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key, value;
        // Widened to 64 bits, so that a table offset near the 32-bit limit plus 8 * i cannot wrap
        // round to a place inside the file.
        if (!r.string(std::uint64_t(originals) + 8ull * i, key) ||
            !r.string(std::uint64_t(translations) + 8ull * i, value)) {
            return false;
        }
        key = firstForm(key);
        if (key.empty()) {
            continue; // the header entry
        }
        // emplace keeps the first entry when two share a singular key.
        table.emplace(std::string(key), std::string(firstForm(value)));
    }
    table_.swap(table);
    return true;
}

void GettextCatalog::clear()
{
    table_.clear();
}

std::string GettextCatalog::lookup(std::string_view text) const
{
    // An entry with an empty translation counts as untranslated and falls through to the original
    // text.
    if (auto it = table_.find(std::string(text)); it != table_.end() && !it->second.empty()) {
        return it->second;
    }
    return std::string(text);
}

} // namespace engine
