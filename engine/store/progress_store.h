#pragma once
// The progress store: 32-bit ints and floats under case-sensitive text keys. Reads and writes
// hit memory and cost nanoseconds; the values reach a durable file from a background writer,
// at scene loads, at quit and at most every 2 s while dirty.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ProgressStore {
public:
    /// An in-memory store with no file (tests, or before a data directory is chosen).
    ProgressStore();
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// Loads `path` (or its backup when the file is damaged) and saves there from now on.
    /// Keeps the values already set in memory when the file has none of them.
    void open(const std::string& path);
    const std::string& path() const;

    int32_t getInt(std::string_view key, int32_t defaultValue) const;
    void setInt(std::string_view key, int32_t value);
    float getFloat(std::string_view key, float defaultValue) const;
    void setFloat(std::string_view key, float value);

    /// Asks the writer to save soon if anything changed (scene load); never blocks on disk.
    void requestSave();
    /// Saves now and waits for it (quit). True when the file is up to date.
    bool flush();
    /// Drops every value (tests); the file is not touched.
    void clearForTests();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
