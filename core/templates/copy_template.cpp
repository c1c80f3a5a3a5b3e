// KOPIERMALWIN: a new template from an existing one, a MALFIL row under a new file name and a copy
// of the template's file. A template of a file type lies in the office's template folder (a
// supplier's in the external templates' folder) and its copy goes to the office's; one of a handler
// lies in the template path of the handler's row for the user's profile, and so does its copy. The
// copy is an ordinary template of the office (MAL:EKSTERN blank), which a supplier's next update
// does not overwrite.
//
// The copy is a new file (rv::storage::NewFile): made under the new name, never over a file, and
// written; then the row added with the file's registration in one transaction. Every failure
// leaves neither row nor file and is told with the window still open; a process killed before the
// commit leaves a file that the next start removes.

#include <cerrno>
#include <cstring>
#include <string>

#include "core/frame/session.h"
#include "core/lookups/naming.h"
#include "core/lookups/template_files.h"
#include "core/templates/templates.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;

namespace {

constexpr const char* kNameInUse = "Filnavn finnes fra før. Angi nytt filnavn";
constexpr size_t kDescriptionWidth = 35, kOrderWidth = 9;

// The picture of a text entry as wide as the field.
std::string widthOf(int width) { return "@s" + std::to_string(width); }

// The template copied, as its row was read when the window opened.
struct SourceTemplate {
    std::string name, description, order, handler, fileType, code, templateType;
    bool supplier = false;
};

bool readTemplate(const std::string& name, SourceTemplate& s) {
    rv::storage::Table& t = MALFIL.table();
    t.clearRecord();
    MAL.FILNAVN = name;
    if (name.empty() || t.get(MALFIL_Fields::KeyFilnavn) != 0) return false;
    s = {name, MAL.BESKRIVELSE.clip(), MAL.REKKEF.clip(), MAL.PROG.clip(), MAL.FILTYPE.clip(), MAL.KAT_NR.clip(), MAL.MALTYPE.clip()};
    s.supplier = MAL.EKSTERN.clip() == "1";
    return true;
}

// Whether a template of that file name is in the register (read through the alias, so that the
// row buffer stays as it is).
bool nameInUse(const std::string& name) {
    rv::storage::Table& t = MAL_Vis.table();
    t.clearRecord();
    MAL1.FILNAVN = name;
    const bool found = t.get(MALFIL_Fields::KeyFilnavn) == 0;
    t.clearRecord();
    return found;
}

void warn(const std::string& text) { message(text, "Advarsel", Icon::Exclamation, button::Ok); }

class CopyTemplateWindow {
public:
    explicit CopyTemplateWindow(const SourceTemplate& source) : source_(source) {}
    void run();

private:
    bool folders(std::string& from, std::string& to);
    bool copy();

    SourceTemplate source_;
    Window* w_ = nullptr;
    Field* nameEntry_ = nullptr;
    std::string name_, description_, order_;
};

// The folders the file is read from and written to; false (told) when the handler's row of the
// user's profile cannot be read.
bool CopyTemplateWindow::folders(std::string& from, std::string& to) {
    if (!source_.fileType.empty()) {
        from = rvdocuments::officeTemplateFolder(source_.supplier);
        to = rvdocuments::officeTemplateFolder(false);
        return true;
    }
    rv::storage::Table& t = PROGFIL.table();
    t.clearRecord();
    PRO.PROG = source_.handler;
    PRO.PROFIL = rvframe::Profil;
    if (t.get(PROGFIL_Fields::KeyProfil) != 0) {
        rvint::STANDARDWARNING(35, "PROGFIL");
        return false;
    }
    from = to = PRO.MALPATH.clip();
    return true;
}

// OK: the name checked, the file copied, the row added; true when the copy is made.
bool CopyTemplateWindow::copy() {
    std::string name = name_;  // without the blanks around it
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' '));
    auto again = [&] {
        w_->select(*nameEntry_);
        return false;
    };
    if (!rvdocuments::acceptedTemplateName(name)) return again();
    if (nameInUse(name)) {
        message(kNameInUse, "Melding", Icon::Information, button::Ok);
        return again();
    }
    std::string from, to;
    if (!folders(from, to)) return false;
    const std::string source = rv::nativePath(rv::joinPath(from, source_.name));
    const std::string target = rv::nativePath(rv::joinPath(to, name));
    rv::storage::Table& t = MALFIL.table();
    rv::storage::NewFile file;
    int e = file.make(t, target);
    if (e == EEXIST) {
        message(kNameInUse, "Melding", Icon::Information, button::Ok);
        return again();
    }
    if (e == 0) e = file.copyFrom(source);
    if (e != 0) {
        file.abandon();
        warn("Malen " + source + " kunne ikke kopieres til " + target + " (" + std::strerror(e) + "). Kopiering ikke utført.");
        return false;
    }
    const int added = rvdocuments::registerNewFile(&file, {&t}, [&] {
        t.clearRecord();
        MAL.FILNAVN = name;
        MAL.BESKRIVELSE = description_;
        MAL.REKKEF = order_;
        MAL.PROG = source_.handler;
        MAL.FILTYPE = source_.fileType;
        MAL.KAT_NR = source_.code;
        MAL.MALTYPE = source_.templateType;
        MAL.EKSTERN = "";
        return t.add();
    });
    if (added != 0) {
        const std::string error = rv::errorText();
        file.abandon();
        warn("Den nye malen kunne ikke lagres (" + error + "). Kopiering ikke utført.");
        return false;
    }
    return true;
}

void CopyTemplateWindow::run() {
    // The proposals, each cut to its entry's width.
    const int nameWidth = MAL.FILNAVN.size();
    name_ = rv::firstCharacters("Ny" + source_.name, nameWidth);
    description_ = rv::firstCharacters("Ny " + source_.description, kDescriptionWidth);
    order_ = rv::firstCharacters(source_.order, kOrderWidth);

    Window w("Kopier mal");
    w_ = &w;
    w.prompt("Filnavn ny mal:");
    nameEntry_ = &w.entry(name_, widthOf(nameWidth));
    w.prompt("Beskrivelse ny mal:");
    w.entry(description_, widthOf(kDescriptionWidth));
    w.prompt("Rekkefølge:");
    w.entry(order_, widthOf(kOrderWidth));
    Button& ok = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");

    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) {
            if (rvframe::TILGSYST == 0) {
                message("Du har ikke tilgang til å endre systemopplysninger", "ADVARSEL", Icon::Information, button::Ok);
                break;
            }
            w.select(*nameEntry_);
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(ok)) {
            if (copy()) break;
            w.display();
        }
    }
}

}  // namespace

void KOPIERMALWIN() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    // The caller reads its list again whatever happened here.
    struct Done {
        ~Done() { GlobalResponse = 2; }
    } done;
    const std::string name = GLO.TMP_CS255.clip();
    GLO.TMP_CS255 = "";
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{MALFIL, MAL_Vis, PROGFIL};
    SourceTemplate source;
    if (!readTemplate(name, source)) {
        rvint::STANDARDWARNING(35, "MALFIL");
        return;
    }
    CopyTemplateWindow(source).run();
}

}  // namespace rvtemplates
