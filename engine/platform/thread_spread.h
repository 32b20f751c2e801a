#pragma once
// Gives each of a set of this process's threads, found by name, a core of its own among the
// cores the process may run on.
//
// The software rasteriser's workers wait for each scene and are woken together. On two cores,
// with the game's own thread still running when they wake, the kernel now and then puts both
// on one core and leaves them there for the whole scene: they take turns while the other core
// idles, and that frame takes half as long again. A worker held to a core of its own cannot be
// put beside another.

#include <string>

namespace engine {

/// Holds each thread whose name is `prefix` followed by a number to one core of the process's
/// own, the threads taken in the order of their numbers. Done only when there are at least as
/// many cores as such threads (else the kernel spreads them better); returns how many threads
/// were held, 0 when none was (none found, too few cores, or not supported here).
int spreadThreadsOverCores(const std::string& prefix);

}  // namespace engine
