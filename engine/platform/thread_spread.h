#pragma once
// Gives each of a set of this process's threads, found by name, a core of its own among the
// cores the process may run on, while the process has those cores to itself.
//
// The software rasteriser's workers wait for each scene and are woken together. On two cores,
// with the game's own thread still running when they wake, the kernel now and then puts both
// on one core and leaves them there for the whole scene: they take turns while the other core
// idles, and that frame takes half as long again. A worker held to a core of its own cannot be
// put beside another. But while another program keeps a core busy, the worker held there gets
// only part of it where the kernel would have moved it: then they are let go.

#include <string>
#include <vector>

namespace engine {

/// The cores the calling thread may run on (a pinned process has fewer than the machine), in
/// order; empty when they cannot be read.
std::vector<int> allowedCores();

/// Holds each thread whose name is `prefix` followed by a number to one core of the process's
/// own, the threads taken in the order of their numbers. Done only when there are at least as
/// many cores as such threads (else the kernel spreads them better); returns how many threads
/// were held, 0 when none was (none found, or too few cores).
int spreadThreadsOverCores(const std::string& prefix);
/// Lets those threads run on all the process's cores again; returns how many there were.
int releaseThreads(const std::string& prefix);

/// Milliseconds the given cores spent busy (user, nice, system and interrupt time; not idle,
/// waiting for the disk or taken by the host), from the text of /proc/stat. Cores it does not
/// list count nothing.
double busyMs(const std::string& procStat, const std::vector<int>& cores, long ticksPerSecond);

/// Holds a set of threads to a core each (spreadThreadsOverCores) while the process has its
/// cores to itself, and lets them go while other programs keep them busy, judged on what the
/// process's cores did beyond the process's own use of them.
class CoreHolder {
public:
    struct Settings {
        double windowSeconds = 1;  ///< the span each judgement looks back over
        /// Others' use, in cores, that lets the threads go. A program that would keep a core
        /// busy gets only about half of one beside held threads.
        double releaseAbove = 0.35;
        double holdBelow = 0.15;  ///< others' use, in cores, under which they are held again
    };

    /// Holds the threads named `prefix` and a number now, and starts watching the cores.
    explicit CoreHolder(std::string prefix);
    /// Called each frame; once a window has passed, judges it.
    void update();
    bool holding() const { return holding_; }

    /// The judgement alone: whether to hold the threads, given whether they are held now and
    /// the others' mean use of the cores over the last window, in cores.
    static bool shouldHold(bool holdingNow, double othersCores, const Settings& s);

    Settings settings;

private:
    bool sample(double& busy, double& own) const;

    std::string prefix_;
    std::vector<int> cores_;
    bool holding_ = false;
    bool started_ = false;
    double since_ = 0, busy_ = 0, own_ = 0;  ///< the window's start: clock, busy and own ms
};

}  // namespace engine
