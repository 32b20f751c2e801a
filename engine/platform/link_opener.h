#pragma once
// Hands a link to the desktop's handler (xdg-open), started directly, never through a shell.
// The handler is waited for in the background: when it fails (no handler for market://, say)
// the next link of the chain is tried, and a chain that fails to the end is kept to be
// collected by the game thread.

#include <string>
#include <vector>

namespace engine {

/// Starts `program url` without a shell; false when it could not be started. The child is
/// reaped in the background.
bool openLinkWith(const std::string& program, const std::string& url);
inline bool openLink(const std::string& url) {
    return openLinkWith("xdg-open", url);
}

/// Starts `program links[0]`; if it exits with a failure, `program links[1]`, and so on, in
/// the background (empty links are skipped). False when the program could not be started at
/// all. A chain whose every link failed is kept, under its first link, for
/// takeUnopenedLinks().
bool openLinkChain(const std::string& program, std::vector<std::string> links);
/// First links of the chains given up on since the last call, in order; any thread.
std::vector<std::string> takeUnopenedLinks();

}  // namespace engine
