/*
 * Keeps accounts, sessions, friend lists, cities and trades in one SQL database, PostgreSQL or
 * SQLite, so each statement has to suit both. Reads borrow a connection through with(); writes go
 * through withWriter() and inTransaction(). The lambdas fill a local captured by reference, which
 * is returned only once the work, and for a write its commit, has succeeded; a database failure
 * leaves as an exception instead. A trade starts as Pending, moves once to Accepted, Rejected or
 * Cancelled, and can be deleted only after an answer.
 */
#include "Storage.h"

#include "CityPacking.h"

#include <algorithm>
#include <iostream>

namespace gfserver {

namespace {

// Run in full on every start, hence IF NOT EXISTS throughout. A table that exists is left as it
// is, so a column added to this list does not reach a database made earlier.
constexpr const char* SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, name TEXT NOT NULL, pwhash TEXT NOT NULL,"
    " created BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created BIGINT NOT NULL)",
    // The ids of one player's friend list, joined by ","; ids never hold one.
    "CREATE TABLE IF NOT EXISTS friend_lists (uid TEXT PRIMARY KEY, friends TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS cities (uid TEXT PRIMARY KEY, header TEXT NOT NULL, data TEXT NOT NULL,"
    " gift_time BIGINT NOT NULL, saved BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS trades (id TEXT PRIMARY KEY, requester TEXT NOT NULL, target TEXT NOT NULL,"
    " status TEXT NOT NULL, requester_item TEXT NOT NULL, requester_qty TEXT NOT NULL, target_item TEXT NOT NULL,"
    " target_qty TEXT NOT NULL, created BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS trades_by_requester ON trades (requester)",
    "CREATE INDEX IF NOT EXISTS trades_by_target ON trades (target)",
};

// tradeFromRow() reads these by position: a change of order or number here must be made there too.
constexpr const char* TRADE_COLUMNS =
    "id, requester, target, status, requester_item, requester_qty, target_item, target_qty";

// A player's mailbox: their proposals until they finalise them, and the
// proposals to them that wait for an answer. Withdrawn trades are in none.
#define GF_IN_MAILBOX "((requester = $1 AND status <> 'Cancelled') OR (target = $1 AND status = 'Pending'))"
// $1 stands in the condition several times but is one parameter, so callers pass the uid once.
constexpr const char* COUNT_MAILBOX = "SELECT count(*) FROM trades WHERE " GF_IN_MAILBOX;

std::string text(const std::optional<std::string>& v)
{
    return v.value_or(std::string());
}

// Expects a row selected with TRADE_COLUMNS; at() throws on a shorter one.
Trade tradeFromRow(const std::vector<std::optional<std::string>>& row)
{
    Trade t;
    t.id = text(row.at(0));
    t.requester = text(row.at(1));
    t.target = text(row.at(2));
    t.status = text(row.at(3));
    t.requesterItem = text(row.at(4));
    t.requesterQty = text(row.at(5));
    t.targetItem = text(row.at(6));
    t.targetQty = text(row.at(7));
    return t;
}

// Undoes the joining in setFriendList(). For "ann,bob" the first comma is at 3, giving "ann"; the
// search goes on from 4, finds no comma and takes "bob" up to the end. Empty pieces are skipped,
// so "" gives an empty list.
std::vector<std::string> splitIds(const std::string& joined)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < joined.size()) {
        auto end = joined.find(',', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        if (end > start) {
            out.push_back(joined.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

} // namespace

// The tables are in place before any other method can run; if they cannot be made, the constructor
// throws and there is no Storage.
Storage::Storage(std::unique_ptr<Database> db) : db_(std::move(db))
{
    createSchema();
}

// Picks the back end by the address: either PostgreSQL prefix selects that server, and an empty
// address selects SQLite in `dataDir`.
std::unique_ptr<Storage> Storage::open(const std::string& databaseUrl, const std::string& dataDir,
                                       unsigned connections)
{
    if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0) {
        return std::make_unique<Storage>(openPostgres(databaseUrl, connections));
    }
    // A mistyped address stops the start instead of quietly opening an empty SQLite database.
    if (!databaseUrl.empty()) {
        throw SqlError("unknown database address (expected postgresql://...): " + databaseUrl);
    }
    // Writers take turns on one lock, holding their connection meanwhile:
    // more connections than that keep reads from queuing behind them.
    return std::make_unique<Storage>(openSqlite(dataDir, connections * 4));
}

void Storage::createSchema()
{
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            // Several processes may start at once in front of one database.
            c.lockKey("glimmerfolk-schema");
            for (const char* statement : SCHEMA) {
                c.exec(statement);
            }
            // These come after the shared statements because they alter tables made there.
            for (const auto& statement : db_->schemaTuning()) {
                c.exec(statement);
            }
        });
    });
}

// Returns false when the uid is taken, leaving the existing name and hash untouched. The insert
// itself decides, so of two registrations at once for one uid just one succeeds, with no look-up
// beforehand.
bool Storage::createAccount(const Account& account, const std::string& passwordHash, long long now)
{
    bool created = false;
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            auto r = c.exec("INSERT INTO accounts (uid, name, pwhash, created) VALUES ($1, $2, $3, $4)"
                            " ON CONFLICT (uid) DO NOTHING",
                            {account.uid, account.name, passwordHash, std::to_string(now)});
            created = r.changed == 1;
        });
    });
    return created;
}

// Gives nullopt for an unknown uid, which keeps that case apart from a stored empty text.
std::optional<std::string> Storage::passwordHash(const std::string& uid)
{
    std::optional<std::string> hash;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec("SELECT pwhash FROM accounts WHERE uid = $1", {uid});
        if (!r.rows.empty()) {
            hash = r.scalar();
        }
    });
    return hash;
}

std::vector<Account> Storage::accounts()
{
    std::vector<Account> out;
    db_->with([&](SqlConnection& c) {
        for (const auto& row : c.exec("SELECT uid, name FROM accounts ORDER BY uid").rows) {
            out.push_back({text(row.at(0)), text(row.at(1))});
        }
    });
    return out;
}

// The hash is the primary key, so adding the same one twice throws.
void Storage::addSession(const std::string& tokenHash, const std::string& uid, long long now)
{
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            c.exec("INSERT INTO sessions (token_hash, uid, created) VALUES ($1, $2, $3)",
                   {tokenHash, uid, std::to_string(now)});
        });
    });
}

std::optional<std::string> Storage::sessionOwner(const std::string& tokenHash)
{
    std::optional<std::string> uid;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec("SELECT uid FROM sessions WHERE token_hash = $1", {tokenHash});
        if (!r.rows.empty()) {
            uid = r.scalar();
        }
    });
    return uid;
}

// Dropping an unknown session deletes no row and is not an error.
void Storage::dropSession(const std::string& tokenHash)
{
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] { c.exec("DELETE FROM sessions WHERE token_hash = $1", {tokenHash}); });
    });
}

// Replaces the whole list. An empty one is stored as a row holding "", which is not the same as
// having no row: see areFriends().
void Storage::setFriendList(const std::string& uid, const std::vector<std::string>& friends)
{
    std::string joined;
    for (const auto& f : friends) {
        joined += (joined.empty() ? "" : ",") + f;
    }
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            c.exec("INSERT INTO friend_lists (uid, friends) VALUES ($1, $2)"
                   " ON CONFLICT (uid) DO UPDATE SET friends = excluded.friends",
                   {uid, joined});
        });
    });
}

// Gives nullopt when no list was ever stored, and an empty vector when the stored list is empty.
std::optional<std::vector<std::string>> Storage::friendList(const std::string& uid)
{
    std::optional<std::vector<std::string>> list;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec("SELECT friends FROM friend_lists WHERE uid = $1", {uid});
        if (!r.rows.empty()) {
            list = splitIds(r.scalar());
        }
    });
    return list;
}

// Both sides must admit each other, and nobody is their own friend. A player with no stored list
// admits everyone, one with an empty list admits no one: if ann has no list and bob's is "ann",
// they are friends; once ann stores an empty list, they are not.
bool Storage::areFriends(const std::string& a, const std::string& b)
{
    auto admits = [&](const std::string& owner, const std::string& other) {
        auto list = friendList(owner);
        return !list || std::find(list->begin(), list->end(), other) != list->end();
    };
    return a != b && admits(a, b) && admits(b, a);
}

std::optional<City> Storage::loadCity(const std::string& uid)
{
    std::optional<City> city;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec("SELECT header, data, gift_time FROM cities WHERE uid = $1", {uid});
        if (!r.rows.empty()) {
            const auto& row = r.rows.front();
            auto data = unpackSaveText(text(row.at(1)));
            if (!data) {
                // Answered as no city: the owner's next save replaces it.
                std::cerr << "glimmerfolk-server: the kept city of " << uid << " is damaged\n";
                // Leaves the lambda only; `city` is still empty and is returned as such.
                return;
            }
            city = City{text(row.at(0)), std::move(*data), std::stoll(text(row.at(2))), std::nullopt};
        }
    });
    return city;
}

// Creates or replaces the player's one row. Text, header and gift time change together, so
// giftTime() always matches the city last saved.
void Storage::saveCity(const std::string& uid, const City& city, long long now)
{
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            // The packed form is stored when the city brings one, the plain data otherwise. Both
            // land in the same column with no mark of which it is, so unpackSaveText() in
            // loadCity() has to accept either.
            c.exec("INSERT INTO cities (uid, header, data, gift_time, saved) VALUES ($1, $2, $3, $4, $5)"
                   " ON CONFLICT (uid) DO UPDATE SET header = excluded.header, data = excluded.data,"
                   " gift_time = excluded.gift_time, saved = excluded.saved",
                   {uid, city.header, city.packed ? *city.packed : city.data, std::to_string(city.giftTime),
                    std::to_string(now)});
        });
    });
}

// Filters the ids down to those with a stored city, keeping their order and any duplicates. It
// tests for the row alone, so a city that loadCity() finds damaged is still listed.
std::vector<std::string> Storage::withCity(const std::vector<std::string>& uids)
{
    std::vector<std::string> out;
    db_->with([&](SqlConnection& c) {
        for (const auto& uid : uids) {
            if (!c.exec("SELECT 1 FROM cities WHERE uid = $1", {uid}).rows.empty()) {
                out.push_back(uid);
            }
        }
    });
    return out;
}

// Reads the time from its own column, which spares loading and unpacking a whole city. No city
// gives nullopt.
std::optional<long long> Storage::giftTime(const std::string& uid)
{
    std::optional<long long> time;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec("SELECT gift_time FROM cities WHERE uid = $1", {uid});
        if (!r.rows.empty()) {
            time = std::stoll(r.scalar("0"));
        }
    });
    return time;
}

// Stores the trade as Pending if both mailboxes have room. The requester's is checked first, so
// RequesterFull is the answer when both are full.
ProposeResult Storage::proposeTrade(const Trade& trade, int mailboxLimit, long long now)
{
    ProposeResult result = ProposeResult::Stored;
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            // Both mailboxes are counted and written in one go: two
            // proposals at once never both take a mailbox's last place.
            auto first = std::min(trade.requester, trade.target);
            // Locking in sorted order prevents a deadlock: with ann proposing to bob while bob
            // proposes to ann, both transactions ask for ann's key first, and one waits there
            // holding nothing the other needs. Answers, withdrawals and deletions take no such
            // lock, as they can never raise a count.
            auto second = std::max(trade.requester, trade.target);
            c.lockKey("mailbox:" + first);
            c.lockKey("mailbox:" + second);
            // The count excludes the new trade: with a limit of 20, a mailbox of 19 takes one more
            // and a mailbox of 20 refuses. Returning here commits a transaction that wrote
            // nothing.
            if (std::stoll(c.exec(COUNT_MAILBOX, {trade.requester}).scalar("0")) >= mailboxLimit) {
                result = ProposeResult::RequesterFull;
                return;
            }
            if (std::stoll(c.exec(COUNT_MAILBOX, {trade.target}).scalar("0")) >= mailboxLimit) {
                result = ProposeResult::TargetFull;
                return;
            }
            c.exec("INSERT INTO trades (id, requester, target, status, requester_item, requester_qty, target_item,"
                   " target_qty, created) VALUES ($1, $2, $3, 'Pending', $4, $5, $6, $7, $8)",
                   {trade.id, trade.requester, trade.target, trade.requesterItem, trade.requesterQty,
                    trade.targetItem, trade.targetQty, std::to_string(now)});
        });
    });
    return result;
}

// Only the target can answer, and only once. A second answer, an unknown id or another player's
// trade is Refused.
AnswerResult Storage::answerTrade(const std::string& id, const std::string& uid, bool accept)
{
    AnswerResult result = AnswerResult::Refused;
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            // The state changes only from Pending, in the statement itself,
            // so an answer and a withdrawal at once cannot both win.
            auto r = c.exec("UPDATE trades SET status = $1 WHERE id = $2 AND target = $3 AND status = 'Pending'",
                            {accept ? "Accepted" : "Rejected", id, uid});
            if (r.changed == 1) {
                result = AnswerResult::Done;
                return;
            }
            // Nothing was updated, so this look-up only finds out why; a withdrawn trade gets a
            // result of its own.
            auto status = c.exec("SELECT status FROM trades WHERE id = $1 AND target = $2", {id, uid});
            if (!status.rows.empty() && status.scalar() == "Cancelled") {
                result = AnswerResult::Withdrawn;
            }
        });
    });
    return result;
}

// Only the requester can withdraw, and only before an answer. The row stays, marked Cancelled,
// because answerTrade() reads that status to tell the target about the withdrawal.
CancelResult Storage::cancelTrade(const std::string& id, const std::string& uid)
{
    CancelResult result = CancelResult::Refused;
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            auto r = c.exec(
                "UPDATE trades SET status = 'Cancelled' WHERE id = $1 AND requester = $2 AND status = 'Pending'",
                {id, uid});
            if (r.changed == 1) {
                result = CancelResult::Done;
                return;
            }
            auto status = c.exec("SELECT status FROM trades WHERE id = $1 AND requester = $2", {id, uid});
            // An unknown id gives an empty text here and a trade cancelled before gives
            // "Cancelled"; both remain Refused.
            auto s = status.scalar();
            if (s == "Accepted" || s == "Rejected") {
                result = CancelResult::Answered;
            }
        });
    });
    return result;
}

// The requester's last step, removing an answered trade and so freeing its place in their mailbox.
// Repeating it is harmless: the first call gives Done, the next finds no row and gives Nothing.
DeleteResult Storage::deleteTrade(const std::string& id, const std::string& uid)
{
    DeleteResult result = DeleteResult::Refused;
    db_->withWriter([&](SqlConnection& c) {
        inTransaction(c, [&] {
            auto r = c.exec("DELETE FROM trades WHERE id = $1 AND requester = $2"
                            " AND (status = 'Accepted' OR status = 'Rejected')",
                            {id, uid});
            if (r.changed == 1) {
                result = DeleteResult::Done;
                return;
            }
            // Unknown (deleted already) or still open: nothing to finalise.
            auto party = c.exec("SELECT requester, target FROM trades WHERE id = $1", {id});
            // The test for no rows has to come first, as front() needs one. What stays Refused is
            // an existing trade that `uid` did not propose, even when they are its target.
            if (party.rows.empty() || text(party.rows.front().at(0)) == uid) {
                result = DeleteResult::Nothing;
            }
        });
    });
    return result;
}

// Lists the trades that COUNT_MAILBOX counts, through the same condition, so the list and the
// limit agree. Oldest come first, and the id settles the order of trades created at the same time.
std::vector<Trade> Storage::mailbox(const std::string& uid)
{
    std::vector<Trade> out;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec(std::string("SELECT ") + TRADE_COLUMNS +
                            " FROM trades WHERE " GF_IN_MAILBOX
                            " ORDER BY created, id",
                        {uid});
        for (const auto& row : r.rows) {
            out.push_back(tradeFromRow(row));
        }
    });
    return out;
}

// Finds a trade by id alone, whatever its status, so it also returns withdrawn ones that mailbox()
// leaves out.
std::optional<Trade> Storage::trade(const std::string& id)
{
    std::optional<Trade> out;
    db_->with([&](SqlConnection& c) {
        auto r = c.exec(std::string("SELECT ") + TRADE_COLUMNS + " FROM trades WHERE id = $1", {id});
        if (!r.rows.empty()) {
            out = tradeFromRow(r.rows.front());
        }
    });
    return out;
}

} // namespace gfserver
