// FRMDOK's window: the template and archive-code lists, the document's information, the recipient
// and the clipboard choice; "OK" checks in order and hands over to makeDocument.

#include <optional>
#include <string>
#include <vector>

#include "core/documents/new_document.h"
#include "core/documents/opening.h"
#include "core/documents/reading.h"
#include "core/documents/recipient.h"
#include "core/frame/session.h"
#include "core/lookups/assignment_drop.h"
#include "core/lookups/document_responsible.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rv::ui;

namespace {

// Runs the window in which a user describes a new document and picks its template, and hands the
// result to makeDocument. The fields are bound straight to the shared DOK buffer and to members of
// the window object, so what is typed is already in place when a button event arrives. Opening the
// window derives the assignment and responsible first, then fills the lists, and the archive codes
// must come before the templates because the template filter can depend on the chosen code. Later
// events refill only what their change affects. A failed list read ends the loop with no document
// made. After the loop GLO.TMP_ID gets the result, and a merged document is opened.
constexpr const char* kSupplierIcon = "~Pil_blaa_left.ico";

// Used by ok() for its refusals, one message per attempt: the first failed check returns before
// the next is made.
void exclaim(const std::string& text) {
    beep();
    message(text, "MELDING", Icon::Exclamation, button::Ok);
}

// The rows stand in rows_ in the same order as in the shown list, so the list's selected row n is
// rows_[n - 1]. Only chosen goes on to makeDocument; the other two are display text.
struct TemplateRow {
    ChosenTemplate chosen;
    std::string description, order;
};

// One object serves one run of the window. The control pointers refer to parts of the Window that
// is local to run(), so the methods that use them may be called only from inside run(), after the
// controls are created.
class NewDocumentWindow {
public:
    explicit NewDocumentWindow(const NewDocumentContext& c) : context_(c) {}
    void run();

private:
    // The fill methods return false when their table could not be read, and run() then leaves its
    // event loop; an empty result still counts as read.
    bool fillTemplates();
    bool fillCodes();
    bool fillAssignments();
    bool fillResponsibles();
    bool fillContacts();
    void assignmentStep();
    void refresh();
    void headingRule();
    bool ok();

    // The assignment in this copy is what assignmentStep falls back on until the user picks one;
    // customerChanged sets it to zero so that the old customer's assignment cannot return.
    NewDocumentContext context_;
    Window* w_ = nullptr;
    List* templates_ = nullptr;
    DropList *codes_ = nullptr, *assignments_ = nullptr, *responsibles_ = nullptr, *contacts_ = nullptr;
    Control *attention_ = nullptr, *objectButton_ = nullptr, *heading_ = nullptr, *note_ = nullptr;
    // The entries that can be typed in only when the recipient type is G9. Attention and "Deres
    // ref:" are kept out of this group and are not switched by it.
    std::vector<Control*> recipientFields_;
    std::vector<TemplateRow> rows_;

    // The strings bound to drop lists hold the row's value, not its text: the code's number, the
    // assignment number, the employee number and the contact's id. Blank means nothing chosen.
    std::string show_ = "A", filter_, code_, assignment_, responsible_, contact_;
    // active_ is blank or not blank: the check box stores "J" and ok() stores "1" for a document
    // with a deadline, so it must be tested for being empty and not against one value.
    std::string heading_text_, sameAsDescription_, ourReference_, active_;
    // False until the user picks an assignment or changes the customer. While it is false, the
    // context's assignment wins over the drop list.
    bool pickedAssignment_ = false;
    RecipientChoice recipient_;
    ClipboardChoice clip_;
    std::string clipName_, clipVisiting_, clipPostal_, clipPostal2_, clipPlace_, clipAttention_, clipPhone_, clipFax_, clipEmail_,
        clipAssignment_, clipAssignmentAttention_, clipFile_, clipRecipient_;
};

// Builds rows_ and the shown rows side by side in one walk by description. A template that fails a
// filter returns from the callback before either is added to, which keeps the two in step. Each
// refill selects the first row again, so a template picked earlier does not stay selected when a
// filter changes.
bool NewDocumentWindow::fillTemplates() {
    rows_.clear();
    std::vector<ListRow> shown;
    const std::string search = rv::upperText(filter_);
    const bool read = walkAll(MALFIL, MALFIL_Fields::KeyBeskrivelse, [&] {
        // For "D" a template stays only when a MalKatCr record joins it to the chosen code. With
        // no code chosen the list becomes empty, without any lookup.
        if (show_ == "D" && (code_.empty() || !readBy(MalKatCr, MalKatCr_Fields::KEY_Unik, [&] {
                                 MKC.KAT_NUMMER = code_;
                                 MKC.MAL_FILNAVN = MAL.FILNAVN.clip();
                             })))
            return;
        if (show_ == "G" && MAL.MALTYPE.clip() != "G") return;
        // The search matches anywhere in the description and ignores case: "brev" finds
        // "Standardbrev". A blank search lets everything through.
        if (!search.empty() && rv::upperText(MAL.BESKRIVELSE.clip()).find(search) == std::string::npos) return;
        TemplateRow r;
        r.chosen.name = MAL.FILNAVN.clip();
        r.chosen.fileType = MAL.FILTYPE.clip();
        r.chosen.handlerCode = MAL.PROG.clip();
        r.chosen.supplier = MAL.EKSTERN.clip() == "1";
        r.description = MAL.BESKRIVELSE.clip();
        r.order = MAL.REKKEF.clip();
        if (!r.chosen.handlerCode.empty()) {
            // Listed with the handler record of the user's profile, or not at all.
            if (!readBy(PROGFIL, PROGFIL_Fields::KeyProfil, [&] {
                    PRO.PROG = r.chosen.handlerCode;
                    PRO.PROFIL = rvframe::Profil;
                }))
                return;
            // The handler is taken from the PROGFIL buffer just read, so it must be copied here,
            // before the next template's lookup replaces the record.
            r.chosen.handler = handlerInBuffer();
            r.chosen.extension = PRO.EXT.clip();
        }
        ListRow row{{r.description, r.order, r.chosen.fileType, r.chosen.handlerCode}};
        // Supplier templates carry icon 1, from the one-icon list that run() gives the control;
        // the others carry 0.
        row.icon = r.chosen.supplier ? 1 : 0;
        shown.push_back(std::move(row));
        rows_.push_back(std::move(r));
    }, "MALFIL");
    if (!read) return false;
    templates_->setRows(std::move(shown));
    // Nothing is selected in an empty list, and ok() then answers "Velg en mal."
    if (!rows_.empty()) templates_->select(1);
    return true;
}

bool NewDocumentWindow::fillCodes() {
    codes_->clearRows();
    // The description is the first column and the number the row's value. The "+" button relies on
    // this when it copies columns[0] into the document's description.
    return walkAll(Kategori, Kategori_Fields::Key_nr, [&] { codes_->row({KAT.BESKRIVELSE.clip(), KAT.NUMMER.clip()}, KAT.NUMMER.clip()); },
                   "Kategori");
}

bool NewDocumentWindow::fillAssignments() {
    std::vector<rvlookup::AssignmentEntry> entries;
    const bool read = rvlookup::activeAssignments(DOK.KUNDE, rvlookup::AssignmentOrder::TextNoCase, entries);
    assignments_->fill(entries, rvlookup::assignmentRow);
    return read;
}

bool NewDocumentWindow::fillResponsibles() {
    responsibles_->clearRows();
    return walkAll(ANSKART, ANSKART_Fields::KORTNVN_KEY, [&] {
        // Inactive employees are left out of the choice.
        if (ANS.ANSAKTIV.clip() == "A") responsibles_->row({ANS.ANSATTNAVN.clip()}, std::to_string(long(ANS.ANSATTNR)));
    }, "ANSKART");
}

// Starts at the customer's first contact in the customer-number key and stops at the first contact
// of another customer, so the whole table is not walked.
bool NewDocumentWindow::fillContacts() {
    contacts_->clearRows();
    const long customer = DOK.KUNDE;
    return walkFrom(
        Kontakt, Kontakt_Fields::Key_Knr, [&] { KON.KUNDENUMMER = customer; }, [&] { return long(KON.KUNDENUMMER) == customer; },
        [&] { contacts_->row({KON.NAVN.clip()}, rv::Dec(KON.ID).toString()); }, "Kontakt");
}

// Settles DOK.OPPDRAG, works out the responsible from the customer and the assignment, and writes
// both back to the drop lists' strings. It runs when the window opens and at each choice of an
// assignment, so a responsible chosen by hand is replaced when an assignment is picked afterwards.
void NewDocumentWindow::assignmentStep() {
    if (!assignment_.empty()) DOK.OPPDRAG = rv::Dec::parse(assignment_).value_or(rv::Dec(0));
    // Overrides the line above until a choice is made. With 1200 in the context and 1305 picked,
    // DOK.OPPDRAG would go back to 1200 if the caller had not set pickedAssignment_ first.
    if (!pickedAssignment_) DOK.OPPDRAG = context_.assignment;
    const long customer = DOK.KUNDE;
    const rv::Dec assignment = DOK.OPPDRAG;
    readBy(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = customer; });
    readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = assignment; });
    DOK.ANSATT = rvlookup::documentResponsible({long(KUN.KUNANSVAR), long(KUN.KUNREGNSKAPF), long(OPP1.OPPANSVAR), long(OPP1.OPPSAKBEH)});
    responsible_ = std::to_string(long(DOK.ANSATT));
    // Zero is shown as blank, so the drop list has no choice rather than a row "0"; ok() refuses a
    // zero assignment.
    assignment_ = rv::Dec(DOK.OPPDRAG).isZero() ? "" : rv::Dec(DOK.OPPDRAG).toString();
    refresh();
}

// The recipient worked out again, and what its type shows.
void NewDocumentWindow::refresh() {
    refreshRecipient(recipient_);
    const std::string& type = recipient_.type;
    // For a type outside these five the controls keep their state and the window is not redrawn
    // here.
    if (type != "G0" && type != "G1" && type != "G2" && type != "G5" && type != "G9") return;
    for (Control* c : recipientFields_) c->enable(type == "G9");
    // G2 swaps the free attention entry for the contact list in the same place; the other types
    // show the entry. Leaving G2 also forgets the contact chosen, so that it does not reappear on
    // return.
    attention_->hide(type == "G2");
    contacts_->hide(type != "G2");
    objectButton_->hide(type != "G5");
    if (type != "G2") contact_.clear();
    w_->display();
}

// While "Lik dok.info" is ticked the heading follows the description, and it is called again
// wherever the description can have changed. With the box blank it does nothing, so a heading
// typed by hand stays.
void NewDocumentWindow::headingRule() {
    if (sameAsDescription_ != "1") return;
    // The cut is made in ANSI, where a character is one byte, to match the entry's 80 characters.
    // Cutting the UTF-8 text at 80 bytes could split a letter such as "å", which takes two.
    heading_text_ = rv::ansiToUtf8(rv::utf8ToAnsi(DOK.BESKRIVELSE.clip()).substr(0, 80));
    heading_->disable();
}

// Checks first and writes afterwards: a refusal leaves the DOK buffer as the user filled it. True
// means that a document was made; false keeps the window open for another attempt.
bool NewDocumentWindow::ok() {
    if (DOK.BESKRIVELSE.clip().empty()) {
        exclaim("Beskrivelse må fylles ut. ");
        return false;
    }
    if (rv::Dec(DOK.OPPDRAG).isZero()) {
        exclaim(rv::shownTerm(GLO.Beoppdrag) + " er ikke angitt. ");
        return false;
    }
    if (rv::Dec(DOK.DATO).isZero()) {
        exclaim(" Dato er ikke angitt. ");
        return false;
    }
    const int row = templates_->selected();
    // List rows count from 1, so 0 or less is no selection; with 12 templates, rows 1 to 12 are
    // accepted and become indexes 0 to 11. run() relies on this check when it indexes rows_ after
    // a successful return.
    if (row < 1 || row > static_cast<int>(rows_.size())) {
        exclaim(" Velg en mal. ");
        return false;
    }
    const ChosenTemplate& t = rows_[static_cast<size_t>(row - 1)].chosen;
    // run() tells the two kinds of template apart by the file type alone, so one with neither is
    // refused before anything is made.
    if (t.fileType.empty() && t.handlerCode.empty()) {
        exclaim(" Malen har verken filtype eller dokumentbehandler");
        return false;
    }
    std::optional<BusyCursor> busy(std::in_place);
    // The entry takes 40 characters but the document's record gets 35; the full name still goes to
    // makeDocument in values.recipient. The cut is made in ANSI for the same reason as in
    // headingRule.
    DOK.MOTTAKER = rv::ansiToUtf8(rv::utf8ToAnsi(recipient_.fields.name).substr(0, 35));
    // A deadline makes the document active even if the box was not ticked, and the logged-in user
    // becomes its active person. This must come before the test on the next line.
    if (!rv::Dec(DOK.FRISTDATO).isZero()) active_ = "1";
    if (!active_.empty()) DOK.AKTIV_ANSATT = GLO.LogAns;
    DOK.PROG = t.handlerCode;
    DOK.KATEGORI = code_;
    DocumentWindowValues values;
    values.recipient = recipient_.fields;
    values.heading = heading_text_;
    values.yourReference = recipient_.yourReference;
    values.ourReference = ourReference_;
    values.properCasePlaces = rvlookup::keyNumber(rvlookup::syskey::DOK_PosFirstUpper) == 1;
    // Filled by position, so the order must be that of the fields in ClipboardChoice. All are
    // bool: a field moved or inserted there would still compile and would tick the wrong line.
    clip_ = {!clipName_.empty(),       !clipVisiting_.empty(), !clipPostal_.empty(), !clipPostal2_.empty(),
             !clipPlace_.empty(),      !clipAttention_.empty(), !clipPhone_.empty(), !clipFax_.empty(),
             !clipEmail_.empty(),      !clipAssignment_.empty(), !clipAssignmentAttention_.empty(), !clipFile_.empty(),
             !clipRecipient_.empty()};
    const Made made = makeDocument(t, values, clip_);
    busy.reset();
    return made != Made::Nothing;
}

// Prepares the DOK buffer, builds the three tabs, runs the events and passes the result on. The
// Window is local, and the pointers kept in members point into it.
void NewDocumentWindow::run() {
    // The window's record starts as the caller left it, with the context's customer and assignment.
    DOK.DATO = rv::today();
    DOK.KUNDE = context_.customer;
    DOK.OPPDRAG = context_.assignment;
    DOK.DOKUMENT_KODE = "U";
    DOK.REGAV = GLO.LogAns;
    DOK.REGDATO = rv::today();
    const std::string first = rvlookup::keyValue(rvlookup::empkey::FRMDok_VisMal).substr(0, 1);
    // Only "G" and "D" are taken from the user's setting; a blank or any other first letter shows
    // all templates.
    show_ = first == "G" || first == "D" ? first : "A";
    if (rvlookup::keyOn(rvlookup::syskey::FRMDok_SettOverskrift)) sameAsDescription_ = "1";
    // The recipient source is the context's; the hand-over values are cleared as the window opens.
    recipient_ = recipientFrom(context_.recipientSource, context_.recipientId);
    GLO.TMP_S2.clear();
    GLO.TMP_ID = rv::Dec(0);

    Window w("Dokumentinformasjon nytt dokument.....");
    w_ = &w;
    Sheet& sheet = w.sheet();
    Container& main = sheet.tab("Dokumentinformasjon");
    Container& fields = sheet.tab("Dokumentfelter");
    Container& clipboard = sheet.tab("Overfør til utklippstavle");

    Container& pick = main.group("Velg " + rv::shownTerm(GLO.Beoppdrag));
    pick.prompt(rv::shownTerm(GLO.Bekunde) + ":");
    Field& customer = pick.entry(DOK.KUNDE, "@n_9");
    Button& customerButton = pick.button("...");
    pick.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
    assignments_ = &pick.dropList(assignment_);

    Option& show = main.option("Dokumentmal", show_);
    show.choice("Generelle", "G");
    show.choice("For dok.type", "D");
    show.choice("Alle", "A");
    main.prompt("Søk:");
    Field& filter = main.entry(filter_, "@s20");
    filter.setTip("Søk etter mal");
    main.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
    codes_ = &main.dropList(code_);
    Button& copyCode = main.button("+");
    copyCode.setTip("Kopier til dokumentinfo");
    templates_ = &main.list();
    templates_->column("Beskrivelse", "@s50").column("Nr", "@s20").column("Filtype", "@s3").column("Dok.beh.", "@s8");
    templates_->setIcons({kSupplierIcon});
    main.prompt("Dokumentinfo.:");
    Field& description = main.textBox(DOK.BESKRIVELSE);
    Check& same = main.check("Lik dok.info", sameAsDescription_);
    same.values("1", "");
    main.prompt("Overskrift:");
    heading_ = &main.entry(heading_text_, "@s80");
    main.prompt("Dato:");
    main.entry(DOK.DATO, "@d6.B");
    main.prompt("Ansvarlig:");
    responsibles_ = &main.dropList(responsible_);
    main.prompt("Frist:");
    Field& deadline = main.entry(DOK.FRISTDATO, "@d6.B");
    main.prompt("Fristnotat:");
    note_ = &main.entry(DOK.NOTAT, "@s35");
    // Opened for typing only once a deadline has been entered.
    note_->disable();
    Check& active = main.check(" Aktivt dokument", active_);
    active.values("J", "");
    active.setTip("Dokumentet legges i gjøremålsboksen for oppfølging");
    Control& ourPrompt = main.prompt("Vår ref:");
    Field& ours = main.entry(ourReference_, "@s20");
    if (rvlookup::keyValue(rvlookup::syskey::FRMDok_Varref).substr(0, 1) != "1") {
        ourPrompt.hide();
        ours.hide();
    }

    // Bound to recipient_.type, so refresh() sees the new type as soon as the choice is accepted.
    Option& type = fields.option("Mottaker", recipient_.type);
    type.choice("Ingen", "G0");
    type.choice("Objekt", "G5");
    type.choice(rv::shownTerm(GLO.Bekunde), "G1");
    Radio& contactType = type.choice("Kontaktperson", "G2");
    if (!rvlookup::keyOn(rvlookup::syskey::KUN_Kontakt)) contactType.hide();
    type.choice("Annen", "G9");
    // A reference, so the entries below edit recipient_.fields itself, which ok() copies into the
    // values for the merge.
    Recipient& r = recipient_.fields;
    // Creates a labelled entry and registers it in recipientFields_. An entry added without it
    // would not follow the rule that only G9 can be typed over.
    auto field = [&](const char* label, std::string& v, const char* picture) {
        fields.prompt(label);
        Field& f = fields.entry(v, picture);
        recipientFields_.push_back(&f);
        return &f;
    };
    field("Navn:", r.name, "@s40");
    objectButton_ = &fields.button("...");
    objectButton_->setTip("Velg objekt");
    fields.prompt("Att.:");
    attention_ = &fields.entry(r.attention, "@s40");
    contacts_ = &fields.dropList(contact_);
    field("Adresse 1:", r.address1, "@s40");
    field("Adresse 2:", r.address2, "@s40");
    field("Adresse 3:", r.address3, "@s40");
    field("Postnr/-sted:", r.postalCode, "@s10");
    field("", r.place, "@s35");
    field("Tlf:", r.phone, "@s20");
    field("Fax:", r.fax, "@s20");
    field("Mobil:", r.mobile, "@s20");
    field("E-post:", r.email, "@s40");
    fields.prompt("Deres ref:");
    fields.entry(recipient_.yourReference, "@s20");

    // A clipboard box is not blank when ticked: an unticked one adds no line.
    auto box = [](Container& group, const char* caption, std::string& ticked) { group.check(caption, ticked).values("1", ""); };
    Container& customerGroup = clipboard.group(rv::shownTerm(GLO.Bekunde));
    box(customerGroup, "Navn", clipName_);
    box(customerGroup, "Besøksadresse", clipVisiting_);
    box(customerGroup, "Postadresse", clipPostal_);
    box(customerGroup, "Postadresse2", clipPostal2_);
    box(customerGroup, "Postnr/-sted", clipPlace_);
    box(customerGroup, "Attention", clipAttention_);
    box(customerGroup, "Telefon", clipPhone_);
    box(customerGroup, "Telefax", clipFax_);
    box(customerGroup, "E-post", clipEmail_);
    Container& assignmentGroup = clipboard.group(rv::shownTerm(GLO.Beoppdrag));
    box(assignmentGroup, "Nummer", clipAssignment_);
    box(assignmentGroup, "Attention", clipAssignmentAttention_);
    Container& other = clipboard.group("Annet");
    box(other, "Filnavn", clipFile_);
    box(other, "Mottaker", clipRecipient_);

    Button& okButton = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");
    Button& close = w.button("Lukk");
    close.setTip("Lukker bildet");
    close.hide();

    rvint::TableUse use{ANSKART, BRANSJE, DOKFIL, DOK_Oppslag, KUNKART, KUNTYP, Kategori, Kontakt, Kun_oppslag, LAND, MALFIL,
                        MOTPART, MOT_Oppslag, MalKatCr, Mfkomm, Objekt, Objekt_Vis, Objkobl, Oppdrag_Vis, PROGFIL, TIL_Oppslag,
                        DOKOPEN, KAT_Vis};
    Made made = Made::Nothing;
    // Set once a handler's document has been made: the window then stays until it gains focus
    // again or "Lukk" is pressed.
    bool leaveOnFocus = false;
    // Another customer: its recipient, contacts and active assignments, none of them chosen yet.
    auto customerChanged = [&] {
        refresh();
        if (!fillContacts()) return false;
        DOK.OPPDRAG = rv::Dec(0);
        assignment_.clear();
        pickedAssignment_ = true;
        context_.assignment = rv::Dec(0);
        return fillAssignments();
    };
    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) {
            assignmentStep();
            // The first failed read stops the rest and leaves the window, with made still Nothing.
            if (!fillResponsibles() || !fillContacts() || !fillAssignments() || !fillCodes()) break;
            // The first code is chosen before the templates are read, so that a window opening on
            // "D" has a code to filter by.
            if (!codes_->rows().empty()) code_ = codes_->rows().front().value;
            if (!fillTemplates()) break;
            headingRule();
            refresh();
            w.select(description);
        } else if (e.kind() == EventKind::GainFocus && leaveOnFocus) {
            break;
        } else if (e.accepted(cancel) || e.accepted(close)) {
            break;
        } else if (e.accepted(okButton)) {
            if (!ok()) continue;
            // ok() tells only that a document was made; the kind follows from the template. File
            // type "doc" gives Merged even when a handler code is present, and a blank file type
            // gives InHandler. The selection is unchanged since ok() checked it.
            made = rows_[static_cast<size_t>(templates_->selected() - 1)].chosen.fileType.empty() ? Made::InHandler : Made::Merged;
            if (made == Made::Merged) break;
            // "OK" is hidden so that the same window cannot make a second document; only "Lukk" is
            // left to press.
            okButton.hide();
            cancel.hide();
            close.unhide();
            leaveOnFocus = true;
        } else if (e.accepted(show) || e.accepted(filter) || e.accepted(*codes_) || e.newSelection(*codes_)) {
            if (!fillTemplates()) break;
        } else if (e.accepted(copyCode)) {
            // Appends to what is already written: "Brev" with the code "Avtale" becomes "Brev
            // Avtale". The heading is then brought along if it follows the description.
            for (const DropRow& row : codes_->rows())
                if (row.value == code_ && !row.columns.empty()) DOK.BESKRIVELSE = DOK.BESKRIVELSE.clip() + " " + row.columns[0];
            headingRule();
        } else if (e.accepted(customerButton)) {
            GlobalRequest = 4;
            KUN.KUNDENUMMER = DOK.KUNDE;
            if (rvint::selectByName("SELECTKUNDE")) DOK.KUNDE = KUN.KUNDENUMMER;
            if (!customerChanged()) break;
            w.select(*assignments_);
        } else if (e.accepted(customer)) {
            const long nr = DOK.KUNDE;
            // Zero is accepted without a lookup. A number that is not found opens the customer
            // choice, and focus goes back to the entry when nothing is picked there.
            if (nr != 0) {
                if (!readBy(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = nr; })) {
                    KUN.KUNDENUMMER = nr;
                    GlobalRequest = 4;
                    if (rvint::selectByName("SELECTKUNDE")) DOK.KUNDE = KUN.KUNDENUMMER;
                    else w.select(customer);
                }
            }
            // A number typed refreshes as the choice does: that customer's contacts and assignments.
            if (!customerChanged()) break;
        } else if (e.accepted(*assignments_) || e.newSelection(*assignments_)) {
            // Must be set before assignmentStep, which otherwise puts the context's assignment
            // back over the one just picked.
            pickedAssignment_ = true;
            assignmentStep();
        } else if (e.accepted(*responsibles_)) {
            // Blanking the list leaves the responsible as it was.
            if (!responsible_.empty()) DOK.ANSATT = std::atol(responsible_.c_str());
        } else if (e.accepted(description)) {
            headingRule();
        } else if (e.accepted(same)) {
            // Ticking replaces the heading with the description at once; clearing the tick empties
            // the heading and opens it for typing.
            if (sameAsDescription_ == "1") {
                w.select(description);
                headingRule();
            } else {
                heading_text_.clear();
                heading_->enable();
                w.select(*heading_);
            }
        } else if (e.accepted(deadline)) {
            if (!rv::Dec(DOK.FRISTDATO).isZero()) {
                note_->enable();
                w.select(*note_);
            }
        } else if (e.accepted(type)) {
            refresh();
        } else if (e.accepted(*contacts_)) {
            if (!contact_.empty()) chooseContact(recipient_, rv::Dec::parse(contact_).value_or(rv::Dec(0)));
            w.display();
        } else if (e.accepted(*objectButton_)) {
            GlobalRequest = 4;
            OBJ2.ID = recipient_.objectId;
            // The id changes only when an object was picked; refresh() then works the recipient's
            // fields out from it.
            if (rvint::selectByName("SELECTOBJEKT2")) recipient_.objectId = OBJ2.ID;
            refresh();
        }
        if (e.kind() != EventKind::OpenWindow) w.display();
    }

    // The counter of the document made, for the caller that links it; none when none was made.
    GLO.TMP_ID = made != Made::Nothing ? rv::Dec(DOK.TELLER) : rv::Dec(0);
    // Only a merged document is opened here, after the event loop has ended, by the file name in
    // GLO.TEMPFILE. A blank name is told to the user, and the document's counter stays in
    // GLO.TMP_ID.
    if (made == Made::Merged) {
        if (!GLO.TEMPFILE.clip().empty()) GLO.RetVal = rvint::RV_OPENFILE(GLO.TEMPFILE.clip());
        else message(" Filnavn ikke angitt", "Melding", Icon::Exclamation, button::Ok);
    }
}

}  // namespace

// Clears the request and response left by earlier windows, and turns a read-only user away before
// the DOK buffer is touched.
void FRMDOK(const NewDocumentContext& context) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    NewDocumentWindow(context).run();
}

}  // namespace rvdocuments
