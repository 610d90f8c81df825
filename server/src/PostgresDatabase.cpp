/*
 * Runs SQL on PostgreSQL through libpq: one class wraps a connection and turns each result into
 * rows of text, the other lends such connections out of a pool. Reads and writes share that pool,
 * as withWriter() is not overridden here, so writers that must exclude one another do it with
 * lockKey() inside a transaction. A statement the server refuses comes out as SqlError.
 */
#include "ConnectionPool.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

namespace gfserver {

namespace {

class PgConnection final : public SqlConnection {
public:
    explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str()))
    {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            // The destructor does not run when a constructor throws, so the handle is released
            // here, after the message, which belongs to the connection, has been copied.
            PQfinish(conn_);
            throw SqlError("cannot connect to PostgreSQL: " + message);
        }
        exec("SET client_min_messages TO warning", {});
    }
    ~PgConnection() override { PQfinish(conn_); }

    SqlResult exec(std::string_view sql, const std::vector<std::string>& params) override
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        // The pointers refer to the strings in `params`, which must stay unchanged until the call
        // below returns. They go as null-terminated text, for which libpq ignores the lengths.
        for (const auto& p : params) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        std::string text(sql);
        PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                     lengths.data(), nullptr, 0);
        // Clears the result on every way out, the throws below included.
        std::unique_ptr<PGresult, void (*)(PGresult*)> guard(res, PQclear);
        auto status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // A lost connection is opened anew for the next borrower, but this statement still
            // fails: the server has dropped its transaction, so it cannot simply be repeated here.
            // The message comes from the result, which the reset leaves alone.
            if (PQstatus(conn_) == CONNECTION_BAD) {
                PQreset(conn_);
            }
            throw SqlError(std::string("postgresql: ") + PQresultErrorMessage(res));
        }
        SqlResult result;
        int rows = PQntuples(res);
        int cols = PQnfields(res);
        for (int r = 0; r < rows; ++r) {
            auto& row = result.rows.emplace_back();
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res, r, c)) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
                }
            }
        }
        // The count is text and empty for statements without one: an INSERT of one row gives "1",
        // a CREATE TABLE gives "" and so 0.
        const char* changed = PQcmdTuples(res);
        result.changed = (changed && *changed) ? std::stoll(changed) : 0;
        return result;
    }
    void begin() override { exec("BEGIN", {}); }
    void commit() override { exec("COMMIT", {}); }
    void rollback() override { exec("ROLLBACK", {}); }
    // The server frees the lock itself at commit or rollback. Keys are locked by their hash, so
    // two keys with the same hash share one lock.
    void lockKey(const std::string& key) override { exec("SELECT pg_advisory_xact_lock(hashtext($1))", {key}); }

private:
    PGconn* conn_;
};

// Stateless server processes share one database; each keeps a few
// connections and lends one to each request.
class PostgresDatabase final : public Database {
public:
    PostgresDatabase(const std::string& url, unsigned connections) : url_(url)
    {
        // All connections open here, so an unreachable server fails the construction rather than
        // the first request; a count of 0 still opens one.
        for (unsigned i = 0; i < std::max(1u, connections); ++i) {
            pool_.add(std::make_unique<PgConnection>(url));
        }
    }
    void with(const std::function<void(SqlConnection&)>& work) override { pool_.with(work); }
    std::string describe() const override { return "PostgreSQL"; }
    // A city comes compressed already (or as Base64 text, which compresses
    // poorly and slowly): stored as it is, a save costs its write alone.
    std::vector<std::string> schemaTuning() const override
    {
        // Sent on every start after the tables exist; repeating it changes nothing.
        return {"ALTER TABLE cities ALTER COLUMN data SET STORAGE EXTERNAL"};
    }

private:
    std::string url_;
    ConnectionPool<PgConnection> pool_;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string& url, unsigned connections)
{
    return std::make_unique<PostgresDatabase>(url, connections);
}

} // namespace gfserver
