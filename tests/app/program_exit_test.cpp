// The program from the outside: a headless run ended by a signal saves what it had and says
// how it ended; a second copy on the same data folder is told so in one line and writes
// nothing; hostile command lines and paths give one line and no crash.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// mkdtemp rewrites the X's in place with a unique suffix; if it fails, path stays empty. Removal
// uses the error_code overload so that the destructor does not throw.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string p = (fs::temp_directory_path() / "switchback_program.XXXXXX").string();
        if (::mkdtemp(p.data())) path = p;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The built program, running with its stdout and stderr read by the test.
class Program {
public:
    /// `closedStdinAndStdout`: started with descriptors 0 and 1 closed, as `<&- >&-` would.
    explicit Program(const std::vector<std::string>& args, bool closedStdinAndStdout = false) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            if (closedStdinAndStdout) {
                ::close(0);
                ::close(1);
            }
            std::vector<char*> argv;
            std::string exe = SWITCHBACK_PATH;
            argv.push_back(exe.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Program() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }

    /// Reads stdout until a line contains `text`; false after `seconds`.
    bool waitForOutput(const std::string& text, double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (stdout_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!pump(100)) return stdout_.find(text) != std::string::npos;
        }
        return true;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    /// The reader of stdout goes away (a `| grep -m1` that found its line).
    void closeStdout() {
        ::close(out_);
        out_ = -1;
    }
    /// Waits for the end; the exit status, or 128 + the signal that killed it.
    int wait() {
        while (pump(100)) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        done_ = true;
        drain(err_, stderr_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& out() const { return stdout_; }
    const std::string& err() const { return stderr_; }

private:
    // Reads what is there; false once stdout (or, when the test closed it, stderr) is closed.
    bool pump(int ms) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (::poll(fds, 2, ms) <= 0) return true;
        if (fds[1].revents && !readSome(err_, stderr_) && out_ < 0) return false;
        if (fds[0].revents) return readSome(out_, stdout_);
        return true;
    }
    static bool readSome(int fd, std::string& into) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        into.append(buf, size_t(n));
        return true;
    }
    static void drain(int fd, std::string& into) {
        while (readSome(fd, into)) {
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool done_ = false;
    std::string stdout_, stderr_;
};

// A missing file, broken JSON or an absent key all give nullopt, which compares unequal to the
// expected number and so fails the test without an exception.
std::optional<int> storedInt(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("ints") || !j["ints"].contains(key)) return std::nullopt;
    return j["ints"][key].get<int>();
}

// Counts newline characters, so an unterminated last line is not counted: "a\nb" gives 1.
size_t lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The huge time limit leaves the signal as what ends the run. Free mode is the one stored as
// SelectedMode 2.
std::vector<std::string> headlessRun(const TempDir& d) {
    return {"--headless", "--scene",    "Gameplay",      "--level",      "2",         "--mode",
            "free",       "--data-dir", d.path.string(), "--log-events", "--seconds", "100000"};
}

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsAHeadlessRunThatKeepsItsProgress) {
    // Declared before the program, so the folder is removed only after the program has been
    // stopped.
    TempDir d;
    Program run(headlessRun(d));
    ASSERT_TRUE(run.waitForOutput("\"level_started\"")) << run.err();
    run.signal(GetParam());
    const int status = run.wait();
    EXPECT_EQ(status, 128 + GetParam()) << run.err();
    // The status alone cannot tell a handled signal from a fatal one, since wait() reports 143 for
    // SIGTERM either way; the summary line can.
    EXPECT_NE(run.out().find("\"summary\""), std::string::npos) << "it quit the ordinary way";
    EXPECT_EQ(storedInt(d.path / "progress.json", "SelectedMode"), 2) << run.err();
}

INSTANTIATE_TEST_SUITE_P(Program, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             // Test names must be unique and free of spaces and punctuation; with
                             // the usual Linux texts this gives "Term", "Inte" and "Hang".
                             return std::string(strsignal(info.param)).substr(0, 4);
                         });

// The reader of the event stream leaves early: the game plays on, and a quit still saves and
// ends as usual instead of dying of a broken pipe on its next line.
TEST(ProgramEventStream, AReaderThatLeavesTheStreamCostsNoProgress) {
    TempDir d;
    Program run(headlessRun(d));
    ASSERT_TRUE(run.waitForOutput("\"level_started\"")) << run.err();
    run.closeStdout();
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.err();
    EXPECT_NE(run.err().find("the event stream cannot be written any more"), std::string::npos)
        << run.err();
    EXPECT_EQ(storedInt(d.path / "progress.json", "SelectedMode"), 2) << run.err();
}

// Started with stdin and stdout closed: no file of the game's takes their numbers, so the
// event lines never land in a save.
TEST(ProgramEventStream, ClosedStandardDescriptorsNeverPutEventsInASave) {
    TempDir d;
    Program run({"--headless", "--scene", "Gameplay", "--level", "1", "--autoplay", "--data-dir",
                 d.path.string(), "--log-events"},
                true);
    EXPECT_EQ(run.wait(), 0) << run.err();
    for (const char* name : {"progress.json", "progress.json.bak"}) {
        SCOPED_TRACE(name);
        if (!fs::exists(d.path / name)) continue;  // a run of one save keeps no backup
        std::ifstream in(d.path / name);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("\"event\""), std::string::npos) << text.str();
        EXPECT_FALSE(nlohmann::json::parse(text.str(), nullptr, false).is_discarded());
    }
    EXPECT_EQ(storedInt(d.path / "progress.json", "totalLevels"), 2) << "level 1 was completed";
}

// Content with a level missing is refused naming the file, rather than playing another level
// in its place.
TEST(CliContent, AMissingLevelFileIsNamedInOneLine) {
    TempDir d;
    const fs::path assets = d.path / "assets";
    fs::copy(SWITCHBACK_ASSETS_DIR, assets, fs::copy_options::recursive);
    fs::remove(assets / "levels" / "level05.json");
    ::setenv("SWITCHBACK_ASSETS", assets.c_str(), 1);
    Program p(
        {"--headless", "--level", "7", "--data-dir", (d.path / "data").string(), "--frames", "1"});
    const int status = p.wait();
    ::unsetenv("SWITCHBACK_ASSETS");
    EXPECT_EQ(status, 2) << p.err();
    EXPECT_EQ(lines(p.err()), 1u) << p.err();
    EXPECT_NE(p.err().find("level05.json: is missing"), std::string::npos) << p.err();
    EXPECT_FALSE(fs::exists(d.path / "data" / "progress.json")) << "nothing stored";
}

// A picture whose render targets would not fit is refused before anything opens, naming the
// limit, instead of failing halfway through the frame.
TEST(CliPictureSize, RenderTargetsBeyondTheLimitAreRefusedUpFront) {
    TempDir d;
    Program p({"--quality", "5", "--width", "6144", "--height", "6144", "--screenshot",
               (d.path / "shot.png").string(), "--data-dir", d.path.string()});
    EXPECT_EQ(p.wait(), 2) << p.err();
    EXPECT_EQ(lines(p.err()), 1u) << p.err();
    EXPECT_NE(p.err().find("more than the 1024 MiB limit"), std::string::npos) << p.err();
    EXPECT_FALSE(fs::exists(d.path / "shot.png"));
    EXPECT_FALSE(fs::exists(d.path / "progress.json"));
}

TEST(ProgramOneGamePerDataFolder, TheSecondCopyIsToldAndWritesNothing) {
    TempDir d;
    Program first(headlessRun(d));
    ASSERT_TRUE(first.waitForOutput("\"level_started\"")) << first.err();
    Program second({"--headless", "--scene", "Gameplay", "--level", "3", "--mode", "career",
                    "--data-dir", d.path.string(), "--frames", "30"});
    // The second copy still exits with 0: a folder in use brings a message, not a failure.
    EXPECT_EQ(second.wait(), 0) << second.err();
    EXPECT_NE(second.err().find("another copy of the game is using"), std::string::npos)
        << second.err();
    first.signal(SIGTERM);
    first.wait();
    EXPECT_EQ(storedInt(d.path / "progress.json", "SelectedMode"), 2)
        << "the second copy (career) overwrote the first one's progress";
}

// What a hostile user tries from the outside: each gives one line on stderr, a non-zero
// status for what cannot run, and never a crash.
TEST(CliHostileCommandLine, EachBadFlagOrPathGivesOneLine) {
    TempDir d;
    fs::create_directory(d.path / "folder.png");
    std::vector<std::vector<std::string>> bad;
    for (const char* flag :
         {"--level", "--bus", "--frames", "--width", "--height", "--quality", "--seconds"})
        for (const char* value : {"", "x", "-1", "99999999999999999999", "0", "nan", "1e999"}) {
            if (std::string(flag) == "--quality" && std::string(value) == "0")
                continue;  // the lowest preset
            bad.push_back({flag, value});
        }
    for (const char* flag :
         {"--scene", "--level", "--bus", "--mode", "--data-dir", "--seconds", "--frames",
          "--screenshot", "--width", "--height", "--quality", "--input"})
        bad.push_back({flag});  // the value is missing
    bad.push_back({"--mode", "arcade"});
    bad.push_back({"--scene", "Nowhere"});
    bad.push_back({"--screenshot", "shot.jpg"});
    bad.push_back({"--screenshot", (d.path / "folder.png").string()});
    bad.push_back({"--screenshot", (d.path / "missing" / "shot.png").string()});
    bad.push_back({"--input", (d.path / "missing.jsonl").string()});
    bad.push_back({"--input", d.path.string()});
    bad.push_back({"--unknown"});
    // Accepted flags, but a scene or a replay that cannot be had.
    bad.push_back({"--mode", "career", "--scene", "NoSuchScene"});
    bad.push_back({"--mode", "career", "--input", (d.path / "nonexistent.jsonl").string()});
    // A replay past the size limit (sparse: nothing is written) is refused before it is read.
    std::ofstream(d.path / "huge.jsonl").close();
    fs::resize_file(d.path / "huge.jsonl", (uint64_t(1) << 30) + 1);
    bad.push_back({"--input", (d.path / "huge.jsonl").string()});
    for (const auto& args : bad) {
        std::string shown;
        for (const auto& a : args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--headless", "--data-dir", d.path.string(), "--frames", "1"});
        if (args.size() == 1 && args[0] != "--unknown")
            full = {"--headless", "--data-dir", d.path.string(), args[0]};
        Program p(full);
        const int status = p.wait();
        EXPECT_EQ(status, 2) << p.err();
        EXPECT_EQ(lines(p.err()), 1u) << p.err();
        // A refused command line stores nothing at all.
        for (const char* name : {"progress.json", "progress.json.bak", "progress.json.lock"})
            EXPECT_FALSE(fs::exists(d.path / name)) << name;
    }
}

}  // namespace
