/*
 * Forwards each call to the POSIX function of the same name, adding only a retry on open and an
 * emulation for a rename that must not replace.
 */
#include "engine/store/store_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

int StoreFileSystem::open(const char* path, int flags, mode_t mode) {
    int fd = -1;
    // A signal can interrupt a blocking open before it yields a descriptor, so EINTR means try
    // again; other errors go back to the caller.
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t StoreFileSystem::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t StoreFileSystem::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int StoreFileSystem::fsync(int fd) {
    return ::fsync(fd);
}

int StoreFileSystem::close(int fd) {
    return ::close(fd);
}

int StoreFileSystem::fstat(int fd, struct stat* st) {
    return ::fstat(fd, st);
}

int StoreFileSystem::lstat(const char* path, struct stat* st) {
    return ::lstat(path, st);
}

int StoreFileSystem::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int StoreFileSystem::renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors mean the flag is unsupported; any other is the real outcome, EEXIST
    // included.
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // A file system without the flag: a second name for a file cannot replace anything.
    if (::link(from, to) == 0) return ::unlink(from);
    if (errno == EEXIST) return -1;
    // Reached when hard links fail too. lstat does not follow links, so even a dangling symlink at
    // `to` counts as occupied.
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

int StoreFileSystem::link(const char* from, const char* to) {
    return ::link(from, to);
}

int StoreFileSystem::unlink(const char* path) {
    return ::unlink(path);
}

StoreFileSystem& StoreFileSystem::posix() {
    static StoreFileSystem fs;
    return fs;
}

}  // namespace engine
