#pragma once
// The game's event stream: with --log-events every game event is one JSON object per line on
// stdout, {"event": name, "t": game time, ...fields}. Tests read the same events from memory.

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace engine {

class EventLog {
public:
    using Json = nlohmann::ordered_json;

    /// Writes each event as a line to `out` (stdout for the program); null stops writing. A
    /// write that fails stops writing too, with one log line.
    void setOutput(std::FILE* out) { out_ = out; }
    bool writing() const { return out_ != nullptr; }
    /// Keeps every event in memory too (tests).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Json>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    /// Called for every event (the program's headless driver watches for some).
    std::function<void(const Json&)> listener;

    /// Sends an event with the game time `t`; `fields` is a JSON object (may be null).
    void emit(std::string_view name, double t, const Json& fields = Json::object());

private:
    std::FILE* out_ = nullptr;
    bool recording_ = false;
    std::vector<Json> recorded_;
};

}  // namespace engine
