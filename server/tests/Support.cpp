/*
 * Builds what the server tests run against: scratch directories, empty storage, upload texts and
 * an HTTP client. Asking for PostgreSQL storage goes through the one cluster the test program
 * shares, which a shell script starts, while SQLite storage lives in the caller's directory and
 * shares nothing. The upload texts are made here without the server's own encoder, so a city
 * passed through the scrambling and Base64 steps checks the server's decoder independently.
 */
#include "Support.h"

#include "Crypto.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

namespace gftest {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    // create_directory returns false when the name is already taken, so another number is drawn
    // and two test programs never share a directory.
    for (;;) {
        path_ = fs::temp_directory_path() / ("gfserver-test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) {
            break;
        }
    }
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

struct Cluster {
    std::unique_ptr<TempDir> dir;
    std::string url;
    std::string error;

    // A destructor's body runs before its members are destroyed, so the cluster is stopped while
    // its directory still exists.
    ~Cluster()
    {
        if (dir) {
            std::string cmd = std::string("bash ") + GF_PG_CLUSTER_SCRIPT + " stop '" + (dir->path() / "pg").string() + "'";
            [[maybe_unused]] int rc = std::system(cmd.c_str());
        }
    }
};

// The outcome of the first call is kept for the whole run: a failed start is not tried again, and
// later callers get the same empty url and error.
Cluster& cluster()
{
    static Cluster c;
    static std::once_flag once;
    std::call_once(once, [] {
        c.dir = std::make_unique<TempDir>();
        std::string cmd = std::string("bash ") + GF_PG_CLUSTER_SCRIPT + " start '" + (c.dir->path() / "pg").string() + "'";
        FILE* out = popen(cmd.c_str(), "r");
        if (!out) {
            c.error = "cannot run the cluster script";
            return;
        }
        char line[4096];
        while (std::fgets(line, sizeof line, out)) {
            c.url += line;
        }
        int status = pclose(out);
        // The script's output ends in a line break, which must not become part of the address.
        while (!c.url.empty() && (c.url.back() == '\n' || c.url.back() == '\r')) {
            c.url.pop_back();
        }
        if (status != 0 || c.url.rfind("postgresql://", 0) != 0) {
            c.error = "the PostgreSQL cluster did not start (is the postgresql package installed?)";
            c.url.clear();
        }
    });
    return c;
}

} // namespace

std::string postgresUrl()
{
    auto& c = cluster();
    if (c.url.empty()) {
        ADD_FAILURE() << c.error;
    }
    return c.url;
}

// Gives null when there is no cluster, after postgresUrl has recorded the failure, so callers must
// check. The SQLite branch clears nothing: it is empty only if `dir` is new.
std::unique_ptr<gfserver::Storage> freshStorage(const std::string& backend, const fs::path& dir)
{
    if (backend == "postgresql") {
        auto url = postgresUrl();
        if (url.empty()) {
            return nullptr;
        }
        auto db = gfserver::openPostgres(url, 1);
        db->with([](gfserver::SqlConnection& c) {
            c.exec("DROP TABLE IF EXISTS accounts, sessions, friend_lists, cities, trades");
        });
        return gfserver::Storage::open(url, {}, 8);
    }
    return gfserver::Storage::open({}, (dir / "data").string(), 4);
}

std::string saveText(const std::string& plist, int key)
{
    std::string bytes = plist;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte is XORed with the low byte of key plus position: with key 0, 0xfb at position
        // 1 becomes 0xfa.
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^
                                     static_cast<unsigned char>(static_cast<unsigned>(key) + i));
    }
    // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes: 55
    // bytes need 77, and the resize below leaves 76.
    std::string b64(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    b64.resize(static_cast<std::size_t>(n));
    std::string out;
    for (std::size_t i = 0; i < b64.size(); ++i) {
        // The break goes before a character, so a text of exactly 72 gets none at its end.
        if (i > 0 && i % 72 == 0) {
            out += '\n';
        }
        out += b64[i] == '+' ? ',' : b64[i];
    }
    return out;
}

// The padding loop counts the closing tags too, so 4000 gives exactly 4000 bytes; a size below the
// fixed text adds no padding.
std::string cityPlist(long long giftDay, std::size_t size)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "\t<key>coins</key>\n\t<integer>500</integer>\n"
                        "\t<key>dateGiftSet</key>\n\t<integer>" +
                        std::to_string(giftDay) + "</integer>\n\t<key>padding</key>\n\t<string>";
    const std::string tail = "</string>\n</dict>\n</plist>\n";
    // Bytes of every value, so the Base64 holds "+" (sent as ",") too.
    for (std::size_t i = 0; plist.size() + tail.size() < size; ++i) {
        plist += static_cast<char>('!' + (i * 7) % 90);
    }
    return plist + tail;
}

std::string header(const std::string& data, const std::string& coinEarned, const std::string& buxEarned)
{
    return "{\n\t\"buxEarned\":\t\"" + buxEarned + "\",\n\t\"buxSpent\":\t\"0\",\n\t\"coinEarned\":\t\"" + coinEarned +
           "\",\n\t\"coinSpent\":\t\"0\",\n\t\"dataLen\":\t\"" + std::to_string(data.size()) +
           "\",\n\t\"serverLen\":\t\"0\"\n}";
}

std::pair<int, std::string> post(unsigned short port, const std::string& path, const std::string& body,
                                 const std::string& token)
{
    namespace beast = boost::beast;
    namespace http = beast::http;
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> req{http::verb::post, path, 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/x-www-form-urlencoded");
        if (!token.empty()) {
            req.set(gfserver::SESSION_HEADER, token);
        }
        req.body() = body;
        // Sets Content-Length from the body, so it must come after the body is assigned.
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // Beast's default limit for a response is 8 MB, which a large city could exceed.
        parser.body_limit(1u << 30);
        http::read(stream, buffer, parser);
        return {static_cast<int>(parser.get().result_int()), parser.get().body()};
    } catch (const std::exception&) {
        return {0, {}};
    }
}

} // namespace gftest
