// The game server under load on loopback: simulated players, each with a
// connection of its own, saving and loading the large city of the save
// benchmark, visiting, looking up gifts and trading, for a fixed time. Prints
// each request kind's latency percentiles, the errors (a failed request, an
// unexpected reply, a city that came back other than it was saved) and the
// saves per second; with PostgreSQL, pgbench's transactions per second on the
// same cluster beside them.
//
//   ServerLoadBench [--clients 200] [--seconds 60] [--postgresql]
//
// Not a Google Benchmark: the figures are of the whole run of many clients.

#include "SavedLargeCity.h"
#include "../tests/state/SaveCity.h"

#include "Crypto.h"
#include "GameService.h"
#include "HttpServer.h"
#include "Storage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "state/Constants.h"
#include "state/Utilities.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cjson/cJSON.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

// The large city of the save benchmark, saved by the game itself; its file.
std::string largeCityFile()
{
    benchcity::SavedLargeCity city("ServerLoadBench");
    std::ifstream in(constants::savePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's save text of some bytes.
std::string saveText(const std::string& bytes)
{
    std::string b64(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    b64.resize(static_cast<std::size_t>(n));
    std::string out;
    out.reserve(b64.size() + b64.size() / 72 + 1);
    for (std::size_t i = 0; i < b64.size(); ++i) {
        if (i > 0 && i % 72 == 0) {
            out += '\n';
        }
        out += b64[i] == '+' ? ',' : b64[i];
    }
    return out;
}

std::string headerFor(std::size_t dataLen, const std::string& coins)
{
    return "{\n\t\"buxEarned\":\t\"1\",\n\t\"buxSpent\":\t\"0\",\n\t\"coinEarned\":\t\"" + coins +
           "\",\n\t\"coinSpent\":\t\"0\",\n\t\"dataLen\":\t\"" + std::to_string(dataLen) +
           "\",\n\t\"serverLen\":\t\"0\"\n}";
}

std::string member(const std::string& reply, const char* key)
{
    cJSON* json = cJSON_ParseWithLength(reply.data(), reply.size());
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    std::string out = cJSON_IsString(item) ? item->valuestring : "";
    cJSON_Delete(json);
    return out;
}

// One keep-alive connection; reconnects after a failure.
class Connection {
public:
    explicit Connection(unsigned short port) : port_(port) {}
    // The reply body, or nullopt when the request failed.
    std::optional<std::string> post(const char* path, const std::string& body, const std::string& token)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!stream_) {
                    stream_ = std::make_unique<beast::tcp_stream>(io_);
                    stream_->connect({boost::asio::ip::make_address("127.0.0.1"), port_});
                }
                stream_->expires_after(std::chrono::seconds(30));
                http::request<http::string_body> req{http::verb::post, path, 11};
                req.set(http::field::host, "127.0.0.1");
                req.set(http::field::content_type, "application/x-www-form-urlencoded");
                if (!token.empty()) {
                    req.set(gfserver::SESSION_HEADER, token);
                }
                req.keep_alive(true);
                req.body() = body;
                req.prepare_payload();
                http::write(*stream_, req);
                http::response_parser<http::string_body> parser;
                parser.body_limit(256u << 20);
                http::read(*stream_, buffer_, parser);
                if (parser.get().result_int() != 200) {
                    return std::nullopt;
                }
                return std::move(parser.get().body());
            } catch (const std::exception&) {
                // A server that closed an idle connection: once more on a new one.
                stream_.reset();
                buffer_.clear();
            }
        }
        return std::nullopt;
    }

private:
    unsigned short port_;
    boost::asio::io_context io_;
    std::unique_ptr<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> millis;
    std::map<std::string, int> errors;
    std::atomic<long long> saves{0};

    void record(const std::string& kind, double ms, bool ok)
    {
        std::lock_guard lock(mutex);
        millis[kind].push_back(ms);
        if (!ok) {
            ++errors[kind];
        }
    }
};

// The large city as save text, shared by every player, and as it stands in
// a JSON reply.
struct CityText {
    std::string text;
    std::string inJson;
};

// Every player's city is the large city with its first characters their
// own, so a city that comes back as another player's, or as the player's
// older copy, shows.
constexpr std::size_t MARK_SIZE = 8;

struct Player {
    std::string uid;
    std::string token;
    std::string marks[2];
    int saved = -1;

    std::string city(const CityText& base, int copy) const { return marks[copy] + base.text.substr(MARK_SIZE); }
    // Whether a load reply holds that copy, without parsing megabytes.
    bool replyHolds(const std::string& reply, const CityText& base, int copy) const
    {
        const std::string key = "\"data\":\"" + marks[copy];
        auto at = reply.find(key);
        return at != std::string::npos &&
               reply.compare(at + key.size(), base.inJson.size() - MARK_SIZE, base.inJson, MARK_SIZE) == 0 &&
               reply.compare(at + key.size() + base.inJson.size() - MARK_SIZE, 1, "\"") == 0;
    }
};

// A player's session: requests in the proportions of play, each after a
// think time of 0.5 to 1.5 s. The first save (the upload of a city the
// server has not seen) comes within the first 20 s, as players arrive.
void play(Player& me, std::vector<Player>& all, const CityText& base, unsigned short port, Clock::time_point end,
          Stats& stats, unsigned seed)
{
    std::mt19937 rng(seed);
    Connection conn(port);
    const std::string hash = gfserver::md5Hex(gfserver::Settings{}.hashText);
    auto timed = [&](const std::string& kind, const char* path, const std::string& body,
                     const std::function<bool(const std::string&)>& check) {
        auto start = Clock::now();
        auto reply = conn.post(path, body, me.token);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.record(kind, ms, reply && check(*reply));
    };
    // Anyone but the player: accounts on one server are all friends.
    const auto self = static_cast<std::size_t>(&me - all.data());
    auto friendOf = [&] { return &all[(self + 1 + rng() % (all.size() - 1)) % all.size()]; };

    auto arrival = Clock::now() + std::chrono::milliseconds(rng() % 20000);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + rng() % 1000));
        int roll = static_cast<int>(rng() % 100);
        if (roll < 2 || (me.saved < 0 && Clock::now() >= arrival)) {
            int which = me.saved < 0 ? 0 : 1 - me.saved;
            const auto data = me.city(base, which);
            timed("save", gfserver::INDEX_PATH,
                  "func=save&uid=" + me.uid + "&header=" + headerFor(data.size(), "500") + "&data=" + data +
                      "&hash=" + hash,
                  [](const std::string& r) { return member(r, "_id") == "1"; });
            me.saved = which;
            ++stats.saves;
        } else if (roll < 4 && me.saved >= 0) {
            // The start-up cloud load of a device without the city.
            timed("load", gfserver::INDEX_PATH,
                  "func=load&uid=" + me.uid + "&header=" + headerFor(13, "0") + "&data=no_data_found",
                  [&](const std::string& r) { return me.replyHolds(r, base, me.saved); });
        } else if (roll < 8) {
            Player* f = friendOf();
            timed("visit", gfserver::INDEX_PATH,
                  "func=load&uid=" + f->uid + "&header=" + headerFor(0, "-1") + "&data=",
                  [&](const std::string& r) {
                      return r.rfind("{\"_id\":\"0\",\"data\":\"", 0) == 0 && r.find(hash) != std::string::npos;
                  });
            // (A friend who has not arrived yet has no city: "no_data_found",
            // which is a good reply too.)
        } else if (roll < 50) {
            Player* f = friendOf();
            timed("gift", gfserver::GIFT_PATH, "func=get&idkey=" + f->uid,
                  [](const std::string& r) { return r.rfind("error: no gift", 0) == 0 || std::atoll(r.c_str()) > 0; });
        } else if (roll < 65) {
            Player* f = friendOf();
            timed("ptrade", gfserver::INDEX_PATH,
                  "func=ptrade&uid=" + me.uid + "&data={\"reqID\":\"" + me.uid +
                      "\",\"reqItem\":\"Nothing\",\"reqQty\":\"1\",\"targetID\":\"" + f->uid +
                      "\",\"targetItem\":\"Lion\",\"targetQty\":\"1\"}",
                  [](const std::string& r) {
                      auto id = member(r, "_id");
                      return id == "1" || id == "6" || id == "-6";
                  });
        } else {
            // The mailbox, then an answer to the first trade it allows.
            auto start = Clock::now();
            auto reply = conn.post(gfserver::INDEX_PATH, "func=gtrade&uid=" + me.uid, me.token);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            bool ok = reply && (member(*reply, "_id") == "0" || member(*reply, "_id") == "1");
            stats.record("gtrade", ms, ok);
            if (!ok || member(*reply, "_id") != "1") {
                continue;
            }
            cJSON* json = cJSON_Parse(reply->c_str());
            std::string func, id;
            const cJSON* record = nullptr;
            cJSON_ArrayForEach(record, cJSON_GetObjectItemCaseSensitive(json, "_message"))
            {
                const cJSON* detail = cJSON_GetObjectItemCaseSensitive(record, "detail");
                std::string status = cJSON_GetObjectItemCaseSensitive(detail, "status")->valuestring;
                std::string target = cJSON_GetObjectItemCaseSensitive(detail, "targetID")->valuestring;
                id = cJSON_GetObjectItemCaseSensitive(record, "id")->valuestring;
                if (status == "Pending" && target == me.uid) {
                    func = rng() % 2 ? "atrade" : "rtrade";
                } else if (status != "Pending") {
                    func = "dtrade";
                } else if (rng() % 4 == 0) {
                    func = "ctrade";
                }
                if (!func.empty()) {
                    break;
                }
            }
            cJSON_Delete(json);
            if (!func.empty()) {
                // "0": the other party got there first, which play allows.
                timed(func, gfserver::INDEX_PATH, "func=" + func + "&uid=" + me.uid + "&data=" + id,
                      [](const std::string& r) { return member(r, "_id") == "1" || member(r, "_id") == "0"; });
            }
        }
    }
}

std::string runCommand(const std::string& cmd)
{
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        out += line;
    }
    pclose(pipe);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int clients = 200;
    int seconds = 60;
    bool postgres = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--clients" && i + 1 < argc) {
            clients = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--postgresql") {
            postgres = true;
        } else {
            std::fprintf(stderr, "usage: ServerLoadBench [--clients N] [--seconds S] [--postgresql]\n");
            return 2;
        }
    }

    std::string pattern = (fs::temp_directory_path() / "gf-server-bench-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::group_exec);
    std::string cityBytes = largeCityFile();
    std::printf("large city: %.1f MB file, %.1f MB as save text\n", static_cast<double>(cityBytes.size()) / 1e6,
                static_cast<double>(saveText(cityBytes).size()) / 1e6);

    std::string url;
    const std::string script = std::string(GF_SOURCE_DIR) + "/server/tests/pg-cluster.sh";
    if (postgres) {
        url = runCommand("bash '" + script + "' start '" + (dir / "pg").string() + "'");
        while (!url.empty() && url.back() == '\n') {
            url.pop_back();
        }
        if (url.rfind("postgresql://", 0) != 0) {
            std::fprintf(stderr, "ServerLoadBench: no PostgreSQL cluster\n");
            return 1;
        }
    }

    gfserver::Settings settings;
    settings.port = 0;
    settings.fastPasswordHash = true;
    settings.dbConnections = std::max(4u, std::thread::hardware_concurrency());
    settings.dataDir = (dir / "data").string();
    settings.databaseUrl = url;
    Stats stats;
    double tps = 0;
    {
        auto storage = gfserver::Storage::open(url, settings.dataDir, settings.dbConnections);
        gfserver::GameService service(settings, *storage);
        gfserver::HttpServer server(service, settings);
        unsigned short port = server.start();

        CityText base;
        base.text = saveText(cityBytes);
        for (char c : base.text) {
            base.inJson += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        std::vector<Player> players(static_cast<std::size_t>(clients));
        for (int i = 0; i < clients; ++i) {
            auto& p = players[static_cast<std::size_t>(i)];
            p.uid = "player" + std::to_string(i);
            Connection c(port);
            auto reply = c.post(gfserver::ACCOUNT_PATH, "func=register&name=" + p.uid + "&password=pw", "");
            p.token = reply ? member(*reply, "token") : "";
            for (int v = 0; v < 2; ++v) {
                char mark[MARK_SIZE + 1];
                std::snprintf(mark, sizeof mark, "P%06dV", i % 1000000);
                p.marks[v] = std::string(mark, MARK_SIZE - 1) + static_cast<char>('0' + v);
            }
        }
        std::printf("%s, %d clients, %d s\n", storage->describe().c_str(), clients, seconds);
        std::fflush(stdout);

        auto start = Clock::now();
        auto end = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back(play, std::ref(players[static_cast<std::size_t>(i)]), std::ref(players),
                                 std::cref(base), port, end, std::ref(stats), static_cast<unsigned>(i + 1));
        }
        for (auto& t : threads) {
            t.join();
        }
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        // Every city is the copy its player saved last.
        int mixed = 0;
        for (auto& p : players) {
            auto city = storage->loadCity(p.uid);
            if (p.saved >= 0 && (!city || city->data != p.city(base, p.saved))) {
                ++mixed;
            }
        }
        std::printf("%-8s %8s %9s %9s %9s %7s\n", "request", "count", "p50 ms", "p99 ms", "max ms", "errors");
        long long total = 0;
        int errors = 0;
        for (auto& [kind, ms] : stats.millis) {
            std::sort(ms.begin(), ms.end());
            auto pct = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
            std::printf("%-8s %8zu %9.2f %9.2f %9.2f %7d\n", kind.c_str(), ms.size(), pct(0.50), pct(0.99), ms.back(),
                        stats.errors[kind]);
            total += static_cast<long long>(ms.size());
            errors += stats.errors[kind];
        }
        std::vector<double> all;
        for (auto& [kind, ms] : stats.millis) {
            all.insert(all.end(), ms.begin(), ms.end());
        }
        std::sort(all.begin(), all.end());
        std::printf("all      %8lld %9.2f %9.2f %9.2f %7d\n", total, all[all.size() / 2],
                    all[std::min(all.size() - 1, static_cast<std::size_t>(0.99 * all.size()))], all.back(), errors);
        std::printf("requests/s %.1f, saves/s %.2f, cities lost or mixed up: %d\n", static_cast<double>(total) / elapsed,
                    static_cast<double>(stats.saves.load()) / elapsed, mixed);
        server.stop();
        server.wait();
    }
    if (postgres) {
        // pgbench's own transactions per second on the same cluster, for
        // comparison with the saves per second above.
        std::string bindir = runCommand("pg_config --bindir");
        while (!bindir.empty() && bindir.back() == '\n') {
            bindir.pop_back();
        }
        std::string user = url.substr(url.find("user=") + 5);
        std::string host = (dir / "pg").string();
        // The cluster trusts its socket's users, so pgbench may run as anyone.
        std::string base = bindir + "/pgbench -h '" + host + "' -U " + user + " postgres";
        runCommand(base + " -i -s 10 -q 2>&1");
        std::string out = runCommand(base + " -c 16 -j 4 -T 20 2>&1");
        auto at = out.find("tps = ");
        if (at != std::string::npos) {
            tps = std::atof(out.c_str() + at + 6);
        }
        std::printf("pgbench (TPC-B, scale 10, 16 clients, 20 s): %.0f tps\n", tps);
        runCommand("bash '" + script + "' stop '" + (dir / "pg").string() + "'");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
