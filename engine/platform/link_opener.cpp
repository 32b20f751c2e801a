/*
 * Starts a handler process per link and waits for it on a detached thread, so the caller never
 * blocks on the handler. Chains that fail to the end pass their first link through gUnopened,
 * guarded by its mutex, to whoever calls takeUnopenedLinks().
 */
#include "engine/platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

std::mutex gUnopenedMutex;
std::vector<std::string> gUnopened;

// Starts `program url`; the child's id, or -1 with the reason in `error`.
pid_t spawn(const std::string& program, const std::string& url, int& error) {
    // Copied because argv needs writable strings.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    error = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    return error == 0 ? pid : -1;
}

// Blocks until the child ends and reaps it. Death by a signal counts as failure, like a non-zero
// exit code.
bool exitedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool openLinkChain(const std::string& program, std::vector<std::string> links) {
    std::erase_if(links, [](const std::string& l) { return l.empty(); });
    if (links.empty()) return false;
    int error = 0;
    // Started on the calling thread, so a program that cannot be started is reported at once.
    const pid_t first = spawn(program, links.front(), error);
    if (first < 0) return false;
    std::thread([program, links, first] {
        pid_t pid = first;
        // i is the link now running. With links A, B, C: A fails, B cannot start, so C is tried;
        // if C fails, i reaches 3, pid stays -1 and A is recorded.
        for (size_t i = 0;;) {
            if (exitedWell(pid)) return;
            int error = 0;
            pid = -1;
            while (pid < 0 && ++i < links.size()) pid = spawn(program, links[i], error);
            if (pid < 0) break;
        }
        std::lock_guard<std::mutex> lock(gUnopenedMutex);
        gUnopened.push_back(links.front());
    }).detach();
    return true;
}

std::vector<std::string> takeUnopenedLinks() {
    std::lock_guard<std::mutex> lock(gUnopenedMutex);
    return std::exchange(gUnopened, {});
}

bool openLinkWith(const std::string& program, const std::string& url) {
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logWarn("app", "cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // Waits only to keep the ended child from staying a zombie; its exit status is ignored.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
