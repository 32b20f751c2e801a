// The command line as any list of arguments (the input split at NUL bytes): it is accepted,
// or refused with one line, and what is accepted lies in each flag's range.

#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    std::string error;
    const auto o = app::parseOptions(args, error);
    if (!o) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(o->level == 0 || (o->level >= 1 && o->level <= 10));
    FUZZ_CHECK(o->bus == 0 || (o->bus >= 1 && o->bus <= 5));
    FUZZ_CHECK(o->quality >= -1 && o->quality <= 5);
    FUZZ_CHECK(o->width >= 64 && o->height >= 64 && o->width <= 8192 && o->height <= 8192);
    FUZZ_CHECK(o->seconds >= 0 && o->frames >= 0);
    return 0;
}
