// What the program makes sure of at start, checked in a child process each (descriptors and
// signal dispositions belong to the whole process): closed standard descriptors are opened on
// /dev/null so that no file of the game becomes stdout, and a reader that leaves the event
// pipe closes the stream instead of ending the game.

#include "engine/core/process_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/event_log.h"
#include "engine/core/log.h"

namespace {

// Runs `body` in a child; its exit status (0: every check held), or 128 + a killing signal.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProcessStart, ClosedStandardDescriptorsAreOpenedSoNoFileTakesTheirPlace) {
    const int status = inChild([] {
        ::close(0);
        ::close(1);
        if (engine::guardProcessStart() != 2) return 1;
        for (int fd = 0; fd <= 2; ++fd)
            if (::fcntl(fd, F_GETFD) == -1) return 2;
        // A file opened now never gets a standard descriptor's number.
        const int file = ::open("/dev/null", O_RDONLY);
        if (file <= 2) return 3;
        // Nothing was closed the second time.
        return engine::guardProcessStart() == 0 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

TEST(ProcessStart, AClosedEventPipeClosesTheStreamAndTheGameGoesOn) {
    const int status = inChild([] {
        engine::guardProcessStart();
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        ::close(fds[0]);  // the reader is gone
        std::FILE* out = ::fdopen(fds[1], "w");
        int warnings = 0;
        engine::setLogSink([&](engine::LogLevel level, std::string_view tag, std::string_view) {
            warnings += level == engine::LogLevel::Warn && tag == "events";
        });
        engine::EventLog log;
        log.setOutput(out);
        log.setRecording(true);
        log.emit("level_complete", 1.0);
        if (log.writing()) return 2;
        log.emit("summary", 2.0);
        if (warnings != 1) return 3;
        // Every event still reaches the game's own listeners.
        return log.recorded().size() == 2 ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << (status == 128 + SIGPIPE ? "killed by SIGPIPE" : "");
}

}  // namespace
