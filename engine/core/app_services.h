#pragma once
// What the game asks of the operating system: open a store or web link, and quit. Only
// market://, https:// and http:// links are handed over; anything else is refused and logged.
// The platform layer supplies the opener; without one (headless runs, tests) a link is logged.
// A store link the system has no handler for is opened as the store's web page for the same
// identifier, where a fallback is set; a link that still cannot be opened is logged once.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class AppServices final : public EngineService {
public:
    explicit AppServices(Engine& engine) : engine_(engine) {}

    /// True when the link was handed to the opener (or, without one, accepted and logged).
    bool OpenURL(std::string_view url);
    /// Ends the run after this frame.
    void Quit() { engine_.requestQuit(); }

    /// A link we agree to open: one of the three schemes, something after it, and no
    /// whitespace or control characters.
    static bool isAllowedLink(std::string_view url);

    /// Opens an accepted link; returns false when it could not be started.
    std::function<bool(const std::string& url)> opener;
    /// True for the one frame after the app came back from the background (a hidden browser
    /// page), set by the platform layer: a level in play pauses.
    bool backFromBackground = false;
    /// Links accepted so far, in order.
    const std::vector<std::string>& openedLinks() const { return opened_; }

    /// Links starting with `from` stand in, where they cannot be opened, for `to` followed by
    /// the rest of the link ("market://details?id=" for the store's web page of an app).
    void addLinkFallback(std::string from, std::string to);
    /// The link standing in for `url`; empty when no fallback covers it.
    std::string fallbackFor(std::string_view url) const;
    /// Says that `url` could not be opened at all, neither it nor its fallback: logged the
    /// first time only.
    void reportUnopened(const std::string& url);
    /// Asked at each frame's end for links the opener has given up on since it was last asked.
    std::function<std::vector<std::string>()> collectUnopened;
    void endFrame() override;

private:
    Engine& engine_;
    std::vector<std::string> opened_;
    std::vector<std::pair<std::string, std::string>> fallbacks_;
    std::set<std::string> reported_;
};

}  // namespace engine
