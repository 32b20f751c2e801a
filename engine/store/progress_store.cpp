#include "engine/store/progress_store.h"

#include <map>
#include <variant>

namespace engine {

// In-memory placeholder: the durable file arrives with the store's writer.
struct ProgressStore::Impl {
    std::map<std::string, std::variant<int32_t, float>, std::less<>> values;
    std::string path;
};

ProgressStore::ProgressStore() : impl_(std::make_unique<Impl>()) {}
ProgressStore::~ProgressStore() = default;

void ProgressStore::open(const std::string& path) { impl_->path = path; }
const std::string& ProgressStore::path() const { return impl_->path; }

int32_t ProgressStore::getInt(std::string_view key, int32_t def) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return def;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return def;
}

void ProgressStore::setInt(std::string_view key, int32_t v) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        impl_->values.emplace(std::string(key), v);
    else
        it->second = v;
}

float ProgressStore::getFloat(std::string_view key, float def) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

void ProgressStore::setFloat(std::string_view key, float v) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        impl_->values.emplace(std::string(key), v);
    else
        it->second = v;
}

void ProgressStore::requestSave() {}
bool ProgressStore::flush() { return true; }
void ProgressStore::clearForTests() { impl_->values.clear(); }

}  // namespace engine
