#include "core/handover/mail_handoff.h"

#include <cstdio>

#include "core/handover/handover.h"
#include "data/integrity/by_name.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvhandover {

using namespace rvdb;

void startNewMail(const NewMail& mail) {
    if (mail.mailLibrary) {
        // A one-shot file: the callee finds only the section of this mail.
        const std::string file = GLO.UserTmpINI.clip();
        std::remove(file.c_str());
        rv::putIni("CreateMail", "Action", "New", file);
        rv::putIni("CreateMail", "To_OBJID", mail.recipient.toString(), file);
        for (const auto& [key, value] : mail.details) rv::putIni("CreateMail", key, value, file);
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
    writeSection("Mail", {{"Folder", "Outbox"},
                          {"Document", mail.attachment.empty() ? "Ingen vedlegg" : mail.attachment},
                          {"OPP", std::to_string(assignment)},
                          {"DM_OBJ", mail.recipient.toString()}});
    rvint::runSystemProgram("mapipost.exe");
}

}  // namespace rvhandover
