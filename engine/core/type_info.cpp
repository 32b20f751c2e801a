/*
 * Stores one TypeInfo per class in a process-wide map, created on demand by typeEntry and merely
 * looked up by findTypeInfo.
 */
#include "engine/core/type_info.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>>& registry() {
    static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> r;
    return r;
}
}  // namespace

TypeInfo& detail::typeEntry(std::type_index type, bool& created) {
    auto& slot = registry()[type];
    created = !slot;
    // Held by pointer, so its address survives a rehash of the map.
    if (!slot) slot = std::make_unique<TypeInfo>();
    return *slot;
}

const TypeInfo* findTypeInfo(std::type_index type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second.get();
}

}  // namespace engine
