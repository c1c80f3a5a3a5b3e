// RVTM's start: the command line, the hand-over of [Rvtm] checked against user= and the employee,
// the firm record, the language, the company laid over the firm and the outside connections built
// from their settings rows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "apps/start/program_start.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/odbc.h"
#include "runtime/ui/headless.h"
#include "transfer/program.h"
#include "transfer/register.h"

namespace rvtm {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
using rvhandover::StartGrant;
using V = std::vector<std::string>;

constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";
// Expected when a read-only user asks for an action that writes, here impdbo and expagr; the same
// user may still run an export that does not write.
constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
// Expected when the office is built without a firm record.
constexpr const char* kNoFirm = " Programmet har ikke tilgang til nødvendige systemopplysninger. | Programmet avsluttes";

// Writes a start for the user into the program's section, as the frame would. The returned token
// is dropped, because a row that needs it again reads it from the file.
void handOver(long user, bool readOnly = false, int level = 2) {
    rv::ui::Robot setUp;
    setUp.start([&] { (void)rvhandover::handOverStart(kSection, StartGrant{user, readOnly, level}); });
    setUp.settle();
}

// The argument list is global and stays until it is set again, which is why the test ends by
// emptying it.
TEST(RvtmCommandLine, EachArgumentIsOneWholeKeyAndValueFoundWithoutRegardToCase) {
    // The list holds the awkward cases on purpose: user= and action= come twice, one key is in
    // capitals, and one value has "=", ";" and a blank of its own. The lookup of "action" must
    // give TestDBOWin from the first of its two, not "other".
    setArguments({"user=12", "ACTION=TestDBOWin", "DBO_File=/home/kari/systmp/U12/TMP/7.DBO", "action=other",
                  "DSN_DBO=Driver=X;Server=a b", "user=13", "journal="});
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"user", "12"},                                     // the first of two counts
        {"action", "TestDBOWin"},                           // a key in another case
        {"dbo_file", "/home/kari/systmp/U12/TMP/7.DBO"},    // a "/" does not end the value
        {"DSN_DBO", "Driver=X;Server=a b"},                 // "=", ";" and blanks stay in it
        {"journal", ""},
        {"missing", ""},
        {"use", ""},                                        // a key is matched whole, up to its "="
    };
    // "journal=" and a key that was not given both come back as "", so a caller cannot tell an
    // empty value from a missing one. "use" gives "" too, although "user" begins with it.
    for (const auto& c : cases) EXPECT_EQ(argument(c.key), c.value) << c.key;
    setArguments({});
}

// Ties the names accepted on the command line to their procedures and to the flags that the start
// acts on. Short names share the entry of the long one: "impdbo" and "UpdateFromDBOBJWin" must
// give the same procedure, width and flags.
TEST(RvtmCommandLine, TheActionsAreLowerCasedAndDispatchedByTheTable) {
    const struct {
        const char* given;
        const char* procedure;  // nullptr: no action
        int width;
        // The start test below shows what `writes` does: impdbo and expagr have it and are refused
        // for a read-only user, while ExportTraWin lacks it and opens.
        bool frameThread, writes;
        bool invoicing = false;  // only for the invoicing level of the login
    } cases[] = {
        {"TESTDBOWIN", "TestDBOWin", 0, true, false},
        {"TestDBOWin", "TestDBOWin", 0, true, false},
        {"impdbo", "UpdateFromDBOBJWin", 370, false, true},
        {"UpdateFromDBOBJWin", "UpdateFromDBOBJWin", 370, false, true},
        {"BrowseDBOBJWin", "BrowseDBOBJWin", 0, false, false},
        {"malimpwin", "MalimpWin", 240, false, true},
        {"ExportKunWin", "ExportKunWin", 220, false, false},
        {"exportoppwin", "ExportOppWin", 220, false, false},
        {"ExportTraWin", "ExportTraWin", 220, false, false},
        {"expagr", "ExpAgrWin", 370, false, true, true},
        {"ExportFactoringWin", "ExportFactoringWin", 220, false, true, true},
        {"", nullptr, 0, false, false},
        {"exportkun", nullptr, 0, false, false},
        {"exportkunwin ", nullptr, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Case is ignored, but the rest must match whole: "exportkun" is too short, and
        // "exportkunwin " fails on its trailing blank.
        const Action* a = findAction(c.given);
        // A name without an action ends its row here, before the pointer is followed.
        if (!c.procedure) {
            EXPECT_EQ(a, nullptr);
            continue;
        }
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->procedure, c.procedure);
        EXPECT_EQ(a->width, c.width);
        EXPECT_EQ(a->frameThread, c.frameThread);
        EXPECT_EQ(a->writes, c.writes);
        EXPECT_EQ(a->invoicing, c.invoicing);
    }
}

// Each row gives a command line, a token and the state of the office, and expects either a message
// with an exit code or the action's window. Apart from the wrong arguments, the rows run with a
// valid action, so that one condition at a time decides the outcome.
TEST(RvtmStart, TheProgramStartsOnlyForItsHandOverItsUserAndAnActiveEmployee) {
    registerProcedures();
    const struct Case {
        const char* what;
        V args;
        // Used means a token that was taken once and then written back to the file; None writes no
        // hand-over at all.
        enum { Fresh, None, Used } token = Fresh;
        const char* told = "";     // the message that ends the program ("": the action's window opens)
        const char* window = "";   // the action's window
        // "A" adds an active employee 12, another text a passive one, and nullptr none.
        const char* employee = "A";
        bool readOnly = false;
        const char* firm = "Testkontoret AS";
        bool sqlWithoutSource = false;
        // The row for another user keeps 12 here and passes user=13, so the token is good in
        // itself and fails just on the comparison with the command line.
        long tokenUser = 12;
        // 1 is for a start that was refused. 0 is for the rows where the action itself was reached
        // and ended with its own message, such as the ERP without its connections.
        int code = 1;             // the program's exit code after the message
        bool startsWith = false;  // the message begins with `told`
        // Level 2 lets the invoicing actions through. With 1 or 0 expagr is refused, and with 1 so
        // is factoring, but the customer export still opens at level 1.
        int level = 2;            // the login level handed over
    } cases[] = {
        {"the customer export", {"user=12", "action=ExportKunWin"}, Case::Fresh, "", "Eksport Kunder"},
        {"ACTION in capitals", {"USER=12", "ACTION=exportkunwin"}, Case::Fresh, "", "Eksport Kunder"},
        {"the assignments' workbook", {"user=12", "action=ExportOppWin"}, Case::Fresh, "", "Eksport Oppdrag"},
        {"a read-only user exports", {"user=12", "action=ExportTraWin"}, Case::Fresh, "", "Eksport Oppdrag", "A", true},
        {"no arguments", {}, Case::Fresh, kWrongParameters},
        {"no action", {"user=12"}, Case::Fresh, kWrongParameters},
        {"an unknown action", {"user=12", "action=slettalt"}, Case::Fresh, kWrongParameters},
        {"TESTDBOWIN without a data source", {"user=12", "action=TESTDBOWIN"}, Case::Fresh,
         " Tilkobling til database mislykket!| Sjekk innstillinger, og prøv på nytt.", "", "A", false, "Testkontoret AS", false, 12, 0},
        {"impdbo without a data source", {"user=12", "action=impdbo"}, Case::Fresh, "Filen DBOBJ kan ikke åpnes.", "", "A", false,
         "Testkontoret AS", false, 12, 0, true},
        {"impdbo by a read-only user", {"user=12", "action=impdbo"}, Case::Fresh, kReadOnly, "", "A", true},
        {"started by hand", {"user=12", "action=ExportKunWin"}, Case::None, kStartText},
        {"a token used before", {"user=12", "action=ExportKunWin"}, Case::Used, kStartText},
        {"a token for another user", {"user=13", "action=ExportKunWin"}, Case::Fresh, kStartText},
        {"user= missing", {"action=ExportKunWin"}, Case::Fresh, kStartText},
        {"a passive employee", {"user=12", "action=ExportKunWin"}, Case::Fresh, kStartText, "", "P"},
        {"an employee no longer there", {"user=12", "action=ExportKunWin"}, Case::Fresh, kStartText, "", nullptr},
        {"no firm record", {"user=12", "action=ExportKunWin"}, Case::Fresh, kNoFirm, "", "A", false, ""},
        {"SQL without a data source", {"user=12", "action=ExportKunWin"}, Case::Fresh, "No SQL Data Source", "", "A", false,
         "Testkontoret AS", true},
        // The ERP and the factoring files: not for a read-only user, only for the invoicing level.
        {"the ERP by a read-only user", {"user=12", "action=expagr", "journal=7"}, Case::Fresh, kReadOnly, "", "A", true},
        {"the ERP at the lower level", {"user=12", "action=expagr", "journal=7"}, Case::Fresh, kNoInvoicingLevel, "", "A", false,
         "Testkontoret AS", false, 12, 1, false, 1},
        {"the ERP without a level", {"user=12", "action=expagr"}, Case::Fresh, kNoInvoicingLevel, "", "A", false,
         "Testkontoret AS", false, 12, 1, false, 0},
        {"the ERP without its connections", {"user=12", "action=expagr", "journal=7"}, Case::Fresh,
         " Ekstern tilkobling ikke angitt riktig. Overføring avsluttes.", "", "A", false, "Testkontoret AS", false, 12, 0},
        {"factoring at the lower level", {"user=12", "action=ExportFactoringWin"}, Case::Fresh, kNoInvoicingLevel, "", "A", false,
         "Testkontoret AS", false, 12, 1, false, 1},
        {"factoring at the invoicing level", {"user=12", "action=ExportFactoringWin"}, Case::Fresh,
         " Systemopplysninger for Factoring er ikke angitt.", "", "A", false, "Testkontoret AS", false, 12, 0},
        {"the customer export at the lower level", {"user=12", "action=ExportKunWin"}, Case::Fresh, "", "Eksport Kunder", "A", false,
         "Testkontoret AS", false, 12, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office office(c.firm);
        // The null check comes first because a std::string must not be built from nullptr.
        if (c.employee) rvframe::addEmployee(12, "Kari Nordmann", std::string(c.employee) == "A");
        // Both are global and would otherwise carry the user of the row before into a row that
        // must be refused.
        setStart({});
        setStartGrant({});
        if (c.token != Case::None) handOver(c.tokenUser, c.readOnly, c.level);
        if (c.token == Case::Used) {
            rv::ui::Robot used;
            used.start([] {
                // The token has to be read before takeStart, which removes it from the file.
                // Written back afterwards, it looks unused there, yet the start must turn it down.
                const std::string token = rv::getIni(kSection, "Token", "", rvhandover::kFile);
                (void)rvhandover::takeStart(kSection);
                rvhandover::writeSection(kSection, {{"Token", token}});
            });
            used.settle();
        }
        GLO.UseSQL = c.sqlWithoutSource ? 1 : 0;
        GLO.DS_SQL = "";
        // The arguments have to be in place before startMain, because startProgram looks for its
        // action and user in them.
        setArguments(c.args);
        rv::ui::Robot r;
        int ended = -1;
        rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; });
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            if (c.startsWith) {
                // rfind from position 0 can match at the very beginning alone, so this tests a
                // prefix. It serves the impdbo row, whose message goes on after the part given in
                // the table.
                EXPECT_EQ(m.text().rfind(c.told, 0), 0u) << m.text();
            } else {
                EXPECT_EQ(m.text(), c.told);
            }
            m.answer(rv::ui::button::Ok);
            r.settle();
            EXPECT_EQ(ended, c.code);
            // After wrong arguments the frame must not have opened. The wait is cut to 20
            // milliseconds because no window is expected; for the other rows the result of the
            // lookup does not count.
            EXPECT_FALSE(r.window("Revikon Vaxo", std::chrono::milliseconds(20)).ok() && std::string(c.told) == kWrongParameters);
            // The action is checked before the hand-over is looked at: its token is still there.
            const bool untouched = std::string(c.told) == kWrongParameters || c.sqlWithoutSource;
            if (c.token == Case::Fresh) {
                // A token that was looked at is used up even when the start is refused. For "no
                // action" it must still be in the file, while for "a token for another user" it
                // must be gone, so a second try needs a new hand-over.
                EXPECT_EQ(rv::getIni(kSection, "Token", "", rvhandover::kFile).empty(), !untouched);
            }
            // Some rows may leave a window behind after their message, so the rest is closed
            // before the next office is built.
            for (auto& w : r.openWindows()) r.window(w).close();
            r.settle();
            continue;
        }
        auto frame = r.window("Revikon Vaxo");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        auto action = r.window(c.window);
        ASSERT_TRUE(action.ok()) << r.lastError();
        EXPECT_EQ(start().user, 12);
        EXPECT_EQ(GLO.ReadOnly, c.readOnly ? 1 : 0);
        // The employee's record has been loaded, not just the user number copied from the grant.
        EXPECT_EQ(GLAN.F.ANSATTNR, 12);
        EXPECT_EQ(GLOP.F.FIRMA.clip(), "Testkontoret AS");
        EXPECT_EQ(rv::getIni(kSection, "Token", "none", rvhandover::kFile), "none");  // used up
        {
            // The ranges open at their widest and show whole: no "#" of a value
            // wider than its picture.
            rv::RuntimeLock::Hold lock;
            // The controls are walked through bare pointers, which is why the runtime lock is held
            // until the block ends.
            for (rv::ui::Control* control : action.get()->allControls()) {
                EXPECT_EQ(control->shown().find('#'), std::string::npos) << control->shown();
            }
        }
        action.press("Avbryt");
        r.settle();
        EXPECT_EQ(ended, 0);  // the action's window ends the program
        for (auto& w : r.openWindows()) r.window(w).close();
        r.settle();
    }
    // The SQL switch and the arguments are global, and the next test sets no SQL switch of its
    // own.
    GLO.UseSQL = 0;
    setArguments({});
}

// Runs the customer export once for each language setting and checks along the way that the user's
// company replaces the firm's details and that the export connection is built from its settings
// row.
TEST(RvtmStart, TheLanguageChoosesTheMessagesAndCompanyAndConnectionsAreLoaded) {
    registerProcedures();
    const struct {
        // NOR, ENG and SWE are kept, and "nor" shows that case does not matter. A missing setting
        // gives NOR, but an unsupported one such as DAN gives ENG.
        const char* language;  // nullptr: missing
        const char* shown;
    } cases[] = {{nullptr, "NOR"}, {"NOR", "NOR"}, {"ENG", "ENG"}, {"SWE", "SWE"}, {"DAN", "ENG"}, {"nor", "NOR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "missing");
        Office office;
        rvframe::addEmployee(12, "Kari Nordmann");
        // Nothing is written for nullptr, so the start meets a setting that is really absent and
        // not an empty one.
        if (c.language) rv::putIni("Default", "Language", c.language, GLO.SystemINI.str());
        // The company of the user and its settings row.
        rv::putIni("Default", "CCN_File", "CCNNG", GLO.SystemINI.str());
        // The file of user 12 names company 5; the company record and its settings row below are
        // stored under the same number, and the start has to join the three.
        rv::putIni("License", "CCN_ID", "5", office.path("RV12.INI"));
        {
            rv::ui::Robot setUp;
            setUp.start([] {
                // The name must be set before the table is used. It is emptied again at the end of
                // the lambda, so that the start has to find the file by itself through CCN_File.
                GLO.CCN_Filename = rv::joinPath(rv::workingFolder(), "CCNNG");
                rvint::TableUse use{CCNNG, CCTTG};
                // The record buffer is global, so it is cleared to keep values of an earlier round
                // out of the fields that are not set here.
                CCNNG.clearRecord();
                CCN.ID = 5;
                CCN.CNAME = "Filialen Bergen AS";
                CCN.ORGNO = "987654321";
                // A failing ASSERT inside the lambda leaves the lambda alone; the test body goes
                // on after settle().
                ASSERT_EQ(CCNNG.add(), 0);
                // This row supplies the client number and the export file checked below, while the
                // name and the organisation number come from the company record.
                rvlookup::SettingsRow company(rvlookup::rowkind::CCN, rvlookup::kSystemWide, "5");
                company.set("number", "4711");
                company.set("exportFile", "/srv/eksport/bergen.txt");
                ASSERT_EQ(company.save(), 0);
                // A comma in the password would shift a comma text: the values stay apart.
                rvlookup::SettingsRow out(rvlookup::rowkind::DS_EXP, rvlookup::kSystemWide);
                // The comma before the port belongs to the server's value and must reach the
                // connection string unchanged.
                out.set("server", "sql1,1433");
                out.set("database", "Erp");
                out.set("table", "dbo.Innlesing");
                out.set("user", "rv");
                out.set("password", "hem,me}lig");
                ASSERT_EQ(out.save(), 0);
                GLO.CCN_Filename = "";
            });
            setUp.settle();
        }
        handOver(12);
        setStart({});
        setArguments({"user=12", "action=ExportKunWin"});
        rv::ui::Robot r;
        int ended = -1;
        rvprogram::startMain(startProgram, "MAIN", [&](int code) { ended = code; });
        auto frame = r.window("Revikon Vaxo");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        auto action = r.window("Eksport Kunder");
        ASSERT_TRUE(action.ok()) << r.lastError();
        EXPECT_EQ(start().language, c.shown);
        {
            rv::RuntimeLock::Hold lock;
            // The size is asserted first because the next line reads the second status field by
            // its index.
            ASSERT_GE(frame.get()->status().size(), 2u);
            EXPECT_EQ(frame.get()->status()[1], c.shown);
        }
        // The firm's fields now hold the company's values: the name and number from its record,
        // the export file from its settings row.
        EXPECT_EQ(GLOP.F.FIRMA.clip(), "Filialen Bergen AS");
        EXPECT_EQ(GLOP.F.FORETAKSNR.clip(), "987654321");
        EXPECT_EQ(GLOP.F.EKSPORTFIL.clip(), "/srv/eksport/bergen.txt");
        EXPECT_EQ(start().klient, "4711");
        // The driver's name is asked for and not written out, so the expected string follows
        // whatever sqlServerDriver() gives on the machine.
        const std::string driver = rv::storage::sqlServerDriver();
        // The password stands in braces, as ODBC wants for a value with special characters, and
        // the closing brace inside it is doubled. The comma then needs no treatment of its own.
        EXPECT_EQ(start().exportConnection,
                  "Driver={" + driver + "};Server=sql1,1433;Database=Erp;UID=rv;PWD={hem,me}}lig};ClientCharset=UTF-8");
        EXPECT_EQ(start().exportTable, "dbo.Innlesing");
        // The global that the exports read must hold the same text as the start's own field, with
        // nothing cut off.
        EXPECT_EQ(GLO.DS_EXP.clip(), start().exportConnection);
        // A connection without a settings row stays empty and does not stop an action that has no
        // need of it.
        EXPECT_EQ(start().importConnection, "");  // no row
        action.press("Avbryt");
        r.settle();
        EXPECT_EQ(ended, 0);
        for (auto& w : r.openWindows()) r.window(w).close();
        r.settle();
    }
    setArguments({});
}

// The program's procedures by name: the start's, the frame's and those of the exports.
TEST(RvtmStart, TheProgramRegistersItsProcedures) {
    // The registry is emptied first because the tests above have filled it, so the list shows what
    // this one call adds.
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    registerProcedures();
    // The vectors are compared in order, so the names must come back sorted, and in capitals: the
    // action's TestDBOWin is registered as TESTDBOWIN. CALENDAR is not among them, because the
    // program's main() registers it separately.
    EXPECT_EQ(rv::procedureNames(),
              (V{"BROWSEDBOBJWIN", "EKSPCOMKUN", "EKSPCOMMOT", "EKSPCOMOPP", "EKSPEASYKUN", "EKSPSTDKUN", "EXPAGRWIN", "EXPORTFACTFPWIN",
                 "EXPORTFACTORINGWIN", "EXPORTFACTSGWIN", "EXPORTKUNWIN", "EXPORTOPPWIN", "EXPORTTRAWIN", "INITWIN", "MAIN",
                 "MALIMPWIN", "OM", "PROC_MAL", "TESTDBOWIN", "UNZIP_MAL", "UPDATEFROMDBOBJWIN"}));
}

}  // namespace
}  // namespace rvtm
