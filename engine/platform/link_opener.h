#pragma once
// Hands a link to the desktop's handler (xdg-open), started directly, never through a shell.

#include <string>

namespace engine {

/// Starts `program url` without a shell; false when it could not be started. The child is
/// reaped in the background.
bool openLinkWith(const std::string& program, const std::string& url);
inline bool openLink(const std::string& url) {
    return openLinkWith("xdg-open", url);
}

}  // namespace engine
