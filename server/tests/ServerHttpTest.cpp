// The server over real sockets: limits, time-outs, garbage, and a city that
// outlives a killed server process.
#include "Crypto.h"
#include "HttpServer.h"
#include "Support.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace gfserver;

namespace {

// Gives "" for a reply that is not JSON, lacks the key or holds something other than a string
// there; cJSON's look-up, type check and delete all accept null.
std::string member(const std::string& reply, const char* key)
{
    cJSON* json = cJSON_Parse(reply.c_str());
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    std::string out = cJSON_IsString(item) ? item->valuestring : "";
    cJSON_Delete(json);
    return out;
}

// Sends raw bytes and reads until the server closes: what came back.
std::string rawExchange(unsigned short port, const std::string& bytes)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    boost::asio::write(socket, boost::asio::buffer(bytes));
    std::string out;
    boost::system::error_code ec;
    // Reads until an error, which for an orderly close is end of file. Taking the error in ec
    // keeps that from throwing, and out still holds what arrived before it.
    boost::asio::read(socket, boost::asio::dynamic_buffer(out), ec);
    return out;
}

// Each test gets a server of its own on a free port, over an empty SQLite database, with limits
// small enough to be reached quickly.
class ServerHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage = gftest::freshStorage("sqlite", dir.path());
        settings.port = 0;
        // 65536 bytes: the ordinary requests fit, and the 200 KiB body of the refusal test does
        // not.
        settings.maxBodyBytes = 64 * 1024;
        settings.readTimeout = std::chrono::seconds(1);
        settings.fastPasswordHash = true;
        service = std::make_unique<GameService>(settings, *storage);
        server = std::make_unique<HttpServer>(*service, settings);
        port = server->start();
    }
    void TearDown() override
    {
        // The server must have finished before the members go, since its requests use the service
        // and the storage.
        server->stop();
        server->wait();
    }
    // A request that needs no session, used after bad input to show that the server still answers.
    bool alive()
    {
        return gftest::post(port, INDEX_PATH, "func=getdt&uid=" + settings.accountNumber).first == 200;
    }

    // Declared first and so destroyed last, when the storage no longer has its database open in
    // the directory.
    gftest::TempDir dir;
    Settings settings;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<GameService> service;
    std::unique_ptr<HttpServer> server;
    unsigned short port = 0;
};

TEST_F(ServerHttp, AnswersTheGameOverHttpWithTheSessionHeader)
{
    auto reg = gftest::post(port, ACCOUNT_PATH, "func=register&name=alice&password=pw");
    ASSERT_EQ(reg.first, 200);
    auto token = member(reg.second, "token");
    auto data = gftest::saveText(gftest::cityPlist(0, 4000));
    auto body = "func=save&uid=alice&header=" + gftest::header(data) + "&data=" + data + "&hash=" +
                md5Hex(settings.hashText);
    EXPECT_EQ(gftest::post(port, INDEX_PATH, body, token).second, "{\"_id\":\"1\"}");
    // The same body without the session token is refused, so naming alice in uid is not enough to
    // save as her.
    EXPECT_EQ(gftest::post(port, INDEX_PATH, body).second, "{\"_id\":\"-1\"}");
    auto gift = gftest::post(port, GIFT_PATH, "func=get&idkey=alice", token);
    // The city was saved with gift day 0. The gift path reports that as plain text with status
    // 200, not as an HTTP error.
    EXPECT_EQ(gift, std::make_pair(200, std::string("error: no gift")));
    EXPECT_EQ(gftest::post(port, "/nowhere", "func=getdt").first, 404);
}

TEST_F(ServerHttp, RefusesHugeBodiesAndGarbageAndStaysUp)
{
    auto huge = gftest::post(port, INDEX_PATH, "func=save&uid=a&data=" + std::string(200 * 1024, 'A'));
    EXPECT_EQ(huge.first, 413);
    // The refusal still carries the game's own failure reply, beside the HTTP status.
    EXPECT_EQ(huge.second, "{\"_id\":\"-1\"}");
    EXPECT_TRUE(alive());

    const char tlsHello[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http\r\n\r\n";
    // The length is given because the bytes contain a zero, at which a plain C string would end
    // after four bytes; the -1 drops the literal's terminator.
    auto garbage = rawExchange(port, std::string(tlsHello, sizeof tlsHello - 1));
    EXPECT_NE(garbage.find("400"), std::string::npos) << garbage;
    auto badLength = rawExchange(port, "POST /ZenaraAndroidLive/index.php HTTP/1.1\r\nHost: x\r\n"
                                       "Content-Length: 12abc\r\n\r\nfunc=getdt");
    EXPECT_NE(badLength.find("{\"_id\":\"-1\"}"), std::string::npos) << badLength;
    // "Connection: close" makes the server close after its reply, so rawExchange need not sit out
    // the idle time-out.
    auto get = rawExchange(port, "GET /ZenaraAndroidLive/index.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(get.find("405"), std::string::npos) << get;
    EXPECT_TRUE(alive());
}

TEST_F(ServerHttp, LetsAClientThatAsksSendItsBody)
{
    // libcurl asks before a large body and waits a second for an answer.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    const std::string body = "func=getdt&uid=" + settings.accountNumber;
    boost::asio::write(socket, boost::asio::buffer("POST /ZenaraAndroidLive/index.php HTTP/1.1\r\nHost: x\r\n"
                                                   "Expect: 100-continue\r\nContent-Length: " +
                                                   std::to_string(body.size()) + "\r\n\r\n"));
    std::string got;
    boost::system::error_code ec;
    // Only the headers have been sent so far. A server that waited for the body before answering
    // would leave this read without its reply.
    boost::asio::read_until(socket, boost::asio::dynamic_buffer(got), "\r\n\r\n", ec);
    ASSERT_EQ(got.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << got;
    boost::asio::write(socket, boost::asio::buffer(body));
    got.clear();
    // Stops at the end of the JSON object, as the connection may stay open and a read to the end
    // would then wait for the time-out.
    boost::asio::read_until(socket, boost::asio::dynamic_buffer(got), "\"}", ec);
    EXPECT_NE(got.find("HTTP/1.1 200"), std::string::npos) << got;
    EXPECT_NE(got.find("\"_message\""), std::string::npos) << got;
}

TEST_F(ServerHttp, ClosesAConnectionThatStalls)
{
    // Half a request, then silence: the server's read time-out (1 s here)
    // closes the connection, and nothing comes back.
    auto start = std::chrono::steady_clock::now();
    // Announces 100 bytes of body and sends 5.
    auto reply = rawExchange(port, "POST /ZenaraAndroidLive/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nfunc=");
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply, "");
    // Far above the one-second time-out, so a slow machine does not fail the test but a connection
    // left hanging does.
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(alive());
}

// A server process of its own, stopped with SIGKILL.
class ServerProcess {
public:
    // Starts the server and returns once its port is known. On failure port stays 0, which callers
    // must check.
    ServerProcess(const std::filesystem::path& dir, const std::string& database)
    {
        auto portFile = dir / "port";
        // A second server in the same directory would otherwise be given the port of the first,
        // read from the file left behind.
        std::filesystem::remove(portFile);
        pid_ = fork();
        if (pid_ == 0) {
            std::string data = (dir / "data").string();
            std::string pf = portFile.string();
            std::vector<const char*> args = {GF_SERVER_BINARY, "--port", "0", "--port-file", pf.c_str(),
                                             "--data-dir", data.c_str(), "--fast-password-hash"};
            if (!database.empty()) {
                args.push_back("--database");
                args.push_back(database.c_str());
            }
            args.push_back(nullptr);
            execv(GF_SERVER_BINARY, const_cast<char* const*>(args.data()));
            // Reached only when execv fails. _exit leaves out the exit handlers and buffered
            // output the child copied from the test process.
            _exit(127);
        }
        // Waits for the port file the server writes once it listens.
        for (int i = 0; i < 3000 && port == 0; ++i) {
            // Opened afresh in each round; while the file does not exist the read leaves port at
            // 0. With 10 ms between rounds, 3000 rounds give the server about 30 seconds.
            std::ifstream in(portFile);
            in >> port;
            if (port == 0) {
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    // The child has ended and been reaped, so its number must not be signalled
                    // later: the system may give it to another process.
                    pid_ = -1;
                    break;
                }
                usleep(10000);
            }
        }
    }
    ~ServerProcess() { kill9(); }
    void kill9()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            // Returns when the process is really gone, so the next server does not meet it on the
            // same database. The guard above makes the destructor's second call do nothing.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    unsigned short port = 0;

private:
    pid_t pid_ = -1;
};

class ServerDurability : public ::testing::TestWithParam<std::string> {};

TEST_P(ServerDurability, AcknowledgedSaveOutlivesAKilledServer)
{
    gftest::TempDir dir;
    std::string database;
    if (GetParam() == "postgresql") {
        // Starts from empty tables, as the process will find them.
        ASSERT_TRUE(gftest::freshStorage("postgresql", dir.path()));
        database = gftest::postgresUrl();
    }
    auto data = gftest::saveText(gftest::cityPlist(1798416000, 200 * 1024));
    std::string token;
    {
        ServerProcess server(dir.path(), database);
        ASSERT_NE(server.port, 0) << "the server did not start";
        token = member(gftest::post(server.port, ACCOUNT_PATH, "func=register&name=alice&password=pw").second, "token");
        // The process was started without --hash-text, so the hash comes from the default
        // settings.
        auto body = "func=save&uid=alice&header=" + gftest::header(data) + "&data=" + data + "&hash=" +
                    md5Hex(Settings{}.hashText);
        ASSERT_EQ(gftest::post(server.port, INDEX_PATH, body, token).second, "{\"_id\":\"1\"}");
        // Killed at once after the reply: no shutdown, no flush of ours.
        server.kill9();
    }
    // Same directory and database as before: whatever it knows, it read from there.
    ServerProcess again(dir.path(), database);
    ASSERT_NE(again.port, 0);
    auto visit = "func=load&uid=alice&header=" + gftest::header("") + "&data=";
    // Uses the token issued by the killed server, so the session must have been kept as well as
    // the city.
    auto reply = gftest::post(again.port, INDEX_PATH, visit, token).second;
    EXPECT_EQ(member(reply, "data"), data);
    EXPECT_EQ(gftest::post(again.port, GIFT_PATH, "func=get&idkey=alice", token).second, "1798416000");
}

INSTANTIATE_TEST_SUITE_P(SQLite, ServerDurability, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerDurability, ::testing::Values("postgresql"));

} // namespace
