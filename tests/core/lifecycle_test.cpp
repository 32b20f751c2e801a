/*
 * Steps a headless engine frame by frame and checks which component callbacks ran, how often and
 * in what order. The tests start from an empty scene, attach Recorder components that append
 * "label.Callback" strings to the fixture's journal, and compare or count those strings. Labels
 * tell objects apart, and clearing the journal between phases limits a later check to what
 * happened since. Small local components make requests from inside Update, where a plain test body
 * could not.
 */
#include <algorithm>

#include "tests/core/recorder.h"
#include "tests/support/headless_engine.h"

using engine::GameObject;
using testing_support::Recorder;

namespace {

class Lifecycle : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Test", [](engine::Scene&) {});
    }
    // Matches whole entries, so the label must be part of the argument: "kid.Start" does not count
    // "r.Start".
    int count(const std::string& entry) const {
        return int(std::count(journal.begin(), journal.end(), entry));
    }
    // Recorders keep a reference to this vector, so tests empty it with clear() and never replace
    // it.
    std::vector<std::string> journal;
};

TEST_F(Lifecycle, HooksRunInOrderAndStartComesBeforeTheFirstUpdate) {
    GameObject& g = scene().CreateGameObject("a");
    g.AddComponent<Recorder>(journal);
    // No frame has run yet: Awake and OnEnable are called from within AddComponent when the object
    // is active.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    // Two fixed steps' worth of time in one frame: both FixedUpdates come before Update.
    step(1, 0.04);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.FixedUpdate",
                                                 "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedMidFrameStartsNextFrame) {
    // Adds an object while the frame's Update calls are under way. The done flag keeps the second
    // step from adding another object under the same label, which would blur the counts.
    struct Spawner : engine::Component {
        std::vector<std::string>* journal;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            scene().CreateGameObject("late").AddComponent<Recorder>(*journal, "late");
        }
    };
    scene().CreateGameObject("s").AddComponent<Spawner>().journal = &journal;
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}))
        << "no Start, Update or LateUpdate in the frame it was made";
    journal.clear();
    step();
    // Start waits for the frame after creation, then comes ahead of that frame's other callbacks,
    // and the first Update follows in the same frame.
    EXPECT_EQ(journal.front(), "late.Start");
    EXPECT_EQ(count("late.Update"), 1);
}

TEST_F(Lifecycle, DisabledComponentAndInactiveObjectGetNothing) {
    GameObject& g = scene().CreateGameObject("a");
    auto& r = g.AddComponent<Recorder>(journal);
    r.setEnabled(false);
    GameObject& off = scene().CreateGameObject("off");
    // The object goes inactive before it gets its Recorder, so even Awake is held back until it is
    // switched on.
    off.SetActive(false);
    off.AddComponent<Recorder>(journal, "off");
    // Drops what r wrote while it was added and disabled. The later OnEnable count of 1 therefore
    // covers the re-enabling alone.
    journal.clear();
    step(3, 0.02);
    EXPECT_TRUE(journal.empty()) << "no Start, updates or Awake of the inactive object";
    r.setEnabled(true);
    step();
    EXPECT_EQ(count("r.OnEnable"), 1);
    EXPECT_EQ(count("r.Start"), 1);
    off.SetActive(true);
    // Awake runs inside SetActive(true), with no step between, while Start still needs the next
    // frame.
    EXPECT_EQ(count("off.Awake"), 1);
    step();
    EXPECT_EQ(count("off.Start"), 1);
    // Waiting components are started however they come on: through a parent, after frames
    // in which nothing was switched on.
    GameObject& parent = scene().CreateGameObject("parent");
    // The kid's own flag stays on. It is the inactive parent that keeps it from starting through
    // the five frames.
    parent.SetActive(false);
    scene().CreateGameObject("kid", &parent.transform()).AddComponent<Recorder>(journal, "kid");
    step(5);
    EXPECT_EQ(count("kid.Start"), 0);
    parent.SetActive(true);
    step();
    EXPECT_EQ(count("kid.Start"), 1);
    EXPECT_EQ(count("kid.Update"), 1);
}

// An object runs only if its own flag and those of all its ancestors are on. The three-level chain
// shows callbacks firing when that combined state changes, not at each SetActive call.
TEST_F(Lifecycle, SetActivePropagatesToChildrenOnce) {
    GameObject& parent = scene().CreateGameObject("p");
    GameObject& child = scene().CreateGameObject("c", &parent.transform());
    GameObject& grandchild = scene().CreateGameObject("g", &child.transform());
    grandchild.AddComponent<Recorder>(journal, "g");
    child.AddComponent<Recorder>(journal, "c");
    step();
    journal.clear();

    parent.SetActive(false);
    EXPECT_FALSE(grandchild.activeInHierarchy());
    // Switching the parent off leaves the grandchild's own flag alone, which is what lets it come
    // back later without a call of its own.
    EXPECT_TRUE(grandchild.activeSelf());
    EXPECT_EQ(count("c.OnDisable"), 1);
    EXPECT_EQ(count("g.OnDisable"), 1);
    step();
    EXPECT_EQ(count("g.Update"), 0);

    // A child that is itself inactive stays so when the parent comes back.
    child.SetActive(false);
    EXPECT_EQ(count("c.OnDisable"), 1) << "no second OnDisable for an object already inactive";
    parent.SetActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(count("c.OnEnable"), 0);
    // With the parent already on, this turns on the last flag that was off in the chain, so child
    // and grandchild each get one OnEnable.
    child.SetActive(true);
    EXPECT_EQ(count("c.OnEnable"), 1);
    EXPECT_EQ(count("g.OnEnable"), 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameWithChildren) {
    // Destroys its victim from Update and looks it up again at once, to show that the request is
    // deferred. The pointer is cleared because the object is gone after the frame, and a second
    // Update would otherwise use it.
    struct Killer : engine::Component {
        GameObject* victim = nullptr;
        bool sawVictimAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            scene().Destroy(*victim);
            sawVictimAfterDestroy = scene().Find("victim") != nullptr;
            victim = nullptr;
        }
    };
    GameObject& victim = scene().CreateGameObject("victim");
    GameObject& kid = scene().CreateGameObject("kid", &victim.transform());
    kid.AddComponent<Recorder>(journal, "kid");
    GameObject& keeper = scene().CreateGameObject("keeper");
    auto& killer = keeper.AddComponent<Killer>();
    // Runs one frame with no victim set, so the kid is already started and enabled when it is
    // destroyed. That is why OnDisable is expected before it goes.
    step();
    killer.victim = &victim;
    journal.clear();
    step();
    EXPECT_TRUE(killer.sawVictimAfterDestroy) << "still there for the rest of the frame";
    EXPECT_EQ(scene().Find("victim"), nullptr);
    EXPECT_EQ(scene().Find("kid"), nullptr);
    EXPECT_EQ(count("kid.OnDisable"), 1);
    EXPECT_EQ(count("kid.OnDestroy"), 1);
    // Only keeper is left: the kid went with its parent though Destroy named just the victim.
    EXPECT_EQ(scene().objects().size(), 1u);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    GameObject& g = scene().CreateGameObject("a");
    auto& r = g.AddComponent<Recorder>(journal);
    step();
    // Passing a component instead of a GameObject removes that component alone, again at the end
    // of the frame. The reference r must not be used after the next step.
    scene().Destroy(r);
    step();
    EXPECT_EQ(g.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(count("r.OnDestroy"), 1);
    EXPECT_NE(scene().Find("a"), nullptr);
}

// Scene-wide lookups by name, path or tag skip objects that are inactive, while lookups through a
// Transform go by parentage and ignore the active state.
TEST_F(Lifecycle, FindSeesActiveObjectsOnlyButChildLookupsSeeInactiveChildren) {
    GameObject& root = scene().CreateGameObject("Root");
    root.setTag("Bus");
    GameObject& a = scene().CreateGameObject("A", &root.transform());
    GameObject& b = scene().CreateGameObject("B", &root.transform());
    b.setTag("Player");
    b.SetActive(false);
    EXPECT_EQ(scene().Find("A"), &a);
    EXPECT_EQ(scene().Find("B"), nullptr);
    EXPECT_EQ(scene().FindWithTag("Player"), nullptr);
    EXPECT_EQ(scene().FindWithTag("Bus"), &root);
    EXPECT_EQ(scene().Find("Root/A"), &a);
    EXPECT_EQ(root.transform().Find("B"), &b.transform());
    // Inactive children keep their index: A is 0 and B is 1, so index 2 is past the end and gives
    // null instead of failing.
    EXPECT_EQ(root.transform().GetChild(1), &b.transform());
    EXPECT_EQ(root.transform().GetChild(2), nullptr);
    // A's own flag is still on, but its inactive root is enough to hide it from the scene's Find.
    root.SetActive(false);
    EXPECT_EQ(scene().Find("A"), nullptr);
    EXPECT_EQ(root.transform().Find("A"), &a.transform());
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveObjects) {
    GameObject& off = scene().CreateGameObject("off");
    auto& hidden = off.AddComponent<Recorder>(journal, "hidden");
    off.SetActive(false);
    // The only Recorder so far sits on an inactive object, so the search gives null. Once a second
    // one exists, the search must pass over the first.
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
    GameObject& on = scene().CreateGameObject("on");
    auto& shown = on.AddComponent<Recorder>(journal, "shown");
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), &shown);
    (void)hidden;
}

TEST_F(Lifecycle, SendMessageReachesEveryComponentThatRegisteredTheName) {
    GameObject& g = scene().CreateGameObject("a");
    g.AddComponent<Recorder>(journal, "one");
    g.AddComponent<Recorder>(journal, "two");
    struct Deaf : engine::Component {};
    g.AddComponent<Deaf>();
    journal.clear();
    // The result is the number of components that took the message: two of the three here, since
    // Deaf registers no names. A name nobody registered gives 0 and is no error.
    EXPECT_EQ(g.SendMessage("Take", 7), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"one.Take 7", "two.Take 7"}));
    EXPECT_EQ(g.SendMessage("Nobody"), 0);
}

}  // namespace
