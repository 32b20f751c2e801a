// store_tool: opens a progress file, applies commands in order, and exits the way the game
// does (a flush at quit, or only the store's destructor). Used by the store tests to work on the
// same file from another process.
//
//   store_tool FILE [set-int KEY N] [set-float KEY X] [print-int KEY DEFAULT]
//                   [print-float KEY DEFAULT] [print-saving] [flush]
//                   [crash-at temp|backup]
//
// print-* writes "KEY=VALUE" on stdout (print-saving: "saving=1" or 0) (floats with 9 significant
// digits). crash-at ends the process with status 42 at that stage of the next save, and saves at
// once.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/store_log.h"
#include "engine/store/progress_store.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: store_tool FILE [set-int K N] [set-float K X] [print-int K D] "
                 "[print-float K D] [flush] [crash-at temp|backup]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    engine::ProgressStore store(engine::storeLogToDeveloperLog());
    store.open(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string cmd = argv[i];
        auto arg = [&](int k) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        if ((cmd == "set-int" || cmd == "set-float" || cmd == "print-int" ||
             cmd == "print-float") &&
            arg(1) && arg(2)) {
            const std::string key = arg(1);
            const char* value = arg(2);
            if (cmd == "set-int") store.setInt(key, int32_t(std::strtol(value, nullptr, 10)));
            if (cmd == "set-float") store.setFloat(key, std::strtof(value, nullptr));
            if (cmd == "print-int")
                std::printf("%s=%d\n", key.c_str(),
                            store.getInt(key, int32_t(std::strtol(value, nullptr, 10))));
            if (cmd == "print-float")
                std::printf("%s=%.9g\n", key.c_str(),
                            double(store.getFloat(key, std::strtof(value, nullptr))));
            i += 2;
        } else if (cmd == "print-saving") {
            std::printf("saving=%d\n", store.saving() ? 1 : 0);
        } else if (cmd == "flush") {
            if (!store.flush()) return 1;
        } else if (cmd == "crash-at" && arg(1)) {
            const std::string at = arg(1);
            if (at != "temp" && at != "backup") return usage();
            const engine::SaveStage stage =
                at == "temp" ? engine::SaveStage::TempWritten : engine::SaveStage::BackupKept;
            store.setSaveHookForTests([stage](engine::SaveStage s) {
                if (s == stage) {
                    std::fflush(stdout);
                    ::_exit(42);
                }
            });
            store.flush();
            return 3;  // the hook did not fire: no save happened
        } else {
            return usage();
        }
    }
    std::fflush(stdout);
    return 0;
}
