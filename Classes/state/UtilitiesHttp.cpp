/*
 * Makes blocking HTTP requests and builds and reads the texts they carry. headSynchronously and
 * postSynchronously both go through perform(), which applies the shared time limits and the limits
 * on redirects and reply size. A gift lookup starts as the form body from giftLookupBody(), goes
 * out through sendToGiftDepositServer(), and its answer is read by parseGiftReply(). A failed POST
 * comes back as an empty string, which the parser turns into no value. The calling thread waits
 * throughout.
 */
#include "state/Utilities.h"

#include "state/Constants.h"

#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Utilities {

namespace {

// A reply bigger than this is not a gift time nor anything else the game
// waits for; the transfer is stopped rather than filling memory.
constexpr std::size_t MAX_REPLY_BYTES = 1 << 20;
constexpr long MAX_REDIRECTS = 5;

// One blocking request on the calling thread: HEAD when `postBody` is null,
// else a form POST. Limited in time by blockingHttpTimeouts().
// Autoreleased; never null.
engine::HttpResponse* perform(const std::string& url, const std::string* postBody)
{
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    if (postBody) {
        request->setRequestType(engine::HttpRequest::Type::Post);
        request->setRequestData(*postBody);
    } else {
        request->setRequestType(engine::HttpRequest::Type::Head);
    }
    // Read anew for each request, so a change made through blockingHttpTimeouts() applies from the
    // next one.
    const HttpTimeouts& timeouts = blockingHttpTimeouts();
    engine::HttpClient::TransferLimits limits;
    limits.connectTimeoutMs = timeouts.connectMs;
    limits.totalTimeoutMs = timeouts.totalMs;
    limits.maxRedirects = MAX_REDIRECTS;
    limits.maxReplyBytes = MAX_REPLY_BYTES;
    engine::HttpResponse* response = engine::HttpClient::getInstance().sendSynchronously(request, limits);
    if (!response->isSucceed()) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", response->getErrorBuffer().c_str());
    }
    return response;
}

} // namespace

// Hands out the one shared instance by reference, so a caller can change the limits for later
// requests. The constants only set its starting values.
HttpTimeouts& blockingHttpTimeouts()
{
    static HttpTimeouts limits{constants::HTTP_CONNECT_TIMEOUT_MS, constants::HTTP_TOTAL_TIMEOUT_MS};
    return limits;
}

std::string urlEncode(const std::string& value)
{
    return engine::HttpClient::urlEncode(value);
}

// Values are encoded but names are not, so names must already be fit for a form. The fields
// func=get and idkey=42 give "func=get&idkey=42".
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += name + "=" + urlEncode(value);
    }
    return body;
}

bool headSynchronously(const std::string& url)
{
    return perform(url, nullptr)->isSucceed();
}

// An empty result stands for a failed transfer, a status outside 200 to 299, or a reply that
// really was empty.
std::string postSynchronously(const std::string& url, const std::string& body)
{
    engine::HttpResponse* reply = perform(url, &body);
    if (!reply->isSucceed()) {
        return "";
    }
    // An error page is not an answer of the game server.
    const long status = reply->getResponseCode();
    if (status < 200 || status >= 300) {
        std::fprintf(stderr, "%s: HTTP status %ld\n", url.c_str(), status);
        return "";
    }
    return reply->getResponseDataString();
}

std::string GIFT_DEPOSIT_ADDRESS()
{
    return constants::gameServerUrl(constants::GIFT_DEPOSIT_PATH);
}

bool internetAvailableSynchronous()
{
    return headSynchronously(constants::gameServerUrl(constants::SERVER_INDEX_PATH));
}

std::string sendToGiftDepositServer(const std::string& body)
{
    return postSynchronously(GIFT_DEPOSIT_ADDRESS(), body);
}

std::string giftLookupBody(const std::string& friendUid)
{
    return formBody({{"func", "get"}, {"idkey", friendUid}});
}

// Accepts a whole non-negative decimal number with optional white space around it: " 1700\r\n"
// gives 1700, while "12x" and "-5" give no value.
std::optional<long long> parseGiftReply(const std::string& reply)
{
    if (reply.empty() || reply.rfind("error", 0) == 0) {
        return std::nullopt;
    }
    std::size_t begin = reply.find_first_not_of(" \t\r\n");
    std::size_t end = reply.find_last_not_of(" \t\r\n");
    // Must come before substr(), which throws when its start is npos, as it is for a reply of
    // white space alone.
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    const std::string digits = reply.substr(begin, end - begin + 1);
    char* stop = nullptr;
    // strtoll leaves errno alone on success, so an old error would otherwise pass for an overflow.
    errno = 0;
    const long long seconds = std::strtoll(digits.c_str(), &stop, 10);
    // These refuse, in order, a number out of range, text without digits, anything left after the
    // digits, and a negative number.
    if (errno != 0 || stop == digits.c_str() || *stop != '\0' || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace Utilities
