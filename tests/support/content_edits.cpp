/*
 * Parses asset files into JSON, makes broken variants from copies of them, and asserts on the
 * error a reader returns for one.
 */
#include "tests/support/content_edits.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/shipped_content.h"

namespace testing_support {

using nlohmann::json;

json shippedJson(const std::string& relative) {
    std::ifstream in(assetsDir() + "/" + relative);
    return json::parse(in);
}

json edited(json doc, const char* pointer, const json& value) {
    const json::json_pointer ptr(pointer);
    if (value.is_null()) {
        json& parent = doc[ptr.parent_pointer()];
        // Arrays erase by index, so the pointer's last token must be a number: "/a/1" on [5,6,7]
        // leaves [5,7].
        if (parent.is_array())
            parent.erase(std::stoul(ptr.back()));
        else
            parent.erase(ptr.back());
    } else {
        doc[ptr] = value;
    }
    return doc;
}

void expectRefusal(const engine::ContentError& error, const std::string& file,
                   const std::string& field, const std::string& reason) {
    ASSERT_FALSE(error.file.empty()) << "accepted";
    const std::string line = error.message();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
    EXPECT_EQ(error.field, field) << line;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
}

}  // namespace testing_support
