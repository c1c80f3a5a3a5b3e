/*
 * Defines the form that links a document template to a task and runs it. The user picks a template
 * from the register instead of typing its file name, and the form's check decides whether the
 * chosen template may be linked.
 */
#include "core/tasks/template_links.h"

#include <string>

#include "core/lookups/task_rules.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtasks {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

const FormDecl& taskTemplateForm() {
    // Built on the first call and kept, so later calls return the same declaration.
    static const FormDecl d = [] {
        FormDecl f(TaskMal, "UPDATETASKMAL", "Ny tilknyttet mal", "Record Will Be Changed");
        f.freshId = freshId(TaskMal);
        f.keys = {{"TMA:TAS_IDKey", "TMA:TAS_IDKey"}};
        // The join fetches the template by the link's file name, which is what fills the
        // description shown in the window.
        f.joins = {{MALFIL, "MAL:KeyFilnavn", {{0, "TMA:FILNAVN"}}}};
        f.lookups = {{"TMA:FILNAVN", MALFIL, "MAL:KeyFilnavn", "MAL:FILNAVN", [] { rvint::selectByName("TBLMALER"); }, {}}};
        f.ditto = DittoScope::Thread;
        f.declare = [](FormWindow& fw) {
            Window& w = fw.window();
            w.setSize(199, 64);
            w.prompt("Mal:");
            w.entry(MAL.BESKRIVELSE, "@s50").setReadOnly().setTip("Betegnelse for mal").setMessage("Hvilken type mal som brukes");
            Field& file = fw.entry(w, "TMA:FILNAVN", "@s255");
            file.setTip("Filnavn").setMessage("Filnavnet for mal");
            // The file name is the value stored in the link, but the user sees only the
            // description, so the field is hidden.
            file.hide();
            if (Control* choose = fw.lookupButton("TMA:FILNAVN")) choose->setTip("Velg mal");
            fw.own(w.check("Opprett dokument automatisk på oppgave", TMA.AUTOPPRETT).values("1", ""))
                .setMessage("Automatisk opprettelse ved dannelse av oppgaver");
        };
        // A template is linked only with the archive code its documents are offered first.
        f.check = [] {
            // An empty answer means no objection; otherwise the check names the field at fault
            // after telling the user.
            if (!MAL.KAT_NR.blank()) return std::string();
            message(" Mal mangler førstevalg " + rv::shownTerm(GLO.Bearkiv) + ".| Dette må angis på mal før denne kan benyttes her.",
                    "Melding", Icon::None, button::Ok);
            return std::string("TMA:FILNAVN");
        };
        return f;
    }();
    return d;
}

void UPDATETASKMAL() { runForm(taskTemplateForm()); }

}  // namespace rvtasks
