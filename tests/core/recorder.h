/*
 * Entries have the form "label.Callback", so several recorders can share one journal and still be
 * told apart.
 */
#pragma once
// A component that writes every callback it receives into a shared journal.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace testing_support {

class Recorder : public engine::Component {
public:
    // The journal is held by reference and must outlive the component.
    explicit Recorder(std::vector<std::string>& journal, std::string label = "r")
        : journal_(journal), label_(std::move(label)) {}

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Ping() { note("Ping"); }
    void Tick() {
        note("Tick");
        ++ticks;
    }
    // The cast drops the fraction and keeps entries short: 7 gives "Take 7", not "Take 7.000000".
    void Take(float v) { note("Take " + std::to_string(int(v))); }
    // Registers the methods that can be called by name, as SendMessage and Invoke do; the
    // lifecycle callbacks are virtual overrides and need no entry.
    static void Describe(engine::TypeInfo& t) {
        t.op("Ping", &Recorder::Ping).op("Tick", &Recorder::Tick).op("Take", &Recorder::Take);
    }

    int ticks = 0;

private:
    void note(const std::string& what) { journal_.push_back(label_ + "." + what); }
    std::vector<std::string>& journal_;
    std::string label_;
};

}  // namespace testing_support
