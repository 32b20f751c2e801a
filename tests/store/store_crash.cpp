// store_crash: the crash harness. A child process saves progress in a loop and reports every
// save it saw reach the disk; the parent kills it with SIGKILL at a random moment, then checks
// that the progress file loads without a word, holds only finite values that belong to one
// save, and holds at least the last save the child reported.
//
//   store_crash [--kills N] [--seed S] [--dir DIR]
//
// Prints "kills N lost L damaged D" and exits 0 only when both are 0. The test suite runs a
// short form; tools/crash_store the long one.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/progress_store.h"
#include "engine/store/store_file.h"

namespace {

namespace fs = std::filesystem;

// The values of save number n: any file holding a mix of two saves is caught.
void writeSave(engine::ProgressStore& s, int32_t n) {
    s.setInt("Counter", n);
    s.setInt("UserCash", n * 10);
    s.setFloat("BusSpeed", float(n) * 0.25f);
    s.setInt("level" + std::to_string(n % 10 + 1) + "stars", n % 4);
}

[[noreturn]] void child(const std::string& path, int reportFd) {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    engine::ProgressStore s;
    s.open(path);
    for (int32_t n = s.getInt("Counter", 0) + 1;; ++n) {
        writeSave(s, n);
        if (s.flush()) {
            const int64_t saved = n;
            if (::write(reportFd, &saved, sizeof saved) != sizeof saved) ::_exit(3);
        }
    }
}

struct Check {
    bool lost = false;
    bool damaged = false;
    std::string why;
};

Check verify(const std::string& path, int64_t lastReported) {
    Check c;
    const engine::StoreFile::ReadResult r = engine::StoreFile::read(path);
    if (r.status == engine::StoreFile::ReadStatus::Missing) {
        // Only before the first reported save may the main file be missing (its backup then
        // holds it, which the store loads).
        if (lastReported > 0 &&
            engine::StoreFile::read(engine::StoreFile::backupPath(path)).status !=
                engine::StoreFile::ReadStatus::Ok) {
            c.lost = true;
            c.why = "no file and no backup after a reported save";
        }
    } else if (r.status != engine::StoreFile::ReadStatus::Ok) {
        c.damaged = true;
        c.why = "the file is damaged: " + r.reason;
        return c;
    }

    int warnings = 0;
    engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view m) {
        if (level >= engine::LogLevel::Warn) {
            ++warnings;
            c.why += std::string(m) + "; ";
        }
    });
    {
        engine::ProgressStore s;
        s.open(path);
        const int32_t n = s.getInt("Counter", 0);
        const float speed = s.getFloat("BusSpeed", 0.0f);
        if (n < lastReported) {
            c.lost = true;
            c.why += "holds save " + std::to_string(n) + ", the child reported " +
                     std::to_string(lastReported);
        }
        if (n > 0 && (!std::isfinite(speed) || speed != float(n) * 0.25f ||
                      s.getInt("UserCash", -1) != n * 10)) {
            c.damaged = true;
            c.why += "values from different saves";
        }
    }
    engine::setLogSink({});
    if (warnings > 0) c.damaged = true;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().find(".corrupt") != std::string::npos) {
            c.damaged = true;
            c.why += "a file was set aside: " + e.path().filename().string();
        }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    long kills = 100;
    unsigned seed = 1;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--kills")
            kills = std::strtol(argv[i + 1], nullptr, 10);
        else if (a == "--seed")
            seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--dir")
            dir = argv[i + 1];
        else
            return std::fprintf(stderr, "usage: store_crash [--kills N] [--seed S] [--dir D]\n"), 2;
    }
    bool ownDir = false;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "store_crash.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return std::perror("mkdtemp"), 2;
        dir = pattern;
        ownDir = true;
    }
    const std::string path = (fs::path(dir) / "progress.json").string();
    std::mt19937 rng(seed);
    // Mostly within a few saves of the start, sometimes much later.
    std::uniform_int_distribution<int> shortDelayUs(0, 20000), longDelayUs(0, 100000);
    std::uniform_int_distribution<int> pick(0, 9);

    long lost = 0, damaged = 0, done = 0;
    int64_t lastReported = 0;
    for (; done < kills; ++done) {
        int fds[2];
        if (::pipe(fds) != 0) return std::perror("pipe"), 2;
        const pid_t pid = ::fork();
        if (pid < 0) return std::perror("fork"), 2;
        if (pid == 0) {
            ::close(fds[0]);
            child(path, fds[1]);
        }
        ::close(fds[1]);
        const int us = pick(rng) == 0 ? longDelayUs(rng) : shortDelayUs(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int64_t saved = 0;
        while (::read(fds[0], &saved, sizeof saved) == sizeof saved)
            lastReported = std::max(lastReported, saved);
        ::close(fds[0]);

        const Check c = verify(path, lastReported);
        if (c.lost) ++lost;
        if (c.damaged) ++damaged;
        if (c.lost || c.damaged)
            std::fprintf(stderr, "kill %ld after %d us: %s\n", done + 1, us, c.why.c_str());
    }
    std::printf("kills %ld lost %ld damaged %ld saves %lld\n", done, lost, damaged,
                static_cast<long long>(lastReported));
    if (ownDir) fs::remove_all(dir);
    return lost == 0 && damaged == 0 ? 0 : 1;
}
