#pragma once
// The process animation of a window (SYSANICLASS), shared by the programs whose long-running
// windows show one while they work: a picture control declared where the animation goes (its
// region) plays one of the program's clips, without end, once Play is called. A hidden region gives
// a hidden animation. Each program names its own clips (pictures of its image folder).

#include <string>
#include <string_view>

namespace rv::ui {

class Control;

class SysAniClass {
public:
    // The animation takes the region's place (the region is a picture control of the window).
    void InitTarget(Control& region);
    // Loads the clip by its name; false when the program has no such clip.
    bool OpenResource(std::string_view clip);
    void Play();
    void Hide();
    bool playing() const { return playing_; }
    void Kill();  // the clip is let go; nothing of it is left on disk

private:
    Control* control_ = nullptr;
    std::string clip_;
    bool playing_ = false;
};

}  // namespace rv::ui
