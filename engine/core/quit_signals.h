#pragma once
// Quitting on a signal: SIGTERM, SIGINT and SIGHUP ask the frame loop to end, so that the game
// quits the ordinary way (the last progress is saved) rather than dying where it stands. A
// second signal of the same kind ends the process at once.

namespace engine {

/// Installs the handlers; a signal whose handler is not the default one is left alone.
void installQuitSignals();
/// The signal that asked the game to quit, or 0.
int quitSignal();
/// Forgets a signal received (tests).
void resetQuitSignalForTests();

}  // namespace engine
