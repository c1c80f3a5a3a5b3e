/*
 * Runs the document list on a card's tab: embeds it with three buttons, switches it between two
 * orders, and deletes or opens the selected document. declare() must come first, since the other
 * methods use the pointers and texts it stores. The list asks for order_ and archiveCode_ through
 * functions that hold `this`, so the tab must stay at its address while the list is in use.
 * Deleting and opening call current_() before they rely on the shared DOK buffer.
 */
#include "data/forms/document_tab.h"

#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvforms {

using namespace rvdb;

BrowseList& DocumentTab::declare(FormWindow& fw, BrowseDecl& decl, rv::ui::Container& where, const DocumentTabTexts& texts,
                                 std::function<void()> current) {
    fw_ = &fw;
    current_ = std::move(current);
    texts_ = texts;
    decl.orderChoice = [this] { return order_; };
    if (decl.tabs.size() > 1) decl.tabs[1].rangeValue = [this] { return archiveCode_; };
    // The declaration's own hook is captured before the assignment replaces it. delete_ is null
    // until embed() has returned, so rows shown during the embedding must not touch it.
    decl.rowShown = [this, own = decl.rowShown](int rows) {
        if (delete_ && rows > 0) {
            const long active = DOK.AKTIV_ANSATT;
            // With 7 in AKTIV_ANSATT the document counts as another's unless me() gives 7; without
            // a me function any handler other than 0 blocks the deletion.
            const bool othersActive = active != 0 && !(texts_.me && active == texts_.me());
            if (DOK.DOKNR != 0 || !rv::Dec(DOK.FRISTDATO).isZero() || othersActive) delete_->disable();
            else if (!rv::Dec(DOK.DATO).isZero()) delete_->enable();
        }
        if (own) own(rows);
    };
    list_ = &fw.embed(decl, where);
    chooseCode_ = &where.button(chooseText());
    chooseCode_->setTip(texts.chooseTip);
    delete_ = &where.button("&Slett");
    if (!texts.deleteTip.empty()) delete_->setTip(texts.deleteTip);
    if (!texts.deleteMessage.empty()) delete_->setMessage(texts.deleteMessage);
    show_ = &where.button("&Vis dok");
    if (!texts.showTip.empty()) show_->setTip(texts.showTip);
    return *list_;
}

bool DocumentTab::event(const rv::ui::Event& e) {
    // False leaves the event to the card, which has controls of its own.
    if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
    const rv::ui::Control* c = e.control();
    if (c == chooseCode_) chooseArchiveCode();
    else if (c == delete_) deleteDocument();
    else if (c == show_) openDocument();
    else return false;
    return true;
}

void DocumentTab::afterCall() {
    fw_->restoreRequest();
    fw_->refresh(true);
}

std::string DocumentTab::chooseText() const {
    return "Velg " + (texts_.archiveTerm.empty() ? std::string("arkivkode") : texts_.archiveTerm);
}

// The archive code's order, once a code is chosen; without a choice the card's order stays. A tab
// that toggles turns the order on before the choice and off at the next press.
void DocumentTab::chooseArchiveCode() {
    if (texts_.toggles && order_ == 2) {
        order_ = 1;
        chooseCode_->setText(chooseText());
        afterCall();
        return;
    }
    if (texts_.toggles) {
        order_ = 2;
        chooseCode_->setText("Vis alle");
    }
    current_();
    KAT.NUMMER = archiveCode_;
    if (rvint::selectByName("TBL_KAT")) {
        // Taken over only when a code was chosen; otherwise the code that stood before remains.
        archiveCode_ = KAT.NUMMER.clip();
        order_ = 2;
    }
    afterCall();
}

void DocumentTab::deleteDocument() {
    // An empty list has no row for current_() to read, so DOK could not be relied on to hold one
    // of this card's documents.
    if (list_->rows() == 0) return;
    current_();
    rv::ui::message(texts_.deleteNotice, "SLETT", texts_.noticeIcon ? rv::ui::Icon::Information : rv::ui::Icon::None);
    GlobalRequest = 3;
    if (!rvint::callByName("UPDDOK")) {
        // When the call returns false, the request of 3 set above must not be left standing, so
        // both globals are set here.
        GlobalRequest = 0;
        GlobalResponse = 2;
    }
    afterCall();
    list_->requery();
}

// The document's file with its program; an opening is recorded for the document of the DOKFIL
// buffer (the row just read).
void DocumentTab::openDocument() {
    if (list_->rows() == 0) return;
    current_();
    // Only the result 1 counts as an opening; after any other nothing is recorded.
    if (rvint::RV_OPENFILE(DOK.FILNAVN.clip()) == 1) rvint::callByName("SET_DOKOPEN");
    afterCall();
}

}  // namespace rvforms
