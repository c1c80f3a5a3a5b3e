// KOPIERDOK_WIN: a copy of one document for a customer and assignment, a new DOKFIL record with a
// new counter and, when the source has a file, a copy of that file under a new name in the current
// half-year folder of the archive. The copy is a new file of the archive (naming.h), made under its
// reserved name (never over another file), then the record added with the file's registration in
// one transaction; a failed add removes the copy, and so does the next start after a kill.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/lookups/assignment_drop.h"
#include "core/lookups/filing.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/templates/templates.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;

namespace {

constexpr const char* kActiveEmployees = "\"ANSAKTIV\" = 'A'";

// The first `n` characters of a text as the record holds them (Windows-1252).
std::string cut(const std::string& text, size_t n) { return rv::ansiToUtf8(rv::utf8ToAnsi(text).substr(0, n)); }

void tell(const std::string& text, const char* caption = "MELDING") {
    beep();
    message(text, caption, Icon::Exclamation, button::Ok);
}

// The source document by its counter into the DOK buffer; false (the buffer cleared) when it cannot be read.
bool readDocument(const rv::Dec& counter) {
    rv::storage::Table& t = DOKFIL.table();
    t.clearRecord();
    DOK.TELLER = counter;
    if (t.get(DOKFIL_Fields::KeyTeller) == 0) return true;
    t.clearRecord();
    return false;
}

// The customer's name, blank for a number no customer has.
std::string customerName(long customer) {
    rv::storage::Table& t = KUNKART.table();
    t.clearRecord();
    KUN.KUNDENUMMER = customer;
    return customer != 0 && t.get(KUNKART_Fields::KUNDENR_KEY) == 0 ? KUN.KUNDENAVN.clip() : std::string();
}

bool customerExists(long customer) {
    rv::storage::Table& t = Kun_oppslag.table();
    t.clearRecord();
    KUN1.KUNDENUMMER = customer;
    const bool found = t.get(Kun_oppslag_Record::KUNDENR_KEY) == 0;
    t.clearRecord();
    return found;
}

// Whether the assignment of that number is the customer's.
bool assignmentOfCustomer(const rv::Dec& assignment, long customer) {
    rv::storage::Table& t = Oppdrag_Vis.table();
    t.clearRecord();
    OPP1.OPPDRAGNR = assignment;
    const bool ours = t.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 && long(OPP1.OPPDRKND) == customer;
    t.clearRecord();
    return ours;
}

class CopyDocumentWindow {
public:
    explicit CopyDocumentWindow(const rv::Dec& source) : source_(source) {}
    void run();

private:
    void startValues();
    bool fillAssignments();
    bool fillResponsibles();
    bool fillCodes();
    void showCustomer();
    void followCustomer();
    bool checked();
    void copy();

    rv::Dec source_;
    Window* w_ = nullptr;
    Field *description_ = nullptr, *customerEntry_ = nullptr, *dateEntry_ = nullptr;
    DropList *assignments_ = nullptr, *responsibles_ = nullptr, *codes_ = nullptr;
    Control *notePrompt_ = nullptr, *note_ = nullptr;

    std::string text_, copyRecipient_ = "1", customerName_, assignment_, active_, responsible_, code_, deadlineNote_;
    long customer_ = 0, date_ = 0, deadline_ = 0;
    std::vector<rvforms::Employee> employees_;
};

// The start values, from the source document as it is now.
void CopyDocumentWindow::startValues() {
    readDocument(source_);
    text_ = cut("Kopi av " + DOK.BESKRIVELSE.clip(), 100);
    customer_ = DOK.KUNDE;
    const rv::Dec assignment = DOK.OPPDRAG;
    assignment_ = assignment.isZero() ? "" : assignment.toString();
    date_ = rv::today();
    active_ = rvlookup::keyOn(rvlookup::empkey::Aktiv_UtDok) ? "1" : "";
    responsible_ = long(DOK.ANSATT) != 0 ? std::to_string(long(DOK.ANSATT)) : "";
    code_ = DOK.KATEGORI.clip();
}

bool CopyDocumentWindow::fillAssignments() {
    std::vector<rvlookup::AssignmentEntry> entries;
    const bool read = rvlookup::activeAssignments(customer_, rvlookup::AssignmentOrder::EndDate, entries);
    assignments_->fill(entries, rvlookup::assignmentRow);
    return read;
}

// The active employees; a source's responsible person who is not among them is none.
bool CopyDocumentWindow::fillResponsibles() {
    if (!rvforms::readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, kActiveEmployees, false, employees_)) return false;
    responsibles_->fill(rvforms::employeeRows(employees_), [](const DropRow& r) { return r; });
    if (!rvforms::employeeOf(employees_, std::atol(responsible_.c_str()))) responsible_.clear();
    return true;
}

bool CopyDocumentWindow::fillCodes() {
    codes_->clearRows();
    rv::storage::Table& t = Kategori.table();
    t.set(Kategori_Fields::Key_nr);
    int rc;
    while ((rc = t.next()) == 0) codes_->row({KAT.BESKRIVELSE.clip(), KAT.NUMMER.clip()}, KAT.NUMMER.clip());
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, "Kategori");
    return false;
}

void CopyDocumentWindow::showCustomer() { customerName_ = customerName(customer_); }

// The assignment list follows the customer number: an assignment that is not this customer's is
// no longer chosen.
void CopyDocumentWindow::followCustomer() {
    const rv::Dec assignment = rv::Dec::parse(assignment_).value_or(rv::Dec(0));
    if (!assignment.isZero() && !assignmentOfCustomer(assignment, customer_)) assignment_.clear();
    showCustomer();
    fillAssignments();
}

// OK's checks in order, each told with the focus in its field; then that the assignment is the
// customer's.
bool CopyDocumentWindow::checked() {
    auto refuse = [&](const std::string& text, Control& focus) {
        tell(text);
        w_->select(focus);
        return false;
    };
    const rv::Dec assignment = rv::Dec::parse(assignment_).value_or(rv::Dec(0));
    if (text_.find_first_not_of(' ') == std::string::npos) return refuse("Dokinfo må fylles ut", *description_);
    if (customer_ == 0) return refuse(rv::shownTerm(GLO.Bekunde) + " må fylles ut", *customerEntry_);
    if (assignment.isZero()) return refuse(rv::shownTerm(GLO.Beoppdrag) + " må fylles ut", *assignments_);
    if (responsible_.empty() || std::atol(responsible_.c_str()) == 0) return refuse("Ansvarlig må fylles ut", *responsibles_);
    if (date_ == 0) return refuse("Dato må fylles ut", *dateEntry_);
    if (!assignmentOfCustomer(assignment, customer_))
        return refuse(rv::shownTerm(GLO.Beoppdrag) + " " + assignment.toString() + " hører ikke til " + rv::shownTerm(GLO.Bekunde) +
                          " " + std::to_string(customer_),
                      *assignments_);
    return true;
}

// The copy: the source read again, the window's values and the copy's own fields set, the file
// copied onto a reserved name, then the record added and logged as opened by the user.
void CopyDocumentWindow::copy() {
    if (!readDocument(source_)) {
        message("Kan ikke kopiere dokumentet", "MELDING", Icon::Exclamation, button::Ok);
        return;
    }
    const std::string sourceFile = DOK.FILNAVN.clip();
    DOK.DOKNR = 0;
    DOK.BESKRIVELSE = text_;
    DOK.DATO = date_;
    DOK.ANSATT = std::atol(responsible_.c_str());
    DOK.KATEGORI = code_;
    DOK.FRISTDATO = deadline_;
    DOK.NOTAT = deadlineNote_;
    DOK.KUNDE = customer_;
    DOK.OPPDRAG = rv::Dec::parse(assignment_).value_or(rv::Dec(0));
    if (copyRecipient_ != "1") {
        DOK.M_OBJ_ID = rv::Dec(0);
        DOK.M_TYPE.clear();
        DOK.M_TYPE_ID = 0;
        DOK.MOTTAKER.clear();
    }
    DOK.A_OBJ_ID = rv::Dec(0);
    DOK.A_TYPE.clear();
    DOK.A_TYPE_ID = 0;
    DOK.AVSENDER.clear();
    DOK.PROG.clear();
    DOK.FRISTDATOOLD = 0;
    DOK.UTFORTAV = 0;
    DOK.DATOUTFORT = 0;
    DOK.DOK_TYPE = "K";
    // A deadline makes the copy active for the user.
    const bool active = deadline_ != 0 || active_ == "1";
    DOK.AKTIV_ANSATT = active ? long(GLO.LogAns) : 0;
    DOK.REGAV = GLO.LogAns;
    DOK.REGDATO = rv::today();

    // A source without a file gives a copy without one.
    DOK.FILNAVN.clear();
    std::optional<rvdocuments::ArchiveFile> file;
    if (!sourceFile.empty()) {
        file = rvdocuments::reserveArchiveFile(
            GLOP.F.FILMAPPE.clip(), rvdocuments::namePrefix(DOK.KUNDE, DOK.OPPDRAG, rvdocuments::PrefixCase::AsTyped),
            rvdocuments::filedExtension(sourceFile), rvdocuments::NewFolder::Reported);
        if (!file) return;  // told
        if (file->file.copyFrom(rv::nativePath(sourceFile)) != 0) {
            message("Feil ved angivelse av filnavn. Kopiering ikke utført.", "Advarsel", Icon::Exclamation, button::Ok);
            return;
        }
        DOK.FILNAVN = file->path;
    }
    // The record, which registers the copied file.
    if (rvdocuments::registerNewFile(file ? &file->file : nullptr, {&DOKFIL.table()}, [] {
            return rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rvforms::newGuid(); });
        }) != 0) {
        const std::string error = rv::errorText();
        if (file) file->file.abandon();
        message("Kopien av dokumentet kunne ikke lagres (" + error + "). Kopiering ikke utført.", "Advarsel", Icon::Exclamation,
                button::Ok);
        return;
    }
    rvint::callByName("SET_DOKOPEN");  // the copy counts as opened by the user
}

void CopyDocumentWindow::run() {
    rvint::TableUse use{DOKFIL, DOK_Oppslag, KUNKART, Kun_oppslag, Oppdrag_Vis, Tansatt, Kategori};
    startValues();

    Window w("Kopier dokument");
    w_ = &w;
    w.prompt("Dokinfo:");
    description_ = &w.textBox(text_);
    w.check("Kopier mottaker", copyRecipient_).values("1", "");

    const std::string assignmentTerm = rv::shownTerm(GLO.Beoppdrag);
    Container& group = w.group(assignmentTerm);
    group.prompt(rv::shownTerm(GLO.Bekunde) + ":");
    customerEntry_ = &group.entry(customer_, "@n_9");
    customerEntry_->setTip("Kunde");
    customerEntry_->setMessage("Kunde dok. gjelder");
    Button& lookup = group.button("...");
    group.entry(customerName_, "@s40").setReadOnly();
    group.prompt(assignmentTerm + ":");
    assignments_ = &group.dropList(assignment_);

    w.prompt("Dato:");
    dateEntry_ = &w.entry(date_, "@d6.B");
    w.check("Aktivt dokument", active_).values("1", "");
    w.prompt("Ansvarlig:");
    responsibles_ = &w.dropList(responsible_);
    w.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
    codes_ = &w.dropList(code_);
    w.prompt("Fristdato:");
    Field& deadline = w.entry(deadline_, "@d6.B");
    notePrompt_ = &w.prompt("Fristnotat:");
    note_ = &w.entry(deadlineNote_, "@s35");
    notePrompt_->disable();
    note_->disable();

    Button& ok = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");

    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) {
            showCustomer();
            if (!fillResponsibles() || !fillCodes() || !fillAssignments()) break;
            w.select(*description_);
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(ok)) {
            if (!checked()) continue;
            copy();
            break;
        } else if (e.accepted(*customerEntry_)) {
            if (customer_ != 0 && !customerExists(customer_)) {
                KUN.KUNDENUMMER = customer_;
                if (rvint::selectByName("SELECTKUNDE")) customer_ = KUN.KUNDENUMMER;
                else w.select(*customerEntry_);
            }
            followCustomer();
        } else if (e.accepted(lookup)) {
            KUN.KUNDENUMMER = customer_;
            if (rvint::selectByName("SELECTKUNDE")) customer_ = KUN.KUNDENUMMER;
            assignment_.clear();
            showCustomer();
            if (!fillAssignments()) break;
            w.select(*assignments_);
        } else if (e.accepted(deadline)) {
            if (deadline_ != 0) {
                notePrompt_->enable();
                note_->enable();
                w.select(*note_);
            }
        }
        if (e.kind() != EventKind::OpenWindow) w.display();
    }
}

}  // namespace

void KOPIERDOK_WIN() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    const rv::Dec source = GLO.TMP_ID;
    GLO.TMP_ID = rv::Dec(0);
    CopyDocumentWindow(source).run();
}

}  // namespace rvtemplates
