/*
 * Takes an exclusive flock on a separate lock file and keeps its descriptor in fd_, so that
 * holding the descriptor is holding the lock. Closing it lets go; the lock file itself stays on
 * disk.
 */
#include "engine/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

StoreLock::~StoreLock() {
    release();
}

StoreLock::Status StoreLock::acquire(const std::string& storePath, std::string& error) {
    // A lock already held is given up first, even if the new attempt then fails.
    release();
    const std::string path = lockPath(storePath);
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the
    // lock on after this process ends.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + " (" + std::strerror(errno) + ")";
        return Status::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return Status::Unavailable;
    }
    int rc = 0;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Status::Busy;
        error = "cannot lock " + path + ": " + std::strerror(err);
        return Status::Unavailable;
    }
    fd_ = fd;
    return Status::Held;
}

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
