/*
 * Filters links by scheme, passes accepted ones to the platform's opener and logs the ones that
 * fail. A failure comes at once when the opener returns false, or later when endFrame collects
 * links given up on. Both routes end in reportUnopened, whose set of reported links keeps each to
 * one log line.
 */
#include "engine/core/app_services.h"

#include "engine/core/log.h"

namespace engine {

bool AppServices::isAllowedLink(std::string_view url) {
    for (std::string_view scheme : {"market://", "https://", "http://"}) {
        if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) continue;
        // The cast makes bytes from 0x80 up compare as large values, so UTF-8 text passes.
        for (char c : url)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
        return true;
    }
    return false;
}

bool AppServices::OpenURL(std::string_view url) {
    if (!isAllowedLink(url)) {
        logWarn("app", "refused to open link \"" + std::string(url) + "\"");
        return false;
    }
    // Recorded before the opener runs, so openedLinks also holds links that then fail to open.
    opened_.emplace_back(url);
    if (!opener) {
        logInfo("app", "would open link " + std::string(url));
        return true;
    }
    if (opener(std::string(url))) return true;
    reportUnopened(std::string(url));
    return false;
}

void AppServices::addLinkFallback(std::string from, std::string to) {
    for (auto& f : fallbacks_)
        if (f.first == from) return void(f.second = std::move(to));
    fallbacks_.emplace_back(std::move(from), std::move(to));
}

// The earliest added matching prefix wins, and the link must continue past it.
std::string AppServices::fallbackFor(std::string_view url) const {
    for (const auto& [from, to] : fallbacks_)
        if (url.size() > from.size() && url.substr(0, from.size()) == from)
            return to + std::string(url.substr(from.size()));
    return {};
}

void AppServices::reportUnopened(const std::string& url) {
    if (!reported_.insert(url).second) return;
    const std::string web = fallbackFor(url);
    logWarn("app", "could not open link " + url +
                       (web.empty() ? std::string() : " nor its web page " + web));
}

void AppServices::endFrame() {
    if (!collectUnopened) return;
    for (const std::string& url : collectUnopened()) reportUnopened(url);
}

}  // namespace engine
