#pragma once
// The invoice text lines (VAREKART): the form UPDVARE, one declaration for both programs that keep
// the register, with the options where they differ. Revikon's auxiliaries (SELECT_VARE) and RV-FAKT's
// registers (TBL_VARE) each register their own UPDVARE over it; the two are separate programs, so the
// name never stands twice in one.
//
// The form takes GlobalRequest (1 add, 2 change, 3 delete, 6 view) with the line in the buffer: the
// number is entered only when the line is added, a number in use is refused (message 24), a change
// goes through RIUPDATE_VAREKART and a delete through RIDELETE_VAREKART, whose relation rules keep a
// line that an on-account type, an on-account line or an activity names. It closes without asking.

#include <string>

namespace rvforms {
struct FormDecl;
}  // namespace rvforms

namespace rvlookup {

struct TextLineFormOptions {
    const char* name;               // the form's procedure name
    std::string overrideCaption;    // the check box of VAR:OVERSTYR
    std::string overrideCaption2;   // a second line below it, or empty
    int unitWidth;                  // the characters "Benevnelse:" takes (the field holds 10)
    bool ditto;                     // Ctrl+' recalls a field from the form's last save
};
rvforms::FormDecl textLineForm(const TextLineFormOptions& o);

}  // namespace rvlookup
