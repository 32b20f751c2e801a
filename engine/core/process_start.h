#pragma once
// What the program makes sure of before it does anything else: the three standard
// descriptors are open (so that no file the game opens later becomes "stdout"), a reader that
// goes away from a pipe never kills the game (writes to it just fail), and the quit signals are
// caught from the first moment.

namespace engine {

/// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, ignores SIGPIPE and
/// installs the quit signals. Returns how many descriptors it had to open.
int guardProcessStart();

}  // namespace engine
