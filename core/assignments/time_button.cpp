// The assignment form's button to the assignment's time and expense lines: the assignment as the
// form holds it (its unsaved changes included) handed over, the lines' window on the form's own
// thread, and the form shown again afterwards.

#include "core/assignments/assignment_form.h"
#include "core/assignments/lines.h"
#include "data/forms/form.h"
#include "runtime/ui/window.h"

namespace rvassignments {

void AssignmentForm::declareTimeButton(rv::ui::Container& strip) {
    auto& b = static_cast<rv::ui::Button&>(strip.button(""));
    b.setIcon("~timer.ico");
    b.setTip("Registrering av timer og utlegg. Timesatser og aktiviteter for oppdraget");
    timeButton = &b;
}

void AssignmentForm::openTimeLines() {
    handOverContext(AktivtOppNr, AktivtKunNr);
    lineWindow(handedOverContext());
    fw->restoreRequest();
    fw->refresh();
}

}  // namespace rvassignments
