// "Kopier ut dokument": a document's file name to the clipboard, or the file copied out.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/assignments/assignments.h"
#include "core/frame/session.h"
#include "data/forms/shared.h"
#include "data/integrity/user_files.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

// The part after the last "\" (or "/", a folder separator here too; all of it without one).
std::string bareName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Made when missing, one level; a failure shows later, as the copy's.
void folderFor(const std::string& folder) {
    if (!rv::folderExists(folder)) rv::makeFolder(rv::nativePath(folder));
}

}  // namespace

int copyReplacing(const std::string& from, const std::string& to) {
    const std::string source = rv::nativePath(from), target = rv::nativePath(to);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat src {}, dst {};
    ::fstat(in, &src);
    if (::stat(target.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
        ::close(in);
        return EINVAL;  // copied over itself it would be emptied
    }
    ::close(in);
    // A file of the user's own choosing, written whole: a write that no row joins is a temporary
    // file beside the target renamed over it, so a copy cut short leaves the target as it was.
    rv::storage::StagedWrite copy(target, rv::storage::WriteMode::Replace);
    if (const int e = copy.stageFile(source)) return e;
    return copy.finish();
}

void WIN_SENDTIL() {
    GlobalResponse = 2;
    struct Done {
        ~Done() { GlobalResponse = 2; }
    } done;
    // This window's own document and target, taken as it opens.
    std::string from = SEND_FRA.clip();
    std::string base = GLOP.F.USER_KAT.clip();
    if (base.empty()) {
        rv::ui::message("Katalog for brukerdata må angis under Systemopplysninger", "Melding");
        return;
    }
    // The users' folders named as the merge files' are: one closing separator of the root removed,
    // the names joined by the root's own separator.
    if (base.back() == '\\' || base.back() == '/') base.pop_back();
    folderFor(base);
    const std::string user = rv::joinPath(base, rvframe::LOGANS.clip(), rv::JoinSeparator::AsFolder);
    folderFor(user);
    const std::string bare = bareName(from);
    std::string to = rv::joinPath(user, bare, rv::JoinSeparator::AsFolder);
    SEND_TIL = to;
    std::string KOPIER_TIL = "C";

    rv::ui::Window w("Kopier ut dokument");
    w.field("Dokument:", from, "@s100").setReadOnly();
    rv::ui::Option& how = rvforms::addChoices(w.option("Kopier", KOPIER_TIL),
                                              {{"Filnavn til utklippstavle", "C"}, {"Dokument til ny fil", "F"}});
    rv::ui::Container& line = w.group("").sideBySide();
    rv::ui::Field& target = line.field("Kopier til:", to, "@s255");
    rv::ui::Control& choose = line.button("...");
    rv::ui::Control& ok = w.button("OK").isDefault();
    rv::ui::Control& cancel = w.button("Avbryt");
    auto showTarget = [&] {
        const bool file = KOPIER_TIL == "F";
        target.hide(!file);
        if (target.label()) target.label()->hide(!file);
        choose.hide(!file);
    };
    showTarget();
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(how)) showTarget();
        else if (e.accepted(choose)) {
            if (auto folder = rvforms::chooseFileOrFolder(to, nullptr, true, "Velg mappe")) {
                std::string chosen = *folder;
                while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
                to = rv::joinPath(chosen, bare, rv::JoinSeparator::AsFolder);
            }
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(ok)) {
            if (KOPIER_TIL == "C") {
                rv::ui::setClipboard(from);
            } else {
                std::string t = to;
                t.erase(t.find_last_not_of(' ') + 1);
                if (t.empty()) {
                    rv::ui::message("  \"Kopier til\" er ikke utfylt!", "Melding");
                } else if (!rvint::fileUsable(t, rvint::FileUse::Write)) {  // told: the window asks for another
                    w.select(target);
                    continue;
                } else {
                    const int rc = copyReplacing(from, t);
                    GLO.RetVal = rc == 0 ? 1 : 0;
                    if (rc == EINVAL)
                        rv::ui::message("Dokumentet kan ikke kopieres til seg selv. Kopiering ikke utført.", "Advarsel",
                                        Icon::Exclamation);
                    else if (rc != 0)
                        rv::ui::message("Feil ved angivelse av filnavn. Kopiering ikke utført.", "Advarsel", Icon::Exclamation);
                }
            }
            break;
        }
    }
}

}  // namespace rvassignments
