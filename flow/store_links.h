#pragma once
// The game's identity on the phone's store: the rate button opens the game's own page, the
// more-apps button the publisher's page.

#include <string_view>

namespace game::store_links {

/// The game's store identifier: its page is "market://details?id=" followed by it.
inline constexpr std::string_view kStoreId = "com.switchback.offroadbus";
/// The publisher's name: its page is "market://search?q=pub:" followed by it.
inline constexpr std::string_view kPublisherName = "Switchback Games";

}  // namespace game::store_links
