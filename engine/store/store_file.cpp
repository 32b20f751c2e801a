// The progress file on disk: reading one without ever waiting on or following what is in its
// place, recovering from a damaged one, writing a new one atomically, and clearing away what
// an interrupted save left. The text itself is checked and made in store_format.cpp.
#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string directoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

bool writeAll(StoreFileSystem& fs, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = fs.write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        text.remove_prefix(size_t(n));
    }
    return true;
}

// Sets a damaged file aside under the first free name of corruptPath, ".2", ".3", ... so that
// an earlier damaged file is never overwritten; returns the text that says where it went.
std::string moveAside(StoreFileSystem& fs, const std::string& path) {
    constexpr int kMostAside = 1000;
    for (int n = 1; n <= kMostAside; ++n) {
        const std::string aside =
            StoreFile::corruptPath(path) + (n == 1 ? "" : "." + std::to_string(n));
        if (fs.renameNoReplace(path.c_str(), aside.c_str()) == 0)
            return "kept it as " + fileName(aside);
        if (errno != EEXIST && errno != ENOTEMPTY)
            return "could not move it aside: " + errnoText(errno);
    }
    return "could not move it aside: " + std::to_string(kMostAside) + " damaged files already";
}

std::string dropWarning(const std::string& path, const std::vector<std::string>& dropped) {
    constexpr size_t kNamed = 3;
    std::string w = fileName(path) + ": dropped " + std::to_string(dropped.size()) +
                    " value(s) of the wrong type, kept the rest (";
    for (size_t i = 0; i < std::min(kNamed, dropped.size()); ++i) w += (i ? "; " : "") + dropped[i];
    if (dropped.size() > kNamed) w += "; and " + std::to_string(dropped.size() - kNamed) + " more";
    return w + ")";
}

// A name no other process and no earlier save of this one uses.
std::string uniqueName(const std::string& prefix) {
    static std::atomic<uint64_t> counter{0};
    return prefix + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

}  // namespace

StoreFile::ReadResult StoreFile::read(const std::string& path, size_t maxBytes,
                                      StoreFileSystem& fs) {
    ReadResult r;
    // Non-blocking, so that a FIFO in the file's place cannot hold up the start; no following
    // of links, so that only the file itself is ever read.
    const int fd = fs.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return r;
        if (err == ELOOP) {
            r.status = ReadStatus::Damaged;
            r.reason = "it is a symbolic link, not a file";
        } else {
            r.status = ReadStatus::Unreadable;
            r.reason = errnoText(err);
        }
        return r;
    }
    auto closeWith = [&](ReadStatus status, std::string reason) {
        fs.close(fd);
        r.status = status;
        r.reason = std::move(reason);
        return r;
    };
    struct stat st {};
    if (fs.fstat(fd, &st) != 0) return closeWith(ReadStatus::Unreadable, errnoText(errno));
    if (!S_ISREG(st.st_mode))
        return closeWith(ReadStatus::Damaged, S_ISDIR(st.st_mode) ? "it is a folder, not a file"
                                                                  : "it is not a regular file");
    if (size_t(st.st_size) > maxBytes)
        return closeWith(ReadStatus::Damaged,
                         "it is too large (" + std::to_string(st.st_size) + " bytes)");
    // Read at most one byte past the limit, in case the file grew since fstat.
    std::string text(size_t(st.st_size) + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = fs.read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return closeWith(ReadStatus::Unreadable, errnoText(errno));
        if (n == 0) break;
        got += size_t(n);
        if (got == text.size() && got <= maxBytes) text.resize(std::min(maxBytes + 1, got * 2));
    }
    fs.close(fd);
    r.status = ReadStatus::Damaged;
    if (got > maxBytes) {
        r.reason = "it is too large (over " + std::to_string(maxBytes) + " bytes)";
        return r;
    }
    text.resize(got);
    if (!decode(text, r.document, r.reason)) return r;
    r.status = ReadStatus::Ok;
    return r;
}

StoreFile::LoadResult StoreFile::load(const std::string& path, size_t maxBytes,
                                      StoreFileSystem& fs) {
    LoadResult r;
    const std::string bak = backupPath(path);
    ReadResult primary = read(path, maxBytes, fs);
    if (primary.status == ReadStatus::Ok) {
        r.document = std::move(primary.document);
        if (!r.document.dropped.empty()) r.warning = dropWarning(path, r.document.dropped);
        return r;
    }
    const std::string noSaving = "; it is left as it is and this run does not save";
    if (primary.status == ReadStatus::Unreadable) {
        r.canSave = false;
        r.warning = "cannot read " + path + " (" + primary.reason + ")" + noSaving;
        return r;
    }

    std::string what;
    if (primary.status == ReadStatus::Missing)
        what = path + " is missing";
    else
        what = path + " is damaged (" + primary.reason + "); " + moveAside(fs, path);

    ReadResult backup = read(bak, maxBytes, fs);
    switch (backup.status) {
        case ReadStatus::Ok:
            r.document = std::move(backup.document);
            r.fromBackup = true;
            r.warning = what + "; loaded the backup " + fileName(bak);
            if (!r.document.dropped.empty())
                r.warning += "; " + dropWarning(bak, r.document.dropped);
            break;
        case ReadStatus::Missing:
            // No file and no backup is a fresh install: nothing to say.
            if (primary.status == ReadStatus::Damaged)
                r.warning = what + "; no backup, starting from defaults";
            break;
        case ReadStatus::Unreadable:
            r.canSave = false;
            r.warning = what + "; cannot read the backup " + fileName(bak) + " (" + backup.reason +
                        "), starting from defaults" + noSaving;
            break;
        case ReadStatus::Damaged:
            r.warning = what +
                        (primary.status == ReadStatus::Damaged ? "; the backup is damaged too ("
                                                               : "; its backup is damaged (") +
                        backup.reason + "), " + moveAside(fs, bak) + "; starting from defaults";
            break;
    }
    return r;
}

bool StoreFile::writeAtomically(const std::string& path, std::string_view text,
                                const SaveHook& hook, std::string& error, StoreFileSystem& fs) {
    const std::string bak = backupPath(path);
    // Created afresh (a name planted in advance, a link among them, makes the open fail and
    // the next name is tried), never followed, unique to this process and this save.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = uniqueName(tempPrefix(path));
        fd = fs.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + fileName(tmp) + ": " + errnoText(errno);
        return false;
    }
    const bool written = writeAll(fs, fd, text) && fs.fsync(fd) == 0;
    const int writeErr = errno;
    if (fs.close(fd) != 0 || !written) {
        error = "cannot write " + fileName(tmp) + ": " + errnoText(written ? errno : writeErr);
        fs.unlink(tmp.c_str());
        return false;
    }

    // The current file gets a second name (a hard link) that becomes the backup only once the
    // new file is in place: until then neither the file nor its backup has changed, so a
    // failure at any step leaves both exactly as they were, and undoing it only removes names
    // of our own. Without hard links the file itself is moved to the backup's name, and for a
    // moment only the backup holds it (loading copes).
    std::string nextBackup;   // second name of the current file
    bool movedAside = false;  // no hard links: the current file is at the backup's name
    int dfd = -1;
    auto undo = [&] {
        fs.unlink(tmp.c_str());
        if (!nextBackup.empty()) fs.unlink(nextBackup.c_str());
        if (movedAside) fs.rename(bak.c_str(), path.c_str());
        if (dfd >= 0) fs.close(dfd);
    };
    auto fail = [&](std::string message) {
        error = std::move(message);
        undo();
        return false;
    };
    auto failErrno = [&](const std::string& what) { return fail(what + ": " + errnoText(errno)); };

    dfd = fs.open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) return failErrno("cannot open the folder of " + fileName(path));
    try {
        if (hook) hook(SaveStage::TempWritten);
        const std::string link = uniqueName(bak + ".tmp.");
        if (fs.link(path.c_str(), link.c_str()) == 0) {
            nextBackup = link;
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
            if (fs.rename(path.c_str(), bak.c_str()) == 0)
                movedAside = true;
            else if (errno != ENOENT)
                return failErrno("cannot keep the backup " + fileName(bak));
        } else if (errno != ENOENT) {  // ENOENT: the first save, nothing to keep
            return failErrno("cannot keep the backup " + fileName(bak));
        }
        if (hook) hook(SaveStage::BackupKept);
    } catch (const std::exception& e) {
        return fail(std::string("save interrupted: ") + e.what());
    } catch (...) {
        return fail("save interrupted");
    }
    // Some file systems cannot sync a folder (EINVAL); the rename stands there anyway.
    if (fs.fsync(dfd) != 0 && errno != EINVAL)
        return failErrno("cannot sync the folder of " + fileName(path));
    if (fs.rename(tmp.c_str(), path.c_str()) != 0)
        return failErrno("cannot replace " + fileName(path));

    // The new file is in place: from here on nothing is undone. The previous file becomes the
    // backup; when it cannot (a folder in the backup's place that cannot be set aside either)
    // the older backup stays, still a good file.
    if (!nextBackup.empty()) {
        if (fs.rename(nextBackup.c_str(), bak.c_str()) != 0) {
            if (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR) {
                moveAside(fs, bak);
                if (fs.rename(nextBackup.c_str(), bak.c_str()) != 0) fs.unlink(nextBackup.c_str());
            } else {
                fs.unlink(nextBackup.c_str());
            }
        } else {
            // Two names of one file (the backup already was the current file) rename to
            // nothing: the second name stays and goes here.
            fs.unlink(nextBackup.c_str());
        }
    }
    const bool synced = fs.fsync(dfd) == 0 || errno == EINVAL;
    const int syncErr = errno;
    fs.close(dfd);
    if (!synced) {
        error = "cannot sync the folder of " + fileName(path) + ": " + errnoText(syncErr);
        return false;
    }
    return true;
}

void StoreFile::removeLeftovers(const std::string& path) {
    namespace sfs = std::filesystem;
    const std::string name = fileName(path);
    const std::string prefixes[] = {name + ".tmp.", name + ".bak.tmp."};
    std::error_code ec;
    for (sfs::directory_iterator it(directoryOf(path), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        bool leftover = false;
        for (const std::string& p : prefixes) leftover = leftover || entry.starts_with(p);
        if (!leftover) continue;
        // unlink removes a link itself, never what it points to; folders are left alone.
        std::error_code typeEc;
        if (it->is_symlink(typeEc) || it->is_regular_file(typeEc)) ::unlink(it->path().c_str());
    }
}

}  // namespace engine
