#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfserver {

// Lower-case hexadecimal MD5 of the text.
std::string md5Hex(std::string_view text);

// Salted password hashes (the library's own string form, with its
// parameters and salt); `fast` takes the library's minimum cost.
std::string hashPassword(std::string_view password, bool fast);
bool verifyPassword(std::string_view password, const std::string& hash);

// A fresh random session token (hexadecimal), and the digest kept in the
// database in its place, so a copy of the database opens no session.
std::string newToken();
std::string tokenDigest(std::string_view token);
// A fresh random trade id.
std::string newTradeId();

// The game's save text: Base64 with "," for "+" and line feeds; nullopt
// when it is not.
std::optional<std::string> decodeSaveText(std::string_view text);

// The gift day recorded in a saved city (the "dateGiftSet" integer of its
// property list, after unscrambling), or 0 when there is none.
long long giftTimeOfSave(std::string_view saveText, int scrambleKey);
// The same of the decoded save, unscrambled in place.
long long giftTimeOfSaveBytes(std::string& bytes, int scrambleKey);

} // namespace gfserver
