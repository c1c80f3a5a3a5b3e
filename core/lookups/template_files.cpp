/*
 * Chooses between two folder settings of the firm record and checks template names; a refused name
 * has already been told to the user when false comes back, so callers need no message of their
 * own.
 */
#include "core/lookups/template_files.h"

#include "rvdb/globals.h"
#include "runtime/office/handlers.h"
#include "runtime/ui/backend.h"

namespace rvdocuments {

using namespace rvdb;

std::string officeTemplateFolder(bool supplier) { return supplier ? GLOP.F.EXMALMAPPE.clip() : GLOP.F.MALMAPPE.clip(); }

bool acceptedTemplateName(std::string_view name) {
    if (rv::office::plainFileName(name)) return true;
    rv::ui::message(" Malens filnavn skal være navnet på filen alene,| uten mappe eller \"..\"", "MELDING", rv::ui::Icon::Exclamation,
                    rv::ui::button::Ok);
    return false;
}

}  // namespace rvdocuments
