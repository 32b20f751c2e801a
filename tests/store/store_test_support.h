#pragma once
// Helpers for the progress store tests: a scratch directory, a log recorder, file access and a
// bounded wait.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/store_log.h"
#include "engine/store/store_file.h"

namespace store_test {

namespace fs = std::filesystem;

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "progress_store.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a scratch directory";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

/// Records every log line while it lives (from any thread).
class LogRecorder {
public:
    struct Line {
        engine::LogLevel level;
        std::string tag;
        std::string message;
    };

    LogRecorder() {
        previous_ =
            engine::setLogSink([this](engine::LogLevel l, std::string_view t, std::string_view m) {
                std::lock_guard lock(mutex_);
                lines_.push_back({l, std::string(t), std::string(m)});
            });
    }
    ~LogRecorder() { engine::setLogSink(std::move(previous_)); }

    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<Line> lines(engine::LogLevel level) const {
        std::vector<Line> out;
        for (const Line& l : lines())
            if (l.level == level) out.push_back(l);
        return out;
    }
    std::string dump() const {
        std::string s;
        for (const Line& l : lines()) s += "  [" + l.tag + "] " + l.message + "\n";
        return s;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    engine::LogSink previous_;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

/// The int under `key` in the file at `path` as it is on disk; nullopt when the file is not a
/// good progress file or has no such int.
inline std::optional<int32_t> intOnDisk(const std::string& path, const std::string& key) {
    engine::StoreFile::ReadResult r = engine::StoreFile::read(path);
    if (r.status != engine::StoreFile::ReadStatus::Ok) return std::nullopt;
    for (const auto& [k, v] : r.document.values)
        if (k == key && v.type == engine::StoreType::Int) return v.i;
    return std::nullopt;
}

/// Polls `done` every millisecond for at most `seconds`; false on timeout.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Root writes into read-only directories anyway. This takes that power away from the calling
// thread, and from the threads it starts while it lives, so that a read-only directory refuses
// the store's writer as it would refuse a player's game.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        if (syscall(SYS_capget, header(), saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, header(), reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (active_) syscall(SYS_capset, header(), saved_);
    }

private:
    __user_cap_header_struct* header() {
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        return &header_;
    }
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

inline bool canCreateFileIn(const fs::path& dir) {
    const std::string probe = (dir / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace store_test
