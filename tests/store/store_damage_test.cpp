// Damaged progress files: each is kept aside as ".corrupt", the backup is loaded when it is good,
// else the game starts from defaults; one warning line says which.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/store/progress_store.h"
#include "engine/store/store_file.h"
#include "store_test_support.h"

namespace {

using engine::LogLevel;
using engine::ProgressStore;
using engine::StoreFile;
using store_test::LogRecorder;
using store_test::readText;
using store_test::TempDir;
using store_test::writeText;
using store_test::fs::exists;

// A good file holding UserCash = `cash`, as the store writes it.
std::string goodFile(int cash) {
    engine::StoreDocument header;
    return StoreFile::encode(header, {{"UserCash", engine::StoreValue::ofInt(cash)},
                                      {"BusSpeed", engine::StoreValue::ofFloat(2.5f)}});
}

// Valid JSON holding a good value, but padded past the size limit.
std::string hugeFile() {
    std::string text = goodFile(99);
    text.insert(1, std::string(StoreFile::kDefaultMaxBytes + 16, ' '));
    return text;
}

struct Damage {
    const char* name;
    std::string bytes;
};

const Damage kDamages[] = {
    {"Truncated", goodFile(99).substr(0, goodFile(99).size() / 2)},
    {"Empty", ""},
    {"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    {"Huge", hugeFile()},
    {"NotAnObject", "[1, 2, 3]"},
    {"NoVersion", R"({"ints": {"UserCash": 99}})"},
    {"VersionNotANumber", R"({"version": "1", "ints": {"UserCash": 99}})"},
    {"IntsNotAnObject", R"({"version": 1, "ints": [99]})"},
    {"IntAsString", R"({"version": 1, "ints": {"UserCash": "99"}})"},
    {"IntWithFraction", R"({"version": 1, "ints": {"UserCash": 99.5}})"},
    {"IntBeyond32Bits", R"({"version": 1, "ints": {"UserCash": 4294967296}})"},
    {"FloatAsBool", R"({"version": 1, "floats": {"BusSpeed": true}})"},
    {"FloatBeyond32Bits", R"({"version": 1, "floats": {"BusSpeed": 3.5e38}})"},
    {"FloatInfinite", R"({"version": 1, "floats": {"BusSpeed": 1e999}})"},
    {"FloatNaN", R"({"version": 1, "floats": {"BusSpeed": NaN}})"},
    {"KeyBothIntAndFloat", R"({"version": 1, "ints": {"x": 1}, "floats": {"x": 1.0}})"},
};

enum class Backup { Good, Missing, Damaged };

const char* backupName(Backup b) {
    switch (b) {
        case Backup::Good:
            return "GoodBackup";
        case Backup::Missing:
            return "NoBackup";
        case Backup::Damaged:
            return "DamagedBackup";
    }
    return "?";
}

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}
void PrintTo(Backup b, std::ostream* os) {
    *os << backupName(b);
}

class DamagedFile : public ::testing::TestWithParam<std::tuple<Damage, Backup>> {};

TEST_P(DamagedFile, IsKeptAsideAndTheBackupOrDefaultsLoaded) {
    const auto& [damage, backup] = GetParam();
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string bak = StoreFile::backupPath(path);
    writeText(path, damage.bytes);
    const std::string damagedBackup = R"({"version": 1, "ints": {"UserCash": )";
    if (backup == Backup::Good) writeText(bak, goodFile(7));
    if (backup == Backup::Damaged) writeText(bak, damagedBackup);

    LogRecorder log;
    ProgressStore s;
    s.open(path);

    EXPECT_EQ(s.getInt("UserCash", -1), backup == Backup::Good ? 7 : -1);
    EXPECT_EQ(s.getFloat("BusSpeed", -1.0f), backup == Backup::Good ? 2.5f : -1.0f);
    ASSERT_TRUE(exists(StoreFile::corruptPath(path)));
    EXPECT_EQ(readText(StoreFile::corruptPath(path)), damage.bytes) << "kept aside unchanged";
    if (backup == Backup::Damaged) {
        EXPECT_EQ(readText(StoreFile::corruptPath(bak)), damagedBackup);
    }

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << log.dump();
    EXPECT_EQ(lines[0].level, LogLevel::Warn);
    EXPECT_EQ(lines[0].tag, "store");
    const std::string& m = lines[0].message;
    EXPECT_NE(m.find("progress.json is damaged"), std::string::npos) << m;
    EXPECT_NE(m.find("progress.json.corrupt"), std::string::npos) << m;
    const char* outcome = backup == Backup::Good ? "loaded the backup" : "starting from defaults";
    EXPECT_NE(m.find(outcome), std::string::npos) << m;

    // The next save puts a good main file back; the damaged bytes are never loaded again.
    s.setInt("level1stars", 3);
    ASSERT_TRUE(s.flush());
    ProgressStore again;
    again.open(path);
    EXPECT_EQ(again.getInt("UserCash", -1), backup == Backup::Good ? 7 : -1);
    EXPECT_EQ(again.getInt("level1stars", 0), 3);
    EXPECT_EQ(log.lines().size(), 1u) << log.dump();
}

INSTANTIATE_TEST_SUITE_P(Store, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kDamages),
                                            ::testing::Values(Backup::Good, Backup::Missing,
                                                              Backup::Damaged)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    backupName(std::get<1>(info.param));
                         });

// A main file missing next to a backup (a save stopped halfway where there are no hard links)
// loads the backup and says so; no file and no backup is a fresh install and says nothing.
TEST(DamagedFile, MissingFileUsesTheBackupQuietlyOnlyWhenThereIsNone) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    {
        LogRecorder log;
        ProgressStore fresh;
        fresh.open(path);
        EXPECT_EQ(fresh.getInt("UserCash", 0), 0);
        EXPECT_TRUE(log.lines().empty()) << log.dump();
    }
    writeText(StoreFile::backupPath(path), goodFile(7));
    LogRecorder log;
    ProgressStore s;
    s.open(path);
    EXPECT_EQ(s.getInt("UserCash", 0), 7);
    ASSERT_EQ(log.lines(LogLevel::Warn).size(), 1u) << log.dump();
    EXPECT_NE(log.lines()[0].message.find("missing"), std::string::npos) << log.dump();
    EXPECT_FALSE(exists(StoreFile::corruptPath(path)));
}

}  // namespace
