/*
 * Checks the standard messages by letting a robot stand in for the user: a procedure thread calls
 * STANDARDWARNING, the robot picks up the message it shows, the test compares it and then presses
 * a button, and the call either returns or ends the program. A table of cases covers ids 1 to 38
 * with error 35, and further tests cover which error a message names. The saved error is shared
 * between the test and the procedure thread, and a call to STANDARDWARNING clears it, so a test
 * sets it right before the call. The last test uses a real table to check that SAVEERRORSTATE
 * keeps the error and rolls back.
 */
#include "data/integrity/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/base/errors.h"
#include "runtime/base/fields.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace rvint {
namespace {

using rv::ui::Icon;
using rv::ui::Robot;
namespace btn = rv::ui::button;

// Sees every message request on its way to the robot's backend: the robot does not tell which
// button was the default one.
class Recorder : public rv::ui::Backend {
public:
    // Takes over as the backend while keeping a reference to the robot's own. The robot must
    // therefore outlive the recorder, and the recorder must exist before the procedure starts, or
    // the message would pass it by.
    explicit Recorder(Robot& r) : inner_(r.backend()) { rv::ui::setBackend(this); }
    int message(const rv::ui::MessageRequest& m) override {
        // Copied before the request is passed on: the inner call returns the answer, and the test
        // reads the copy while the message is still unanswered.
        last = m;
        return inner_.message(m);
    }
    // The other requests go through unchanged and leave no trace in `last`.
    int popup(const std::vector<rv::ui::PopupItem>& items) override { return inner_.popup(items); }
    std::optional<std::string> chooseFile(const rv::ui::FileRequest& f) override { return inner_.chooseFile(f); }
    void setClipboard(const std::string& text) override { inner_.setClipboard(text); }
    std::string clipboard() override { return inner_.clipboard(); }

    // The latest request as the caller made it, written on the thread that shows the message.
    rv::ui::MessageRequest last;

private:
    rv::ui::HeadlessBackend& inner_;
};

// Runs STANDARDWARNING on a procedure thread whose current error is `error` (with the driver's
// code and text when it is 90); `result` is set when the call returns.
void startWarning(Robot& r, std::optional<int>& result, int id, std::string t1 = {}, std::string t2 = {},
                  int error = 0) {
    // The strings and numbers are captured by value, so the procedure thread does not depend on
    // this function's parameters. `result` is captured by reference and has to live until the call
    // has ended.
    r.start([&result, id, t1, t2, error] {
        // The error is set inside the procedure, right before the call. The blanks after the
        // driver's text are deliberate: the expected message has "constraint failed (19)", so they
        // must be clipped. With `error` 0 nothing is set.
        if (error == rv::err::FileSystemError)
            rv::setFileSystemError(19, "constraint failed   ");
        else if (error != 0)
            rv::setError(error);
        // Not reached when the call ends the program, so `result` then stays empty, which is how
        // the tests tell halting from returning.
        result = STANDARDWARNING(id, t1, t2);
    });
}

// One call with what it must show and do. `halt` comes last and has a default, so the rows that
// return can leave it out.
struct Case {
    int id;
    const char* t1;
    const char* t2;
    const char* text;
    const char* caption;
    Icon icon;
    // The sum of the buttons offered, such as Yes + No.
    int buttons;
    int defaultButton;
    // The button the robot presses. Id 2 has two rows because its outcome depends on it: No halts,
    // Yes returns.
    int answer;
    // Not always the button pressed: id 2 answered with Yes gives 2, and ids 34 to 36 give 0 after
    // OK. Rows that halt hold a 0 here that is not compared.
    int returns;                // when it returns
    const char* halt = nullptr;  // when it ends the program instead
};

// Short names that keep the rows below readable; the buttons are added up in them.
constexpr Icon W = Icon::Exclamation;
constexpr Icon Q = Icon::Question;
constexpr int Ok = btn::Ok, Yes = btn::Yes, No = btn::No, Retry = btn::Retry, Cancel = btn::Cancel;

// Every case runs with the current error 35.
const Case kCases[] = {
    {1, "KUNKART  ", "", "Feil: (Record Not Found (35)) ved bruk av KUNKART.  Trykk OK for å avslutte programmet.",
     "Invalid File", W, Ok, Ok, Ok, 0, "Invalid File!"},
    {2, "KUNKART", "", "KUNKART key file is invalid.  Do you want to rebuild the key?", "Invalid Key", Q, Yes + No,
     Yes, No, 0, "Invalid Key!"},
    {2, "KUNKART", "", "KUNKART key file is invalid.  Do you want to rebuild the key?", "Invalid Key", Q, Yes + No,
     Yes, Yes, 2},
    {3, "KUNKART", "", "Error: (Record Not Found (35)) repairing key for KUNKART.  Press OK to end this application.",
     "Key Rebuild Error", W, Ok, Ok, Ok, 0, "Error Rebuilding Key!"},
    {4, "KUNKART", "",
     "Feil: (Record Not Found (35)) ved opprettelse av KUNKART.  Trykk OK for å avslutte programmet.",
     "Feil ved opprettelse av fil", W, Ok, Ok, Ok, 0, "File Creation Error!"},
    {5, "KUNKART", "",
     "Error: (Record Not Found (35)) opening created file:KUNKART.  Press OK to end this application.",
     "File Creation Error", W, Ok, Ok, Ok, 0, "File Creation Error!"},
    {6, "KUNDEWIN", "", "The Procedure KUNDEWIN has not been defined.", "Procedure not defined", W, Ok, Ok, Ok, Ok},
    {7, "", "", "Unable to read keyed record.  Error: Record Not Found (35).  Insert Aborted", "", W, Ok, Ok, Ok, Ok},
    {8, "Beløp", "1000 ", "The value of Beløp must be lower than 1000.", "Range Error", W, Ok, Ok, Ok, Ok},
    {9, "Beløp", "0", "The value of Beløp must be higher than 0.", "Range Error", W, Ok, Ok, Ok, Ok},
    {10, "Beløp", "0 og 9", "The value of Beløp must be between 0 og 9.", "Range Error", W, Ok, Ok, Ok, Ok},
    {11, "Kundenr", "KUNKART", "The value for Kundenr must be found in the KUNKART file.", "Field Contents Error", W, Ok,
     Ok, Ok, Ok},
    {12, "OPPDRAG", "",
     "This record is referenced from the file OPPDRAG.  Linking field(s) have been restricted from change and have "
     "been reset to original values.",
     "Referential Integrity Update Error", W, Ok, Ok, Ok, Ok},
    {13, "OPPDRAG", "",
     "Denne posten har en referanse fra filen OPPDRAG.  Denne posten kan ikke slettes så lenge denne referansen "
     "finnes.",
     "Referansefeil ved sletting", W, Ok, Ok, Ok, Ok},
    {14, "", "", "En feil oppsto ved opprettelse av en post i .  Feil: Record Not Found (35).",
     "Feil ved opprettelse av ny post", W, Ok, Ok, Ok, Ok},
    {15, "KUNKART", "",
     "En feil (Record Not Found (35)) ble oppdaget under forsøket på å oppdatere en post i filen.  Mulig årsak: "
     "KUNKART.",
     "Feil ved oppdatering", W, Ok, Ok, Ok, Ok},
    {16, "", "", "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?",
     "Feil ved oppdatering", W, Yes + No + Cancel, Cancel, No, No},
    {17, "KUNKART", "",
     "En feil (Record Not Found (35)) ble oppdaget ved forsøk på å slette en post fra filen KUNKART.",
     "Feil ved sletting", W, Ok, Ok, Ok, Ok},
    {18, "", "", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?",
     "Feil ved oppdatering", W, Yes + No + Cancel, Cancel, Yes, Yes},
    {19, "", "",
     "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     "Invalid Request", W, Ok, Ok, Ok, Ok},
    {20, "", "",
     "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     "Invalid Request", W, Ok, Ok, Ok, Ok},
    {21, "", "",
     "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     "Invalid Request", W, Ok, Ok, Ok, Ok},
    {22, "KUNKART", "",
     "The File KUNKARTwas not found, and creation of the file is not allowed.  Press OK to end this application.",
     "File Creation Not Allowed", W, Ok, Ok, Ok, 0, "File Creation Error!"},
    {23, "", "", "Er du sikker på at du vil avbryte?", "Oppdatering avbrutt", Q, Yes + No, No, Yes, Yes},
    {24, "STI:STI_IDKey", "", "Denne nye posten medfører et duplikat for nøkkelen:STI:STI_IDKey", "Duplikatfeil", W,
     Ok, Ok, Ok, Ok},
    {25, "", "", "Attempts to automatically number this record have failed.  Error: Record Not Found (35).",
     "Auto Increment Error", W, Retry + Cancel, Cancel, Retry, Retry},
    {26, "KUNKART", "", "KUNKART File Load Error.  Error: Record Not Found (35).", "File Load Error", W, Ok, Ok, Ok,
     Ok},
    {27, "KUNKART", "", "Are you certain you want to stop loading KUNKART?", "Cancel Request", Q, Ok + Cancel, Cancel,
     Cancel, Cancel},
    {28, "KUNKART", "", "KUNKART File Load Error.  The file you've requested contains no text.", "File Load Error", W,
     Ok, Ok, Ok, Ok},
    {29, "Down", "",
     "The end of the viewed file was encountered.  Do you want to start again from the beginning?",
     "End of File Error", Q, Yes + No, Yes, Yes, Yes},
    {29, "Up", "",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?",
     "Beginning of File Error", Q, Yes + No, Yes, No, No},
    {30, "KUNKART", "", "Filen (KUNKART) kan ikke åpnes.  Feil: Record Not Found (35).", "Feil ved filaksess", W, Ok,
     Ok, Ok, Ok},
    {31, "Put", "KUNKART",
     "An error was experienced when making changes to the KUNKART file.  Error: Record Not Found (35)",
     "Process PUT Error", W, Ok, Ok, Ok, Ok},
    {31, "Delete", "KUNKART",
     "An error was experienced when deleting a record from the KUNKART file.  Error: Record Not Found (35)",
     "Process DELETE Error", W, Ok, Ok, Ok, Ok},
    {32, "", "",
     "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.",
     "Bekreft sletting", Q, Ok + Cancel, Cancel, Ok, Ok},
    {33, "", "", "Vil du lagre endringen av denne posten?", "Oppdatering avbrutt", Q, Yes + No + Cancel, No, Cancel,
     Cancel},
    {34, "Delete", "KUNKART",
     "Error: (Record Not Found (35)) attempting to frame the delete transaction on KUNKART.  Delete transaction "
     "cancelled.",
     "Transaction Framing Error", W, Ok, Ok, Ok, 0},
    {35, "KUNKART", "",
     "Error: (Record Not Found (35)) attempting to access a record from the KUNKART file.  Returning to previous "
     "window.",
     "Record Retrieval Error", W, Ok, Ok, Ok, 0},
    {36, "", "",
     "Error: (Record Not Found (35)) attempting to open the current VIEW. Filter and Range Limits ignored.",
     "View Open Error", W, Ok, Ok, Ok, 0},
    {37, "", "", "This record has been added to the file. Do you want to add another record?", "Record Added", Q,
     Yes + No, Yes, No, No},
    {38, "", "",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+' to recall your changes.",
     "Record Was Not Updated", W, Ok, Ok, Ok, Ok},
};

// Each row gets a robot of its own, since a row may end the program and the next one has to start
// afresh.
TEST(Messages, EveryIdShowsItsTextCaptionIconAndButtonsAndReturnsOrHalts) {
    for (const Case& c : kCases) {
        // Names the row in a failure. The first text tells the two rows of ids 29 and 31 apart;
        // both rows of id 2 give "id 2 KUNKART".
        SCOPED_TRACE("id " + std::to_string(c.id) + " " + c.t1);
        Robot r;
        Recorder seen(r);
        std::optional<int> result;
        startWarning(r, result, c.id, c.t1, c.t2, rv::err::RecordNotFound);
        auto m = r.nextMessage();
        // Stops the test here if no message came, as everything below reads from it.
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), c.caption);
        EXPECT_EQ(m.icon(), c.icon);
        EXPECT_EQ(m.buttons(), c.buttons);
        // Read before the answer, while the recorded request is surely the one on screen.
        EXPECT_EQ(seen.last.defaultButton, c.defaultButton);
        // The answer lets the waiting call go on, so `result` and the halt state mean something
        // only after this line.
        m.answer(c.answer);
        if (c.halt) {
            EXPECT_FALSE(result.has_value());
            EXPECT_EQ(r.haltCode(), 1);
            EXPECT_EQ(r.haltMessage(), c.halt);
        } else {
            // An empty `result` never equals a number, so this also fails when the call did not
            // return.
            EXPECT_EQ(result, c.returns);
            EXPECT_FALSE(r.haltCode().has_value());
        }
    }
}

// The text of the message a call shows, answered with OK.
std::string shownText(int id, std::string t1 = {}, int error = 0) {
    // A new robot for each call: between two calls in one test, the saved error is what carries
    // over.
    Robot r;
    std::optional<int> result;
    startWarning(r, result, id, std::move(t1), {}, error);
    auto m = r.nextMessage();
    // A fatal assertion needs a void function, so a missing message is reported as a text that
    // matches no expected one.
    if (!m.ok()) return "(none)";
    std::string text = m.text();
    m.answer(btn::Ok);
    return text;
}

// The saved error wins over the current one: 40 is shown although the call runs with 35. Showing
// it clears it, so the second call finds neither a saved nor a current error and prints an empty
// text and code 0, hence the two blanks in "Error:  (0)".
TEST(Messages, ASavedErrorIsReportedOnceAndThenTheCurrentErrorIs) {
    savedErrorState() = {rv::err::DuplicateKey, "Creates Duplicate Key  ", 0, ""};
    EXPECT_EQ(shownText(36, {}, rv::err::RecordNotFound),
              "Error: (Creates Duplicate Key (40)) attempting to open the current VIEW. Filter and Range Limits ignored.");
    EXPECT_EQ(savedErrorState().code, 0);
    EXPECT_EQ(savedErrorState().text, "");
    EXPECT_EQ(shownText(7), "Unable to read keyed record.  Error:  (0).  Insert Aborted");

    // For a saved file system error the message takes the last two values, the driver's code and
    // text, giving "database is locked (5)" instead of "File System Error" with its own code.
    savedErrorState() = {rv::err::FileSystemError, "File System Error", 5, "database is locked "};
    EXPECT_EQ(shownText(7), "Unable to read keyed record.  Error: database is locked (5).  Insert Aborted");
}

// The same rule for a current error with nothing saved: the driver's 19 appears in the message,
// not 90.
TEST(Messages, AFileSystemErrorIsDescribedByTheDriversTextAndCode) {
    EXPECT_EQ(shownText(30, "KUNKART", rv::err::FileSystemError),
              "Filen (KUNKART) kan ikke åpnes.  Feil: constraint failed (19).");
}

// Id 15 has a long text, shown in the table with error 35, and this short one. The short one comes
// when the error is RecordChanged or when there is none.
TEST(Messages, AChangedRecordOrNoErrorGivesTheShortUpdateMessage) {
    EXPECT_EQ(shownText(15, "KUNKART", rv::err::RecordChanged), "Denne posten har blitt endret av en annen bruker.");
    EXPECT_EQ(shownText(15, "KUNKART"), "Denne posten har blitt endret av en annen bruker.");
    // The saved RecordChanged decides here; the current error 35 alone would give the long text.
    savedErrorState() = {rv::err::RecordChanged, "Record Changed By Another Station", 0, ""};
    EXPECT_EQ(shownText(15, "KUNKART", rv::err::RecordNotFound), "Denne posten har blitt endret av en annen bruker.");
}

// 0 and 39 lie just outside the ids 1 to 38. No message waits for an answer, so `result` is read
// straight after the start. The saved error must go even though it was not shown, or a later
// message would report it.
TEST(Messages, AnIdOutsideTheTableShowsNothingReturnsZeroAndClearsTheSavedError) {
    for (int id : {0, 39}) {
        savedErrorState() = {rv::err::DuplicateKey, "Creates Duplicate Key", 0, ""};
        Robot r;
        std::optional<int> result;
        startWarning(r, result, id);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(savedErrorState().code, 0);
    }
}

TEST(Messages, SavingTheErrorStateKeepsTheErrorAndRollsBackTheTransaction) {
    // Static, so the table is built and registered once even if the test is repeated in one
    // process, and the definition outlives the table made from it.
    static rv::storage::TableDef def = [] {
        auto d = rv::storage::TableBuilder("MELDPROVE", "MP")
                     .field("NR", rv::storage::FieldType::Long)
                     .key("NR_KEY", {"NR"}, rv::storage::key::Primary)
                     .build();
        rv::storage::registerTable(d);
        return d;
    }();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/rv-messages-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        rv::storage::Table& t = rv::storage::threadTable(def);
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        // Both adds below run inside this transaction, which is left open for SAVEERRORSTATE to
        // end.
        ASSERT_EQ(rv::storage::beginTransaction({&t}), 0);
        t.clearRecord();
        ASSERT_EQ(t.add(), 0);
        // The record is unchanged since the first add, so its primary key exists already. The
        // failure leaves error 40 as the current one, and no other storage call may come before
        // SAVEERRORSTATE picks it up.
        ASSERT_EQ(t.add(), rv::err::DuplicateKey);

        SAVEERRORSTATE();
        EXPECT_FALSE(rv::storage::inTransaction());
        // The first add had succeeded, so a count of 0 shows that it was undone too. The checks
        // below show that the rollback did not replace the error.
        EXPECT_EQ(t.records(), 0);
        EXPECT_EQ(savedErrorState().code, rv::err::DuplicateKey);
        EXPECT_EQ(savedErrorState().text, "Creates Duplicate Key");
        // A duplicate key is not a file system error, so there is no driver code to keep.
        EXPECT_EQ(savedErrorState().fileCode, 0);

        // The second call runs with no transaction open and must replace all the saved values, now
        // with the driver's code and text.
        rv::setFileSystemError(11, "database disk image is malformed");
        SAVEERRORSTATE();
        EXPECT_EQ(savedErrorState().code, rv::err::FileSystemError);
        EXPECT_EQ(savedErrorState().fileCode, 11);
        EXPECT_EQ(savedErrorState().fileText, "database disk image is malformed");
        // Clears the shared state, so a message shown later does not report this error.
        savedErrorState() = {};
        // Closes the thread's tables and database while their folder still exists and is current.
        rv::storage::closeThreadStorage();
    }
    // The process leaves the folder before it is deleted.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rvint
