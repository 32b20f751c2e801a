/*
 * Runs a program with a link as its one argument and leaves a detached thread to collect the
 * child, so the caller does not wait for it to finish.
 */
#include "engine/platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

// True means only that the program started; its exit status is dropped.
bool openLinkWith(const std::string& program, const std::string& url) {
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logWarn("app", "cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // An ended child stays a zombie until waited for. pid is captured by value because this thread
    // can outlive the call, and a wait interrupted by a signal is repeated.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
