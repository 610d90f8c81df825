#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace gfserver {

// Everything a deployment may change, with its default in this one place.
// The client holds the same hash text and account number; the two must
// agree or every save is refused and every load fails its check.
struct Settings {
    // Where the server listens.
    std::string listenAddress = "127.0.0.1";
    unsigned short port = 8080;
    // The embedded database lives here; ignored with a postgresql:// address.
    std::string dataDir = "server-data";
    // Empty: SQLite in dataDir. "postgresql://...": that database.
    std::string databaseUrl;
    // Database connections of this process; requests beyond that many at
    // once wait for one. 0 picks the number of cores.
    unsigned dbConnections = 0;

    // The fixed 15-character text whose MD5 travels with every save and
    // every load reply.
    std::string hashText = "glimmerfolk-key";
    // The eight-digit account number the server-time request carries.
    std::string accountNumber = "10203040";
    // The server's version text, sent with every load reply; the client
    // refuses its online buttons when this is above its own version.
    std::string gameVersion = "1.0";
    // The account whose city anyone logged in may visit (the sample city).
    std::string sampleCityId = "sample-city";

    // Open trades one player may be party to; a proposal beyond it is
    // refused with the mailbox-full codes.
    int mailboxLimit = 20;
    // Largest request body taken; a larger one is refused unread.
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
    // A request must arrive whole within this long, and its reply be taken
    // within as long again, or the connection is closed; so is a kept-alive
    // connection idle for this long.
    std::chrono::seconds readTimeout{15};
    // Start value of the save file's scrambler, as the game writes it; the
    // gift look-up reads the gift day out of the saved city with it.
    int saveScrambleKey = 0x5A3C9E17;
    // Password hashing cost: the library's interactive level, or its
    // minimum for tests and load runs (never for real players).
    bool fastPasswordHash = false;
};

} // namespace gfserver
