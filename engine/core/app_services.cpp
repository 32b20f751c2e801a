/*
 * Screens a link by scheme and characters, then records it before handing it on.
 */
#include "engine/core/app_services.h"

#include "engine/core/log.h"

namespace engine {

bool AppServices::isAllowedLink(std::string_view url) {
    for (std::string_view scheme : {"market://", "https://", "http://"}) {
        if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) continue;
        // Without the cast, UTF-8 bytes would be negative where char is signed, and so refused.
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
    // Recorded before the opener runs, so a link that fails to start stays listed.
    opened_.emplace_back(url);
    if (!opener) {
        logInfo("app", "would open link " + std::string(url));
        return true;
    }
    return opener(std::string(url));
}

}  // namespace engine
