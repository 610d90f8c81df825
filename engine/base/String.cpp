/*
 * Wraps a std::string in a reference-counted object, built from plain text or a printf format, and
 * reads it back as a number, a flag or a visited value.
 */
#include "engine/base/String.h"

#include "engine/base/DataVisitor.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <vector>

namespace engine {

String* String::create(const std::string& text)
{
    auto* object = new String(text);
    object->autorelease();
    return object;
}

String* String::createWithFormat(const char* format, ...)
{
    if (!format) {
        return create("");
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures, but it uses up a va_list, so it works on the copy and leaves `args`
    // for the pass that writes.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // One byte more for the terminating null: "%d" with 120 needs 3, so the buffer has 4 and
        // the text takes 3.
        std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(needed));
    }
    va_end(args);
    return create(text);
}

int intFromText(const std::string& text)
{
    // strtoll has defined behaviour on overflow where atoi has none.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // "3000000000" fits a long long and becomes 2147483647; a number too long even for that is
    // first held at the long long limit by strtoll.
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

int String::intValue() const
{
    return intFromText(text_);
}

float String::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double String::doubleValue() const
{
    return std::strtod(text_.c_str(), nullptr);
}

bool String::boolValue() const
{
    // The comparison is exact, so "0.0", " 0" and "False" count as true.
    return !(text_.empty() || text_ == "0" || text_ == "false");
}

bool String::isEqual(const Ref* other) const
{
    const auto* text = dynamicCast<String>(other);
    return text && text->text_ == text_;
}

void String::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
