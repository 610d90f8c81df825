#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Array;

// A map from keys to engine objects, holding one reference to each value.
// A dictionary has either text keys or integer keys: the first key set
// decides, and a key of the other kind is refused afterwards (until the
// dictionary is emptied).
//
// Iteration order is insertion order: `allKeys`, `begin`/`end` and the JSON
// and property-list writers walk the entries in the order their keys were
// first set. Setting an existing key again replaces the value in place and
// keeps its position; removing a key and setting it again moves it to the
// end. A dictionary read from a property list therefore walks its keys in
// the order the file lists them, which rules that go "in the table's order"
// rely on.
//
// As with Array, a removed or replaced value goes to the autorelease pool.
class Dictionary final : public Ref {
public:
    enum class KeyType { None, String, Int };

    struct Element {
        std::string strKey; // set when the dictionary has text keys
        int intKey = 0;     // set when the dictionary has integer keys
        Ref* object = nullptr;
    };

    // Both autoreleased.
    static Dictionary* create();
    static Dictionary* createWithDictionary(const Dictionary* other);
    // The same keys in the same order, each value replaced by what `copy`
    // makes of it (retained here); quicker than setting every key again.
    static Dictionary* createWithDictionary(const Dictionary* other, Ref* (*copy)(Ref* value));

    Dictionary() = default;
    ~Dictionary() override;

    KeyType getKeyType() const { return keyType_; }
    std::size_t count() const { return elements_.size(); }

    // A null object removes the key. Refused when the key kind does not match.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, int key);

    // Null when missing.
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(int key) const;

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    void removeAllObjects();

    // A new autoreleased array of String (text keys) or Integer (integer
    // keys), in iteration order. Empty for an empty dictionary.
    Array* allKeys() const;

    // Shallow copy, same order, values shared and retained.
    Dictionary* copy() const;

    void acceptVisitor(DataVisitor& visitor) override;

    // Entries in iteration order. Do not change the dictionary while walking
    // these; take `allKeys()` first when a walk must remove entries.
    std::vector<Element>::const_iterator begin() const { return elements_.begin(); }
    std::vector<Element>::const_iterator end() const { return elements_.end(); }

private:
    void setElement(Element element, std::size_t existing);
    void removeAt(std::size_t index);
    void reindexFrom(std::size_t index);

    // Where each key's element is. Copies share their original's index
    // until either adds or removes a key (replacing a value keeps it): a
    // new game copies every table, and most copies never change their keys.
    struct Index {
        std::unordered_map<std::string, std::size_t> str;
        std::unordered_map<int, std::size_t> ints;
    };
    // Null while the dictionary has never had a key.
    const Index* index() const { return index_.get(); }
    // The index, this dictionary's own from now on.
    Index& ownIndex();
    template <typename Key, typename Keys>
    void removeKey(const Key& key, Keys Index::*kind);

    KeyType keyType_ = KeyType::None;
    std::vector<Element> elements_;
    std::shared_ptr<Index> index_;
};

} // namespace engine
