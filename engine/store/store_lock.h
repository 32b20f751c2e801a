#pragma once
// One game per progress file: an advisory lock on "<file>.lock" beside it, held while the store
// saves there and let go by the system when the process ends, however it ends.

#include <string>

namespace engine {

class StoreLock {
public:
    enum class Status {
        Held,         ///< this process may write the file
        Busy,         ///< another process holds it
        Unavailable,  ///< the lock file cannot be made (a read-only folder): nobody can save
    };

    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// Tries to take the lock of `storePath` without waiting; `error` says why not.
    Status acquire(const std::string& storePath, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

    static std::string lockPath(const std::string& storePath) { return storePath + ".lock"; }

private:
    int fd_ = -1;
};

}  // namespace engine
