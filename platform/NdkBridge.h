#pragma once

#include <string>

namespace engine {
class Dictionary;
} // namespace engine

// The synchronous call to the Java part: one JSON request naming its
// "method", one JSON answer, at once. Engine values and JSON map one to one
// (dictionary/object, array, string, integer, real, boolean); a JSON null in
// the answer reads as an empty string.
class NdkBridge {
public:
    // The answer as a dictionary (autoreleased); empty when the method is
    // unknown or the answer is not an object. An integer "errorCode" in the
    // answer is stored in `error` when one is given.
    static engine::Dictionary* callNative(engine::Dictionary* params, int* error);
    static engine::Dictionary* callNative(const std::string& method);
    // Stores `method` under "method" in `params` (a new dictionary when
    // null), then calls the first form.
    static engine::Dictionary* callNative(const std::string& method, engine::Dictionary* params, int* error);
};
