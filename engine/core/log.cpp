/*
 * Drops messages below a shared level and passes the rest to one process-wide sink, which writes
 * to stderr until replaced. Level, sink and fatal flag are plain globals, so change them only
 * while no other thread logs.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void stderrSink(LogLevel level, std::string_view tag, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
}

LogSink& sink() {
    // Built on first use, so logging also works from static initialisers.
    static LogSink s = stderrSink;
    return s;
}

LogLevel gLevel = LogLevel::Info;
#ifdef NDEBUG
bool gFatal = false;
#else
bool gFatal = true;
#endif

}  // namespace

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    // The moved-from function is in an unspecified state, so both cases assign a new one.
    sink() = s ? std::move(s) : LogSink(stderrSink);
    return previous;
}

void setLogLevel(LogLevel level) {
    gLevel = level;
}

void log(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < gLevel) return;
    sink()(level, tag, message);
}

void reportProgrammerError(std::string_view tag, std::string_view message) {
    // Logged before the abort so the reason gets out.
    log(LogLevel::Error, tag, message);
    if (gFatal) std::abort();
}

void setProgrammerErrorsFatal(bool fatal) {
    gFatal = fatal;
}

}  // namespace engine
