/*
 * Returns a callback without state; every note other than StoreNote::Warning goes out at info
 * level.
 */
#include "engine/core/store_log.h"

#include "engine/core/log.h"

namespace engine {

StoreLog storeLogToDeveloperLog() {
    return [](StoreNote note, std::string_view line) {
        log(note == StoreNote::Warning ? LogLevel::Warn : LogLevel::Info, "store", line);
    };
}

}  // namespace engine
