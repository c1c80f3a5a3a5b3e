#include "mail/client/document_info.h"

#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/client/mail.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/window.h"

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
        const auto object = [](const rv::Dec& id) {
            if (id == rv::Dec(0)) return std::string();
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = id;
            return Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 ? OBJ2.NAVN.clip() : std::string();
        };
        recipientName_ = object(MQ.DOKM_OBJ_ID);
        senderName_ = object(MQ.DOKA_OBJ_ID);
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
