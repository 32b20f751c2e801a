#pragma once
// What the game asks of the operating system: open a store or web link, and quit. Only
// market://, https:// and http:// links are handed over; anything else is refused and logged.
// The platform layer supplies the opener; without one (headless runs, tests) a link is logged.

#include <functional>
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

private:
    Engine& engine_;
    std::vector<std::string> opened_;
};

}  // namespace engine
