// The assignment's neighbours reached by name, the opening of its files folder, the mail to its
// customer, the free-text search in its files and the accounting system's open-postings file.

#include "core/assignments/neighbours.h"

#include "core/frame/session.h"
#include "core/handover/handover.h"
#include "core/handover/mail_handoff.h"
#include "core/handover/start_token.h"
#include "core/lookups/files.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/threads.h"

namespace rvassignments {

using namespace rvdb;

// The name is looked up before anything is handed over, so a window that isn't there leaves the
// shared values untouched.
bool reach(const Neighbour& n) {
    rv::Procedure target = rvint::procedureOrTell(n.name);
    if (!target) return false;
    if (n.handOver) n.handOver();
    if (n.runs == Runs::Here) {
        target();
        return true;
    }
    // The thread gets its own copies of the target and the hand-over, because `n` may be gone once
    // the caller goes on.
    rv::ui::startThread(
        [target, handOver = n.handOver] {
            if (handOver) handOver();
            target();
        },
        n.name, kNeighbourStack);
    return true;
}

rv::ui::Control* neighbourButton(rv::ui::Container& strip, const char* icon, const std::string& tip) {
    auto& b = static_cast<rv::ui::Button&>(strip.button(""));
    b.setIcon(icon);
    b.setTip(tip);
    return &b;
}

void handOverNewChild(const rv::Dec& assignment, long customer) {
    // Empties the whole group, so nothing of an earlier hand-over stays behind. Callers set their
    // further marks after this call.
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.assignment = assignment;
    rvframe::TASKHANDOVER.customer = customer;
}

namespace {
void notice(const char* text) { rv::ui::message(text, "MELDING", rv::ui::Icon::Information); }
}  // namespace

void openFilesFolder(const rv::Dec& assignment) {
    const std::string root = GLOP.F.FILMAPPE.clip();
    const std::string folder = rvlookup::assignmentFolders(root, assignment).files;
    if (!rv::folderExists(folder)) {
        // The root itself isn't made here: if it is blank or not found, the user is sent to the
        // firm settings.
        if (root.empty() || !rv::folderExists(root)) {
            notice(" Mappe for filer ikke tilgjengelig. Sjekk systemopplysninger.");
            return;
        }
        // Cuts the separator and the number off the end to get the parent: for assignment 20240012
        // the last 9 characters go. This relies on the folder's name being the bare number. The
        // parent is made first.
        const std::string files = folder.substr(0, folder.size() - assignment.toString().size() - 1);
        rv::makeFolder(rv::nativePath(files), rv::kOfficeFolderMode);
        rv::makeFolder(rv::nativePath(folder), rv::kOfficeFolderMode);
        // Whether the folder exists now decides, not what makeFolder() returned, so one made by
        // another station in between will do.
        if (!rv::folderExists(folder)) {
            notice(" Mappe for filer ikke tilgjengelig.");
            return;
        }
    }
    GLO.RetVal = rvint::RV_OPENFILE(folder + ".");
}

void mailCustomer(const CustomerMail& m) {
    if (m.address.empty())
        rv::ui::message("E-post adresse for " + m.name + " er ikke angitt. ", "MELDING", rv::ui::Icon::Information);
    mailRecipient(m.objectId, m.customer, m.assignment, m.filedWith);
}

void mailRecipient(const rv::Dec& objectId, long customer, const rv::Dec& assignment, long filedWith,
                   const std::string& attachment, const std::vector<std::pair<std::string, std::string>>& more) {
    rvhandover::NewMail mail;
    mail.recipient = objectId;
    mail.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
    mail.details = {{"To_KUN", std::to_string(customer)}, {"To_OPP", assignment.toString()}};
    mail.details.insert(mail.details.end(), more.begin(), more.end());
    mail.attachment = attachment;
    // Not the same as To_OPP above: that names the assignment the mail concerns, this the one it
    // is filed with. The list's mail button passes 0 here.
    mail.assignment = filedWith;
    rvhandover::startNewMail(mail);
}

void startFileSearch(const std::string& folder) {
    // What the search is to do; who starts it and with which right goes through the single-use start.
    rv::deleteIniSection("RvFind", rvhandover::kFile);
    // The section was deleted first, so no key of an earlier search remains. Section and
    // single-use start are both written before the program is started, as it is not waited for.
    rvhandover::writeSection("RvFind", {{"Event", "File"}, {"FileFolder", folder}});
    rvhandover::handOverStart("RvFind", {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, static_cast<int>(rvframe::LOGNIVA)});
    rvint::runSystemProgram("rvfind.exe");
}

}  // namespace rvassignments
