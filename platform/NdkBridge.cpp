/*
 * Makes synchronous host calls with dictionaries on both sides. The shorter forms put the method
 * name into the parameters and end in the first function, which does the conversion both ways.
 */
#include "platform/NdkBridge.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "platform/Host.h"

engine::Dictionary* NdkBridge::callNative(engine::Dictionary* params, int* error)
{
    engine::Json::WriteOptions write;
    write.ensureAscii = true;
    const std::string request = params ? engine::Json::stringify(params, write) : "{}";
    // Without a "method" entry the host answers "{}", which gives an empty result here.
    const std::string answer = platform::Host::current().callSync(request.empty() ? "{}" : request);

    engine::Json::ReadOptions read;
    read.nullAsEmptyString = true;
    engine::Dictionary* result = engine::Json::toDictionary(answer, read);
    if (!result) {
        // Callers get an empty dictionary instead of null.
        return engine::Dictionary::create();
    }
    // The caller's error is written only if "errorCode" is an Integer, so it should be initialized
    // before the call.
    if (auto* code = engine::dynamicCast<engine::Integer>(result->objectForKey("errorCode")); code && error) {
        *error = code->getValue();
    }
    return result;
}

engine::Dictionary* NdkBridge::callNative(const std::string& method)
{
    return callNative(method, nullptr, nullptr);
}

engine::Dictionary* NdkBridge::callNative(const std::string& method, engine::Dictionary* params, int* error)
{
    if (!params) {
        params = engine::Dictionary::create();
    }
    // Changes the caller's dictionary: "method" is replaced and remains there after the call.
    params->setObject(engine::String::create(method), "method");
    return callNative(params, error);
}
