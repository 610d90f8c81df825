#include "ConnectionPool.h"

#include <sqlite3.h>

#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace gfserver {

std::string SqlResult::scalar(std::string fallback) const
{
    if (rows.empty() || rows.front().empty() || !rows.front().front()) {
        return fallback;
    }
    return *rows.front().front();
}

namespace {

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection(const std::string& path, std::mutex& writer) : writer_(writer)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw SqlError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        // Cities are megabytes: large pages keep a city to a short chain of
        // them, which halves the time of a save and quarters that of a load
        // (it takes only on a new database).
        exec("PRAGMA page_size=65536");
        // The write-ahead log lets readers go on during a write; FULL makes a
        // commit reach the disk before it returns, so an acknowledged save
        // outlives the process and the machine.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
    }
    ~SqliteConnection() override { sqlite3_close(db_); }

    SqlResult exec(std::string_view sql, const std::vector<std::string>& params) override
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            throw SqlError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
        if (static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)) != params.size()) {
            throw SqlError("sqlite: parameter count differs from the statement's");
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                              SQLITE_STATIC);
        }
        SqlResult result;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                throw SqlError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
            }
            auto& row = result.rows.emplace_back();
            int n = sqlite3_column_count(stmt);
            for (int col = 0; col < n; ++col) {
                if (sqlite3_column_type(stmt, col) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
                }
            }
        }
        result.changed = sqlite3_changes(db_);
        return result;
    }
    // Writers queue on the database's writer lock rather than on SQLite's
    // busy handler, which sleeps and retries; IMMEDIATE then takes the
    // file's write lock at once, so two writers never both read and then
    // both write.
    void begin() override
    {
        writer_.lock();
        holding_ = true;
        try {
            exec("BEGIN IMMEDIATE");
        } catch (...) {
            release();
            throw;
        }
    }
    // A failed COMMIT leaves the transaction open for the rollback that
    // follows it.
    void commit() override
    {
        exec("COMMIT");
        release();
    }
    void rollback() override
    {
        try {
            exec("ROLLBACK");
        } catch (...) {
            release();
            throw;
        }
        release();
    }
    // One writer at a time already.
    void lockKey(const std::string&) override {}

private:
    SqlResult exec(const char* sql) { return exec(std::string_view(sql), {}); }
    void release()
    {
        if (holding_) {
            holding_ = false;
            writer_.unlock();
        }
    }
    sqlite3* db_ = nullptr;
    std::mutex& writer_;
    bool holding_ = false;
};

// A few connections, one a request: in write-ahead-log mode readers go on
// while a city is written, and writes take turns on one lock.
class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& dataDir, unsigned connections)
        : path_((std::filesystem::path(dataDir) / "glimmerfolk.db").string())
    {
        std::filesystem::create_directories(dataDir);
        for (unsigned i = 0; i < std::max(1u, connections); ++i) {
            pool_.add(std::make_unique<SqliteConnection>(path_, writer_));
        }
    }
    void with(const std::function<void(SqlConnection&)>& work) override { pool_.with(work); }
    std::string describe() const override { return "SQLite " + path_; }

private:
    std::string path_;
    std::mutex writer_;
    ConnectionPool<SqliteConnection> pool_;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string& dataDir, unsigned connections)
{
    return std::make_unique<SqliteDatabase>(dataDir, connections);
}

} // namespace gfserver
