#include "include_graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using include_graph::Table;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small source tree written to a temporary folder, removed again at the end.
class Tree {
public:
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
    ASSERT_FALSE(t.empty());
    for (const auto& v : include_graph::check(root, t))
        ADD_FAILURE() << v.file << ":" << v.line << ": includes " << v.included << ": " << v.why
                      << " (CONTRIBUTING.md, Layers)";
}

TEST(IncludeGraph, CatchesEachKindOfForbiddenInclude) {
    Tree tree;
    tree.write("engine/core/a.h", "#include \"flow/b.h\"\n#include <vector>\n");
    tree.write("flow/b.h", "#pragma once\n#include \"engine/core/a.h\"\n#include \"flow/c.h\"\n");
    tree.write("flow/c.h", "  #  include <SDL2/SDL.h>\n");
    tree.write("engine/ui/d.cpp", "#include \"engine/render/e.h\"\n#include \"engine/core/a.h\"\n");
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
