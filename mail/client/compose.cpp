#include "mail/client/compose.h"

#include <memory>
#include <string>

#include "mail/client/attachments.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::Sheet;

namespace {

// The window's state: one function per area in the window's order (declare), and one per rule.
class ComposeWindow : public ComposeHost {
public:
    explicit ComposeWindow(std::string messageId) : messageId_(std::move(messageId)) {}

    void run();

    // ComposeHost
    const std::string& messageId() const override { return messageId_; }
    bool stored() const override;
    void saveMail() override;
    void saveAsDraft() override;
    long requestCustomer() const override { return requestCustomer_; }
    long requestAssignment() const override { return requestAssignment_; }
    rv::ui::Window& window() override { return w_; }

private:
    void declare();
    void declareButtons();
    void declareHeader();
    void declareHtmlTab(Container& tab);
    void declareTextTab(Container& tab);
    void declareInfoTab(Container& tab);
    void declareDocumentTab(Container& tab);

    std::string messageId_;
    long requestCustomer_ = 0, requestAssignment_ = 0;
    rv::ui::Window w_{"Rediger e-post"};
    Button *delete_ = nullptr, *saveDraft_ = nullptr, *saveOut_ = nullptr, *send_ = nullptr;
    Button *to_ = nullptr, *cc_ = nullptr, *bcc_ = nullptr;
    Button *docInfo_ = nullptr, *empty_ = nullptr;
    Sheet* sheet_ = nullptr;
    Container *htmlTab_ = nullptr, *textTab_ = nullptr, *attachmentsTab_ = nullptr;
    std::unique_ptr<AttachmentsTab> attachments_;
};

bool ComposeWindow::stored() const {
    const std::optional<rv::Dec> n = rv::Dec::parse(messageId_);
    return n && *n != rv::Dec(0);
}

void ComposeWindow::saveMail() {}

void ComposeWindow::saveAsDraft() {}

void ComposeWindow::declare() {
    declareButtons();
    declareHeader();
    sheet_ = &w_.sheet();
    htmlTab_ = &sheet_->tab("HTML");
    declareHtmlTab(*htmlTab_);
    textTab_ = &sheet_->tab("&Tekst");
    declareTextTab(*textTab_);
    declareInfoTab(sheet_->tab("Meldings&info"));
    attachmentsTab_ = &sheet_->tab("&Vedlegg");
    attachments_ = declareAttachmentsTab(*attachmentsTab_, *this);
    declareDocumentTab(sheet_->tab("&Dokumentinfo"));
}

void ComposeWindow::declareButtons() {
    Container& row = w_.group("").sideBySide();
    delete_ = &row.button("&Slett");
    saveDraft_ = &row.button("&Lagre");
    saveOut_ = &row.button("&Utboks");
    send_ = &row.button("&Send");
}

void ComposeWindow::declareHeader() {
    w_.field(" Fra:", MQ.FROM, "@s80").setReadOnly();
    to_ = &w_.button("&Til...");
    w_.field(" Emne:", MQ.SUBJECT, "@s255");
}

void ComposeWindow::declareHtmlTab(Container&) {}

void ComposeWindow::declareTextTab(Container&) {}

void ComposeWindow::declareInfoTab(Container& tab) {
    cc_ = &tab.button("&Kopi...");
    bcc_ = &tab.button("&Blindkopi");
}

void ComposeWindow::declareDocumentTab(Container& tab) {
    docInfo_ = &tab.button("&Dok.info");
    empty_ = &tab.button("&Tøm");
}

void ComposeWindow::run() {
    declare();
    for (const Event& e : w_.events()) {
        if (attachments_->take(e)) continue;
        if (e.is(rv::ui::EventKind::OpenWindow)) attachments_->opened();
    }
}

}  // namespace

void EDITMAILWIN() { EDITMAILWIN("0"); }

void EDITMAILWIN(const std::string& messageId) {
    ComposeWindow window(messageId);
    window.run();
}

}  // namespace rvmail
