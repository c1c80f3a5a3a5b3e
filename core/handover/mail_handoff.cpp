#include "core/handover/mail_handoff.h"

#include <cstdio>
#include <string>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "data/integrity/by_name.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvhandover {

using namespace rvdb;

namespace {

// An INI value is one line: a line break in a description (a document's, a customer's name)
// becomes a blank.
std::string oneLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    return value;
}

// Nothing is started from a hand-over file that could not be written whole.
void tellNotWritten(const std::string& file) {
    rv::ui::message("Filen kan ikke skrives: " + rv::iniPath(file) + "|Ingen e-post er startet.", "FEIL!", rv::ui::Icon::Stop);
}

}  // namespace

void startNewMail(const NewMail& mail) {
    if (mail.mailLibrary) {
        // A one-shot file: the callee finds only the section of this mail.
        const std::string file = GLO.UserTmpINI.clip();
        // direct write: the user's own hand-over INI, written anew for the procedure it is handed to; no row goes with it
        std::remove(file.c_str());
        bool written = rv::putIni("CreateMail", "Action", "New", file) &&
                       rv::putIni("CreateMail", "To_OBJID", mail.recipient.toString(), file);
        for (const auto& [key, value] : mail.details) written = written && rv::putIni("CreateMail", key, oneLine(value), file);
        if (!written) return tellNotWritten(file);
        rvint::callByName("CREATENEWMAILINFOWIN");
        rvint::callByName("EDITMAILWIN");
        return;
    }
    // The sender files every mail under the firm's standard assignment unless told another; without
    // a standard assignment nothing is handed over.
    const long standard = static_cast<long>(GLOP.F.STD_OPPNR);
    const long assignment = mail.assignment != 0 ? mail.assignment : standard;
    if (standard == 0) {
        rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + " for nytt dokument ikke angitt|i Systemopplysninger",
                        "MELDING", rv::ui::Icon::Information);
        return;
    }
    if (!writeSection("Mail", {{"Folder", "Outbox"},
                               {"Document", mail.attachment.empty() ? "Ingen vedlegg" : oneLine(mail.attachment)},
                               {"OPP", std::to_string(assignment)},
                               {"DM_OBJ", mail.recipient.toString()}}))
        return tellNotWritten(kFile);
    // Who sends: the start's token, not a file the user can write.
    if (handOverStart("Mail", {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, 0}).empty()) return tellNotWritten(kFile);
    rvint::runSystemProgram("mapipost.exe");
}

}  // namespace rvhandover
