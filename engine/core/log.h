#pragma once
// Developer log: one line per message on stderr, tagged with the module that wrote it.
// Tests can swap the sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

/// Replaces the sink; an empty function restores the stderr sink. Returns the previous one.
LogSink setLogSink(LogSink sink);
/// Messages below this level are dropped (Info by default).
void setLogLevel(LogLevel level);

void log(LogLevel level, std::string_view tag, std::string_view message);
inline void logDebug(std::string_view tag, std::string_view m) {
    log(LogLevel::Debug, tag, m);
}
inline void logInfo(std::string_view tag, std::string_view m) {
    log(LogLevel::Info, tag, m);
}
inline void logWarn(std::string_view tag, std::string_view m) {
    log(LogLevel::Warn, tag, m);
}
inline void logError(std::string_view tag, std::string_view m) {
    log(LogLevel::Error, tag, m);
}

/// Programmer error: aborts in debug builds and tests, logs in release builds.
void reportProgrammerError(std::string_view tag, std::string_view message);
/// Whether reportProgrammerError aborts (on in debug builds; tests turn it on).
void setProgrammerErrorsFatal(bool fatal);

}  // namespace engine
