/*
 * Makes one pass over descriptors 0 to 2, then sets the signal actions for the whole process.
 */
#include "engine/core/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/quit_signals.h"

namespace engine {

int guardProcessStart() {
    int opened = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD only reads flags, so a -1 with EBADF means the descriptor is closed; any other
        // result leaves it as it is.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor: this one.
        const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got < 0) continue;
        if (got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
        ++opened;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    installQuitSignals();
    return opened;
}

}  // namespace engine
