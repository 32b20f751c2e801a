// store_crash: the crash harness. A child process saves progress in a loop and reports every
// save it saw reach the disk; the parent kills it with SIGKILL at a random moment, then checks
// that the progress file loads without a word, holds only finite values that belong to one
// save, and holds at least the last save the child reported.
//
//   store_crash [--kills N] [--seed S] [--dir DIR]
//
// Some children start as the game can be started: with stdin and stdout closed (a file the
// store opens must never become stdout, where each save also writes an event line), or with
// stdout a pipe whose reader goes away (the line written after that must not end the child).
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

#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "engine/core/process_start.h"
#include "engine/core/store_log.h"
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

// How a child is started.
enum class Start { Plain, ClosedDescriptors, ClosedPipe };

[[noreturn]] void child(const std::string& path, int reportFd, Start start, int pipeOut) {
    if (start == Start::ClosedDescriptors) {
        ::close(0);
        ::close(1);
    } else if (start == Start::ClosedPipe) {
        ::dup2(pipeOut, 1);
        ::close(pipeOut);
    }
    // As the program starts: descriptors 0-2 open, a closed pipe never fatal.
    engine::guardProcessStart();
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    engine::EventLog events;
    if (start != Start::Plain) events.setOutput(stdout);
    engine::ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    // Whatever else the game writes to stdout goes on while the writer thread saves: were a
    // save's file ever descriptor 1, these lines would land in it.
    if (start == Start::ClosedDescriptors)
        std::thread([] {
            const char line[] = "{\"event\":\"summary\"}\n";
            for (;;) {
                if (::write(1, line, sizeof line - 1) < 0) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }).detach();
    for (int32_t n = s.getInt("Counter", 0) + 1;; ++n) {
        writeSave(s, n);
        events.emit("cash", double(n), {{"total", n * 10}});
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
        engine::ProgressStore s(engine::storeLogToDeveloperLog());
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

    long lost = 0, damaged = 0, done = 0, closedPipes = 0, closedDescriptors = 0;
    int64_t lastReported = 0;
    for (; done < kills; ++done) {
        // One child in five starts with stdin and stdout closed, one in five writes its event
        // lines into a pipe whose reader leaves.
        const int kind = pick(rng);
        const Start start = kind < 2   ? Start::ClosedDescriptors
                            : kind < 4 ? Start::ClosedPipe
                                       : Start::Plain;
        int fds[2], events[2] = {-1, -1};
        if (::pipe(fds) != 0) return std::perror("pipe"), 2;
        if (start == Start::ClosedPipe && ::pipe(events) != 0) return std::perror("pipe"), 2;
        const pid_t pid = ::fork();
        if (pid < 0) return std::perror("fork"), 2;
        if (pid == 0) {
            ::close(fds[0]);
            if (events[0] >= 0) ::close(events[0]);
            child(path, fds[1], start, events[1]);
        }
        ::close(fds[1]);
        if (start == Start::ClosedPipe) {
            ::close(events[1]);
            ::close(events[0]);  // the reader is gone before the first line
            ++closedPipes;
        }
        if (start == Start::ClosedDescriptors) ++closedDescriptors;
        const int us = pick(rng) == 0 ? longDelayUs(rng) : shortDelayUs(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only the kill may end it: any other end (a broken pipe) would have lost the save the
        // game makes when it quits.
        const bool diedOnItsOwn = !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL;
        int64_t saved = 0;
        while (::read(fds[0], &saved, sizeof saved) == sizeof saved)
            lastReported = std::max(lastReported, saved);
        ::close(fds[0]);

        Check c = verify(path, lastReported);
        if (diedOnItsOwn) {
            c.lost = true;
            c.why += "the child ended before the kill (status " + std::to_string(status) + ")";
        }
        if (c.lost) ++lost;
        if (c.damaged) ++damaged;
        if (c.lost || c.damaged)
            std::fprintf(stderr, "kill %ld after %d us: %s\n", done + 1, us, c.why.c_str());
    }
    std::printf(
        "kills %ld lost %ld damaged %ld saves %lld (closed event pipe %ld, closed stdin and "
        "stdout %ld)\n",
        done, lost, damaged, static_cast<long long>(lastReported), closedPipes, closedDescriptors);
    if (ownDir) fs::remove_all(dir);
    return lost == 0 && damaged == 0 ? 0 : 1;
}
