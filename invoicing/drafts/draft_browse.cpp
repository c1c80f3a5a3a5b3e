/*
 * Declares and runs the list of draft invoices, with its sort tabs, its link to the draft form and
 * its print buttons. TBL_FAKT counts the window as open, opens the tables, clears orphaned lines
 * and hands the declaration from draftBrowse to runBrowse. The callbacks run after draftBrowse has
 * returned, so what they share, the chosen customer and the button pointers, lives in shared
 * pointers that they hold by copy.
 */
#include "invoicing/drafts/draft_browse.h"

#include <memory>
#include <string>

#include "data/integrity/tableuse.h"
#include "invoicing/drafts/lines_report.h"
#include "invoicing/print/print_run.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;

namespace {

// A name that is not registered does nothing.
void callByName(const char* name) {
    if (rv::Procedure p = rv::findProcedure(name)) p();
}

}  // namespace

BrowseDecl draftBrowse() {
    // The office's word for customer as shown in the tabs and headings; the button "Velg &Kunder"
    // takes its hot key from the word as stored.
    const std::string word = rv::shownTerm(GLO.Bekunde), caption = GLO.Bekunde.clip();
    BrowseDecl b(HODEKART, "TBL_FAKT", "Registrerte fakturakladder");
    b.rows = 12;

    // The customer of the one-customer tab: the one KUNVALG chose last.
    auto chosen = std::make_shared<long>(0);

    BrowseTab byName("Sort.pr." + word + "navn", "HOD:Key_KundeKort", Locator::Entry, Stops::Text);
    byName.locatorField = "HOD:KUNDEKORTNVN";
    byName.locatorPrompt = "Søk navn:";
    BrowseTab oneCustomer("Fakt.kladd for en " + word, "HOD:KEY_KUNDE", Locator::None, Stops::Fixed);
    oneCustomer.rangeField = "HOD:KUNDE";
    // Read when the browse asks, so a new choice moves the range without a new declaration. Until
    // a customer is chosen it is 0.
    oneCustomer.rangeValue = [chosen] { return std::to_string(*chosen); };
    // Uses the same key as the one-customer tab, but without a range, so it runs through all
    // customers and can offer a locator.
    BrowseTab byNumber("Sort.pr." + word + "nummer", "HOD:KEY_KUNDE", Locator::Entry, Stops::Fixed);
    byNumber.locatorField = "HOD:KUNDE";
    byNumber.locatorPrompt = "Søk kundenr :";
    BrowseTab byDraft("Sort. pr. kladdnr", "HOD:KEY_ORDRE", Locator::Entry, Stops::Fixed);
    byDraft.locatorField = "HOD:ORDRE";
    byDraft.locatorPrompt = "Søk kladdnr ::";
    byDraft.shown = [] { return false; };
    b.tabs = {byName, oneCustomer, byNumber, byDraft};

    b.columns = {{"HOD:KUNDE", word + "nr", "@n_13", 52, rv::ui::Align::Right},
                 {"HOD:KUNDENVN", word + "navn", "@s30", 120},
                 {"HOD:DATO", "Dato", "@d6", 44},
                 {"HOD:FORFALL", "Forfall", "@d6", 44},
                 {"HOD:MERKET", "Merket", "@s35", 120},
                 {"HOD:STATUS", "STATUS", "@s1", 20}};
    b.noSelect = true;
    b.navigate = true;
    b.form = [] { callByName("UPDFAKT"); };
    b.alsoOpens = {LINJEKAR, KUNKART};
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };

    // The window's own buttons.
    struct Buttons {
        // Set by declare and compared in event, so declare has to run first.
        rv::ui::Control *choose = nullptr, *amounts = nullptr, *one = nullptr, *all = nullptr;
    };
    auto buttons = std::make_shared<Buttons>();
    b.declare = [buttons, caption](rv::ui::Container& c) {
        buttons->choose = &c.button("Velg " + caption);
        buttons->amounts = &c.button("&Beløp");
        buttons->amounts->setTip("Viser alle ordrene med beløp");
        buttons->one = &c.button("Èn &kladd");
        buttons->all = &c.button("K&ladd");
        buttons->all->setTip("Skriv ut fakturakladd (uten oppdatering)");
    };
    b.event = [buttons, chosen](const rv::ui::Event& e) {
        if (e.accepted(*buttons->choose)) {
            // The customer is taken only when KUNVALG answers 1; otherwise the former one stays.
            // This branch returns true, as the range of the one-customer tab may have changed,
            // while the others return false.
            KUNKART.clearRecord();
            GlobalRequest = 4;
            callByName("KUNVALG");
            if (GlobalResponse == 1) *chosen = KUN.KUNDENUMMER;
            return true;
        }
        if (e.accepted(*buttons->amounts)) {
            rv::ui::startThread(KLADDER_RAPP, "KLADDER_RAPP", 25000);
            return false;
        }
        if (e.accepted(*buttons->one)) {
            // The draft under the cursor, read again.
            const long draft = HOD.ORDRE;
            // The number 0 must be stopped here, because proofPrint takes 0 as all drafts. Reading
            // the head again keeps a draft deleted in the meantime from being printed.
            if (draft != 0 && HODEKART.get(HODEKART_Fields::KEY_ORDRE) == 0) print::proofPrint(draft);
            return false;
        }
        if (e.accepted(*buttons->all)) {
            print::proofPrint(0);
            return false;
        }
        return false;
    };
    return b;
}

void TBL_FAKT() {
    // Declared before the table use, so it is released last, after the tables.
    GuardCount showing(draftWindowsOpen);  // no posting run while the drafts are shown
    rvint::TableUse use{HODEKART, LINJEKAR, KUNKART};
    // This test has to stand before the count of heads below, which decides whether the lines are
    // emptied.
    if (!use.ok()) {
        rv::ui::message("Fakturakladdene kan ikke åpnes nå.|Ingen kladder er endret.", "MELDING");
        return;
    }
    // Lines without heads: only when the heads table could be counted and holds none.
    if (HODEKART.records() == 0) LINJEKAR.empty();
    runBrowse(draftBrowse());
}

}  // namespace rvfakt
