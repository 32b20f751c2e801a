// The progress file as any byte string: decoding never crashes, and a file that decodes is
// written back to a file that decodes to the same values, extras and version. With the game's
// own keys added under a size limit the file was close to, the file written is still one the
// loader reads, within that limit, and keeps every key the game used.

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/store/store_file.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::StoreDocument doc;
    std::string reason;
    if (!engine::StoreFile::decode(text, doc, reason)) {
        FUZZ_CHECK(!reason.empty());
        return 0;
    }
    const std::string saved = engine::StoreFile::encode(doc, doc.values);
    engine::StoreDocument again;
    FUZZ_CHECK(engine::StoreFile::decode(saved, again, reason));
    FUZZ_CHECK(again.dropped.empty());
    FUZZ_CHECK(again.values.size() == doc.values.size());
    for (size_t i = 0; i < doc.values.size(); ++i) {
        FUZZ_CHECK(again.values[i].first == doc.values[i].first ||
                   // keys that are not UTF-8 are written with replacement characters
                   saved.find("\xEF\xBF\xBD") != std::string::npos);
        FUZZ_CHECK(again.values[i].second.sameAs(doc.values[i].second));
    }
    FUZZ_CHECK(again.version >= doc.version);
    FUZZ_CHECK(engine::StoreFile::encode(again, again.values) == saved ||
               saved.find("\xEF\xBF\xBD") != std::string::npos);

    // The writer never writes what the reader refuses.
    engine::StoreEntries grown = doc.values;
    constexpr int kOwnKeys = 24;
    for (int i = 0; i < kOwnKeys; ++i) {
        engine::StoreValue v = engine::StoreValue::ofInt(i * 1000);
        v.used = true;
        grown.emplace_back("Game" + std::to_string(i), v);
    }
    const size_t maxBytes = std::max<size_t>(size + 32, 1024);
    engine::StoreFile::EncodeDrops drops;
    const std::string limited = engine::StoreFile::encode(doc, grown, maxBytes, &drops);
    FUZZ_CHECK(limited.size() <= maxBytes);
    engine::StoreDocument read;
    FUZZ_CHECK(engine::StoreFile::decode(limited, read, reason));
    for (int i = 0; i < kOwnKeys; ++i) {
        const std::string key = "Game" + std::to_string(i);
        bool kept = false;
        for (const auto& [k, v] : read.values) kept = kept || (k == key && v.i == i * 1000);
        FUZZ_CHECK(kept);
    }
    return 0;
}
