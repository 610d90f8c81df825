#include "state/Utilities.h"

#include "state/Constants.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Utilities {

namespace {

// A reply bigger than this is not a gift time nor anything else the game
// waits for; the transfer is stopped rather than filling memory.
constexpr std::size_t MAX_REPLY_BYTES = 1 << 20;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* userData)
{
    auto* body = static_cast<std::string*>(userData);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > MAX_REPLY_BYTES) {
        return 0; // makes curl stop with a write error
    }
    body->append(data, bytes);
    return bytes;
}

struct Transfer {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

// One blocking request on the calling thread: HEAD when `postBody` is null,
// else a form POST. Limited in time by blockingHttpTimeouts().
Transfer perform(const std::string& url, const std::string* postBody)
{
    initCurlOnce();
    Transfer result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        return result;
    }
    const HttpTimeouts& limits = blockingHttpTimeouts();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
    result.code = curl_easy_perform(curl);
    if (result.code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    } else {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(result.code));
        result.body.clear();
    }
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

HttpTimeouts& blockingHttpTimeouts()
{
    static HttpTimeouts limits{constants::HTTP_CONNECT_TIMEOUT_MS, constants::HTTP_TOTAL_TIMEOUT_MS};
    return limits;
}

std::string urlEncode(const std::string& value)
{
    initCurlOnce();
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!escaped) {
        return "";
    }
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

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
    return perform(url, nullptr).code == CURLE_OK;
}

std::string postSynchronously(const std::string& url, const std::string& body)
{
    Transfer reply = perform(url, &body);
    if (reply.code != CURLE_OK) {
        return "";
    }
    // An error page is not an answer of the game server.
    if (reply.status < 200 || reply.status >= 300) {
        std::fprintf(stderr, "%s: HTTP status %ld\n", url.c_str(), reply.status);
        return "";
    }
    return reply.body;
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

std::optional<long long> parseGiftReply(const std::string& reply)
{
    if (reply.empty() || reply.rfind("error", 0) == 0) {
        return std::nullopt;
    }
    std::size_t begin = reply.find_first_not_of(" \t\r\n");
    std::size_t end = reply.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    const std::string digits = reply.substr(begin, end - begin + 1);
    char* stop = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(digits.c_str(), &stop, 10);
    if (errno != 0 || stop == digits.c_str() || *stop != '\0' || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace Utilities
