#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace engine {
namespace {

using json = nlohmann::ordered_json;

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

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(size_t(n));
    }
    return true;
}

// The double that prints as the shortest decimal of `f` and still reads back as `f`, so the
// file says 0.1 rather than 0.10000000149011612.
double shortestDouble(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
        double d = 0;
        auto [p, ec2] = std::from_chars(buf, end, d);
        if (ec2 == std::errc() && p == end && float(d) == f && std::signbit(d) == std::signbit(f))
            return d;
    }
    return double(f);
}

bool decodeInts(const json& ints, StoreEntries& out, std::string& reason) {
    if (!ints.is_object()) {
        reason = "\"ints\" is not an object";
        return false;
    }
    for (const auto& [key, v] : ints.items()) {
        bool ok = false;
        int64_t value = 0;
        if (v.is_number_unsigned()) {
            ok = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
            value = ok ? int64_t(v.get<uint64_t>()) : 0;
        } else if (v.is_number_integer()) {
            value = v.get<int64_t>();
            ok = value >= std::numeric_limits<int32_t>::min() &&
                 value <= std::numeric_limits<int32_t>::max();
        }
        if (!ok) {
            reason = "int \"" + key + "\" is not a 32-bit integer";
            return false;
        }
        out.emplace_back(key, StoreValue::ofInt(int32_t(value)));
    }
    return true;
}

bool decodeFloats(const json& floats, StoreEntries& out, std::string& reason) {
    if (!floats.is_object()) {
        reason = "\"floats\" is not an object";
        return false;
    }
    for (const auto& [key, v] : floats.items()) {
        const float f = v.is_number() ? float(v.get<double>()) : 0.0f;
        if (!v.is_number() || !std::isfinite(f)) {
            reason = "float \"" + key + "\" is not a finite 32-bit number";
            return false;
        }
        out.emplace_back(key, StoreValue::ofFloat(f));
    }
    return true;
}

// Moves a damaged file out of the way; returns the text that says where it went.
std::string moveAside(const std::string& path) {
    const std::string aside = StoreFile::corruptPath(path);
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return "could not move it aside: " + errnoText(errno);
    return "kept it as " + fileName(aside);
}

}  // namespace

bool StoreValue::sameAs(const StoreValue& o) const {
    if (type != o.type) return false;
    if (type == StoreType::Int) return i == o.i;
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &f, sizeof a);
    std::memcpy(&b, &o.f, sizeof b);
    return a == b;
}

bool StoreFile::decode(std::string_view text, StoreDocument& out, std::string& reason) {
    if (text.empty()) {
        reason = "it is empty";
        return false;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        reason = "it is not valid JSON (byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const json::exception&) {
        reason = "it is not valid JSON (a number out of range)";
        return false;
    }
    if (!j.is_object()) {
        reason = "it is not a JSON object";
        return false;
    }
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
        reason = "it has no valid format version";
        return false;
    }

    StoreDocument doc;
    doc.version = version->get<int64_t>();
    for (const auto& [key, v] : j.items()) {
        if (key == "version") continue;
        if (key == "ints") {
            if (!decodeInts(v, doc.values, reason)) return false;
        } else if (key == "floats") {
            if (!decodeFloats(v, doc.values, reason)) return false;
        } else {
            doc.extras[key] = v;
        }
    }
    std::stable_sort(doc.values.begin(), doc.values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto twice =
        std::adjacent_find(doc.values.begin(), doc.values.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != doc.values.end()) {
        reason = "\"" + twice->first + "\" is both an int and a float";
        return false;
    }
    out = std::move(doc);
    return true;
}

std::string StoreFile::encode(const StoreDocument& header, const StoreEntries& values) {
    // Version first, then the values sorted by key, then what a newer version added.
    std::vector<const StoreEntries::value_type*> sorted;
    sorted.reserve(values.size());
    for (const auto& e : values) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });

    json ints = json::object();
    json floats = json::object();
    for (const auto* e : sorted) {
        const StoreValue& v = e->second;
        if (v.type == StoreType::Int)
            ints[e->first] = v.i;
        else if (std::isfinite(v.f))
            floats[e->first] = shortestDouble(v.f);
    }
    // Built in order; references into an ordered object do not survive an insertion.
    json j = json::object();
    j["version"] = std::max(kFormatVersion, header.version);
    j["ints"] = std::move(ints);
    j["floats"] = std::move(floats);
    if (header.extras.is_object())
        for (const auto& [key, member] : header.extras.items())
            if (key != "version" && key != "ints" && key != "floats") j[key] = member;
    // Keys come from the game's code; a key that is not UTF-8 is written with replacement
    // characters rather than failing every save.
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

StoreFile::ReadResult StoreFile::read(const std::string& path, size_t maxBytes) {
    ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.status = ReadStatus::Damaged;
        r.reason = "it cannot be read: " + errnoText(errno);
        return r;
    }
    r.status = ReadStatus::Damaged;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.reason = "it is not a regular file";
        ::close(fd);
        return r;
    }
    if (size_t(st.st_size) > maxBytes) {
        r.reason = "it is too large (" + std::to_string(st.st_size) + " bytes)";
        ::close(fd);
        return r;
    }
    // Read at most one byte past the limit, in case the file grew since fstat.
    std::string text(size_t(st.st_size) + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.reason = "it cannot be read: " + errnoText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        got += size_t(n);
        if (got == text.size() && got <= maxBytes) text.resize(std::min(maxBytes + 1, got * 2));
    }
    ::close(fd);
    if (got > maxBytes) {
        r.reason = "it is too large (over " + std::to_string(maxBytes) + " bytes)";
        return r;
    }
    text.resize(got);
    if (!decode(text, r.document, r.reason)) return r;
    r.status = ReadStatus::Ok;
    return r;
}

StoreFile::LoadResult StoreFile::load(const std::string& path, size_t maxBytes) {
    LoadResult r;
    ReadResult primary = read(path, maxBytes);
    if (primary.status == ReadStatus::Ok) {
        r.document = std::move(primary.document);
        return r;
    }

    std::string what;
    if (primary.status == ReadStatus::Missing)
        what = path + " is missing";
    else
        what = path + " is damaged (" + primary.reason + "); " + moveAside(path);

    const std::string bak = backupPath(path);
    ReadResult backup = read(bak, maxBytes);
    switch (backup.status) {
        case ReadStatus::Ok:
            r.document = std::move(backup.document);
            r.fromBackup = true;
            r.warning = what + "; loaded the backup " + fileName(bak);
            break;
        case ReadStatus::Missing:
            // No file and no backup is a fresh install: nothing to say.
            if (primary.status == ReadStatus::Damaged)
                r.warning = what + "; no backup, starting from defaults";
            break;
        case ReadStatus::Damaged:
            r.warning = what +
                        (primary.status == ReadStatus::Damaged ? "; the backup is damaged too ("
                                                               : "; its backup is damaged (") +
                        backup.reason + "), " + moveAside(bak) + "; starting from defaults";
            break;
    }
    return r;
}

bool StoreFile::writeAtomically(const std::string& path, std::string_view text,
                                const SaveHook& hook, std::string& error) {
    const std::string tmp = tempPath(path);
    const std::string bak = backupPath(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + fileName(tmp) + ": " + errnoText(errno);
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int writeErr = errno;
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + fileName(tmp) + ": " + errnoText(written ? errno : writeErr);
        ::unlink(tmp.c_str());
        return false;
    }

    // Keep the current file as the backup. A second name for it (a hard link) moved over the
    // old backup leaves a good file under both names at every moment. Without hard links the
    // file itself is moved, and for a moment only the backup holds it (loading copes).
    bool movedAside = false;
    auto undo = [&] {
        ::unlink(tmp.c_str());
        if (movedAside) ::rename(bak.c_str(), path.c_str());
    };
    auto fail = [&](std::string message) {
        error = std::move(message);
        undo();
        return false;
    };
    try {
        if (hook) hook(SaveStage::TempWritten);
        const std::string link = backupLinkPath(path);
        ::unlink(link.c_str());
        if (::link(path.c_str(), link.c_str()) == 0) {
            if (::rename(link.c_str(), bak.c_str()) != 0) {
                const int err = errno;
                ::unlink(link.c_str());
                return fail("cannot keep the backup " + fileName(bak) + ": " + errnoText(err));
            }
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
            if (::rename(path.c_str(), bak.c_str()) == 0)
                movedAside = true;
            else if (errno != ENOENT)
                return fail("cannot keep the backup " + fileName(bak) + ": " + errnoText(errno));
        } else if (errno != ENOENT) {  // ENOENT: the first save, nothing to keep
            return fail("cannot keep the backup " + fileName(bak) + ": " + errnoText(errno));
        }
        if (hook) hook(SaveStage::BackupKept);
    } catch (const std::exception& e) {
        return fail(std::string("save interrupted: ") + e.what());
    } catch (...) {
        return fail("save interrupted");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + fileName(path) + ": " + errnoText(errno));

    const int dfd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        error = "cannot open the directory of " + fileName(path) + ": " + errnoText(errno);
        return false;
    }
    // Some file systems cannot sync a directory (EINVAL); the rename stands there anyway.
    const bool synced = ::fsync(dfd) == 0 || errno == EINVAL;
    const int syncErr = errno;
    ::close(dfd);
    if (!synced) {
        error = "cannot sync the directory of " + fileName(path) + ": " + errnoText(syncErr);
        return false;
    }
    return true;
}

}  // namespace engine
