#pragma once
// Within time/: what the two entry forms share — the notices of a locked line, the short text's
// comma, the declaration both forms start from and their writes through the line store.

#include <functional>
#include <string>

#include "core/assignments/rules/line_store.h"
#include "data/forms/form.h"
#include "runtime/base/strings.h"

namespace rvtime {

// " Transaksjonen er fakturert " and " Transaksjonen er overført regnskap " ("MELDING").
void lockedNotice(const std::string& text);
// A short text of a single comma becomes the one last accepted in an entry form of this run; the
// text becomes the last accepted.
void takePreviousText();

// The assignment in OPP's buffer takes lines: it is active and the logged-in user may open it (its
// access list). Told when not: passive or archived ("M E R K !"), or " Tilgang til ... er begrenset".
bool assignmentTakesLines();

// The entry form of TRAKART with what the line store reads and writes opened once.
rvforms::FormDecl lineFormDecl(const char* name, const char* title);

// The add, update and delete of the line in the TRAKART buffer through the line store; a refusal
// of the store (a closed period, an invoiced or transferred line) is told here and answered
// kAddTold, `focus` then placing the focus.
int addThroughStore(const rvtimelines::LineExtras& extras, const std::function<void()>& focus);
int updateThroughStore(const rvtimelines::LineExtras& extras, const std::function<void()>& focus);
int deleteThroughStore();

}  // namespace rvtime
