// The outputs of a saved selection: the merge file ("Flettefil", UTV_FLETTW and its run UTV_FLETT),
// the address list ("Til utklippstavle", UTVALG_CLIPBOARDW and UTVALG_CLIPBOARD) and the e-mail
// list (UTVALG_CLIPBOARDMAIL). Each works on the selection it was handed (GLO:Utvalgshodenr taken
// as its thread starts or, for the e-mail list, as it is called), whatever the register hands
// another output meanwhile.

#include "core/templates/selection_outputs.h"

#include <functional>
#include <string>

#include "core/templates/merge_writers.h"
#include "core/templates/templates.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using rv::ui::Event;

namespace {

constexpr int kExpected = 100;  // the runs' expected count

// The check boxes of "Til utklippstavle", one set for the program's run, by the items' order.
rv::String<1> clipboardChoices[SelectionItemCount] = {"0", "1", "1", "0", "1", "0", "1", "1", "0", "0", "0"};

// Opens the window and waits for "OK" (true) or "Avbryt" or its close (false).
bool confirmed(rv::ui::Window& w) {
    rv::ui::Control& ok = w.button("OK").isDefault();
    rv::ui::Control& cancel = w.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(cancel)) return false;
        if (e.accepted(ok)) return true;
    }
    return false;
}

}  // namespace

rv::report::RunOutcome eachSelectionLine(long selection, const std::function<void()>& line) {
    rvint::TableUse use{UTVLINJE, KUNKART, Objekt_relatert};
    if (!use.ok()) return rv::report::RunOutcome::Nothing;
    rv::storage::Table& lines = UTVLINJE.table();
    lines.clearRecord();
    UTL.UTH_ID = static_cast<int32_t>(selection);
    rv::storage::View view(lines);
    view.order(UTVLINJE_Fields::KEY_UTH_ID)
        .range(1)
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &lines, UTVLINJE.def().fieldIndex("KUNDENUMMER")}})
        .join(Objekt_relatert.table(), Objekt_Fields::IDKey, {{0, &lines, UTVLINJE.def().fieldIndex("OBJ_ID")}});
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    view.readAhead(kExpected);
    rv::report::RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "KUNKART"); };
    feed.print = line;
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.estimate = kExpected;
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    const rv::report::RunOutcome outcome = rv::report::run(feed, options);
    view.close();
    return outcome;
}

bool UTV_FLETT(long selection, const std::string& fileName, rv::storage::CodePage codePage) {
    MergeFile file(fileName, codePage, selectionMergeHeader(GLO.Bekunde.ansi()));
    eachSelectionLine(selection, [&file] {
        if (auto l = selectionMergeLine(UTL, KUN, OBJ1)) file.add(*l);
    });
    // What was gathered, also after "Avbryt": header and lines in one file, whole.
    return file.write();
}

void UTVALG_CLIPBOARD(long selection, const SelectionTicks& ticks) {
    std::string text;
    eachSelectionLine(selection, [&] { appendAddressLine(text, selectionAddressItems(UTL, KUN, OBJ1, ticks)); });
    putOnClipboard(text);
}

void UTV_FLETTW() {
    const long selection = GLO.Utvalgshodenr;  // this window's selection, whatever is handed on later
    const rv::storage::CodePage codePage = mergeCodePage();
    if (!prepareMergeFolder(kSelectionPrefix)) return;
    rv::String<150> fileName = GLO.EXT_Filnavn;
    rv::ui::Window w("Flettefil");
    w.field("Filnavn:", fileName, "@s150");
    if (!confirmed(w)) return;
    GLO.EXT_Filnavn = fileName;  // proposed again, here and by the other exports
    UTV_FLETT(selection, fileName.clip(), codePage);
}

void UTVALG_CLIPBOARDW() {
    const long selection = GLO.Utvalgshodenr;  // this window's selection, whatever is handed on later
    rv::ui::Window w("Til utklippstavle");
    // In the window's order: the number item last.
    constexpr SelectionItem shown[] = {SelectionName,  SelectionAtt,   SelectionVisiting, SelectionPostal,
                                       SelectionPostal2, SelectionPostcode, SelectionPlace, SelectionPhone,
                                       SelectionFax,   SelectionEmail, SelectionNumber};
    const char* captions[SelectionItemCount] = {nullptr, "Navn", "Attention", "Besøksadresse", "Postadresse", "Postadresse 2",
                                                "Postnr", "Poststed", "Telefon", "Telefaks", "E-post"};
    const std::string number = "Nr " + rv::shownTerm(GLO.Bekunde);
    for (const SelectionItem item : shown)
        w.check(item == SelectionNumber ? number : std::string(captions[item]), clipboardChoices[item]);
    if (!confirmed(w)) return;
    SelectionTicks ticks{};
    for (int i = 0; i < SelectionItemCount; ++i) ticks[i] = clipboardChoices[i] == "1";
    UTVALG_CLIPBOARD(selection, ticks);
}

void UTVALG_CLIPBOARDMAIL() {
    const long selection = GLO.Utvalgshodenr;
    std::string list;
    eachSelectionLine(selection, [&list] { appendEmail(list, selectionEmail(UTL, KUN, OBJ1)); });
    putOnClipboard(list);
}

}  // namespace rvtemplates
