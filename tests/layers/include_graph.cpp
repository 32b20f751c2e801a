/*
 * Scans C++ sources as text for include directives and compares them with a table of allowed edges
 * between folders. parseTable has to run first and its errors be looked at, since with an empty
 * table check reports each quoted include of another unit. check and longFiles both take their
 * files from sourceFiles, so they cover the same tree in the same sorted order. unitOf turns a
 * file path or an include name into its unit, which gives the two ends of an edge.
 */
#include "include_graph.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace include_graph {
namespace fs = std::filesystem;

// A folder not listed here is not walked, is refused as a name in the table, and is ignored when a
// unit includes from it.
const std::vector<std::string>& units() {
    static const std::vector<std::string> list = {
        "engine/core",  "engine/store", "engine/input",  "engine/physics",  "engine/anim",
        "engine/audio", "engine/ui",    "engine/render", "engine/platform", "vehicle",
        "flow",         "level",        "rules",         "cockpit",         "world",
        "drivetrain",   "scenes",       "app",
    };
    return list;
}

// The '/' after the name must match too, so "flow/b.h" belongs to "flow" but "flowers/b.h" to no
// unit. The size test comes first so that path[u.size()] stays in range.
std::string unitOf(const std::string& path) {
    std::string best;
    for (const std::string& u : units())
        if (path.size() > u.size() && path.compare(0, u.size(), u) == 0 && path[u.size()] == '/' &&
            u.size() > best.size())
            best = u;
    return best;
}

namespace {

bool isUnit(const std::string& name) {
    const auto& list = units();
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// System headers that belong to one unit: the window, GL and sound device to the platform,
// the rigid-body library to physics.
struct Owned {
    // Matched against the start of the header's name, so "SDL" covers "SDL2/SDL.h". No prefix in
    // the list begins another, so one include gives at most one violation.
    const char* prefix;
    const char* owner;
};
constexpr Owned kOwnedHeaders[] = {
    {"SDL", "engine/platform"},
    {"epoxy/", "engine/platform"},
    {"EGL/", "engine/platform"},
    {"GL/", "engine/platform"},
    {"GLES", "engine/platform"},
    {"btBullet", "engine/physics"},
    {"BulletCollision/", "engine/physics"},
    {"BulletDynamics/", "engine/physics"},
    {"LinearMath/", "engine/physics"},
    {"bullet/", "engine/physics"},
};

}  // namespace

Table parseTable(const std::string& markdown, std::vector<std::string>& errors) {
    Table table;
    std::istringstream in(markdown);
    std::string line;
    bool seenHeading = false, inBlock = false, found = false;
    while (std::getline(in, line)) {
        if (!seenHeading) {
            seenHeading = line.find("Allowed include edges") != std::string::npos;
            continue;
        }
        if (!inBlock) {
            if (line.rfind("```text", 0) == 0) inBlock = found = true;
            continue;
        }
        if (line.rfind("```", 0) == 0) break;
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // The word count is tested first, so w[1] exists. "flow ->" with no targets is accepted
        // and gives flow an empty set. A bad line is recorded and skipped, so one call reports
        // them all.
        if (w.size() < 2 || w[1] != "->" || !isUnit(w[0])) {
            errors.push_back("table line not of the form `unit -> unit ...`: " + line);
            continue;
        }
        // Creates the entry when it is absent; a second line for the same unit adds to its
        // targets.
        std::set<std::string>& targets = table[w[0]];
        for (size_t i = 2; i < w.size(); ++i) {
            std::string to = w[i];
            if (!to.empty() && to.back() == '*') to.pop_back();
            if (!isUnit(to))
                errors.push_back("table names an unknown folder '" + to + "' in: " + line);
            else
                targets.insert(to);
        }
    }
    if (!found) errors.push_back("no ```text block after \"Allowed include edges\"");
    return table;
}

std::vector<std::string> sourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const std::string& u : units()) {
        const fs::path dir = root / u;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            // generic_string gives forward slashes on any platform, which unitOf relies on.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            if (unitOf(rel) == u) files.push_back(rel);  // a nested unit walks its own files
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened counts as 0 lines.
size_t lineCount(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return size_t(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

std::vector<LongFile> longFiles(const fs::path& root, size_t mostLines) {
    std::vector<LongFile> out;
    for (const std::string& rel : sourceFiles(root))
        if (const size_t n = lineCount(root / rel); n > mostLines) out.push_back({rel, n});
    return out;
}

std::vector<Violation> check(const fs::path& root, const Table& table) {
    // Group 1 is the opening delimiter, group 2 the name. Lines are matched one at a time with no
    // preprocessing, so an include inside an inactive #if counts too.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const std::vector<std::string> files = sourceFiles(root);

    std::vector<Violation> out;
    for (const std::string& rel : files) {
        const std::string from = unitOf(rel);
        // end() means the unit has no line in the table: it may then include no other unit.
        const auto allowed = table.find(from);
        std::ifstream in(root / rel);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, includeLine)) continue;
            const std::string name = m[2];
            if (m[1] == "\"") {
                const std::string to = unitOf(name);
                if (to.empty() || to == from) continue;
                if (allowed == table.end() || !allowed->second.count(to))
                    out.push_back({rel, n, name, from + " -> " + to + " is not in the table"});
                continue;
            }
            for (const Owned& o : kOwnedHeaders)
                if (name.rfind(o.prefix, 0) == 0 && from != o.owner)
                    out.push_back({rel, n, name, std::string("only ") + o.owner + " includes it"});
        }
    }
    return out;
}

}  // namespace include_graph
