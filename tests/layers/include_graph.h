#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Reads the project's include graph and checks it against the table of allowed edges between
// folders that CONTRIBUTING.md keeps; also measures the length of those folders' sources.
namespace include_graph {

/// Folders whose sources are checked, each a unit of the layering. Longest match wins, so
/// "engine/ui" is a unit of its own inside "engine".
const std::vector<std::string>& units();

/// The unit a project-relative path belongs to, or "" when it is outside every unit.
std::string unitOf(const std::string& path);

/// Allowed edges: from-unit -> the units it may include. A unit may always include itself.
using Table = std::map<std::string, std::set<std::string>>;

/// Parses the table from CONTRIBUTING.md's text: the first ```text block after the line that
/// says "Allowed include edges". Each line is `from -> to to ...`; a trailing `*` on a target
/// marks an edge that is still allowed but is to go. Problems (no block, unknown unit, bad
/// line) are appended to `errors`.
Table parseTable(const std::string& markdown, std::vector<std::string>& errors);

/// Every .h and .cpp of every unit under `root`, project-relative, sorted; a nested unit's
/// files once, under their own unit.
std::vector<std::string> sourceFiles(const std::filesystem::path& root);

/// A file's length as `wc -l` gives it: the newlines it holds (a last line without one is not
/// counted).
size_t lineCount(const std::filesystem::path& file);

/// A source longer than a limit, and its length in lines.
struct LongFile {
    std::string file;
    size_t lines = 0;
};

/// The sources of the units under `root` longer than `mostLines`, in file order.
std::vector<LongFile> longFiles(const std::filesystem::path& root, size_t mostLines);

/// One include that the table does not allow: file and line of the directive, what it names.
struct Violation {
    std::string file;
    int line = 0;
    std::string included;
    std::string why;
};

/// Walks every .h and .cpp of every unit under `root` and returns the includes the table does
/// not allow, in file order: a quoted include of another unit without an edge, and a system
/// header of SDL, GL or Bullet outside the one unit that may see it.
std::vector<Violation> check(const std::filesystem::path& root, const Table& table);

}  // namespace include_graph
