// The post-in path across its modules, as the program registers them: a scan in a sub-folder of
// the scan folder fetched into the import folder, drafted, registered into the archive, and shown
// in the incoming documents' list of its day.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/revikon/launcher.h"
#include "core/templates/fetch.h"
#include "core/templates/tests/drafts_office.h"
#include "data/integrity/by_name.h"
#include "runtime/ui/headless.h"

namespace {

using rvtemplates::testing::DraftOffice;
namespace fs = std::filesystem;

TEST(PostIn, AScanBecomesAnIncomingDocumentShownOnItsDay) {
    DraftOffice office;
    rvapp::registerProcedures();
    DraftOffice::file(office.scans() + "/Post/brev.pdf", "skannet brev");
    rvtemplates::FetchChoice c;
    c.importFolder = office.imports();
    c.scan = true;
    c.scanFolder = office.scans();
    c.dateRule = 'D';
    c.descriptionFromName = false;
    c.values = DraftOffice::completed();
    rvtemplates::fetchScans(c);
    rvtemplates::fetchFolder(c);
    ASSERT_EQ(DraftOffice::drafts().size(), 1u);
    EXPECT_FALSE(fs::exists(office.scans() + "/Post")) << "the emptied sub-folder is removed";

    const auto run = rvtemplates::testing::registerDrafts();
    EXPECT_EQ(run.result.registered, 1);
    EXPECT_TRUE(DraftOffice::drafts().empty());
    EXPECT_TRUE(fs::is_empty(office.imports()));
    ASSERT_EQ(DraftOffice::documents().size(), 1u);

    rv::ui::Robot r;
    r.start([] { rvint::callByName("TBL_INNGDOK"); });
    auto list = r.window("Inngående dokumenter");
    ASSERT_TRUE(list.ok()) << r.lastError();
    EXPECT_EQ(list.cells(list.findKind(rv::ui::ControlKind::List), 2), std::vector<std::string>{"Brev fra banken"});
    list.close();
    r.settle();
}

}  // namespace
