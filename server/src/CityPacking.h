#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfserver {

// A city as the database keeps it. The protocol's save text is Base64 of a
// scrambled property list: megabytes that the scrambling keeps from
// compressing. Unscrambled and compressed (Zstandard) it is a tenth of that, so the
// database writes and reads a tenth, and a save holds the one writer of an
// embedded database a tenth as long.
//
// A packed text starts with "zs1:", which no save text can (":" is outside
// its alphabet), so rows written before packing, and cities that cannot be
// packed, are kept and read back as they came.

// The packed form of `text`, whose unscrambled bytes are `plain`, or nullopt
// when unpacking would not give back `text` byte for byte (an encoder of
// another line layout than one length of line, or a text that is no save).
std::optional<std::string> packSaveText(std::string_view text, std::string_view plain, int scrambleKey);

// The save text again: a packed text unpacked, any other text as it is;
// nullopt when a packed text is damaged.
std::optional<std::string> unpackSaveText(std::string_view stored);

// The protocol's save text of some bytes: Base64 with "," for "+", a line
// feed after each `lineLength` characters but the last line's (none when
// `lineLength` is 0), and one after the last line when `finalLineFeed`.
std::string encodeSaveText(std::string_view bytes, std::size_t lineLength, bool finalLineFeed);

// The game's scrambler (and unscrambler): byte i XOR the low byte of key + i.
void scramble(std::string& bytes, int key);

} // namespace gfserver
