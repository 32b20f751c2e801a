#pragma once
// The progress store's lines in the developer log.

#include "engine/store/store_types.h"

namespace engine {

/// Writes each line a store reports to the developer log under the tag "store": news as info,
/// warnings as warnings. Safe from any thread, as the log is.
StoreLog storeLogToDeveloperLog();

}  // namespace engine
