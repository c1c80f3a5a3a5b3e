#include "mail/client/document_info.h"

#include <memory>

#include "core/lookups/assignment_drop.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/mail.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Container;

void DocumentInfoTab::declare(Container& tab, const std::string& infoCaption) {
    tab.entry(createText_, "@s40").setReadOnly();
    tab.field("Dato:", MQ.DOKDATO, "@d6.B").setReadOnly();
    tab.field("Dok.info.:", MQ.DOKBESKRIVELSE, "@s100").setReadOnly();
    tab.field(rv::shownTerm(GLO.Bekunde) + ":", customerName_, "@s40").setReadOnly();
    tab.field(rv::shownTerm(GLO.Beoppdrag) + ":", assignmentName_, "@s51").setReadOnly();
    tab.field("Ansvarlig:", responsibleName_, "@s40").setReadOnly();
    tab.field(rv::shownTerm(GLO.Bearkiv) + ":", categoryName_, "@s40").setReadOnly();
    tab.field("Mottaker:", recipientName_, "@s40").setReadOnly();
    tab.field("Avsender:", senderName_, "@s40").setReadOnly();
    tab.field("Fristdato:", MQ.DOKFRISTDATO, "@d6.B").setReadOnly();
    tab.field("Sett aktivt for:", activeName_, "@s40").setReadOnly();
    Container& row = tab.group("").sideBySide();
    info = &row.button(infoCaption);
    empty = &row.button("&Tøm");
}

void DocumentInfoTab::fill() {
    customerName_ = assignmentName_ = responsibleName_ = activeName_ = categoryName_ = recipientName_ = senderName_ = "";
    rvint::TableUse use{Kun_oppslag, Oppdrag_Vis, Tansatt, Kategori, Objekt_Vis};
    if (use.ok()) {
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = MQ.DOKKUN;
        if (long(MQ.DOKKUN) != 0 && Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) customerName_ = KUN1.KUNDENAVN.clip();
        const rv::Dec assignment = MQ.DOKOPP;
        if (assignment != rv::Dec(0)) {
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPDRAGNR = assignment;
            const std::string text = Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0 ? OPP1.OPPDRAGTXT.clip() : "";
            assignmentName_ = assignment.toString() + " " + text;
        }
        const auto employee = [](long number) {
            if (number == 0) return std::string();
            Tansatt.table().clearRecord();
            TAN.ANSATTNR = number;
            return Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
        };
        responsibleName_ = employee(long(MQ.DOKANS));
        activeName_ = employee(long(MQ.DOKAKTIVANS));
        if (!MQ.DOKKAT.clip().empty()) {
            Kategori.table().clearRecord();
            KAT.NUMMER = MQ.DOKKAT;
            if (Kategori.table().get(Kategori_Fields::Key_nr) == 0) categoryName_ = KAT.BESKRIVELSE.clip();
        }
        recipientName_ = documentObjectName(MQ.DOKM_OBJ_ID);
        senderName_ = documentObjectName(MQ.DOKA_OBJ_ID);
    }
    switch (long(MQ.DOKCREATE)) {
        case 1: createText_ = "Dokument klart for opprettelse"; break;
        case 2: createText_ = "Dokument opprettet"; break;
        default: createText_ = "Dokument ikke klart for opprettelse"; break;
    }
}

void clearDocumentFields(rv::storage::Table& t) {
    // The message's and the attachment's fields have the same names.
    for (const char* name : {"DOKCREATE", "DOKDATO", "DOKBESKRIVELSE", "DOKKUN", "DOKANS", "DOKOPP", "DOKKAT", "DOKFRISTDATO",
                             "DOKM_OBJ_ID", "DOKA_OBJ_ID", "DOKAKTIVANS"}) {
        const int field = rvforms::fieldIndex(t.def(), name);
        if (field < 0) continue;
        if (rvforms::isTextField(t.def().fields[static_cast<size_t>(field)])) rvforms::setFieldText(t, field, "");
        else rvforms::setFieldNumber(t, field, rv::Dec(0));
    }
}

void documentInfoWindow(const char* kind, const std::string& id) {
    GLO.TMP_S2 = kind;
    if (auto window = rv::findTyped<DocumentInfoWindow>(kDocumentInfoWindow)) window(id, 0);
    else rvint::NOTAVAILABLEMESSAGE();
}

bool rewriteMessage(const std::string& messageId) {
    rv::storage::Table& t = MailQ.table();
    const rvforms::RecordImage image = rvforms::RecordImage::of(t);
    t.clearRecord();
    MQ.MESSAGEID = messageId;
    const int found = t.get(MailQ_Fields::MQ_MessageIDKey);
    image.restore(t);
    if (found != 0 || t.put() != 0) {
        rvint::STANDARDWARNING(15, "MailQ");
        return false;
    }
    return true;
}

void tellMail(const std::string& text, rv::ui::Icon icon) { rv::ui::message(text, "MELDING", icon); }

bool askMail(const std::string& text, int preselected) {
    namespace button = rv::ui::button;
    return rv::ui::message(text, "MELDING", rv::ui::Icon::Question, button::Yes | button::No, preselected) == button::Yes;
}

}  // namespace rvmail

namespace rvmail {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

std::string documentObjectName(const rv::Dec& id) {
    if (id.isZero()) return {};
    Objekt_Vis.table().clearRecord();
    OBJ2.ID = id;
    return Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 ? OBJ2.NAVN.clip() : std::string();
}

DocumentInfoFields storedMailFields(const std::string& p) {
    return {p + "DOKDATO", p + "DOKBESKRIVELSE", p + "DOKKUN", p + "DOKOPP", p + "DOKANS",
            p + "DOKKAT", p + "DOKFRISTDATO", p + "DOKM_OBJ_ID", p + "DOKA_OBJ_ID", p + "DOKAKTIVANS"};
}

long archiveCodeNumber(const std::string& code) {
    const size_t first = code.find_first_not_of(' '), last = code.find_last_not_of(' ');
    if (first == std::string::npos) return 0;
    long n = 0;
    for (size_t i = first; i <= last; ++i) {
        if (code[i] < '0' || code[i] > '9') return 0;
        n = n * 10 + (code[i] - '0');
    }
    return n;
}

DocumentInfoRefusal documentInfoRefusal(rv::storage::TableRef table, const DocumentInfoFields& f, DocumentInfoTexts texts) {
    const rv::storage::Table& t = table.table();
    auto number = [&](const std::string& name) { return fieldNumber(t, fieldIndex(t.def(), name)); };
    auto text = [&](const std::string& name) {
        std::string s = fieldText(t, fieldIndex(t.def(), name));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    if (texts == DocumentInfoTexts::NewDocument) {
        if (text(f.description).empty()) return {"Beskrivelse må fylles ut ! ", f.description, "Advarsel....."};
        if (number(f.assignment).isZero()) return {rv::shownTerm(GLO.Beoppdrag) + " må angis!", f.assignment, "Melding"};
        return {};
    }
    const bool mail = texts == DocumentInfoTexts::Mail;
    if (number(f.date).isZero()) return {mail ? " Dokumentdato må angis" : " Dato må angis", f.date};
    if (text(f.description).empty()) return {mail ? "Dokinfo må fylles ut" : " Beskrivelse må fylles ut", f.description};
    if (number(f.customer).isZero()) return {rv::shownTerm(GLO.Bekunde) + " må fylles ut", f.customer};
    if (number(f.assignment).isZero()) return {rv::shownTerm(GLO.Beoppdrag) + " må fylles ut", f.assignment};
    if (number(f.responsible).isZero()) return {"Ansvarlig må fylles ut", f.responsible};
    if (archiveCodeNumber(text(f.category)) == 0) return {rv::shownTerm(GLO.Bearkiv) + " må fylles ut", f.category};
    return {};
}

namespace {

// What one run of the form keeps beside the record: the assignment list and the names of the
// recipient and sender objects.
struct DocumentInfoState {
    explicit DocumentInfoState(const DocumentInfoOptions& options) : o(options) {}
    DocumentInfoOptions o;
    FormWindow* fw = nullptr;
    DropList* assignments = nullptr;
    Button *recipientButton = nullptr, *senderButton = nullptr;
    std::string assignment, recipientName, senderName;
    long customerShown = -1;

    rv::storage::Table& t() { return o.table.table(); }
    int idx(const std::string& name) { return fieldIndex(t().def(), name); }
    rv::Dec number(const std::string& name) { return fieldNumber(t(), idx(name)); }

    void fillAssignments() {
        if (!assignments) return;
        std::vector<rvlookup::AssignmentEntry> entries;
        rvlookup::activeAssignments(static_cast<long>(number(o.fields.customer).toInt()), rvlookup::AssignmentOrder::TextNoCase, entries);
        assignments->fill(entries, rvlookup::assignmentRow);
        const rv::Dec chosen = number(o.fields.assignment);
        assignment = chosen.isZero() ? std::string() : chosen.toString();
        customerShown = static_cast<long>(number(o.fields.customer).toInt());
    }

    void refreshed() {
        recipientName = documentObjectName(number(o.fields.recipient));
        senderName = documentObjectName(number(o.fields.sender));
        if (customerShown != static_cast<long>(number(o.fields.customer).toInt())) fillAssignments();
    }

    // Another customer: the list refilled, the assignment cleared, the focus on the list.
    void customerLeft() {
        if (!assignments || customerShown == static_cast<long>(number(o.fields.customer).toInt())) return;
        setFieldNumber(t(), idx(o.fields.assignment), rv::Dec(0));
        fillAssignments();
        fw->refresh(true);
        fw->focus(*assignments);
    }

    void chooseObject(const std::string& field) {
        OBJ2.ID = number(field);
        if (rvint::selectByName(o.objectSelection)) setFieldNumber(t(), idx(field), rv::Dec(OBJ2.ID));
        fw->restoreRequest();
        fw->refresh(true);
    }

    void declare(FormWindow& f) {
        fw = &f;
        Window& w = f.window();
        w.prompt("Dato:");
        f.entry(w, o.fields.date, "@d6.B");
        w.prompt("Dok.info.:");
        f.entry(w, o.fields.description, "@s100");
        if (o.assignmentSelection.empty()) {
            w.prompt(rv::shownTerm(GLO.Bekunde) + ":");
            f.entry(w, o.fields.customer, "@n_9");
            w.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
            assignments = &w.dropList(assignment);
            f.own(*assignments);
        } else {
            w.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
            f.entry(w, o.fields.assignment, "@n_11");
        }
        w.prompt("Ansvarlig:");
        f.entry(w, o.fields.responsible, "@n_5");
        w.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
        f.entry(w, o.fields.category, "@s3");
        w.prompt("Fristdato:");
        f.entry(w, o.fields.deadline, "@d6.B");
        w.prompt("Mottaker:");
        w.entry(recipientName, "@s40").setReadOnly();
        recipientButton = &w.button("...");
        w.prompt("Avsender:");
        w.entry(senderName, "@s40").setReadOnly();
        senderButton = &w.button("...");
        if (!o.fields.active.empty()) {
            w.prompt("Sett aktivt for:");
            f.entry(w, o.fields.active, "@n_5");
        }
        if (o.more) o.more(w, f);
        fillAssignments();
    }

    void event(FormWindow& f, const Event& e) {
        if (assignments && (e.accepted(*assignments) || e.newSelection(*assignments))) {
            setFieldNumber(t(), idx(o.fields.assignment), rv::Dec::parse(assignment.empty() ? "0" : assignment).value_or(rv::Dec(0)));
        } else if (e.accepted(*recipientButton)) {
            chooseObject(o.fields.recipient);
        } else if (e.accepted(*senderButton)) {
            chooseObject(o.fields.sender);
        } else if (o.event) {
            o.event(f, e);
        }
    }
};

// An employee looked up through the buffer `table` (ANSKART or its alias Tansatt): VELGANSATT2
// starts at the typed number and chooses into ANSKART's buffer.
std::function<void()> employeeSelection(bool alias) {
    return [alias] {
        if (alias) ANS.ANSATTNR = TAN.ANSATTNR;
        if (rvint::selectByName("VELGANSATT2")) {
            GlobalResponse = 1;
            if (alias) TAN = ANS;
        }
    };
}

}  // namespace

FormDecl documentInfoForm(const DocumentInfoOptions& options) {
    auto s = std::make_shared<DocumentInfoState>(options);
    FormDecl f(options.table, options.name, options.title, options.title);
    f.mdiChild = false;
    f.okText = options.okText;
    f.cancelText = "&Avbryt";
    f.alsoSaves = options.alsoSaves;
    f.observesReadOnly = true;
    f.ditto = DittoScope::None;
    f.lookupsWhenLeft = true;
    const DocumentInfoFields& n = options.fields;
    FormLookup customer{n.customer, KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER",
                        [] { rvint::selectByName("SELECTKUNDE"); }, {{"KUN:KUNDENAVN", "@s40"}}};
    customer.after = [s](FormWindow&, bool) { s->customerLeft(); };
    FormLookup responsible{n.responsible, ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", employeeSelection(false), {{"ANS:ANSATTNAVN", "@s40"}}, true};
    FormLookup category{n.category, Kategori, "KAT:Key_nr", "KAT:NUMMER", [] { rvint::selectByName("SELECTKATEGORI"); },
                        {{"KAT:BESKRIVELSE", "@s30"}}, true};
    FormLookup active{n.active, Tansatt, "TAN:ANSATT_KEY", "TAN:ANSATTNR", employeeSelection(true), {{"TAN:ANSATTNAVN", "@s40"}}};
    if (options.assignmentSelection.empty()) {
        f.lookups = {customer, responsible, category};
    } else {
        // The assignment by number; its customer goes into the record with it.
        FormLookup assignment{n.assignment, OPPDRAG, "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR",
                              [name = options.assignmentSelection] {
                                  GlobalRequest = 4;
                                  rvint::selectByName(name);
                              },
                              {{"OPP:OPPDRAGTXT", "@s40"}}};
        assignment.after = [s](FormWindow& fw, bool) {
            const rv::Dec chosen = s->number(s->o.fields.assignment);
            OPP.OPPDRAGNR = chosen;
            const bool found = !chosen.isZero() && OPPDRAG.table().get(OPPDRAG_Record::OPPDRAG_KEY) == 0;
            setFieldNumber(s->t(), s->idx(s->o.fields.customer), found ? rv::Dec(OPP.OPPDRKND) : rv::Dec(0));
            if (found && s->o.assignmentChosen) s->o.assignmentChosen(fw);
        };
        f.lookups = {assignment, responsible, category};
    }
    if (!n.active.empty()) f.lookups.push_back(active);
    f.alsoOpens = {Objekt_Vis, Oppdrag_Vis, KUNKART};
    f.declare = [s](FormWindow& fw) { s->declare(fw); };
    f.refreshed = [s](FormWindow&) { s->refreshed(); };
    f.event = [s](FormWindow& fw, const Event& e) { s->event(fw, e); };
    f.opened = [s](FormWindow& fw) {
        if (s->o.opened) s->o.opened(fw);
    };
    f.check = [s] {
        const DocumentInfoRefusal r = documentInfoRefusal(s->o.table, s->o.fields, s->o.texts);
        if (r.text.empty()) return std::string();
        if (s->o.texts == DocumentInfoTexts::NewDocument) beep();
        message(r.text, r.caption, Icon::Exclamation, button::Ok);
        if (r.field == s->o.fields.assignment && s->assignments) {
            s->fw->focus(*s->assignments);
            return std::string("-");
        }
        return r.field;
    };
    f.update = options.save;
    f.prime = options.prime;
    f.add = options.add;
    // Saving always writes: the record's state and what follows it are the save's, also when the
    // proposal is taken as it stands.
    f.alsoChanged = [] { return true; };
    return f;
}

}  // namespace rvmail
