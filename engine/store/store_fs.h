#pragma once
// The file-system calls the progress store makes, behind one small interface so that tests can
// make any one of them fail the way a full, broken or read-only disk would. Each call behaves
// like the POSIX call of the same name: -1 with errno set on failure.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace engine {

class StoreFileSystem {
public:
    virtual ~StoreFileSystem() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    /// Also the directory sync, on a descriptor opened with O_DIRECTORY.
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat* st);
    virtual int lstat(const char* path, struct stat* st);
    virtual int rename(const char* from, const char* to);
    /// Moves `from` to `to` only when nothing is at `to` (EEXIST otherwise).
    virtual int renameNoReplace(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);

    /// The real file system.
    static StoreFileSystem& posix();
};

}  // namespace engine
