#pragma once

#include "Sql.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfserver {

struct Account {
    std::string uid;
    std::string name;
};

// A saved city as the client sent it: its header JSON (normalised), its save
// text (Base64 with "," for "+"), and the gift day read out of it (0: none).
struct City {
    std::string header;
    std::string data;
    long long giftTime = 0;
    // The same text packed for keeping (packSaveText), when it could be;
    // only written, never filled by a load.
    std::optional<std::string> packed;
};

struct Trade {
    std::string id;
    std::string requester;
    std::string target;
    std::string status; // "Pending", "Accepted", "Rejected", "Cancelled"
    std::string requesterItem, requesterQty;
    std::string targetItem, targetQty;
};

enum class ProposeResult { Stored, RequesterFull, TargetFull };
// Answering (accept or reject) a trade: done, withdrawn by its proposer
// beforehand, or refused (unknown, not the target's, answered already).
enum class AnswerResult { Done, Withdrawn, Refused };
// Withdrawing: done, the friend has answered already, or refused.
enum class CancelResult { Done, Answered, Refused };
// Finalising (deleting an answered trade): done, nothing to delete, refused.
enum class DeleteResult { Done, Nothing, Refused };

// Everything the server keeps, over either back end: the same statements
// and schema for SQLite and PostgreSQL. Every write that touches more than
// one row runs in one transaction.
class Storage {
public:
    explicit Storage(std::unique_ptr<Database> db);
    // SQLite in settings' data directory, or PostgreSQL for a postgresql://
    // address.
    static std::unique_ptr<Storage> open(const std::string& databaseUrl, const std::string& dataDir,
                                         unsigned connections);
    std::string describe() const { return db_->describe(); }

    // Accounts and sessions. `createAccount` is false when the id is taken.
    bool createAccount(const Account& account, const std::string& passwordHash, long long now);
    std::optional<std::string> passwordHash(const std::string& uid);
    std::vector<Account> accounts();
    void addSession(const std::string& tokenHash, const std::string& uid, long long now);
    std::optional<std::string> sessionOwner(const std::string& tokenHash);
    void dropSession(const std::string& tokenHash);

    // A friend list, once set, replaces "everyone on this server".
    void setFriendList(const std::string& uid, const std::vector<std::string>& friends);
    std::optional<std::vector<std::string>> friendList(const std::string& uid);
    // Two accounts are friends when each one's list (where set) admits the
    // other.
    bool areFriends(const std::string& a, const std::string& b);

    std::optional<City> loadCity(const std::string& uid);
    void saveCity(const std::string& uid, const City& city, long long now);
    // Those of `uids` that have a saved city, in the given order.
    std::vector<std::string> withCity(const std::vector<std::string>& uids);
    std::optional<long long> giftTime(const std::string& uid);

    ProposeResult proposeTrade(const Trade& trade, int mailboxLimit, long long now);
    AnswerResult answerTrade(const std::string& id, const std::string& uid, bool accept);
    CancelResult cancelTrade(const std::string& id, const std::string& uid);
    DeleteResult deleteTrade(const std::string& id, const std::string& uid);
    // The player's mailbox, oldest first: their own proposals until they
    // finalise them, and proposals to them that wait for an answer.
    std::vector<Trade> mailbox(const std::string& uid);
    std::optional<Trade> trade(const std::string& id);

private:
    void createSchema();
    std::unique_ptr<Database> db_;
};

} // namespace gfserver
