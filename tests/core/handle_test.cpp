/*
 * Checks when a handle reaches its target and when it reads null, with real frames run on a
 * headless engine. Destroys and scene loads are only requested by a call and take effect at the
 * end of the next step(). The tests therefore take their handles first, make the request, step,
 * and then look at the handles. After that step a reference to a freed object dangles, so the
 * tests compare such handles with nullptr and leave the reference alone.
 */
#include "engine/core/handle.h"

#include <algorithm>

#include "tests/core/recorder.h"
#include "tests/support/headless_engine.h"

using engine::GameObject;
using engine::Handle;
using testing_support::Recorder;

namespace {

class Handles : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("One", [](engine::Scene& s) { s.CreateGameObject("a"); });
    }
};

// Looks, from its destroy hook, at an object going in the same flush, and reports through
// flags that outlive it.
struct Watcher : engine::Component {
    Handle<GameObject> other;
    bool* sawOther = nullptr;
    bool* otherSaidDestroyed = nullptr;
    // Both flag pointers must be set before the destroy runs, since they are written unchecked.
    // The && keeps a null handle from being dereferenced.
    void OnDestroy() override {
        *sawOther = other.get() != nullptr;
        *otherSaidDestroyed = *sawOther && other->isDestroyed();
    }
};

TEST_F(Handles, ReachTheObjectUntilTheEndOfFrameDestroyFreesIt) {
    GameObject& target = scene().CreateGameObject("target");
    GameObject& child = scene().CreateGameObject("child", &target.transform());
    Handle<GameObject> toTarget = &target;
    Handle<engine::Transform> toChildTransform = &child.transform();
    // Children go first: the parent's hook looks at its child, already destroyed.
    bool sawChild = false, childSaidDestroyed = false;
    // The watcher sits on the parent, so its hook runs after the child's destroy but before the
    // child's memory is released.
    Watcher& watcher = target.AddComponent<Watcher>();
    watcher.other = &child;
    watcher.sawOther = &sawChild;
    watcher.otherSaidDestroyed = &childSaidDestroyed;
    step();

    scene().Destroy(target);
    EXPECT_EQ(toTarget.get(), &target) << "a destroy waits for the end of the frame";
    EXPECT_EQ(toChildTransform.get(), &child.transform());
    step();
    EXPECT_TRUE(sawChild) << "the destroy hooks still reach objects of the same flush";
    EXPECT_TRUE(childSaidDestroyed);
    EXPECT_EQ(toTarget.get(), nullptr);
    EXPECT_FALSE(toTarget);
    EXPECT_EQ(toChildTransform.get(), nullptr) << "children go with their parent";
}

// A slot number alone cannot tell the old object from its successor, so the handle must also
// compare generations.
TEST_F(Handles, AStaleGenerationStaysNullWhenItsSlotIsReused) {
    GameObject& first = scene().CreateGameObject("first");
    // Slot and generation are copied now because the step below frees the object they are read
    // from.
    const uint32_t slot = first.id();
    const uint32_t firstGeneration = first.generation();
    Handle<GameObject> old = &first;
    scene().Destroy(first);
    step();
    GameObject& second = scene().CreateGameObject("second");
    // Fatal on purpose: without slot reuse, the null check on the old handle would prove nothing
    // about generations.
    ASSERT_EQ(second.id(), slot) << "the freed slot is taken again";
    EXPECT_NE(second.generation(), firstGeneration);
    EXPECT_EQ(old.get(), nullptr);
    Handle<GameObject> fresh = &second;
    EXPECT_EQ(fresh.get(), &second);
    old = &second;
    EXPECT_EQ(old.get(), &second) << "a handle set again follows its new target";
}

TEST_F(Handles, AComponentRemovedGoesNullWhileItsObjectLives) {
    std::vector<std::string> journal;
    GameObject& holder = scene().CreateGameObject("holder");
    Recorder& removed = holder.AddComponent<Recorder>(journal, "removed");
    Recorder& kept = holder.AddComponent<Recorder>(journal, "kept");
    Handle<Recorder> toRemoved = &removed;
    // Goes through Handle<Recorder> to cover the conversion from a derived component's handle to a
    // base one.
    engine::Handle<engine::Component> toKept = Handle<Recorder>(&kept);
    Handle<GameObject> toHolder = &holder;
    step();
    scene().Destroy(removed);
    step();
    EXPECT_EQ(toRemoved.get(), nullptr);
    EXPECT_EQ(toKept.get(), &kept);
    EXPECT_EQ(toHolder.get(), &holder);
    // Two recorders less one leaves 1, so the transform is not counted in this list.
    EXPECT_EQ(holder.components().size(), 1u);
}

TEST_F(Handles, ASceneLoadDropsTheSceneButNotWhatIsKeptAcrossLoads) {
    GameObject& local = scene().CreateGameObject("local");
    GameObject& kept = scene().CreateGameObject("kept");
    GameObject& keptChild = scene().CreateGameObject("keptChild", &kept.transform());
    std::vector<std::string> journal;
    Recorder& keptComponent = keptChild.AddComponent<Recorder>(journal);
    // Only the parent is marked; its child and the child's component must survive with it.
    scene().DontDestroyOnLoad(kept);
    Handle<GameObject> toLocal = &local, toKept = &kept;
    engine::Handle<engine::Transform> toKeptChild = &keptChild.transform();
    Handle<Recorder> toKeptComponent = &keptComponent;

    eng().scenes().registerScene("Two", [](engine::Scene& s) {
        // Four objects are enough to refill the slots given up by "a" and "local", so a handle
        // checking only the slot would find a new object.
        for (int i = 0; i < 4; ++i) s.CreateGameObject("new");
    });
    eng().scenes().LoadScene("Two");
    step();
    EXPECT_EQ(toLocal.get(), nullptr) << "even with its slot taken by an object of the new scene";
    EXPECT_EQ(toKept.get(), &kept);
    EXPECT_EQ(toKeptChild.get(), &keptChild.transform());
    EXPECT_EQ(toKeptComponent.get(), &keptComponent);
}

TEST_F(Handles, ReadLikeAPointer) {
    GameObject& a = scene().CreateGameObject("x");
    Handle<GameObject> h;
    EXPECT_FALSE(h);
    EXPECT_TRUE(h == nullptr);
    h = &a;
    ASSERT_TRUE(h);
    h->SetActive(false);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(&*h, &a);
    GameObject* raw = h;
    EXPECT_EQ(raw, &a);
    // Elements are built from a raw pointer and from nullptr, and std::find then compares handles
    // directly with a raw pointer.
    std::vector<Handle<GameObject>> list = {&a, nullptr};
    EXPECT_EQ(std::find(list.begin(), list.end(), &a), list.begin());
    h = nullptr;
    EXPECT_EQ(h.get(), nullptr);
}

}  // namespace
