#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>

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

// The double that prints as the shortest decimal of `f` and still reads back as `f`, so the
// file says 0.1 rather than 0.10000000149011612.
double shortestDouble(float f) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
        double d = 0;
        auto [p, ec2] = std::from_chars(buf, end, d);
        if (ec2 == std::errc() && p == end && float(d) == f && std::signbit(d) == std::signbit(f))
            return d;
    }
#else
    // A standard library without the floating-point conversions: the fewest significant
    // digits that read back as `f` are the same decimal.
    if (std::isfinite(f)) {
        char buf[32];
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
            const double d = std::strtod(buf, nullptr);
            if (float(d) == f && std::signbit(d) == std::signbit(f)) return d;
        }
    }
#endif
    return double(f);
}

// A key as a JSON string; a key that is not UTF-8 gets replacement characters rather than
// failing every save.
void appendString(std::string& out, const std::string& s) {
    out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Walks the text once before it is turned into values, refusing what would make decoding or
// the next save costly or deep: nesting, members per object, values in all, repeated keys.
class StructureCheck final : public nlohmann::json_sax<json> {
public:
    std::string reason;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        auto& keys = levels_.back().keys;
        if (!keys.insert(k).second) return fail("\"" + k + "\" appears twice in one object");
        if (keys.size() > StoreFile::kMaxMembers)
            return fail("an object has more than " + std::to_string(StoreFile::kMaxMembers) +
                        " members");
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406)  // a number beyond a double
            return fail("it is not valid JSON (a number out of range near byte " +
                        std::to_string(byte) + ")");
        return fail("it is not valid JSON (byte " + std::to_string(byte) + ")");
    }

private:
    struct Level {
        std::unordered_set<std::string> keys;
    };

    bool value() {
        if (++values_ > StoreFile::kMaxValues)
            return fail("it holds more than " + std::to_string(StoreFile::kMaxValues) + " values");
        return true;
    }
    bool open(bool object) {
        if (!value()) return false;
        if (levels_.size() >= size_t(StoreFile::kMaxDepth))
            return fail("it is nested more than " + std::to_string(StoreFile::kMaxDepth) +
                        " levels deep");
        levels_.emplace_back();
        (void)object;
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }
    bool fail(std::string why) {
        if (reason.empty()) reason = std::move(why);
        return false;
    }

    std::vector<Level> levels_;
    size_t values_ = 0;
};

void decodeInts(const json& ints, StoreEntries& out, std::vector<std::string>& dropped) {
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
        if (ok)
            out.emplace_back(key, StoreValue::ofInt(int32_t(value)));
        else
            dropped.push_back("ints." + key + " is not a 32-bit integer");
    }
}

void decodeFloats(const json& floats, StoreEntries& out, std::vector<std::string>& dropped) {
    for (const auto& [key, v] : floats.items()) {
        const float f = v.is_number() ? float(v.get<double>()) : 0.0f;
        if (v.is_number() && std::isfinite(f))
            out.emplace_back(key, StoreValue::ofFloat(f));
        else
            dropped.push_back("floats." + key + " is not a finite 32-bit number");
    }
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
    StructureCheck check;
    if (!json::sax_parse(text, &check)) {
        reason = check.reason.empty() ? "it is not valid JSON" : check.reason;
        return false;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception&) {
        reason = "it is not valid JSON";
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
        if ((key == "ints" || key == "floats") && !v.is_object()) {
            reason = "\"" + key + "\" is not an object";
            return false;
        }
        if (key == "ints")
            decodeInts(v, doc.values, doc.dropped);
        else if (key == "floats")
            decodeFloats(v, doc.values, doc.dropped);
        else
            doc.extras.push_back({key, v});  // keys are unique: checked above
    }
    std::stable_sort(doc.values.begin(), doc.values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A key both an int and a float keeps its int (ints come first for equal keys only when
    // the file lists "ints" first, so pick by type).
    StoreEntries unique;
    unique.reserve(doc.values.size());
    for (auto& e : doc.values) {
        if (!unique.empty() && unique.back().first == e.first) {
            StoreEntries::value_type& kept = unique.back();
            if (kept.second.type == StoreType::Float) std::swap(kept, e);
            doc.dropped.push_back("floats." + e.first + " is also an int");
            continue;
        }
        unique.push_back(std::move(e));
    }
    doc.values = std::move(unique);
    out = std::move(doc);
    return true;
}

std::string StoreFile::encode(const StoreDocument& header, const StoreEntries& values,
                              size_t maxBytes, EncodeDrops* drops) {
    // Each value as it is written, `"key":value`, once per key as written (keys that are not
    // UTF-8 come out with replacement characters and may meet another key).
    struct Member {
        std::string text;
        std::string key;  ///< as written, for sorting and repeats
        StoreType type;
        bool used;
    };
    std::vector<Member> members;
    members.reserve(values.size());
    for (const auto& [key, v] : values) {
        if (v.type == StoreType::Float && !std::isfinite(v.f)) continue;
        Member m;
        appendString(m.key, key);
        m.text =
            m.key + ':' +
            (v.type == StoreType::Int ? std::to_string(v.i) : json(shortestDouble(v.f)).dump());
        m.type = v.type;
        m.used = v.used;
        members.push_back(std::move(m));
    }
    // Which go in: those used this run first, in key order, then the rest; each while the file
    // stays within every limit the reader holds it to.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.used != b.used ? a.used : a.key < b.key;
    });
    std::string extras;
    size_t extraValues = 0, extraMembers = 0;
    if (header.extras.is_object())
        for (const auto& [key, member] : header.extras.items()) {
            if (key == "version" || key == "ints" || key == "floats") continue;
            extras += ',';
            appendString(extras, key);
            extras += ':' + member.dump(-1, ' ', false, json::error_handler_t::replace);
            ++extraMembers;
            // The member and everything inside it, as the reader counts them.
            std::vector<const json*> stack{&member};
            while (!stack.empty()) {
                const json* j = stack.back();
                stack.pop_back();
                ++extraValues;
                if (j->is_structured())
                    for (const auto& inner : *j) stack.push_back(&inner);
            }
        }
    const std::string versionText =
        "{\"version\":" + std::to_string(std::max(kFormatVersion, header.version));
    // The root, the version, "ints" and "floats"; the braces, the two names and "}\n".
    constexpr size_t kFixedValues = 4;
    const size_t fixedBytes =
        versionText.size() + std::string(",\"ints\":{},\"floats\":{}}\n").size();

    EncodeDrops dropped;
    size_t bytes = fixedBytes, valueCount = kFixedValues, ints = 0, floats = 0;
    bool keepExtras = extraMembers == 0;
    auto addExtras = [&] {
        if (keepExtras) return;
        if (bytes + extras.size() <= maxBytes && valueCount + extraValues <= kMaxValues &&
            3 + extraMembers <= kMaxMembers) {
            bytes += extras.size();
            valueCount += extraValues;
            keepExtras = true;
        }
    };
    std::vector<const Member*> kept;
    std::unordered_set<std::string_view> seen;
    bool usedDone = false;
    for (const Member& m : members) {
        if (!m.used && !usedDone) {
            addExtras();
            usedDone = true;
        }
        if (!seen.insert(m.key).second) continue;  // the same key as written: once
        size_t& count = m.type == StoreType::Int ? ints : floats;
        const size_t cost = m.text.size() + 1;  // and its comma
        if (count + 1 > kMaxMembers || valueCount + 1 > kMaxValues || bytes + cost > maxBytes) {
            ++dropped.values;
            continue;
        }
        ++count;
        ++valueCount;
        bytes += cost;
        kept.push_back(&m);
    }
    if (!usedDone) addExtras();
    dropped.extras = !keepExtras;
    if (drops) *drops = dropped;

    // Version first, then the values sorted by key, then what a newer version added.
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->key < b->key; });
    std::string out;
    out.reserve(bytes);
    out += versionText;
    for (const StoreType type : {StoreType::Int, StoreType::Float}) {
        out += type == StoreType::Int ? ",\"ints\":{" : "},\"floats\":{";
        bool first = true;
        for (const Member* m : kept) {
            if (m->type != type) continue;
            if (!first) out += ',';
            first = false;
            out += m->text;
        }
    }
    out += '}';
    if (keepExtras) out += extras;
    out += "}\n";
    return out;
}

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
