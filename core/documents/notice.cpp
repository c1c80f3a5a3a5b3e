// SENDMESBOX: the notice window "Send". The document is the one the window was started for (its
// own copy of GLO_DokTeller); the notice is read as the window starts and written at "OK" in one
// transaction with the document's active person, under a hold of the document taken with the
// transaction's own bounded wait:
// - a new notice is added only when the document still has none (another station may have sent
//   the first one meanwhile);
// - a notice passed on is written against the version read, so that one another station changed
//   meanwhile is told and shown again as it is now, nothing written;
// - the document is read again inside the transaction; a failed read writes nothing.

#include "core/documents/notice.h"

#include <string>
#include <vector>

#include "core/documents/reading.h"
#include "core/frame/session.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rv::ui;

namespace {

// How long the window waits for a document another station holds, and for the data folder's
// other writer: the same bounded wait.
constexpr int kTransactionWaitMs = 2000;
constexpr int kHoldSeconds = kTransactionWaitMs / 1000;

std::string employeeName(long nr) {
    return readBy(Tansatt, ANSKART_Fields::ANSATT_KEY, [&] { TAN.ANSATTNR = nr; }) ? TAN.ANSATTNAVN.clip() : std::string();
}

// The notice in the MESBOX buffer is another person's: who has it and who sent it.
void tellSentElsewhere() {
    const long to = MES.MOTTAKER, from = MES.AVSENDER;
    message("Dokument allerede sendt til " + employeeName(to) + " fra " + employeeName(from) + ".", "Melding", Icon::Information,
            button::Ok);
}

void warn(const char* text) {
    beep();
    message(text, "Advarsel", Icon::Exclamation, button::Ok);
}

// The document's hold, let go however the send ends.
struct DocumentHold {
    ~DocumentHold() { DOKFIL.release(); }
};

class NoticeWindow {
public:
    explicit NoticeWindow(const rv::Dec& document) : document_(document) {}
    void run();

private:
    enum class Outcome { Sent, Kept, Closed };  // Kept: the window stays open
    bool start();
    void takeNotice();
    void acceptName();
    Outcome ok();
    Outcome send();
    Outcome refuse(int id, const char* table);

    const rv::Dec document_;
    rv::Dec passedOn_{0};  // the notice being passed on (MES:MES_TELLER), 0 for a new one
    std::string position_;  // of that notice, to read it again
    long previousSender_ = 0, previousDate_ = 0, previousTime_ = 0;
    long recipient_ = 0;
    std::string name_;
    rv::String<50> message_;
    rv::String<1000> text_;
    std::vector<rvforms::Employee> people_;
    Window* w_ = nullptr;
    DropList* to_ = nullptr;
    Field* messageField_ = nullptr;
};

// The notice of the buffer, to be passed on: its id and previous sending, and its texts shown.
void NoticeWindow::takeNotice() {
    passedOn_ = rv::Dec(MES.MES_TELLER);
    position_ = MESBOX.table().position(MESBOX_Fields::KEY_MESTeller);
    previousSender_ = MES.AVSENDER;
    previousDate_ = MES.DATO;
    previousTime_ = MES.TID;
    message_ = MES.KORT_BESKJED.clip();
    text_ = MES.Beskrivelse.text();
}

// The document's notice: none (a new one), the user's (passed on), or another person's (told; the
// window does not open).
bool NoticeWindow::start() {
    const rv::Dec document = document_;
    if (readBy(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = document; })) {
        if (static_cast<long>(MES.MOTTAKER) != static_cast<long>(GLO.LogAns)) {
            tellSentElsewhere();
            return false;
        }
        takeNotice();
    }
    return rvforms::readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", true, people_);
}

// The name in "Til:" chooses the person of exactly that name; another name chooses nobody and
// leaves the recipient as it was.
void NoticeWindow::acceptName() {
    for (const rvforms::Employee& e : people_)
        if (e.name == name_) {
            recipient_ = e.number;
            return;
        }
    w_->select(*to_);
}

NoticeWindow::Outcome NoticeWindow::ok() {
    if (recipient_ == 0) {
        warn("Mottaker må fylles ut !");
        w_->select(*to_);
        return Outcome::Kept;
    }
    if (message_.blank()) {
        warn("Beskjed må fylles ut !");
        w_->select(*messageField_);
        return Outcome::Kept;
    }
    return send();
}

// A step inside the transaction failed: rolled back with its error kept, then told.
NoticeWindow::Outcome NoticeWindow::refuse(int id, const char* table) {
    rvint::SAVEERRORSTATE();
    rvint::STANDARDWARNING(id, table);
    return Outcome::Kept;
}

NoticeWindow::Outcome NoticeWindow::send() {
    const bool onDocument = !document_.isZero();
    DocumentHold let;
    if (onDocument) {
        // Held against the other stations until the transaction has ended; one that holds it
        // longer than the bounded wait is told and nothing is written.
        DOKFIL.clearRecord();
        DOK.TELLER = document_;
        DOKFIL.hold(kHoldSeconds);
        const int rc = DOKFIL.table().get(DOKFIL_Fields::KeyTeller);
        if (rc == rv::err::RecordHeld) return refuse(15, "DOKFIL");
        if (rc != 0) {
            message("Feilnummer : " + std::to_string(rc), "Melding", Icon::Exclamation, button::Ok);
            return Outcome::Kept;
        }
    }
    if (rv::storage::beginTransaction({&MESBOX.table(), &DOKFIL.table()}, kTransactionWaitMs) != 0) {
        rvint::STANDARDWARNING(34, passedOn_.isZero() ? "Insert" : "Update", "MESBOX");
        return Outcome::Kept;
    }
    // The document as stored now, read inside the transaction.
    if (onDocument) {
        DOKFIL.clearRecord();
        DOK.TELLER = document_;
        if (const int rc = DOKFIL.table().get(DOKFIL_Fields::KeyTeller); rc != 0) {
            rv::storage::rollbackTransaction();
            message("Feilnummer : " + std::to_string(rc), "Melding", Icon::Exclamation, button::Ok);
            return Outcome::Kept;
        }
    }
    int written = 0;
    if (passedOn_.isZero()) {
        // The first notice of the document, unless another station has sent one since the window
        // opened.
        const rv::Dec document = document_;
        if (readBy(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = document; })) {
            rv::storage::rollbackTransaction();
            tellSentElsewhere();
            return Outcome::Closed;
        }
        MESBOX.clearRecord();
        MES.DOK_TELLER = document_;
    } else {
        MES.AVSENDER_OLD = previousSender_;
        MES.DATO_OLD = previousDate_;
        MES.TID_OLD = previousTime_;
    }
    MES.AVSENDER = GLO.LogAns;
    MES.DATO = rv::today();
    MES.TID = rv::clockNow();
    MES.KORT_BESKJED = message_.clip();
    MES.Beskrivelse = text_.clip();
    MES.MOTTAKER = recipient_;
    if (passedOn_.isZero()) {
        written = rvint::addWithFreshId(MESBOX.table(), MESBOX_Fields::KEY_MESTeller, [] { MES.MES_TELLER = rvforms::newGuid(); });
    } else {
        written = MESBOX.table().put();
        if (written == rv::err::RecordChanged) {
            // Another station changed the notice since it was read: told, and shown as it is now.
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(15, "Record Changed by Another Station");
            if (MESBOX.table().reget(position_) != 0) {
                rvint::STANDARDWARNING(35, "MESBOX");
                return Outcome::Closed;
            }
            if (static_cast<long>(MES.MOTTAKER) != static_cast<long>(GLO.LogAns)) {
                tellSentElsewhere();
                return Outcome::Closed;
            }
            takeNotice();
            return Outcome::Kept;
        }
    }
    if (written != 0) return refuse(15, "MESBOX");
    if (onDocument) {
        if (const int e = rv::faultAt(kNoticeWrittenFault)) {
            rv::setFileSystemError(e, "fault point", "DOKFIL");
            return refuse(15, "DOKFIL");
        }
        DOK.AKTIV_ANSATT = recipient_;
        if (DOKFIL.table().put() != 0) return refuse(15, "DOKFIL");
    }
    if (rv::storage::commitTransaction() != 0) return refuse(15, "MESBOX");
    return Outcome::Sent;
}

void NoticeWindow::run() {
    rvint::TableUse use{ANSKART, DOKFIL, MESBOX, Tansatt};
    if (!use.ok() || !start()) return;

    Window w("Send");
    w_ = &w;
    w.prompt("Til:");
    to_ = &w.combo(name_);
    to_->setDropRows(12);
    for (const rvforms::Employee& e : people_) to_->row({e.name}, e.name);
    messageField_ = &w.field("Melding:", message_, "@s50");
    w.textBox(text_);
    Button& okButton = w.button("OK").isDefault();
    okButton.setIcon("accept1.ico");
    Button& cancel = w.button("Avbryt");
    cancel.setIcon("cancel1.ico");

    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::OpenWindow) {
            w.select(*to_);
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(*to_)) {
            acceptName();
        } else if (e.accepted(okButton)) {
            if (ok() != Outcome::Kept) break;
        }
        w.display();
    }
}

}  // namespace

void SENDMESBOX() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // The caller's hand-over, taken once: a later start of the window sets it anew for its own.
    NoticeWindow(rvframe::GLO_DokTeller).run();
}

}  // namespace rvdocuments
