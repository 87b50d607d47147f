// The renderer's showcase (`--scene Demo`), kept beside the game's scenes on purpose: every
// model the renderer draws in one view (the counter-top field with its lane, walls, castles and
// build cells, the five towers in their stages and the seven foods walking), particle bursts, and
// a HUD overlay with a panel, labels and a button that reacts to a tap. The windowed tests
// photograph it; it is not part of the game's flow.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/render/render_system.h"
#include "platform/time/task.h"

namespace ps {

inline constexpr const char* kDemoSceneName = "Demo";

struct DemoOptions {
    int units = 14;  // walking foods: each kind once per side, then more for load figures
};

// Registers the demo scene; the engine must already hold a RenderSystem and an InputSystem.
void RegisterDemoScene(Engine& engine, DemoOptions options = {});

// Walks its object up or down the lane, bobbing as it goes, and starts over at the far end.
class DemoWalker : public Component {
    PS_COMPONENT(DemoWalker)
    template <class V>
    void Fields(V& v) {
        v("_speed", _speed);
        v("_fromZ", _fromZ);
        v("_toZ", _toZ);
        v("_phase", _phase);
    }
    float _speed = 1.2f;
    float _fromZ = 4.0f;
    float _toZ = 26.0f;
    float _phase = 0.0f;
    void Start() override;
    void Update() override;

private:
    float _travelled = 0.0f;
};

// Flashes its model white and bursts when tapped: the hit flash through material colours.
class DemoTapFlash : public Component {
    PS_COMPONENT(DemoTapFlash)
    void OnTap() override;
    int Taps() const { return _taps; }

private:
    Task Flash();
    TaskSlot _flash{this};
    int _taps = 0;
};

// Replays a particle burst on a timer, at points along the lane.
class DemoBurster : public Component {
    PS_COMPONENT(DemoBurster)
    void Start() override { _loop.Start(Loop()); }

private:
    Task Loop();
    TaskSlot _loop{this};
};

// The HUD: opponent strip, countdown, player strip, a demo panel with a button, and the hand.
class DemoHud : public Component, public UiPainter {
    PS_COMPONENT(DemoHud)
    void OnEnable() override;
    void OnDisable() override;
    void Paint(UiDrawList& list) override;
    int PaintOrder() const override { return 0; }
    int ButtonTaps() const { return _buttonTaps; }

    // Where the demo panel and its button are, in canvas units (the end-to-end test looks there).
    static constexpr UiRect kPanel{200.0f, 1170.0f, 680.0f, 260.0f};
    static constexpr UiRect kButton{340.0f, 1300.0f, 400.0f, 110.0f};

private:
    int _buttonTaps = 0;
};

}  // namespace ps
