#pragma once
// Each fuzz target defines the libFuzzer entry point; the same source links either with
// libFuzzer (tools/fuzz) or with replay_main.cpp, which feeds it every file of a corpus folder
// (the test suite replays the committed corpus that way).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// A property the target checks failed: abort, so that the fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
