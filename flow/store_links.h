#pragma once
// The game's identity on the phone's store: the rate button opens the game's own page, the
// more-apps button the publisher's page.

#include <string_view>

namespace game::store_links {

/// The game's store identifier: its page is "market://details?id=" followed by it.
inline constexpr std::string_view kStoreId = "com.switchback.offroadbus";
/// The publisher's name: its page is "market://search?q=pub:" followed by it.
inline constexpr std::string_view kPublisherName = "Switchback Games";

/// The store's web pages for the same identifiers, opened in the browser where nothing
/// handles market:// links (a desktop): each is followed by the rest of the store link.
inline constexpr std::string_view kStoreWebDetails =
    "https://play.google.com/store/apps/details?id=";
inline constexpr std::string_view kStoreWebSearch = "https://play.google.com/store/search?q=pub:";

}  // namespace game::store_links
