#pragma once
// For the tests of the content readers: a shipped file as JSON, the same with one value changed
// or taken out, and what the refusal of a broken file must look like.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/load_result.h"

namespace testing_support {

/// One broken file of a reader's table: what is wrong with it, where (a JSON pointer), the value
/// put there (null: the value is taken out), and the field and reason its refusal gives.
struct BrokenField {
    const char* what;
    const char* pointer;
    nlohmann::json value;
    const char* field;
    const char* reason;
};

/// The shipped content file at `relative` under assets/ ("buses/bus01.json").
nlohmann::json shippedJson(const std::string& relative);
/// `doc` with the value at the JSON pointer `pointer` replaced, or erased when `value` is null.
nlohmann::json edited(nlohmann::json doc, const char* pointer, const nlohmann::json& value);
/// Checks a refusal as the program prints it: one line that starts with `file`, names `field`
/// and gives `reason` (a part of it).
void expectRefusal(const engine::ContentError& error, const std::string& file,
                   const std::string& field, const std::string& reason);

}  // namespace testing_support
