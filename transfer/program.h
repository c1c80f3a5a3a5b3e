#pragma once
// RVTM, the transfer program: one job per run, named on its command line. The start reads the
// system INI, takes the frame's single-use hand-over of [Rvtm] (the user, his read-only right and
// login level come from it, never from the command line alone), loads the firm record, the user,
// his company and the outside SQL connections (InitWin), opens the frame "Revikon Vaxo" and starts
// the action's procedure. The program ends with the action's window.
//
// The command line is a list of whole arguments, each one key=value ("DBO_File=/home/kari/x.DBO"
// stays whole: the program is started with an argument list, never through a shell). Keys are
// compared without regard to case; the first argument with the key counts.

#include <string>
#include <string_view>
#include <vector>

#include "core/handover/start_token.h"
#include "data/access/layer.h"

namespace rvtm {

inline constexpr const char* kIni = "RVTM.INI";  // no folder: the settings folder
inline constexpr const char* kSection = "Rvtm";  // the hand-over's section of RVBruker.ini
inline constexpr int kStack = 25000;

// ---- the command line

void setArguments(std::vector<std::string> args);  // main() and the tests
const std::vector<std::string>& arguments();
// The value of the first argument "key=..." (any case); "" when there is none.
std::string argument(std::string_view key);

// An action of the dispatch table.
struct Action {
    const char* name;       // lower case
    const char* procedure;  // registered by name
    int width = 0, height = 0;  // the frame's size for it (0: unchanged)
    bool frameThread = false;   // run on the frame's own thread
    bool writes = false;        // it changes the office's records: refused to a read-only user
    bool invoicing = false;     // it sends invoicing data out: only for a login of the invoicing level (2)
};
const std::vector<Action>& actions();
// The action of that name (any case), nullptr for another or an empty one.
const Action* findAction(std::string_view name);

inline constexpr const char* kNoInvoicingLevel = " Du har ikke tilgang til fakturering.| Programmet avsluttes.";
inline constexpr const char* kWrongParameters = "Dette programmet trenger riktige parametre for å starte. Programmet avsluttes";

// ---- what the start establishes (written before the action's thread starts, read after)

struct Start {
    long user = 0;               // from the hand-over, equal to user= of the command line
    std::string dboFile;         // DBO_File=
    std::string dsnDbo;          // [DBO] DSN_DBO
    std::string language = "NOR";
    std::string klient;          // GLO:Klient: the ERP client code (five characters)
    // The outside SQL connections as keyword texts for the SQL Server driver (password included:
    // never logged, never on a command line), and their tables.
    std::string exportConnection, exportTable;
    std::string importConnection, importTable;
};
const Start& start();
void setStart(const Start& s);

// The start code on the program's procedure thread (after the shared start's SQL check): the
// action checked (an unknown one: kWrongParameters and a halt with code 1, before the hand-over is
// looked at), the hand-over taken and checked against user= and the employee, the settings read,
// then Main by name.
void startProgram();
using rvhandover::setStartGrant;

// The outside connection of a settings row ("DS_EXP" or "DS_IMP"): the SQL Server driver of our
// settings, the server, database and user as keywords and the password braced; "" when the row is
// missing or names no server.
struct Connection {
    std::string text, table;
};
Connection readConnection(std::string_view code1);

// The calling thread's data-access layer for RVTM, its messages in the start's language.
class ThreadLayer : public rvaccess::ThreadLayer {
public:
    ThreadLayer();
};

void InitWin();
// The frame "Revikon Vaxo"; once open, the action of the command line.
void Main();
void Om();

}  // namespace rvtm
