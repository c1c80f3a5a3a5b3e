/*
 * Runs the window where one draft invoice or credit note is entered, with its lines in an embedded
 * list. UPDFAKT builds a DraftForm and gives its methods to runForm as callbacks; they work
 * directly on the shared record buffers HOD and LIN, to which the controls are bound. Work on a
 * line goes through lineForm, which branches on GlobalRequest and calls UPDLINJER by name for
 * adding and changing. The credit note fetch, the line deletion and the split are handed to
 * functions outside the form. After a switch is changed, follow works out again which controls are
 * open.
 */
#include "invoicing/drafts/draft_form.h"

#include <memory>
#include <string>

#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/drafts/distribution.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/drafts/split.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Icon;

namespace {

// Told when a change, a deletion or a second distribution window is refused; the bar splits the
// message into lines.
constexpr const char* kLineHeld = "Kontofordelingen for denne linjen er åpen.|Lukk den før linjen endres eller slettes.";

bool departmentsInUse() {
    const std::string d = GLOP.F.BRUKAVD.clip();
    return !d.empty() && d != "0";
}

// [Invoice] FAdr of the system INI: which customer address lines fill a new head.
long addressChoice() { return static_cast<long>(rvlookup::keyNumber(rvlookup::syskey::Invoice_FAdr)); }

struct DraftForm {
    long fAdr = 0;
    // Keeps the address from being filled again each time the same number is accepted.
    long filledFrom = 0;  // the customer a new head was last filled from
    // The check box's own variable, not a column: opened sets it from HOD.STATUS, and
    // onAccountChanged carries it back.
    rv::Byte onAccount;
    rv::Decimal<13, 2> total;
    BrowseDecl linesDecl{LINJEKAR};
    BrowseList* lines = nullptr;
    FormWindow* fw = nullptr;
    // These point at controls made in declare and are null before it has run.
    rv::ui::Control *type = nullptr, *settle = nullptr, *fetch = nullptr, *onAccountCheck = nullptr, *types = nullptr;
    rv::ui::Control *giro = nullptr, *giroAmount = nullptr, *giroText1 = nullptr, *giroText2 = nullptr;
    rv::ui::Control *postalCode = nullptr, *postalButton = nullptr;
    rv::ui::Control *distribute = nullptr, *split = nullptr, *due = nullptr, *date = nullptr, *customer = nullptr;

    // Request 1 is an add. Before declare has set fw the answer is false.
    bool isNew() const { return fw && fw->request() == 1; }
    std::string word() const { return rv::shownTerm(GLO.Bekunde); }

    void declareLines() {
        linesDecl.name = "LINJEKAR";
        linesDecl.rows = 8;
        BrowseTab tab("", "LIN:KEY_ORDRE", Locator::None, Stops::Fixed);
        tab.rangeField = "LIN:ORDRE";
        // The list is tied to the head's number, so a new draft must have its number from prime
        // before lines can be shown or added.
        tab.rangeValue = [] { return std::to_string(static_cast<long>(HOD.ORDRE)); };
        linesDecl.tabs = {tab};
        linesDecl.columns = {{"LIN:OPPDRAG", rv::shownTerm(GLO.Beoppdrag), "@n_13", 44, rv::ui::Align::Right},
                             {"LIN:VARENR", "Tekstnummer", "@n_9", 40, rv::ui::Align::Right},
                             {"LIN:BESKRIVELSE", "Tekst", "@s50", 160},
                             {"LIN:ANTALL", "Antall", "@n-12`2", 44, rv::ui::Align::Right},
                             {"LIN:BELOP", "Beløp", "@n-15`2", 60, rv::ui::Align::Right}};
        linesDecl.noSelect = true;
        linesDecl.navigate = true;
        linesDecl.deleteTip = "Utsetter eller nullstiller linjens beløp";
        linesDecl.primeNew = [] { LIN.ORDRE = HOD.ORDRE; };
        linesDecl.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
        // Captures this, so the DraftForm must stay at one address while the form runs; UPDFAKT
        // keeps it on the heap and never copies it.
        linesDecl.form = [this] { lineForm(); };
    }

    void declare(FormWindow& f) {
        fw = &f;
        rv::ui::Window& w = f.window();
        w.setSize(511, 348);
        rv::ui::Sheet& sheet = w.sheet();
        rv::ui::Container& head = sheet.tab("Kladd");
        rv::ui::Container& linesTab = sheet.tab("Linjer");
        head.prompt(word() + ":");
        customer = &f.entry(head, "HOD:KUNDE", "@n_13");
        f.entry(head, "HOD:KUNDENVN", "@s40");
        head.prompt("Dato:");
        date = &f.entry(head, "HOD:DATO", "@d6.");
        head.prompt("Forfall:");
        due = &f.entry(head, "HOD:FORFALL", "@d6.");
        head.prompt("Attn:");
        f.entry(head, "HOD:ATTN", "@s40");
        head.prompt("Merket:");
        f.entry(head, "HOD:MERKET", "@s45");
        head.prompt("Merket 2:");
        f.entry(head, "HOD:MERKET2", "@s45");
        head.prompt("Adresse 1:");
        f.entry(head, "HOD:ADRESSE1", "@s40");
        head.prompt("Adresse 2:");
        f.entry(head, "HOD:ADRESSE2", "@s40");
        head.prompt("Postnr:");
        postalCode = &f.entry(head, "HOD:POSTNR", "@s10");
        postalButton = &head.button("...");
        postalButton->setTip("Oppslag");
        head.prompt("Poststed:");
        f.entry(head, "HOD:POSTSTED", "@s35");
        // The chosen text itself is stored in HOD.KREFAKT and compared as "Faktura" and
        // "Kreditnota" throughout the form, so these words cannot be respelled here alone.
        rv::ui::Option& kind = head.option("Type", HOD.KREFAKT);
        kind.choice("Faktura", "Faktura");
        kind.choice("Kreditnota", "Kreditnota");
        kind.setTip("Angir om kreditnot/faktura");
        type = &f.own(kind);
        head.prompt("Avregn faktura :");
        settle = &f.entry(head, "HOD:AVREGNPOSTNR", "@n_13");
        settle->setTip("Fakt.nr som kreditnota skal avregnes mot");
        fetch = &head.button("Hent inn");
        fetch->setTip("Hent inn transaksjoner fra valgt faktura for kreditering");
        rv::ui::Container& akonto = head.group("Akonto");
        onAccountCheck = &akonto.check("Akontofaktura", onAccount).values("1", "0");
        rv::ui::DropList& typeList = akonto.dropList(HOD.AKTOKATEGORI);
        typeList.setTip("Velg akontotype");
        types = &f.own(typeList);
        giro = &f.own(head.check("Overstyre beløp på giroen  :", HOD.OVRMRK).values("1", "0"));
        head.prompt("Overstyrt beløp på giro (NB korr. for mva) :");
        giroAmount = &f.entry(head, "HOD:OVERBELOP", "@n-15`2");
        head.prompt("Betalingsinformasjon på giroen 1:");
        giroText1 = &f.entry(head, "HOD:OVERTXT", "@s40");
        head.prompt("Betalingsinformasjon på giroen 2:");
        giroText2 = &f.entry(head, "HOD:OVERTXT2", "@s40");

        lines = &f.embed(linesDecl, linesTab);
        distribute = &linesTab.button("F&ordeling");
        distribute->setTip("Endre kontering på linjen");
        linesTab.field("Totalt netto kladd :", total, "@n-15`2").setReadOnly();
        w.entry(HOD.ORDRE, "@n_13").setReadOnly();
        split = &w.button("Spli&tt");
        split->setTip("Overfør endel av denne faktura til en ny");
    }

    void fillTypes() {
        auto& list = static_cast<rv::ui::DropList&>(*types);
        // The cast holds because declare set types from a DropList.
        list.clearRows();
        rvint::TableUse use{AkntoTyp};
        AkntoTyp.table().set(AkntoTyp_Fields::Key_TypeNr);
        while (AkntoTyp.next() == 0) {
            std::string name = AKN.BESKRIVELSE.clip();
            // The list shows at most 20 characters of the name, while the value behind the row is
            // the type number, which goes to HOD.AKTOKATEGORI.
            list.row({name.substr(0, 20)}, std::to_string(static_cast<long>(AKN.TYPENR)));
        }
        // Running off the end of the table leaves an error set; it is cleared so that later code
        // does not take it for its own.
        rv::clearError();
    }

    // Sets the controls from the record alone, so it can be called after any change. For a new
    // credit note with AVREGNPOSTNR 0 the invoice number is open but "Hent inn" is not; once a
    // number such as 1234 is entered, both are open.
    void follow() {
        const bool credit = HOD.KREFAKT.clip() == "Kreditnota";
        settle->enable(isNew() && credit);
        fetch->enable(isNew() && credit && HOD.AVREGNPOSTNR != 0);
        const std::string status = HOD.STATUS.clip();
        // Only an invoice with status "V" or "A" can be switched to or from on-account; with
        // another status the box is locked.
        onAccountCheck->enable(HOD.KREFAKT.clip() == "Faktura" && (status == "V" || status == "A"));
        types->enable(onAccount == 1);
        // The type is only closed here, never opened; onAccountChanged opens it again for a new
        // draft.
        if (onAccount == 1) type->disable();
        const bool overridden = HOD.OVRMRK == 1;
        for (rv::ui::Control* c : {giroAmount, giroText1, giroText2}) c->enable(overridden);
        // The customer can be chosen only while the head is new, and the lookup button, where
        // there is one, follows the entry.
        customer->enable(isNew());
        if (rv::ui::Control* b = fw->lookupButton("HOD:KUNDE")) b->enable(isNew());
    }

    void opened(FormWindow& f) {
        fAdr = addressChoice();
        // Must be set before follow, which reads it to open the on-account types and close the
        // type.
        onAccount = HOD.STATUS.clip() == "A" ? 1 : 0;
        // An existing draft counts as already filled from its customer; a new one starts at 0, so
        // the first customer chosen fills it.
        filledFrom = isNew() ? 0 : static_cast<long>(HOD.KUNDE);
        fillTypes();
        follow();
        // A new draft is left by saving it or by closing its window (which refuses while it has lines).
        if (rv::ui::Control* cancel = f.cancelButton(); cancel && isNew()) cancel->disable();
        f.window().display();
    }

    // Sums the lines from the table again, so the line actions need not keep the total up to date
    // themselves.
    void refreshed(FormWindow&) {
        Dec sum;
        if (draftTotal(HOD.ORDRE, sum) != 0) rvint::STANDARDWARNING(35, "LINJEKAR");
        total = sum;
    }

    // ---- the customer ----------------------------------------------------------------------------

    // After the customer entry or its "...": a new head is filled from the customer it names (once
    // per customer), a passive one is warned of, and one that does not exist is told (message 11).
    void customerChosen(FormWindow& f, bool) {
        // An existing draft keeps the name and address saved on it, even if the customer's record
        // has changed since.
        if (!isNew()) return;
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = HOD.KUNDE;
        // No customer chosen yet is not an error, so it ends here without message 11.
        if (HOD.KUNDE == 0) return;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            rvint::STANDARDWARNING(11, "HOD:KUNDE", "KUNKART");
            f.focus(*customer);
            return;
        }
        // Without this test, accepting the same customer again would write over addresses and a
        // due date the user has changed.
        if (filledFrom == HOD.KUNDE) return;
        filledFrom = HOD.KUNDE;
        HOD.KUNDENVN = KUN.KUNDENAVN.clip();
        // Choice 1 takes KUNADR1 and KUNADR3, choice 2 takes KUNADR2 alone and blanks the second
        // line, and every other value, 0 included, takes KUNADR1 and KUNADR2.
        if (fAdr == 1) {
            HOD.ADRESSE1 = KUN.KUNADR1.clip();
            HOD.ADRESSE2 = KUN.KUNADR3.clip();
        } else if (fAdr == 2) {
            HOD.ADRESSE1 = KUN.KUNADR2.clip();
            HOD.ADRESSE2 = "";
        } else {
            HOD.ADRESSE1 = KUN.KUNADR1.clip();
            HOD.ADRESSE2 = KUN.KUNADR2.clip();
        }
        HOD.POSTNR = KUN.KUNPOSTNR.clip();
        HOD.POSTSTED = KUN.KUNPOSSTED.clip();
        // Dates are day numbers, so adding days crosses month ends correctly: 25 January and 14
        // payment days give 8 February. With 0 payment days the invoice is due on its own date.
        HOD.FORFALL = Dec(HOD.DATO) + Dec(static_cast<int>(KUN.KUNFDAGER));
        // A warning only; the head has been filled by now and the draft can go on.
        if (KUN.KUNKATEGORI.clip() == "P")
            rv::ui::message("Du registrer nå ordre på en kunde som er passiv !", "ADVARSEL!!!", Icon::Exclamation);
        f.window().display();
    }

    // The due date of a new head follows its date: the customer's payment days after it.
    void dateChanged(FormWindow& f) {
        // Runs also when the due field is entered, so the user meets the calculated date there
        // before typing another. A saved draft keeps its due date when its date is changed.
        if (!isNew() || HOD.KUNDE == 0) return;
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = HOD.KUNDE;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) return;
        HOD.FORFALL = Dec(HOD.DATO) + Dec(static_cast<int>(KUN.KUNFDAGER));
        f.window().display();
    }

    // The postal code's place (the place stays as it was when the code is not in POSTSTED); the
    // "..." takes code and place from the postal places when the user chose one.
    void postalCodeAccepted(FormWindow& f) {
        rvint::TableUse use{POSTSTED};
        POSTSTED.clearRecord();
        POS.NUMMER = HOD.POSTNR.clip();
        if (POSTSTED.get(POSTSTED_Fields::Key_Postnr) == 0) HOD.POSTSTED = POS.STED.clip();
        f.window().display();
    }
    void choosePostalPlace(FormWindow& f) {
        rvint::TableUse use{POSTSTED};
        POSTSTED.clearRecord();
        // The code already typed is put in the record before the lookup starts.
        POS.NUMMER = HOD.POSTNR.clip();
        if (rvint::selectByName("TPLPOSTSTED")) {
            HOD.POSTNR = POS.NUMMER.clip();
            HOD.POSTSTED = POS.STED.clip();
        }
        // The lookup runs under a request of its own, so the form's is put back whether or not a
        // place was chosen.
        f.restoreRequest();
        f.window().display();
    }

    // ---- the head's switches ---------------------------------------------------------------------

    void typeChosen(FormWindow& f) {
        // Nothing turns the sign of what is typed, so the user is told to enter credit amounts as
        // negative; check warns later if the sum is positive.
        if (isNew() && HOD.KREFAKT.clip() == "Kreditnota")
            rv::ui::message("NB ved manuelt registrering av kr.nota, må man bruke riktig fortegn (dvs negativt) !", "MERK");
        follow();
        f.window().display();
    }

    void onAccountChanged(FormWindow& f) {
        // Status and type are set together, since an on-account draft has to be an invoice.
        if (onAccount == 1) {
            HOD.STATUS = "A";
            HOD.KREFAKT = "Faktura";
        } else if (isNew()) {
            // Back to the status prime gives a new head. The type has to be opened here because
            // follow does not do it.
            HOD.STATUS = "V";
            type->enable();
        }
        follow();
        f.window().display();
    }

    void giroChanged(FormWindow& f) {
        // Switching the override off empties its amount and texts, so that no old values stay in
        // the record behind closed fields.
        if (HOD.OVRMRK != 1) {
            HOD.OVERBELOP = Dec(0);
            HOD.OVERTXT = "";
            HOD.OVERTXT2 = "";
        }
        follow();
        f.window().display();
    }

    // ---- the credit note's fetch -------------------------------------------------------------------

    void fetchCreditNote(FormWindow& f) {
        // The refusals come first, so the writer is not called until read-only mode and the head's
        // own values have been tested.
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return;
        }
        // The refusal comes back as the text to show; an empty one means that the fetch may go on.
        if (const std::string refused = creditNoteRefusal(word()); !refused.empty()) {
            rv::ui::message(refused, "FEIL!", Icon::Stop);
            f.focus(*customer);
            return;
        }
        {
            rvint::TableUse use{KUNKART};
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = HOD.KUNDE;
            // Sets the sort name before the fetch, as check does before a save; the draft browse's
            // name tab searches on it.
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0) HOD.KUNDEKORTNVN = KUN.KUNDESORT.clip();
        }
        // The list shares LINJEKAR and its record buffer with the code that writes the lines, so
        // it is paused first.
        lines->pause();
        const CreditNoteResult r = rvfakt::fetchCreditNote(departmentsInUse(), GLOP.F.MVAPROSENT);
        // On failure the form stays open and is refreshed, so the user can correct the head and
        // try again.
        if (!r.failure.empty()) {
            rv::ui::message(r.failure + "|Ingen kreditnota er skrevet.", "MELDING", Icon::Exclamation);
            f.refresh(true);
            return;
        }
        // Closed at once, so the same invoice is not fetched twice into this draft.
        fetch->disable();
        rv::ui::message("Poster hentet inn, kreditnota kan nå ajourholdes som en vanlig fakturakladd !", "MERK");
        rv::ui::message("MVA kode på tekstlinjene må legges inn manuelt med ev. avvikende sats. Sjekk fakturaen som skal krediteres !",
                        "MERK");
        if (!r.withoutItem.empty()) {
            std::string ids;
            // Joins the numbers with commas, so 12, 15 and 20 become "12, 15, 20".
            for (long id : r.withoutItem) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
            rv::ui::message("Transaksjoner uten aktivitet eller tekstlinje er samlet på tekstnummer 0 : " + ids, "MERK");
        }
        f.close();
    }

    // ---- the lines ---------------------------------------------------------------------------------

    void lineForm() {
        // The request is kept in a local because the branches write over GlobalRequest. The
        // response starts at 2, so a branch that gives up early reports nothing done.
        const int request = GlobalRequest;
        GlobalResponse = 2;
        if (request == 1) newLine();
        else if (request == 2 || request == 6) changeLine(request);
        else if (request == 3) deleteLine();
        // Puts back the form's request, which newLine and changeLine replaced for the line form.
        fw->restoreRequest();
    }

    void newLine() {
        // The customer goes with the call to the line form in FAKT.OverfKunde, so a line cannot be
        // started without one.
        if (HOD.KUNDE == 0) {
            rv::ui::message(" " + word() + " må velges", "MELDING");
            VCRRequest = 0;
            return;
        }
        // A warning only, and not given for on-account drafts.
        if (HOD.STATUS.clip() != "A")
            rv::ui::message("Hvis du legger til en tekstlinje, vil ikke timespesifikasjonene stemme med notakopien senere",
                            "ADVARSEL!", Icon::Exclamation);
        // UPDLINJER is called by name and takes no arguments, so the draft number, the customer
        // and the type have to be in the globals before the call. Any type other than "Faktura" is
        // passed as "K".
        LIN.ORDRE = HOD.ORDRE;
        FAKT.OverfKunde = HOD.KUNDE;
        FAKT.FaktType = HOD.KREFAKT.clip() == "Faktura" ? "F" : "K";
        GlobalRequest = 1;
        rvint::callByName("UPDLINJER");
    }

    // The line form writes a new amount with the line's distribution rows and references scaled
    // to it, in its own save.
    void changeLine(int request) {
        // The hold and the pause apply to request 2 alone; request 6 goes straight to the line
        // form, even while the line's distribution is open.
        if (request == 2 && distributionOpenFor(LIN.LIN_ID)) {
            rv::ui::message(kLineHeld, "MELDING");
            VCRRequest = 0;
            return;
        }
        FAKT.FaktType = HOD.KREFAKT.clip() == "Faktura" ? "F" : "K";
        if (request == 2) lines->pause();
        GlobalRequest = request;
        rvint::callByName("UPDLINJER");
    }

    void deleteLine() {
        VCRRequest = 0;
        // Kept in a local, so the deletion stays on this line even if the LIN buffer is read again
        // during the questions.
        const long id = LIN.LIN_ID;
        if (distributionOpenFor(id)) {
            rv::ui::message(kLineHeld, "MELDING");
            return;
        }
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return;
        }
        if (rvint::STANDARDWARNING(32) != rv::ui::button::Ok) return;
        int refs = 0;
        referenceCount(id, refs);
        LineReferences what = LineReferences::Drop;
        // A line without references, or on a credit note, is deleted with Drop and no question.
        if (refs > 0 && HOD.KREFAKT.clip() != "Kreditnota") {
            // Button 1, the default, postpones and keeps Drop; button 2 chooses WriteOff; 0 means
            // no button was chosen, and nothing is deleted.
            const int answer = rv::ui::message(
                "Skal transer utsettes eller nullstilles ? NB Velges nullstill, blir time/utlegg oppdatert med null i beløp", "Velg",
                Icon::Question, {"&Utsettes", "&Nullstilles"}, 1);
            if (answer == 0) return;
            if (answer == 2) what = LineReferences::WriteOff;
        }
        lines->pause();
        // The result is the reason for failure, empty on success. After a failure the response
        // stays at 2 from lineForm.
        const std::string failed = deleteDraftLine(id, what);
        if (!failed.empty()) {
            rv::ui::message(failed + "|Linjen er ikke slettet.", "MELDING", Icon::Exclamation);
            return;
        }
        GlobalResponse = 1;
    }

    void distribution() {
        // Without a current row the LIN buffer belongs to no line of the list.
        if (!lines->current()) return;
        if (Dec(LIN.BELOP).isZero()) {
            rv::ui::message("Ikke noe beløp til fordeling !", "MERK");
            return;
        }
        long fixed = 0;
        {
            rvint::TableUse use{VAREKART};
            VAREKART.clearRecord();
            VAR.VARENR = LIN.VARENR;
            if (VAREKART.get(VAREKART_Fields::KEY_VARENR) != 0) VAREKART.clearRecord();
            // An item with OVERSTYR set leaves the account free. With OVERSTYR 0 the item's own
            // account is fixed, so only departments are left to distribute on, and without them
            // the window is refused. For an item with KTO 3000, each new row gets account 3000.
            if (VAR.OVERSTYR == 0) {
                if (!departmentsInUse()) {
                    rv::ui::message("Ingen fordeling tillatt på hverken konto eller avdeling", "ADVARSEL", Icon::Exclamation);
                    return;
                }
                rv::ui::message("Tekstlinjenummer tillater ikke overstyring av konto (se tekstlinjekartotek) for nr: " +
                                    Dec(LIN.VARENR).toString(),
                                "MERK");
                fixed = VAR.KTO;
            }
        }
        // The window gets copies of the line number and amount, and false means that it is already
        // open for this line.
        if (!startDistribution({static_cast<long>(LIN.LIN_ID), Dec(LIN.BELOP), fixed}))
            rv::ui::message(kLineHeld, "MELDING");
    }

    void splitDraft(FormWindow& f) {
        // One of the two split items is enough to go on; only when both are zero is the split
        // refused, and the form is then left if mayCancel allows it.
        if (Dec(GLOP.F.SPLITTVAREFRI).isZero() && Dec(GLOP.F.SPLITTVAREPLIKTIG).isZero()) {
            rv::ui::message("Det er ikke valgt hvilke tekstlinjer splitt skal foregå mot i systemopplysningene.  Dette må gjøres !",
                            "ADVARSEL", Icon::Exclamation);
            if (mayCancel()) f.leave();
            return;
        }
        // Customer and dates are taken from the head as it stands in the window, with edits not
        // yet saved.
        startSplit({static_cast<long>(HOD.KUNDE), static_cast<long>(HOD.ORDRE), Dec(HOD.DATO), Dec(HOD.FORFALL)});
    }

    // ---- saving and leaving ------------------------------------------------------------------------

    bool hasLines() {
        // Asks for the presence of lines, not the sum: lines of 500.00 and -500.00 add up to zero
        // but are still there.
        Dec sum;
        bool any = false;
        draftTotal(HOD.ORDRE, sum, &any);
        rv::clearError();
        return any;
    }

    bool mayCancel() {
        // Leaving a new draft would leave its lines without a head, so they have to be deleted
        // first. An existing draft can be left at any time.
        if (!isNew() || !hasLines()) return true;
        rv::ui::message(" Linjer må slettes først", "MELDING");
        return false;
    }

    // The two sign tests only warn, and a sum of zero passes both. The missing on-account type is
    // what stops the save, by returning the name of its field.
    std::string check() {
        {
            rvint::TableUse use{KUNKART};
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = HOD.KUNDE;
            // Taken from the customer again at each save, so a changed sort name reaches the draft
            // then.
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0) HOD.KUNDEKORTNVN = KUN.KUNDESORT.clip();
        }
        Dec sum;
        draftTotal(HOD.ORDRE, sum);
        if (HOD.KREFAKT.clip() == "Faktura" && sum < Dec(0))
            rv::ui::message("Logisk feil mellom ordretype (faktura) og beløp (negativt). Dette bør rettes ! ", "Advarsel",
                            Icon::Exclamation);
        if (HOD.KREFAKT.clip() == "Kreditnota" && sum > Dec(0))
            rv::ui::message("Logisk feil mellom ordretype (kreditnota) og beløp (positivt). Dette bør rettes ! ", "Advarsel",
                            Icon::Exclamation);
        if (onAccount == 1 && HOD.AKTOKATEGORI == 0) {
            rv::ui::message("Ved akontofakturering må det velges Akontotype. Dette må rettes ! ", "Advarsel", Icon::Exclamation);
            fw->focus(*types);
            return "HOD:AKTOKATEGORI";
        }
        return "";
    }

    void event(FormWindow& f, const rv::ui::Event& e) {
        if (e.accepted(*type)) typeChosen(f);
        else if (e.accepted(*settle)) {
            // Must run before the test below, since it is what opens the fetch button for the
            // number just entered.
            follow();
            if (HOD.AVREGNPOSTNR != 0 && fetch->enabled()) f.focus(*fetch);
        } else if (e.accepted(*fetch)) fetchCreditNote(f);
        else if (e.accepted(*onAccountCheck)) onAccountChanged(f);
        else if (e.accepted(*giro)) giroChanged(f);
        else if (e.accepted(*date)) dateChanged(f);
        else if (e.is(rv::ui::EventKind::Selected, *due)) dateChanged(f);
        else if (e.accepted(*postalCode)) postalCodeAccepted(f);
        else if (e.accepted(*postalButton)) choosePostalPlace(f);
        else if (e.accepted(*distribute)) distribution();
        else if (e.accepted(*split)) splitDraft(f);
        else if (e.is(rv::ui::EventKind::NewSelection) && e.control() && e.control()->kind() == rv::ui::ControlKind::Sheet)
            f.refresh();
    }
};

// Built once and shared; UPDFAKT takes a copy and adds the callbacks bound to its own state, which
// must not end up in the shared one.
const FormDecl& draftFormDecl() {
    static const FormDecl d = [] {
        FormDecl f(HODEKART, "UPDFAKT", "Legger til en kladd", "Endrer en kladd");
        f.keys = {{"HOD:KEY_ORDRE", "HOD:KEY_ORDRE"}};
        f.addFailFocus = "HOD:KUNDE";
        f.askSave = true;
        f.lookupsWhenLeft = true;
        // The draft number is drawn when the form opens, not when it is saved, because the lines
        // are stored under it while the head is still unsaved.
        f.prime = [] {
            HOD.ORDRE = static_cast<int32_t>(nextDraftNumber());
            HOD.DATO = Dec(rv::today());
            HOD.KREFAKT = "Faktura";
            HOD.STATUS = "V";
        };
        f.alsoOpens = {LINJEKAR, KontLin, TRAOPD, HjpKrnota, Hode, VAREKART, ARTKART, AkntoTyp, POSTSTED, TRAKART, TRANTEXT};
        return f;
    }();
    return d;
}

}  // namespace

void UPDFAKT() {
    GuardCount showing(draftWindowsOpen);  // no posting run while a draft is open
    // The callbacks below hold a reference to this object, which lives until runForm has returned.
    auto state = std::make_unique<DraftForm>();
    DraftForm& s = *state;
    // Has to be done before runForm, because declare embeds the finished list declaration.
    s.declareLines();
    FormDecl f = draftFormDecl();
    FormLookup byCustomer{"HOD:KUNDE", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", [] { rvint::callByName("KUNVALG"); }, {}};
    // Runs after the entry as well as after its button, so a typed number and a picked one fill
    // the head in the same way.
    byCustomer.after = [&s](FormWindow& fw, bool fromButton) { s.customerChosen(fw, fromButton); };
    f.lookups = {byCustomer};
    f.declare = [&s](FormWindow& fw) { s.declare(fw); };
    f.opened = [&s](FormWindow& fw) { s.opened(fw); };
    f.refreshed = [&s](FormWindow& fw) { s.refreshed(fw); };
    f.event = [&s](FormWindow& fw, const rv::ui::Event& e) { s.event(fw, e); };
    f.check = [&s] { return s.check(); };
    f.mayCancel = [&s] { return s.mayCancel(); };
    runForm(f);
}

}  // namespace rvfakt
