#pragma once
// Runs the built program as a shell would and collects what it printed: its stdout split into
// the JSON event lines and any other lines, its stderr, and its exit status.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    std::vector<nlohmann::json> events;   ///< stdout lines that are JSON objects, in order
    std::vector<std::string> otherLines;  ///< stdout lines that are not
    std::string output;                   ///< stdout, with stderr too when merged
    std::string errors;                   ///< stderr, when not merged into `output`
    int status = -1;                      ///< exit status; -1 when it did not exit normally
};

/// Runs `command` (the program's path and its arguments, with any environment settings before
/// them) through the shell.
inline ProgramRun runProgram(const std::string& command, bool mergeStderr = false) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path errFile =
        fs::temp_directory_path() /
        ("program_run_" + std::to_string(::getpid()) + "_" + std::to_string(++runs) + ".err");
    const std::string cmd = command + (mergeStderr ? " 2>&1" : " 2>" + errFile.string());
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::string line;
    auto take = [&r](const std::string& l) {
        auto j = nlohmann::json::parse(l, nullptr, false);
        if (!j.is_discarded() && j.is_object())
            r.events.push_back(j);
        else
            r.otherLines.push_back(l);
    };
    while (fgets(buf, sizeof buf, p)) {
        r.output += buf;
        line += buf;
        if (line.back() != '\n') continue;
        line.pop_back();
        take(line);
        line.clear();
    }
    if (!line.empty()) take(line);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (!mergeStderr) {
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.errors = ss.str();
        std::error_code ec;
        fs::remove(errFile, ec);
    }
    return r;
}

}  // namespace testing_support
