#include "db/WalCheckpointer.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Db::WalCheckpointer {

namespace {

// Cleared when the program's statics are torn down: a commit after that
// copies nothing (the log stays valid and is copied at the next start).
std::atomic<bool> running{true};

class Worker {
public:
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        running = false;
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void request(const std::string &file)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            for (const std::string &f : m_pending)
                if (f == file)
                    return;
            m_pending.push_back(file);
            ++m_asked;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    void drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const std::uint64_t asked = m_asked;
        m_done.wait(lock, [&] { return m_stopping || m_finished >= asked; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            const std::string file = m_pending.front();
            lock.unlock();
            copy(file);
            lock.lock();
            m_pending.pop_front();
            ++m_finished;
            m_done.notify_all();
        }
    }

    // A connection of its own for each copy. It must never remove or shorten
    // the log when it closes: the file may have been replaced meanwhile, and
    // the log by that name then belongs to the new file.
    static void copy(const std::string &file)
    {
        sqlite3 *c = nullptr;
        if (sqlite3_open_v2(file.c_str(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            int keep = 1;
            sqlite3_file_control(c, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            sqlite3_db_config(c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // A first read opens the log; a connection that has not read yet
            // has nothing to copy.
            sqlite3_exec(c, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        sqlite3_close_v2(c);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::string> m_pending;
    std::thread m_thread;
    bool m_stopping = false;
    std::uint64_t m_asked = 0, m_finished = 0;
};

Worker &worker()
{
    static Worker w;
    return w;
}

int afterCommit(void *, sqlite3 *db, const char *schema, int pages)
{
    // The pages this commit wrote to the log (counted since the last commit).
    int written = 0;
    int highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 1);
    // The log starts again from its beginning only when a save begins with
    // everything in it copied. Saves that follow each other without a pause
    // never find it so, and the log grows without end: each page then goes
    // to a part of the file never written before, which costs the file
    // system several times an overwrite, under the write lock. Once the log
    // held `CatchUpPages` before this commit, the copy is finished here,
    // after the commit and its lock, so that the next save starts the log
    // again. One large commit alone is still copied on the thread.
    if (pages - written >= CatchUpPages && running) {
        worker().drain();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (pages >= Pages && running) {
        const char *file = sqlite3_db_filename(db, schema);
        if (file && *file)
            worker().request(file);
    }
    return SQLITE_OK;
}

} // namespace

void attach(sqlite3 *connection)
{
    if (connection)
        sqlite3_wal_hook(connection, afterCommit, nullptr);
}

void drain()
{
    if (running)
        worker().drain();
}

} // namespace Db::WalCheckpointer
