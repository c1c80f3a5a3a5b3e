/*
 * Shows a clip by giving its name to a picture control as the control's text. Play does nothing
 * until InitTarget has supplied the control and OpenResource has accepted a name.
 */
#include "runtime/ui/animation.h"

#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/images.h"

namespace rv::ui {

void SysAniClass::InitTarget(Control& region) { control_ = &region; }

bool SysAniClass::OpenResource(std::string_view clip) {
    // A refused name leaves the earlier clip in place.
    if (clip.empty() || findImageFile(std::string(clip)).empty()) return false;
    clip_ = clip;
    return true;
}

void SysAniClass::Play() {
    if (!control_ || clip_.empty()) return;
    RuntimeLock::Hold lock;
    control_->setText(clip_);
    playing_ = true;
}

void SysAniClass::Hide() {
    if (!control_) return;
    RuntimeLock::Hold lock;
    control_->hide();
}

void SysAniClass::Kill() {
    playing_ = false;
    clip_.clear();
}

}  // namespace rv::ui
