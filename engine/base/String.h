#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {

// atoi's reading of a text (leading blanks and a sign, digits up to the
// first other character, 0 for none), clamped to the int range where atoi's
// result is undefined.
int intFromText(const std::string& text);

// A text in an engine object. Property-list data tables keep their numbers
// as text, so the numeric readers parse the way the C library does: leading
// blanks skipped, the longest numeric prefix taken, 0 when there is none.
class String final : public Ref {
public:
    // Autoreleased.
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    explicit String(std::string text) : text_(std::move(text)) {}

    const char* getCString() const { return text_.c_str(); }
    const std::string& getStdString() const { return text_; }
    std::size_t length() const { return text_.size(); }

    int intValue() const;       // as atoi, without its overflow behaviour (clamped)
    float floatValue() const;   // as atof
    double doubleValue() const; // as atof
    // False for "", "0" and "false"; true for anything else.
    bool boolValue() const;

    // True when `other` is a String with the same bytes.
    bool isEqual(const Ref* other) const;
    int compare(const char* text) const { return text_.compare(text ? text : ""); }

    void acceptVisitor(DataVisitor& visitor) override;

private:
    std::string text_;
};

} // namespace engine
