#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Reads one compiled gettext catalogue (".mo") at a time and looks texts up
// in it. A text the catalogue lacks comes back unchanged, as does every text
// while no catalogue is loaded.
class GettextCatalog {
public:
    static GettextCatalog& instance();

    // Replaces the table with the catalogue at `path`. On a missing or
    // malformed file the table is left empty and false is returned.
    bool load(const std::string& path);
    // Same, from bytes already read.
    bool loadFromMemory(std::string_view bytes);
    void clear();

    // The translation of `text`, or `text` itself. For plural entries the
    // singular form is the key and the first translation is returned.
    std::string lookup(std::string_view text) const;
    bool empty() const { return table_.empty(); }
    std::size_t size() const { return table_.size(); }

private:
    std::unordered_map<std::string, std::string> table_;
};

} // namespace engine
