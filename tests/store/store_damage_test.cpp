// Damaged progress files: each is kept aside as ".corrupt", the backup is loaded when it is good,
// else the game starts from defaults; one warning line says which. Single values of the wrong
// type are dropped one by one and the rest of the file kept; a file that cannot be read is left
// alone and the game plays without saving.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What stands where the progress file belongs.
enum class Shape { Bytes, Sparse200MB, Folder, Symlink, Fifo };

struct Damage {
    const char* name;
    std::string bytes;
    Shape shape = Shape::Bytes;
};

std::string nested(int depth) {
    return R"({"version": 1, "ints": {"UserCash": 99}, "deep": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
}

// An "ints" object with more members than any progress file has.
std::string manyKeys(int count) {
    std::string text = R"({"version": 1, "ints": {)";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    return text + "}}";
}

const Damage kDamages[] = {
    {"Truncated", goodFile(99).substr(0, goodFile(99).size() / 2)},
    {"Empty", ""},
    {"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    {"Huge", hugeFile()},
    {"NotAnObject", "[1, 2, 3]"},
    {"NoVersion", R"({"ints": {"UserCash": 99}})"},
    {"VersionNotANumber", R"({"version": "1", "ints": {"UserCash": 99}})"},
    {"IntsNotAnObject", R"({"version": 1, "ints": [99]})"},
    {"FloatsNotAnObject", R"({"version": 1, "floats": 2.5})"},
    {"FloatInfinite", R"({"version": 1, "floats": {"BusSpeed": 1e999}})"},
    {"FloatNaN", R"({"version": 1, "floats": {"BusSpeed": NaN}})"},
    {"FloatInfinityWord", R"({"version": 1, "floats": {"BusSpeed": Infinity}})"},
    {"IntBeyondAnyNumber", R"({"version": 1, "ints": {"UserCash": 1e999}})"},
    {"NestedDeeply", nested(100000)},
    {"NestedJustPastTheLimit", nested(StoreFile::kMaxDepth)},
    {"HundredsOfThousandsOfKeys", manyKeys(300000)},
    {"DuplicateKey", R"({"version": 1, "ints": {"UserCash": 99, "UserCash": 98}})"},
    {"DuplicateSection", R"({"version": 1, "ints": {"UserCash": 99}, "ints": {"sound": 2}})"},
    {"Sparse200MB", "", Shape::Sparse200MB},
    {"FolderInstead", "", Shape::Folder},
    {"SymlinkInstead", "", Shape::Symlink},
    {"FifoInstead", "", Shape::Fifo},
};

// Puts `d` where the progress file belongs.
void plant(const Damage& d, const TempDir& dir, const std::string& path) {
    switch (d.shape) {
        case Shape::Bytes:
            writeText(path, d.bytes);
            break;
        case Shape::Sparse200MB:
            writeText(path, "");
            ASSERT_EQ(::truncate(path.c_str(), 200LL << 20), 0);
            break;
        case Shape::Folder:
            store_test::fs::create_directory(path);
            writeText(path + "/inside", "x");
            break;
        case Shape::Symlink:
            // Pointing at a good file elsewhere: the link is set aside, the file it names is
            // never read or changed.
            writeText(dir.file("elsewhere.json"), goodFile(55));
            store_test::fs::create_symlink(dir.file("elsewhere.json"), path);
            break;
        case Shape::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
    }
}

// Whatever was planted is what sits under the name it was set aside as.
void expectSetAsideUnchanged(const Damage& d, const TempDir& dir, const std::string& aside) {
    namespace fs = store_test::fs;
    switch (d.shape) {
        case Shape::Bytes:
            EXPECT_EQ(readText(aside), d.bytes) << "kept aside unchanged";
            break;
        case Shape::Sparse200MB:
            EXPECT_EQ(fs::file_size(aside), 200u << 20);
            break;
        case Shape::Folder:
            EXPECT_EQ(readText(aside + "/inside"), "x");
            break;
        case Shape::Symlink:
            EXPECT_TRUE(fs::is_symlink(aside));
            EXPECT_EQ(readText(dir.file("elsewhere.json")), goodFile(55));
            break;
        case Shape::Fifo:
            EXPECT_TRUE(fs::is_fifo(aside));
            break;
    }
}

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
    plant(damage, dir, path);
    const std::string damagedBackup = R"({"version": 1, "ints": {"UserCash": )";
    if (backup == Backup::Good) writeText(bak, goodFile(7));
    if (backup == Backup::Damaged) writeText(bak, damagedBackup);

    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);

    EXPECT_EQ(s.getInt("UserCash", -1), backup == Backup::Good ? 7 : -1);
    EXPECT_EQ(s.getFloat("BusSpeed", -1.0f), backup == Backup::Good ? 2.5f : -1.0f);
    ASSERT_TRUE(exists(StoreFile::corruptPath(path)) ||
                store_test::fs::is_symlink(StoreFile::corruptPath(path)));
    expectSetAsideUnchanged(damage, dir, StoreFile::corruptPath(path));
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
    s.open(dir.file("next-run.json"));  // lets go of the file, as a quit would
    ProgressStore again(engine::storeLogToDeveloperLog());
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
        ProgressStore fresh(engine::storeLogToDeveloperLog());
        fresh.open(path);
        EXPECT_EQ(fresh.getInt("UserCash", 0), 0);
        EXPECT_TRUE(log.lines().empty()) << log.dump();
    }
    writeText(StoreFile::backupPath(path), goodFile(7));
    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    EXPECT_EQ(s.getInt("UserCash", 0), 7);
    ASSERT_EQ(log.lines(LogLevel::Warn).size(), 1u) << log.dump();
    EXPECT_NE(log.lines()[0].message.find("missing"), std::string::npos) << log.dump();
    EXPECT_FALSE(exists(StoreFile::corruptPath(path)));
}

// A second damaged file is set aside under a name of its own: the first one is never lost.
TEST(DamagedFile, EachDamagedFileKeepsItsOwnName) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string damaged[] = {"first {", "second {", "third {"};
    for (const std::string& bytes : damaged) {
        writeText(path, bytes);
        LogRecorder log;
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        EXPECT_EQ(log.lines(LogLevel::Warn).size(), 1u) << log.dump();
    }
    EXPECT_EQ(readText(StoreFile::corruptPath(path)), "first {");
    EXPECT_EQ(readText(StoreFile::corruptPath(path) + ".2"), "second {");
    EXPECT_EQ(readText(StoreFile::corruptPath(path) + ".3"), "third {");
}

struct BadValues {
    const char* name;
    const char* ints;    // members of "ints"
    const char* floats;  // members of "floats"
    std::vector<std::string> droppedKeys;
};

void PrintTo(const BadValues& c, std::ostream* os) {
    *os << c.name;
}

const BadValues kBadValues[] = {
    {"IntAsString", R"("UserCash": "99")", "", {"UserCash"}},
    {"IntWithFraction", R"("UserCash": 99.5)", "", {"UserCash"}},
    {"IntBeyond32Bits", R"("UserCash": 4294967296)", "", {"UserCash"}},
    {"IntBelow32Bits", R"("UserCash": -2147483649)", "", {"UserCash"}},
    {"IntBeyond64Bits", R"("UserCash": 99999999999999999999)", "", {"UserCash"}},
    {"IntAsNull", R"("SelectedBus": null)", "", {"SelectedBus"}},
    {"IntAsObject", R"("SelectedBus": {"n": 2})", "", {"SelectedBus"}},
    {"FloatAsBool", "", R"("BusSpeed": true)", {"BusSpeed"}},
    {"FloatBeyond32Bits", "", R"("BusSpeed": 3.5e38)", {"BusSpeed"}},
    {"KeyBothIntAndFloat", R"("x": 1)", R"("x": 1.5)", {"x"}},
    {"SeveralAtOnce", R"("a": "1", "b": [], "c": 1.5)", R"("d": "x")", {"a", "b", "c", "d"}},
};

class DroppedValues : public ::testing::TestWithParam<BadValues> {};

TEST_P(DroppedValues, AreDroppedOneByOneAndTheRestKept) {
    const BadValues& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string ints = std::string(R"("level1stars": 3)") + (*c.ints ? ", " : "") + c.ints;
    const std::string floats = std::string(R"("Tilt": 0.5)") + (*c.floats ? ", " : "") + c.floats;
    const std::string text =
        R"({"version": 1, "ints": {)" + ints + R"(}, "floats": {)" + floats + "}}";
    writeText(path, text);

    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    EXPECT_EQ(s.getInt("level1stars", 0), 3);
    EXPECT_EQ(s.getFloat("Tilt", 0.0f), 0.5f);
    for (const std::string& key : c.droppedKeys) {
        SCOPED_TRACE(key);
        if (key == "x") {
            EXPECT_EQ(s.getInt(key, -7), 1) << "the int of a key written as both is kept";
            EXPECT_EQ(s.getFloat(key, -7.0f), -7.0f);
        } else {
            EXPECT_EQ(s.getInt(key, -7), -7);
            EXPECT_EQ(s.getFloat(key, -7.0f), -7.0f);
        }
    }
    EXPECT_FALSE(exists(StoreFile::corruptPath(path))) << "a good file is not set aside";
    EXPECT_EQ(readText(path), text) << "loading changes nothing on disk";
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << log.dump();
    EXPECT_EQ(lines[0].level, LogLevel::Warn);
    const size_t named = std::min<size_t>(3, c.droppedKeys.size());
    for (size_t i = 0; i < named; ++i)
        EXPECT_NE(lines[0].message.find(c.droppedKeys[i]), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("dropped " + std::to_string(c.droppedKeys.size())),
              std::string::npos)
        << lines[0].message;
}

INSTANTIATE_TEST_SUITE_P(Store, DroppedValues, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the system will not let the game read is not damaged: it is reported, left exactly
// as it is, its backup is not loaded over it, and nothing is saved that would replace it.
TEST(UnreadableFile, IsLeftInPlaceAndTheRunDoesNotSave) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string bak = StoreFile::backupPath(path);
    writeText(path, goodFile(500));
    writeText(bak, goodFile(7));
    store_test::WithoutPermissionOverride asPlayer;
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    if (FILE* probe = std::fopen(path.c_str(), "r")) {
        std::fclose(probe);
        ::chmod(path.c_str(), 0644);
        GTEST_SKIP() << "cannot make a file unreadable here";
    }

    LogRecorder log;
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        EXPECT_FALSE(s.saving());
        EXPECT_EQ(s.getInt("UserCash", -1), -1) << "neither the file nor the backup is used";
        s.setInt("UserCash", 9);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.getInt("UserCash", -1), 9) << "the game keeps running on its values";
    }
    ASSERT_EQ(log.lines().size(), 1u) << log.dump();
    const std::string m = log.lines()[0].message;
    EXPECT_NE(m.find("Permission denied"), std::string::npos) << m;
    EXPECT_NE(m.find("does not save"), std::string::npos) << m;
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readText(path), goodFile(500));
    EXPECT_EQ(readText(bak), goodFile(7));
    EXPECT_FALSE(exists(StoreFile::corruptPath(path)));
}

}  // namespace
