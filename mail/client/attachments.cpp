#include "mail/client/attachments.h"

#include "mail/client/compose.h"
#include "runtime/ui/control.h"

namespace rvmail {

namespace {

// Until the tab's own work is built: the tab shows its list's columns and takes nothing.
class EmptyTab : public AttachmentsTab {
public:
    explicit EmptyTab(rv::ui::Container& tab) { tab.list().column("Navn", "@s255").column("Dok.info", "@s100"); }
    void opened() override {}
    bool take(const rv::ui::Event&) override { return false; }
    void refresh() override {}
};

}  // namespace

std::unique_ptr<AttachmentsTab> declareAttachmentsTab(rv::ui::Container& tab, ComposeHost&) { return std::make_unique<EmptyTab>(tab); }

void addRequestAttachment(ComposeHost&, const std::string&, const std::string&, const std::string&, const rv::Dec&) {}

}  // namespace rvmail
