#pragma once

#include "Sql.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gfserver {

// Connections of one back end, lent to one request at a time; a request
// that finds none free waits for one.
template <typename Connection>
class ConnectionPool {
public:
    void add(std::unique_ptr<Connection> connection)
    {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(connection));
        ready_.notify_one();
    }

    void with(const std::function<void(SqlConnection&)>& work)
    {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !free_.empty(); });
            connection = std::move(free_.back());
            free_.pop_back();
        }
        // Back to the pool however the work ends.
        struct Return {
            ConnectionPool& pool;
            std::unique_ptr<Connection>& connection;
            ~Return() { pool.add(std::move(connection)); }
        } giveBack{*this, connection};
        work(*connection);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Connection>> free_;
};

} // namespace gfserver
