// glimmerfolk-server: the game's own server for cloud saves, visits,
// trades, friend lists and gift look-ups.
#include "GameService.h"
#include "HttpServer.h"
#include "Storage.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Goes to standard output for --help and to standard error after a bad option. Every option listed
// here has its branch in parse, so the two change together.
const char* USAGE = R"(usage: glimmerfolk-server [options]
  --host ADDRESS          address to listen on (default 127.0.0.1)
  --port N                port (default 8080; 0 picks a free one)
  --port-file FILE        write the bound port to FILE once listening
  --data-dir DIR          directory of the embedded database (default server-data)
  --database URL          postgresql://... to keep everything in PostgreSQL instead
  --connections N         database connections (default: one per core)
  --hash-text TEXT        the 15-character text whose MD5 saves carry
  --account-number N      the eight-digit number of the server-time request
  --game-version TEXT     version text sent with load replies
  --sample-city ID        account whose city every player may visit
  --mailbox-limit N       open trades one player may be party to
  --max-body BYTES        largest request body taken
  --read-timeout SECONDS  idle time before a connection is closed
  --fast-password-hash    minimum hashing cost (tests and load runs only)
)";

// Fills s and portFile from the command line; options not given leave their values as they were,
// and a repeated option takes its last value. Returns false when help was printed and the program
// should end with success. Throws on an unknown option, a missing value or text that std::stoul
// and its kin cannot read.
bool parse(int argc, char** argv, gfserver::Settings& s, std::string& portFile)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(arg + " needs a value");
            }
            // Moves the loop's own index on, so the value is not read again as an option: for
            // "--port 0" at i = 1 this returns argv[2] and the loop goes on at 3.
            return argv[++i];
        };
        if (arg == "--host") {
            s.listenAddress = value();
        } else if (arg == "--port") {
            s.port = static_cast<unsigned short>(std::stoul(value()));
        } else if (arg == "--port-file") {
            portFile = value();
        } else if (arg == "--data-dir") {
            s.dataDir = value();
        } else if (arg == "--database") {
            s.databaseUrl = value();
        } else if (arg == "--connections") {
            s.dbConnections = static_cast<unsigned>(std::stoul(value()));
        } else if (arg == "--hash-text") {
            s.hashText = value();
        } else if (arg == "--account-number") {
            s.accountNumber = value();
        } else if (arg == "--game-version") {
            s.gameVersion = value();
        } else if (arg == "--sample-city") {
            s.sampleCityId = value();
        } else if (arg == "--mailbox-limit") {
            s.mailboxLimit = std::stoi(value());
        } else if (arg == "--max-body") {
            s.maxBodyBytes = std::stoull(value());
        } else if (arg == "--read-timeout") {
            s.readTimeout = std::chrono::seconds(std::stoul(value()));
        } else if (arg == "--fast-password-hash") {
            s.fastPasswordHash = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return false;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    gfserver::Settings settings;
    std::string portFile;
    try {
        if (!parse(argc, argv, settings, portFile)) {
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "glimmerfolk-server: " << e.what() << '\n' << USAGE;
        return 2;
    }
    if (settings.dbConnections == 0) {
        // Zero stands for "not chosen". hardware_concurrency may itself return 0 when the count is
        // unknown, so at least two connections are opened.
        settings.dbConnections = std::max(2u, std::thread::hardware_concurrency());
    }

    // SIGINT and SIGTERM are taken by one thread of our own, so a stop
    // request ends the server through its own shutdown.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread is started, because new threads inherit the mask. A thread left
    // with these signals unblocked could receive one and end the process by the default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket the client has closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // The service refers to the storage and the server to the service, so they are created in
        // this order and destroyed in reverse.
        auto storage = gfserver::Storage::open(settings.databaseUrl, settings.dataDir, settings.dbConnections);
        gfserver::GameService service(settings, *storage);
        gfserver::HttpServer server(service, settings);
        auto port = server.start();
        if (!portFile.empty()) {
            // Written under another name and renamed, so a process polling for portFile finds
            // either no new file or a complete one. The temporary stream closes at the end of this
            // statement, before the rename.
            std::ofstream(portFile + ".part") << port << '\n';
            std::rename((portFile + ".part").c_str(), portFile.c_str());
        }
        std::cout << "glimmerfolk-server: listening on http://" << settings.listenAddress << ':' << port << " ("
                  << storage->describe() << ")" << std::endl;
        std::thread stopper([&] {
            int sig = 0;
            // Waiting here rather than in a signal handler lets stop() run as ordinary code, free
            // to lock and allocate.
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        server.wait();
        // The stopper waits for a signal that may never come when the server
        // ended another way.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // The thread uses server and stopSignals by reference, so it must end before they go out
        // of scope.
        stopper.join();
        std::cout << "glimmerfolk-server: stopped" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "glimmerfolk-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
