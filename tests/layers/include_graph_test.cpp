/*
 * Runs the include checker on the project's own sources and on small trees made for the purpose.
 * On the real sources, each forbidden include or overlong file becomes a separate failure, so one
 * run lists them all. The small trees show that the checker does find what it should, without
 * which a silent pass on the real sources would mean little. SWITCHBACK_SOURCE_DIR has to be
 * defined by the build as the project's root.
 */
#include "include_graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using include_graph::Table;

namespace {

// A file that cannot be opened reads as "", which parseTable then reports as having no table
// block.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small source tree written to a temporary folder, removed again at the end.
class Tree {
public:
    // The path depends on the process alone, so two Trees in one process would share a folder:
    // keep one alive at a time. Clearing it first removes anything an aborted run with the same id
    // left.
    Tree() : root_(fs::temp_directory_path() / ("include_graph_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
    }
    ~Tree() { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Each line of `body` must end in a newline, or the closing fence would not start a line and would
// not end the block. errors.front() is evaluated only when the check fails, so it is not called on
// an empty list.
Table table(const std::string& body) {
    std::vector<std::string> errors;
    Table t =
        include_graph::parseTable("Allowed include edges:\n```text\n" + body + "```\n", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return t;
}

}  // namespace

TEST(IncludeGraph, TheShippedTreeHasOnlyTheEdgesContributingAllows) {
    const fs::path root = SWITCHBACK_SOURCE_DIR;
    std::vector<std::string> errors;
    const Table t = include_graph::parseTable(readFile(root / "CONTRIBUTING.md"), errors);
    for (const std::string& e : errors) ADD_FAILURE() << "CONTRIBUTING.md: " << e;
    // Stops here, as an empty table would turn each quoted include between units into a failure.
    ASSERT_FALSE(t.empty());
    for (const auto& v : include_graph::check(root, t))
        ADD_FAILURE() << v.file << ":" << v.line << ": includes " << v.included << ": " << v.why
                      << " (CONTRIBUTING.md, Layers)";
}

TEST(IncludeGraph, CatchesEachKindOfForbiddenInclude) {
    Tree tree;
    // No line of the table below starts with engine/core, so it may include no other unit.
    // <vector> matches no owned prefix and passes.
    tree.write("engine/core/a.h", "#include \"flow/b.h\"\n#include <vector>\n");
    tree.write("flow/b.h", "#pragma once\n#include \"engine/core/a.h\"\n#include \"flow/c.h\"\n");
    tree.write("flow/c.h", "  #  include <SDL2/SDL.h>\n");
    tree.write("engine/ui/d.cpp", "#include \"engine/render/e.h\"\n#include \"engine/core/a.h\"\n");
    // The starred edge to engine/ui still allows this. The header it names is never written: the
    // checker compares names and does not open what is included.
    tree.write("engine/render/e.h", "#include \"engine/ui/d.h\"\n");
    tree.write("engine/physics/f.cpp", "#include <btBulletDynamicsCommon.h>\n");
    tree.write("level/g.cpp", "#include <LinearMath/btVector3.h>\n");
    tree.write("tests/h.cpp", "#include \"flow/b.h\"\n");  // outside every unit: not checked

    const auto found = include_graph::check(
        tree.root(),
        table("flow -> engine/core\nengine/ui -> engine/core\nengine/render -> engine/ui*\n"));

    struct Want {
        const char* file;
        int line;
        const char* included;
    };
    const Want want[] = {
        {"engine/core/a.h", 1, "flow/b.h"},            // upward edge
        {"engine/ui/d.cpp", 1, "engine/render/e.h"},   // a nested unit is a unit of its own
        {"flow/c.h", 1, "SDL2/SDL.h"},                 // the window library outside the platform
        {"level/g.cpp", 1, "LinearMath/btVector3.h"},  // the rigid-body library outside physics
    };
    ASSERT_EQ(found.size(), std::size(want));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].file, want[i].file);
        EXPECT_EQ(found[i].line, want[i].line);
        EXPECT_EQ(found[i].included, want[i].included);
    }
}

TEST(IncludeGraph, RefusesATableItCannotRead) {
    // An unknown unit before the arrow gives "not of the form", one after it "unknown folder".
    // Each text must give exactly one error, so one mistake is not reported twice.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"no table here\n", "no ```text block"},
        {"Allowed include edges\n```text\nflow => engine/core\n```\n", "not of the form"},
        {"Allowed include edges\n```text\nflow -> engine/kore\n```\n",
         "unknown folder 'engine/kore'"},
        {"Allowed include edges\n```text\nflwo -> engine/core\n```\n", "not of the form"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        include_graph::parseTable(c.text, errors);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// The game's and the engine's sources stay short enough to read whole: a file past the limit is
// split by the concepts it mixes (CONTRIBUTING.md, "Files").
constexpr size_t kMostLines = 600;

TEST(SourceLength, NoSourceOfTheGameOrEngineIsOver600Lines) {
    const fs::path root = SWITCHBACK_SOURCE_DIR;
    const std::vector<std::string> files = include_graph::sourceFiles(root);
    // If the walk found nothing, the loop below would pass without checking a file; one known
    // source shows that it reached the tree.
    ASSERT_NE(std::find(files.begin(), files.end(), "engine/core/engine.cpp"), files.end())
        << "the walk does not see the engine's sources";
    for (const include_graph::LongFile& f : include_graph::longFiles(root, kMostLines))
        ADD_FAILURE() << f.file << " has " << f.lines << " lines, at most " << kMostLines
                      << " (CONTRIBUTING.md, Files)";
}

TEST(SourceLength, CountsLinesAsWcDoesAndNamesEveryLongSourceOfTheUnits) {
    auto lines = [](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += "int x;\n";
        return text;
    };
    Tree tree;
    // 600 lines are still allowed; 601 are not.
    tree.write("engine/core/at_limit.cpp", lines(600));
    tree.write("engine/core/over.cpp", lines(601));
    // 600 newlines and an unended last line count as 600, so this file is not reported.
    tree.write("flow/unended.h", lines(600) + "// a last line without its newline");
    tree.write("world/empty.cpp", "");
    tree.write("engine/ui/nested_unit.h", lines(700));
    tree.write("engine/platform/web/page.cpp", lines(650));  // a unit's subfolder
    tree.write("tests/long_test.cpp", lines(900));           // outside every unit
    tree.write("scenes/notes.txt", lines(900));              // not a source

    EXPECT_EQ(include_graph::lineCount(tree.root() / "flow/unended.h"), 600u);
    EXPECT_EQ(include_graph::lineCount(tree.root() / "world/empty.cpp"), 0u);
    const auto found = include_graph::longFiles(tree.root(), kMostLines);
    const std::pair<const char*, size_t> want[] = {
        {"engine/core/over.cpp", 601},
        {"engine/platform/web/page.cpp", 650},
        {"engine/ui/nested_unit.h", 700},
    };
    ASSERT_EQ(found.size(), std::size(want));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].file, want[i].first);
        EXPECT_EQ(found[i].lines, want[i].second);
    }
}
