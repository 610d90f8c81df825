#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfserver {

// A request body of the game's form: "func=" name, then "&key=value" pairs
// in a fixed order per function, concatenated raw (no URL-encoding), so a
// value may hold "=" and, in the last field, even "&". The body is cut at
// the expected keys in their order; the last field takes the rest.
struct Form {
    std::string func;
    std::map<std::string, std::string, std::less<>> fields;

    const std::string& get(std::string_view key) const;
    bool has(std::string_view key) const { return fields.find(key) != fields.end(); }
};

// The function name alone (up to the first "&"); nullopt when the body does
// not start with "func=".
std::optional<std::string> formFunction(std::string_view body);

// Cuts the body at "&k=" for each key of `keys` in order. Keys missing at
// the end are absent from the result; a key out of order ends the parse
// (nullopt), as does a body not starting with "func=".
std::optional<Form> parseForm(std::string_view body, const std::vector<std::string>& keys);

// Ids, trade ids and account names: 1 to 64 of [0-9A-Za-z_-].
bool isValidId(std::string_view id);

} // namespace gfserver
