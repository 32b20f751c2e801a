#include "engine/core/event_log.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void EventLog::emit(std::string_view name, double t, const Json& fields) {
    if (!out_ && !recording_ && !listener) return;
    Json e = Json::object();
    e["event"] = std::string(name);
    e["t"] = std::round(t * 1000.0) / 1000.0;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    if (out_) {
        const std::string line = e.dump() + "\n";
        const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
        // A reader that went away (a closed pipe) or a full disk closes the stream: the game
        // plays on and saves as usual, only the lines stop.
        if (std::fflush(out_) != 0 || !written) {
            out_ = nullptr;
            logWarn("events", "the event stream cannot be written any more; it is closed");
        }
    }
    if (listener) listener(e);
    if (recording_) recorded_.push_back(std::move(e));
}

}  // namespace engine
