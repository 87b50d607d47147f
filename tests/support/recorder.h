// A component that writes every hook it receives into a shared journal, for lifecycle tables.
#pragma once

#include "support/engine_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ps::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
    PS_COMPONENT(Recorder)

    Journal* journal = nullptr;
    std::string label = "r";
    std::function<void(Recorder&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Blur"); }

    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

// An engine with one empty live scene, ticked by hand, that makes recorders.
struct EngineFixture : OneSceneEngine {
    // Makes an inactive object, attaches a recorder writing to `j`, then activates it, so the
    // recorder sees its own Awake.
    Recorder* MakeRecorder(Journal& j, const std::string& label, Transform* parent = nullptr) {
        GameObject* o = scene->CreateObject(label, parent);
        o->SetActive(false);
        auto* r = o->AddComponent<Recorder>();
        r->journal = &j;
        r->label = label;
        o->SetActive(true);
        return r;
    }
};

}  // namespace ps::test
