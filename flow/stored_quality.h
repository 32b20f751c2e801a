#pragma once
// The graphics quality a run starts from when the command line names none, read from the
// progress file before the store opens it (a run refused at start must touch nothing).

#include <string>

namespace game {

/// The quality level (0..5) of the stored graphics setting in `progressPath` or its backup,
/// read without changing either; a fresh install's (low) when neither holds one.
int storedQualityLevel(const std::string& progressPath);

}  // namespace game
