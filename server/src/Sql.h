#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gfserver {

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Rows of text (NULL as nullopt) and the number of rows a write changed.
struct SqlResult {
    std::vector<std::vector<std::optional<std::string>>> rows;
    long long changed = 0;

    // First column of the first row, or `fallback`.
    std::string scalar(std::string fallback = {}) const;
};

// One connection to one of the back ends. Statements use $1, $2 ... for
// their parameters, each first used in number order, which both back ends
// read the same way; every value goes in as a parameter, never as text of
// the statement.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlResult exec(std::string_view sql, const std::vector<std::string>& params = {}) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Within a transaction, holds off every other writer that locks the
    // same key until this transaction ends.
    virtual void lockKey(const std::string& key) = 0;
};

// A set of connections to one database, lent out one at a time.
class Database {
public:
    virtual ~Database() = default;
    // Runs `work` with a connection of its own; the connection goes back
    // when it returns or throws.
    virtual void with(const std::function<void(SqlConnection&)>& work) = 0;
    // The same for work that writes. A back end with one writer at a time
    // queues writers here, before they hold a connection that readers could
    // have used.
    virtual void withWriter(const std::function<void(SqlConnection&)>& work) { with(work); }
    virtual std::string describe() const = 0;
    // Statements of this back end's own, run once after the shared schema.
    virtual std::vector<std::string> schemaTuning() const { return {}; }
};

// SQLite in `dataDir` (created when missing), one file "glimmerfolk.db",
// with `connections` connections.
std::unique_ptr<Database> openSqlite(const std::string& dataDir, unsigned connections);
// PostgreSQL at a postgresql:// address, with `connections` connections.
std::unique_ptr<Database> openPostgres(const std::string& url, unsigned connections);

// Runs `work` inside one transaction: committed when it returns, rolled
// back when it throws.
template <typename Work>
void inTransaction(SqlConnection& c, Work&& work)
{
    c.begin();
    try {
        work();
    } catch (...) {
        try {
            c.rollback();
        } catch (...) {
        }
        throw;
    }
    c.commit();
}

} // namespace gfserver
