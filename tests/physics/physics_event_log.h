#pragma once
// A component that writes down the physics events its object receives, for tests.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace testing_support {

class PhysicsEventLog final : public engine::Component {
public:
    struct Entry {
        std::string what;    ///< "enter", "exit", "hit", "unhit"
        std::string object;  ///< name of the other collider's object
        std::string tag;     ///< its tag
        engine::Collision collision;
    };
    std::vector<Entry> entries;

    int count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what;
        return n;
    }
    void OnTriggerEnter(engine::Collider& other) override { add("enter", other, {}); }
    void OnTriggerExit(engine::Collider& other) override { add("exit", other, {}); }
    void OnCollisionEnter(const engine::Collision& c) override { add("hit", *c.collider, c); }
    void OnCollisionExit(const engine::Collision& c) override { add("unhit", *c.collider, c); }

private:
    void add(const char* what, engine::Collider& other, const engine::Collision& c) {
        entries.push_back({what, other.gameObject().name(), other.gameObject().tag(), c});
    }
};

}  // namespace testing_support
