#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace leanline {

// The replay panel of the race interface and the results' replay buttons:
// play/pause, restart, rewind, slow, 2x and 4x, the camera cycle, save and
// exit back to the results, by button (mouse and touch) or key. Keys while the
// replay shows: Space play/pause, Home restart, Left rewind, Down slow,
// Right 2x, Up 4x (also 2 and 4), V camera, S save, Escape or Backspace exit;
// on the results, R watches the replay. Sits on the interface's root.
class ReplayControls : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ReplayControls";

    // The rewind button's speed, frames per physics step.
    int rewindSpeed = -2;
    // Buttons that open the replay: shown only when there is one to watch.
    std::vector<engine::Ref<engine::GameObject>> replayButtons;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Text> playPauseText;

    static void Reflect(engine::FieldList<ReplayControls>& f);

    void Update() override;

    void ViewReplay();
    void PlayPause();
    void Restart();
    void Rewind();
    void Slow();
    void Fast(int speed);
    void SwitchCamera();
    void SaveReplay();
    void ExitReplay();

private:
    void Keys(bool watching);
    void ShowTouchControls(bool show);
    bool touchHidden_ = false;
    // The touch controls' panels that were showing when the replay hid them.
    std::vector<engine::Ref<engine::GameObject>> hiddenTouch_;
};

}
