/*
 * Shows the user one of a fixed set of numbered messages and hands back the button pressed, or
 * ends the program. STANDARDWARNING first settles which error to describe, then takes caption,
 * icon and buttons from a table row and the wording from a switch on the same number.
 * SAVEERRORSTATE feeds it: the error is copied into state shared by the process before the
 * transaction is rolled back, and the next message reports and empties that state. With nothing
 * saved, the calling thread's current error is described instead.
 */
#include "data/integrity/messages.h"

#include <string>

#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvint {
namespace {

using rv::ui::Icon;
namespace btn = rv::ui::button;

constexpr int kHaltCode = 1;            // the exit code of the messages that end the program
constexpr size_t kErrorTextChars = 150;  // the described error is at most this long
constexpr size_t kSavedTextChars = 254;  // the saved messages are at most this long

// Only spaces are cut, not tabs or NULs. For "KUN  " the last other character is at index 2, so
// substr(0, 3) keeps "KUN"; a text of blanks alone gives npos and becomes empty.
std::string withoutTrailingBlanks(std::string_view s) {
    size_t end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1));
}

// The first `count` characters of a UTF-8 text.
std::string firstChars(std::string_view utf8, size_t count) {
    // pos counts bytes and n characters: nextCodePoint moves pos past a whole character, so the
    // cut does not split one. With "blåbær" and a count of 3, pos goes 1, 2, 4 and four bytes are
    // kept. A shorter text ends the loop at its end and comes back whole.
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < utf8.size(); ++n) rv::nextCodePoint(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

std::string describe(std::string_view message, int code) {
    return withoutTrailingBlanks(message) + " (" + std::to_string(code) + ")";
}

// The error a message reports: the saved one when there is one, else the thread's current error.
// A file system error (90) is described by the driver's own message and code.
struct DescribedError {
    std::string text;
    // The runtime's code even when the text is the driver's; messageText picks the wording of
    // message 15 by it.
    int code = 0;
};

DescribedError describedError() {
    const SavedErrorState& saved = savedErrorState();
    DescribedError d;
    // The code alone decides: a saved state with code 0 counts as empty, whatever its texts hold,
    // and the thread's error is used.
    if (saved.code != 0) {
        d.code = saved.code;
        d.text = saved.code == rv::err::FileSystemError ? describe(saved.fileText, saved.fileCode)
                                                        : describe(saved.text, saved.code);
    } else {
        d.code = rv::errorCode();
        d.text = d.code == rv::err::FileSystemError ? describe(rv::fileErrorText(), rv::fileErrorCode())
                                                    : describe(rv::errorText(), d.code);
    }
    // The limit covers the code in parentheses too. The second trim is needed because the cut can
    // fall just after a blank.
    d.text = withoutTrailingBlanks(firstChars(d.text, kErrorTextChars));
    return d;
}

// How a message is shown and what follows it.
struct Shape {
    const char* caption;
    Icon icon;
    int buttons;
    int defaultButton;
    // Null lets the program go on; otherwise STANDARDWARNING hands this text to halt with
    // kHaltCode.
    const char* haltText = nullptr;  // the message ends the program after the box is closed
    bool informOnly = false;         // returns 0 whatever was pressed
};

constexpr Icon W = Icon::Exclamation;
constexpr Icon Q = Icon::Question;
constexpr int YesNo = btn::Yes + btn::No;
constexpr int YesNoCancel = btn::Yes + btn::No + btn::Cancel;
constexpr int OkCancel = btn::Ok + btn::Cancel;
constexpr int RetryCancel = btn::Retry + btn::Cancel;

// Indexed by id; captions that depend on the first text (29, 31) are chosen in show().
const Shape kShapes[] = {
    {},
    /* 1*/ {"Invalid File", W, btn::Ok, btn::Ok, "Invalid File!"},
    /* 2*/ {"Invalid Key", Q, YesNo, btn::Yes, "Invalid Key!"},  // halts on No only
    /* 3*/ {"Key Rebuild Error", W, btn::Ok, btn::Ok, "Error Rebuilding Key!"},
    /* 4*/ {"Feil ved opprettelse av fil", W, btn::Ok, btn::Ok, "File Creation Error!"},
    /* 5*/ {"File Creation Error", W, btn::Ok, btn::Ok, "File Creation Error!"},
    /* 6*/ {"Procedure not defined", W, btn::Ok, btn::Ok},
    /* 7*/ {"", W, btn::Ok, btn::Ok},
    /* 8*/ {"Range Error", W, btn::Ok, btn::Ok},
    /* 9*/ {"Range Error", W, btn::Ok, btn::Ok},
    /*10*/ {"Range Error", W, btn::Ok, btn::Ok},
    /*11*/ {"Field Contents Error", W, btn::Ok, btn::Ok},
    /*12*/ {"Referential Integrity Update Error", W, btn::Ok, btn::Ok},
    /*13*/ {"Referansefeil ved sletting", W, btn::Ok, btn::Ok},
    /*14*/ {"Feil ved opprettelse av ny post", W, btn::Ok, btn::Ok},
    /*15*/ {"Feil ved oppdatering", W, btn::Ok, btn::Ok},
    /*16*/ {"Feil ved oppdatering", W, YesNoCancel, btn::Cancel},
    /*17*/ {"Feil ved sletting", W, btn::Ok, btn::Ok},
    /*18*/ {"Feil ved oppdatering", W, YesNoCancel, btn::Cancel},
    /*19*/ {"Invalid Request", W, btn::Ok, btn::Ok},
    /*20*/ {"Invalid Request", W, btn::Ok, btn::Ok},
    /*21*/ {"Invalid Request", W, btn::Ok, btn::Ok},
    /*22*/ {"File Creation Not Allowed", W, btn::Ok, btn::Ok, "File Creation Error!"},
    /*23*/ {"Oppdatering avbrutt", Q, YesNo, btn::No},
    /*24*/ {"Duplikatfeil", W, btn::Ok, btn::Ok},
    /*25*/ {"Auto Increment Error", W, RetryCancel, btn::Cancel},
    /*26*/ {"File Load Error", W, btn::Ok, btn::Ok},
    /*27*/ {"Cancel Request", Q, OkCancel, btn::Cancel},
    /*28*/ {"File Load Error", W, btn::Ok, btn::Ok},
    /*29*/ {"", Q, YesNo, btn::Yes},
    /*30*/ {"Feil ved filaksess", W, btn::Ok, btn::Ok},
    /*31*/ {"", W, btn::Ok, btn::Ok},
    /*32*/ {"Bekreft sletting", Q, OkCancel, btn::Cancel},
    /*33*/ {"Oppdatering avbrutt", Q, YesNoCancel, btn::No},
    /*34*/ {"Transaction Framing Error", W, btn::Ok, btn::Ok, nullptr, true},
    /*35*/ {"Record Retrieval Error", W, btn::Ok, btn::Ok, nullptr, true},
    /*36*/ {"View Open Error", W, btn::Ok, btn::Ok, nullptr, true},
    /*37*/ {"Record Added", Q, YesNo, btn::Yes},
    /*38*/ {"Record Was Not Updated", W, btn::Ok, btn::Ok},
};
constexpr int kLastId = static_cast<int>(sizeof kShapes / sizeof kShapes[0]) - 1;
// A row's place is its id, so a row added or dropped in the middle would give the later ids
// another message's caption and buttons. The assert catches a changed count, not two rows swapped.
static_assert(kLastId == 38);

// The text of message `id`; t1 and t2 are the caller's texts, e the described error.
std::string messageText(int id, const std::string& t1, const std::string& t2, const DescribedError& error) {
    const std::string& e = error.text;
    switch (id) {
        case 1: return "Feil: (" + e + ") ved bruk av " + t1 + ".  Trykk OK for å avslutte programmet.";
        case 2: return t1 + " key file is invalid.  Do you want to rebuild the key?";
        case 3: return "Error: (" + e + ") repairing key for " + t1 + ".  Press OK to end this application.";
        case 4: return "Feil: (" + e + ") ved opprettelse av " + t1 + ".  Trykk OK for å avslutte programmet.";
        case 5: return "Error: (" + e + ") opening created file:" + t1 + ".  Press OK to end this application.";
        case 6: return "The Procedure " + t1 + " has not been defined.";
        case 7: return "Unable to read keyed record.  Error: " + e + ".  Insert Aborted";
        case 8: return "The value of " + t1 + " must be lower than " + t2 + ".";
        case 9: return "The value of " + t1 + " must be higher than " + t2 + ".";
        // t2 carries both bounds: "1 and 10" reads as "between 1 and 10".
        case 10: return "The value of " + t1 + " must be between " + t2 + ".";
        case 11: return "The value for " + t1 + " must be found in the " + t2 + " file.";
        case 12:
            return "This record is referenced from the file " + t1 +
                   ".  Linking field(s) have been restricted from change and have been reset to original values.";
        case 13:
            return "Denne posten har en referanse fra filen " + t1 +
                   ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
        case 14: return "En feil oppsto ved opprettelse av en post i .  Feil: " + e + ".";
        case 15:
            // A record changed elsewhere (or no error at all) needs no technical detail.
            if (error.code == 0 || error.code == rv::err::RecordChanged)
                return "Denne posten har blitt endret av en annen bruker.";
            return "En feil (" + e + ") ble oppdaget under forsøket på å oppdatere en post i filen.  Mulig årsak: " +
                   t1 + ".";
        case 16: return "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?";
        case 17: return "En feil (" + e + ") ble oppdaget ved forsøk på å slette en post fra filen " + t1 + ".";
        case 18: return "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?";
        case 19:
            return "This procedure was called to insert a record, however inserts are not allowed for this "
                   "procedure.  Press OK to return to the calling procedure";
        case 20:
            return "This procedure was called to change a record, however changes are not allowed for this "
                   "procedure.  Press OK to return to the calling procedure";
        case 21:
            return "This procedure was called to delete a record, however deletions are not allowed for this "
                   "procedure.  Press OK to return to the calling procedure";
        case 22:
            return "The File " + t1 +
                   "was not found, and creation of the file is not allowed.  Press OK to end this application.";
        case 23: return "Er du sikker på at du vil avbryte?";
        case 24: return "Denne nye posten medfører et duplikat for nøkkelen:" + t1;
        case 25: return "Attempts to automatically number this record have failed.  Error: " + e + ".";
        case 26: return t1 + " File Load Error.  Error: " + e + ".";
        case 27: return "Are you certain you want to stop loading " + t1 + "?";
        case 28: return t1 + " File Load Error.  The file you've requested contains no text.";
        case 29:
            // Any text but exactly "Down" is taken as the beginning of the file. captionOf makes
            // the same test, and the two must agree or caption and text would contradict each
            // other.
            if (t1 == "Down")
                return "The end of the viewed file was encountered.  Do you want to start again from the beginning?";
            return "The beginning of the viewed file was encountered.  Do you want to start again from the end of "
                   "the file?";
        case 30: return "Filen (" + t1 + ") kan ikke åpnes.  Feil: " + e + ".";
        case 31:
            if (t1 == "Put") return "An error was experienced when making changes to the " + t2 + " file.  Error: " + e;
            return "An error was experienced when deleting a record from the " + t2 + " file.  Error: " + e;
        case 32:
            return "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.";
        case 33: return "Vil du lagre endringen av denne posten?";
        case 34:
            // t1 names the transaction and is used twice, in lower case within the sentence and as
            // given at the start of the next: "Update" gives "frame the update transaction" and
            // "Update transaction cancelled".
            return "Error: (" + e + ") attempting to frame the " + rv::lowerText(t1) + " transaction on " + t2 + ".  " +
                   t1 + " transaction cancelled.";
        case 35:
            return "Error: (" + e + ") attempting to access a record from the " + t1 +
                   " file.  Returning to previous window.";
        case 36: return "Error: (" + e + ") attempting to open the current VIEW. Filter and Range Limits ignored.";
        case 37: return "This record has been added to the file. Do you want to add another record?";
        case 38:
            return "This record was changed by another station. Those changes will now be displayed. Use the Ditto "
                   "Button or Ctrl+' to recall your changes.";
        // Not reached through STANDARDWARNING, whose range check admits 1 to 38, each with a case
        // above. A new row in kShapes needs a case here too, or its box has no text.
        default: return {};
    }
}

std::string captionOf(int id, const std::string& t1) {
    if (id == 29) return t1 == "Down" ? "End of File Error" : "Beginning of File Error";
    if (id == 31) return t1 == "Put" ? "Process PUT Error" : "Process DELETE Error";
    return kShapes[id].caption;
}

}  // namespace

SavedErrorState& savedErrorState() {
    static SavedErrorState state;
    return state;
}

int STANDARDWARNING(int id, std::string_view text1, std::string_view text2) {
    // The saved error is reported by this call only, whatever the id.
    const DescribedError error = describedError();
    // describedError returned its own copy of the texts, so the state can be emptied before the
    // box is shown. A second message right after this one describes the thread's current error
    // again.
    savedErrorState() = SavedErrorState{};
    // Id 0 is refused along with the ids past the table: its row is a placeholder with a null
    // caption, from which captionOf could not build a string.
    if (id < 1 || id > kLastId) return 0;

    const Shape& shape = kShapes[id];
    // Trimmed before use, so that a blank-padded "Put   " still matches the tests for "Put" and
    // "Down", and names sit tight against the punctuation.
    const std::string t1 = withoutTrailingBlanks(text1);
    const std::string t2 = withoutTrailingBlanks(text2);
    const int pressed = rv::ui::message(messageText(id, t1, t2, error), captionOf(id, t1), shape.icon, shape.buttons,
                                        shape.defaultButton);
    // Reached once the box has been closed. Of the ids with a halt text, 1, 3, 4, 5 and 22 halt on
    // their only button, while 2 goes on after Yes, which is returned to the caller.
    if (shape.haltText && (id != 2 || pressed == btn::No)) rv::ui::halt(kHaltCode, shape.haltText);
    // For ids 34 to 36 the value of the OK button becomes 0, the same result as for an id out of
    // range.
    return shape.informOnly ? 0 : pressed;
}

// Call it while the failing step's error is still the current one. A current error of 0 leaves
// code 0, which counts as nothing saved.
void SAVEERRORSTATE() {
    SavedErrorState& saved = savedErrorState();
    // All four values are taken before the rollback, which may set the thread's error anew;
    // afterwards the cause could no longer be read.
    saved.code = rv::errorCode();
    saved.text = firstChars(rv::errorText(), kSavedTextChars);
    saved.fileCode = rv::fileErrorCode();
    saved.fileText = firstChars(rv::fileErrorText(), kSavedTextChars);
    rv::storage::rollbackTransaction();
}

}  // namespace rvint
