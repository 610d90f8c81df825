#pragma once

// What a save may hold. A value the game could never have written (a real
// that is no number, an integer beyond its field's type, a balance below
// zero, text that is not UTF-8) fails the load as a value of the wrong type
// does, so that it is never shown, played or written back.

#include "state/Plist.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace savelimits {

class OutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every coin amount stays an exact whole number of coins in a double.
constexpr double MAX_COINS = 9007199254740992.0; // 2^53

bool isUtf8(std::string_view text);

// Every real of the tree is finite and every text (keys too) is UTF-8;
// throws OutOfRange naming the first value that is not.
void checkTree(const PlistDictionary& root);

// A saved integer for a field of type int; throws beyond its range.
int toInt(long long value, const char* what = "an integer");
// A saved real for a field of type float; throws when it is no number or
// beyond the float's range.
float toFloat(double value, const char* what = "a real");

// A balance or a count kept as int: 0 to INT_MAX.
int count(int value, const char* what);
// An index into a table or a fixed range: `low` to `high`.
int within(int value, int low, int high, const char* what);
// Throws for a value that names no entry of its table.
[[noreturn]] void notInTable(int value, const char* what);
// A coin amount: 0 to MAX_COINS.
double coins(double value, const char* what);

} // namespace savelimits
