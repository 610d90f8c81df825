#include "ConnectionPool.h"

#include <sqlite3.h>

#include <filesystem>
#include <condition_variable>
#include <deque>
#include <exception>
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
    // `batched`: the writer connection, on which the writes of many requests
    // run in one transaction; each request's own transaction is a savepoint
    // of it.
    SqliteConnection(const std::string& path, std::mutex& writer, bool batched = false)
        : writer_(writer), batched_(batched)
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
        if (batched_) {
            exec("SAVEPOINT request");
            return;
        }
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
        exec(batched_ ? "RELEASE request" : "COMMIT");
        release();
    }
    void rollback() override
    {
        if (batched_) {
            exec("ROLLBACK TO request");
            exec("RELEASE request");
            return;
        }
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

    SqlResult exec(const char* sql) { return exec(std::string_view(sql), {}); }

private:
    void release()
    {
        if (holding_) {
            holding_ = false;
            writer_.unlock();
        }
    }
    sqlite3* db_ = nullptr;
    std::mutex& writer_;
    bool batched_ = false;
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
        writerConnection_ = std::make_unique<SqliteConnection>(path_, writer_, true);
    }
    void with(const std::function<void(SqlConnection&)>& work) override { pool_.with(work); }
    // Group commit. Writers queue holding no connection (a queue of saves
    // and trades never takes the connections that gift look-ups and visits
    // read on). The first in line commits everything queued so far in one
    // transaction, each request in a savepoint of its own, and tells each
    // one how its part went once the commit is on the disk: one flush of
    // the disk serves a batch of writes instead of one.
    void withWriter(const std::function<void(SqlConnection&)>& work) override
    {
        Job mine{&work, {}, false};
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&mine);
        while (!mine.done) {
            if (committing_) {
                committed_.wait(lock);
                continue;
            }
            committing_ = true;
            std::vector<Job*> batch;
            while (!queue_.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
            lock.unlock();
            commitBatch(batch);
            lock.lock();
            for (Job* job : batch) {
                job->done = true;
            }
            committing_ = false;
            committed_.notify_all();
        }
        if (mine.error) {
            std::rethrow_exception(mine.error);
        }
    }
    std::string describe() const override { return "SQLite " + path_; }

private:
    std::string path_;
    struct Job {
        const std::function<void(SqlConnection&)>* work;
        std::exception_ptr error;
        bool done = false;
    };
    static constexpr std::size_t MAX_BATCH = 64;

    void commitBatch(const std::vector<Job*>& batch)
    {
        std::lock_guard writing(writer_);
        SqliteConnection& c = *writerConnection_;
        try {
            c.exec("BEGIN IMMEDIATE");
        } catch (...) {
            for (Job* job : batch) {
                job->error = std::current_exception();
            }
            return;
        }
        for (Job* job : batch) {
            // A request's failure takes back its own writes alone.
            try {
                c.exec("SAVEPOINT job");
                (*job->work)(c);
                c.exec("RELEASE job");
            } catch (...) {
                job->error = std::current_exception();
                try {
                    c.exec("ROLLBACK TO job");
                    c.exec("RELEASE job");
                } catch (...) {
                }
            }
        }
        try {
            c.exec("COMMIT");
        } catch (...) {
            // Nothing of the batch stands: every request in it failed.
            auto error = std::current_exception();
            try {
                c.exec("ROLLBACK");
            } catch (...) {
            }
            for (Job* job : batch) {
                job->error = error;
            }
        }
    }

    std::mutex writer_;
    ConnectionPool<SqliteConnection> pool_;
    std::unique_ptr<SqliteConnection> writerConnection_;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::deque<Job*> queue_;
    bool committing_ = false;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string& dataDir, unsigned connections)
{
    return std::make_unique<SqliteDatabase>(dataDir, connections);
}

} // namespace gfserver
