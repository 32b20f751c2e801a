#include "engine/core/quit_signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace engine {
namespace {

std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

extern "C" void onQuitSignal(int sig) {
    g_quitSignal.store(sig, std::memory_order_relaxed);
}

}  // namespace

void installQuitSignals() {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL && current.sa_handler != onQuitSignal) continue;
        struct sigaction sa {};
        sa.sa_handler = onQuitSignal;
        sigemptyset(&sa.sa_mask);
        // The handler is used once: the second signal gets the default action and ends the
        // process, for a player who really means it.
        sa.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

int quitSignal() {
    return g_quitSignal.load(std::memory_order_relaxed);
}

void resetQuitSignalForTests() {
    g_quitSignal.store(0, std::memory_order_relaxed);
}

}  // namespace engine
