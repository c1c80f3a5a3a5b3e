// ExportKunWin and its five processes: the customers, assignments and counterparties as the text
// files of the Standard, EasyRegn and Completo formats.

#include <string>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::storage::CodePage;
using rv::storage::ExportRun;
using rv::storage::IntegerFormat;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rv::ui::Icon;

namespace {

// Every layout below carries this code page, and addLine encodes by the page of the line's own
// layout. Changing it here therefore changes the bytes of all six line types at once.
constexpr CodePage kAnsi = CodePage::Ansi1252;

// The run of the text export: every process's lines, written once the last has read its records.
struct TextRun {
    explicit TextRun(const std::string& file) : file(file) {}
    ExportRun file;
    bool dropped = false;  // "Avbryt" or a read error: nothing is written
    std::string refusal;   // the first line that could not be written, with its record
    size_t outside = 0;    // ordinary customers outside the window's range
};
// The processes take no arguments, so this is how they find their run. It points at a local of
// runTextExport and is valid only while that function is calling them; it must be null again
// before the local goes out of scope.
thread_local TextRun* current = nullptr;

const IntegerFormat kRight{};

// A customer's number within the window's range: the range holds for every format.
bool inRange(long customer) { return customer >= EXPORT.EXPKUNFROM && customer <= EXPORT.EXPKUNTO; }

// An ordinary customer is sent: status "Vanlig" or blank.
bool ordinary() {
    const std::string status = KUN.KUNSTATUS.clip();
    return status.empty() || status == "Vanlig";
}

// The customer in the buffer goes into the file: ordinary and within the range. An ordinary one
// that the range leaves out is counted, so that the run can say so.
bool customerSent(TextRun& run) {
    // The status is tested before the range so that `outside` counts just the customers the range
    // alone has kept out. With the range 1 to 500, an ordinary customer 700 adds one to the count,
    // while a customer 700 with another status adds nothing. Since the call counts, it must be
    // made once per record.
    if (!ordinary()) return false;
    if (inRange(KUN.KUNDENUMMER)) return true;
    ++run.outside;
    return false;
}

// Adds the line without its trailing blanks, CR LF after it; a line that could not be built stops
// the run, naming the record it was built for.
void addLine(TextRun& run, const LineBuilder& b, const std::string& record) {
    // The first refusal is the one kept and later lines are dropped, as the run will not be
    // written anyway. The walk under way still reads on to its end, and it is running() that keeps
    // the next process from starting.
    if (!run.refusal.empty()) return;
    if (!b.refusal().empty()) {
        run.refusal = record + ": " + b.refusal();
        return;
    }
    std::string text = b.text();
    // The lines of a file can thus differ in length although the layouts are fixed: a Standard
    // line whose last filled position is 300 is written with 300 characters, not 438. For a line
    // of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and an empty line is added.
    text.erase(text.find_last_not_of(' ') + 1);
    std::string bytes;
    rv::storage::encodeLine(text, b.layout().codePage, bytes);
    run.file.addEncoded(bytes);
}

std::string customerName() { return rv::shownTerm(GLO.Bekunde.clip()) + " " + std::to_string(static_cast<long>(KUN.KUNDENUMMER)); }

// Walks `table` in `key` order in the progress window, giving `line` each record `wanted` keeps.
void walk(TextRun& run, rv::storage::Table& table, int key, const char* name, const char* text, const std::function<bool()>& wanted,
          const std::function<void()>& line) {
    bool first = true;
    rv::report::RecordFeed feed;
    feed.read = [&] {
        // Positioning waits for the first read, so that a failure in set() goes out as a read code
        // and takes the same way through readError as a failure in next(). The first call then
        // goes on to next(), so it delivers a record as the later calls do.
        if (first) {
            first = false;
            table.clearRecord();
            if (const int rc = table.set(key)) return rc;
            table.readAhead(200);
        }
        return table.next();
    };
    feed.accept = wanted;
    feed.print = line;
    feed.readError = [&](int) {
        rvint::STANDARDWARNING(35, name);
        // One read error gives up the whole export, not just this table, since a file with records
        // left out would look complete.
        run.dropped = true;
    };
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    // The estimate is taken from the whole table, also the records `wanted` turns away, because
    // those have to be read too.
    o.estimate = table.records();
    o.startText = "0% Completed";
    o.perTick = 500;  // a line costs microseconds: the window is refreshed between slices of 500
    o.lineText = text;
    if (rv::report::run(feed, o) == rv::report::RunOutcome::Cancelled) run.dropped = true;
}

// The gate each process passes first. It gives null outside a run and after a cancel, a read error
// or a refused line, so when the customers of a Completo export are cancelled, the assignments and
// counterparties return without opening their tables.
TextRun* running() { return current && !current->dropped && current->refusal.empty() ? current : nullptr; }

// Cuts the text to `width`, drops trailing blanks and fills up from the left, so the result is
// always exactly `width` long: "0150" in 10 positions becomes six blanks and "0150", and an empty
// text becomes ten blanks. The cut comes first, which keeps the count of blanks from going below
// zero.
std::string rightAlignedText(std::string_view ansi, size_t width) {
    std::string t(ansi.substr(0, std::min(width, ansi.size())));
    t.erase(t.find_last_not_of(' ') + 1);
    return std::string(width - t.size(), ' ') + t;
}

int64_t whole(const rv::Dec& d) { return d.toInt(); }

}  // namespace

// Each entry is name, first position counted from 1, and width: KUNDENUMMER fills positions 2 to
// 14 and KUNDENAVN starts at 15. The processes address the fields by their place in this list,
// counted from 0, so inserting or moving an entry shifts the numbers used in EkspStdKUN. The other
// layouts work the same way with their own process.
const LineLayout& standardCustomerLayout() {
    static const LineLayout l = LineLayout::fixed(
        "Standard kundelinje", 438,
        {{"TYPE", 1, 1},         {"KUNDENUMMER", 2, 13},  {"KUNDENAVN", 15, 40},   {"KUNDESORT", 55, 10},
         {"KUNADR1", 65, 40},    {"KUNADR2", 105, 40},    {"KUNADR3", 145, 40},    {"KUNPOSTNR", 185, 10},
         {"KUNPOSSTED", 195, 35}, {"KUNLAND", 230, 3},    {"KUNREVISOR", 233, 40}, {"KUNTLF", 273, 20},
         {"KUNFAX", 293, 20},    {"KUNDLMOB", 313, 20},   {"KUNDLEM", 333, 60},    {"KUNFORETAK", 393, 9},
         {"KUNPERSNR", 402, 11}, {"KUNANSVAR", 413, 13},  {"KUNREGNSKAPF", 426, 13}},
        kAnsi);
    return l;
}

// The fields don't cover the whole line: ADRESSE2 ends at 143 and DUM1 starts at 298. OPPDAT,
// KUNDEREF, GIRONR and DAGLED have a place here but are not filled by EkspEasyKUN. They must stay
// in the list, since the later fields are addressed by number.
const LineLayout& easyCustomerLayout() {
    static const LineLayout l = LineLayout::fixed(
        "EasyRegn kunde", 489,
        {{"TYPE", 1, 1},       {"OPPDAT", 2, 1},      {"RESKNR", 3, 6},       {"KORTNAVN", 9, 15},  {"NAVN", 24, 30},
         {"KUNDEREF", 54, 30}, {"ADRESSE1", 84, 30},  {"ADRESSE2", 114, 30},  {"DUM1", 298, 74},   {"GIRONR", 372, 13},
         {"DAGLED", 385, 35},  {"DUM2", 420, 31},     {"DUM3", 451, 39}},
        kAnsi);
    return l;
}

// KUNADR2 stands before KUNADR1 in this line, so the second address line has field number 3 and
// the first has 4.
const LineLayout& completoCustomerLayout() {
    static const LineLayout l = LineLayout::fixed(
        "Completo kunde", 209,
        {{"TYPE", 1, 2},        {"KUNDENUMMER", 3, 6},  {"KUNDENAVN", 9, 30},    {"KUNADR2", 39, 25},  {"KUNADR1", 64, 25},
         {"KUNPOSTNR", 89, 10}, {"KUNPOSSTED", 99, 30}, {"KUNREVISOR", 129, 30}, {"KUNLAND", 159, 3}, {"KUNANSVAR", 162, 4},
         {"KUNFORETAK", 166, 9}, {"KUNTLF", 175, 11},   {"KUNFAX", 186, 11},     {"KUNDLMOB", 197, 10}, {"KUNFDAGER", 207, 3}},
        kAnsi);
    return l;
}

const LineLayout& completoAssignmentLayout() {
    static const LineLayout l = LineLayout::fixed(
        "Completo oppdrag", 201,
        {{"TYPE", 1, 2},          {"OPPDRKND", 3, 6},     {"OPPDRAGNR", 9, 10},   {"OPPDRAGTXT", 19, 30},
         {"OPPFAKAD1", 49, 25},   {"OPPFAKAD2", 74, 25},  {"OPPFAPONR", 99, 10},  {"OPPFAKPSTED", 109, 30},
         {"OPPATTN", 139, 30},    {"OPPHGRPNR", 169, 4},  {"OPPANSVAR", 173, 4},  {"OPPSTART", 177, 8},
         {"OPPSLUTT", 185, 8},    {"OPPFRIST", 193, 8},   {"OPPSTATUS", 201, 1}},
        kAnsi);
    return l;
}

const LineLayout& completoCounterpartyLayout() {
    static const LineLayout l = LineLayout::fixed(
        "Completo motpart", 277,
        {{"TYPE", 1, 1},      {"NUMMER", 2, 6},     {"OPPDRAG", 8, 10},    {"KUNDE", 18, 6},      {"NAVN", 24, 40},
         {"SORT", 64, 7},     {"ORGNR", 71, 15},    {"TELEFON", 86, 11},   {"TELEFAX", 97, 11},   {"MOBTLF", 108, 15},
         {"EMAIL", 123, 40},  {"ADRESSE", 163, 35}, {"ADRESSE1", 198, 35}, {"POSTNRMOT", 233, 10}, {"POSTSTEDMOT", 243, 35}},
        kAnsi);
    return l;
}

// The second line of each counterparty, built by EkspComMOT next to the one from
// completoCounterpartyLayout. It has no assignment or customer field; NUMMER is what ties it to
// the line before.
const LineLayout& completoLawyerLayout() {
    static const LineLayout l = LineLayout::fixed(
        "Completo advokat", 274,
        {{"TYPE", 1, 1},          {"NUMMER", 2, 6},        {"ADVOKATFIRMA", 8, 35}, {"ADVOKAT", 43, 40},
         {"ADVTELEFON", 83, 11},  {"ADVTELEFAX", 94, 11},  {"ADVMOBTLF", 105, 15},  {"ASVEMAIL", 120, 40},
         {"ADVADRESSE", 160, 35}, {"ADVADRESSE1", 195, 35}, {"POSTNRADV", 230, 10}, {"POSTSTEDADV", 240, 35}},
        kAnsi);
    return l;
}

void EkspStdKUN() {
    TextRun* run = running();
    if (!run) return;
    rvint::TableUse use{KUNKART};
    LineBuilder b(standardCustomerLayout());
    walk(*run, KUNKART.table(), rv::storage::kRecordOrder, "KUNKART", "Eksporterer kunder....", [run] { return customerSent(*run); },
         [&] {
             b.clear();
             b.put(0, "1").zeros(1, KUN.KUNDENUMMER);
             // Fields 0 and 1 are filled above, and the fifteen texts take 2 to 16 in the order of
             // the layout. The list must keep that order and number, or the texts land in the
             // wrong columns and the two numbers at 17 and 18 no longer follow.
             int f = 2;
             for (std::string_view t : {KUN.KUNDENAVN.ansi(), KUN.KUNDESORT.ansi(), KUN.KUNADR1.ansi(), KUN.KUNADR2.ansi(),
                                        KUN.KUNADR3.ansi(), KUN.KUNPOSTNR.ansi(), KUN.KUNPOSSTED.ansi(), KUN.KUNLAND.ansi(),
                                        KUN.KUNREVISOR.ansi(), KUN.KUNTLF.ansi(), KUN.KUNFAX.ansi(), KUN.KUNDLMOB.ansi(),
                                        KUN.KUNDLEM.ansi(), KUN.KUNFORETAK.ansi(), KUN.KUNPERSNR.ansi()})
                 b.text(f++, t);
             b.zeros(17, KUN.KUNANSVAR).zeros(18, KUN.KUNREGNSKAPF);
             addLine(*run, b, customerName());
         });
}

void EkspEasyKUN() {
    TextRun* run = running();
    if (!run) return;
    rvint::TableUse use{KUNKART};
    LineBuilder b(easyCustomerLayout());
    // This format is walked by customer number, where the Standard and Completo customers come in
    // record order.
    walk(*run, KUNKART.table(), KUN.KUNDENR_KEY, "KUNKART", "Eksporterer kunder....", [run] { return customerSent(*run); }, [&] {
        b.clear();
        // A number wider than its six positions is refused: cut, it would name another customer.
        b.put(0, "2").integer(2, KUN.KUNDENUMMER, kRight);
        b.text(3, KUN.KUNDESORT.ansi()).text(4, KUN.KUNDENAVN.ansi()).text(6, KUN.KUNADR1.ansi()).text(7, KUN.KUNADR2.ansi());
        b.put(8, "0 0     0").put(11, "      0     0 0     0     0").put(12, "           .00                0 0 0");
        addLine(*run, b, customerName());
    });
}

void EkspComKUN() {
    TextRun* run = running();
    if (!run) return;
    rvint::TableUse use{KUNKART};
    LineBuilder b(completoCustomerLayout());
    walk(*run, KUNKART.table(), rv::storage::kRecordOrder, "KUNKART", "Eksporterer kunder....", [run] { return customerSent(*run); },
         [&] {
             b.clear();
             b.put(0, "8 ").zeros(1, KUN.KUNDENUMMER);
             b.text(2, KUN.KUNDENAVN.ansi()).text(3, KUN.KUNADR2.ansi()).text(4, KUN.KUNADR1.ansi()).text(5, KUN.KUNPOSTNR.ansi());
             b.text(6, KUN.KUNPOSSTED.ansi()).text(7, KUN.KUNREVISOR.ansi()).text(8, KUN.KUNLAND.ansi()).zeros(9, KUN.KUNANSVAR);
             b.text(10, KUN.KUNFORETAK.ansi()).text(11, KUN.KUNTLF.ansi()).text(12, KUN.KUNFAX.ansi()).text(13, KUN.KUNDLMOB.ansi());
             b.zeros(14, KUN.KUNFDAGER);
             addLine(*run, b, customerName());
         });
}

void EkspComOPP() {
    TextRun* run = running();
    if (!run) return;
    // KUNKART is in use as well because `wanted` looks up the customer of every assignment.
    rvint::TableUse use{OPPDRAG, KUNKART};
    LineBuilder b(completoAssignmentLayout());
    // An assignment goes with its customer: one that is missing, not ordinary or outside the range
    // leaves it out.
    auto wanted = [] {
        // The lookup replaces the customer in the KUN buffer for each assignment read, so code run
        // during this walk can't count on an earlier customer still being there.
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = OPP.OPPDRKND;
        // customerSent is not used here, as it would add to `outside` once per assignment:
        // EkspComKUN has already counted the customer, and one with five assignments would be
        // counted six times.
        return KUNKART.get(KUN.KUNDENR_KEY) == 0 && ordinary() && inRange(KUN.KUNDENUMMER);
    };
    walk(*run, OPPDRAG.table(), rv::storage::kRecordOrder, "OPPDRAG", "Eksporterer oppdrag....", wanted, [&] {
        b.clear();
        b.put(0, "9 ").zeros(1, OPP.OPPDRKND).zeros(2, whole(OPP.OPPDRAGNR));
        b.text(3, OPP.OPPDRAGTXT.ansi()).text(4, OPP.OPPFAKAD1.ansi()).text(5, OPP.OPPFAKAD2.ansi()).text(6, OPP.OPPFAPONR.ansi());
        b.text(7, OPP.OPPFAKPSTED.ansi()).text(8, OPP.OPPATTN.ansi()).zeros(9, whole(OPP.OPPHGRPNR)).zeros(10, OPP.OPPANSVAR);
        b.date(11, static_cast<int32_t>(whole(OPP.OPPSTART))).date(12, static_cast<int32_t>(whole(OPP.OPPSLUTT)));
        b.date(13, static_cast<int32_t>(whole(OPP.OPPFRIST))).text(14, OPP.OPPSTATUS.ansi());
        addLine(*run, b, rv::shownTerm(GLO.Beoppdrag.clip()) + " " + std::to_string(whole(OPP.OPPDRAGNR)));
    });
}

void EkspComMOT() {
    TextRun* run = running();
    if (!run) return;
    rvint::TableUse use{MOTPART};
    LineBuilder m(completoCounterpartyLayout());
    LineBuilder a(completoLawyerLayout());
    // The window's range holds for the counterparties by their customer.
    walk(*run, MOTPART.table(), rv::storage::kRecordOrder, "MOTPART", "Eksporterer motparter....", [] { return inRange(MOT.KUNDE); }, [&] {
        // Both lines of the record share this name, so a refusal points to the counterparty
        // whichever of the two could not be built.
        const std::string record = "Motpart " + std::to_string(whole(MOT.NUMMER));
        m.clear();
        m.put(0, "M").integer(1, whole(MOT.NUMMER), kRight).integer(2, whole(MOT.OPPDRAG), kRight).integer(3, MOT.KUNDE, kRight);
        m.text(4, MOT.NAVN.ansi()).text(5, MOT.SORT.ansi()).text(6, MOT.ORGNR.ansi()).text(7, MOT.TELEFON.ansi());
        m.text(8, MOT.TELEFAX.ansi()).text(9, MOT.MOBTLF.ansi()).text(10, MOT.EMAIL.ansi()).text(11, MOT.ADRESSE.ansi());
        // The postal code is padded before it goes in with put, so that it stands at the right
        // edge of its ten positions. The lawyer's postal code below is handled alike.
        m.text(12, MOT.ADRESSE1.ansi()).put(13, rightAlignedText(MOT.POSTNRMOT.ansi(), 10)).text(14, MOT.POSTSTEDMOT.ansi());
        addLine(*run, m, record);
        // The lawyer line follows for every counterparty, also one with no lawyer filled in, so
        // the lines come in pairs.
        a.clear();
        a.put(0, "A").integer(1, whole(MOT.NUMMER), kRight);
        a.text(2, MOT.ADVOKATFIRMA.ansi()).text(3, MOT.ADVOKAT.ansi()).text(4, MOT.ADVTELEFON.ansi()).text(5, MOT.ADVTELEFAX.ansi());
        a.text(6, MOT.ADVMOBTLF.ansi()).text(7, MOT.ASVEMAIL.ansi()).text(8, MOT.ADVADRESSE.ansi()).text(9, MOT.ADVADRESSE1.ansi());
        a.put(10, rightAlignedText(MOT.POSTNRADV.ansi(), 10)).text(11, MOT.POSTSTEDADV.ansi());
        addLine(*run, a, record);
    });
}

namespace {

// Keeps the text in the result as well as showing it, so the caller can see what the user was
// told.
void tell(TextExport& result, const std::string& text, Icon icon = Icon::Stop) {
    result.told = text;
    rv::ui::message(text, "Eksport", icon);
}

}  // namespace

// Checks the name, settles what to do with an existing file, runs the processes of the chosen
// format and commits once at the end. The questions come before any table is read, so the user
// doesn't wait through an export only to have its file name refused.
TextExport runTextExport(ExistingFile mode) {
    TextExport result;
    TextRun run(EXPORT.FILNAVN);
    if (const std::string why = ExportRun::refuseName(run.file.path()); !why.empty()) {
        tell(result, why);
        result.outcome = ExportRun::Refused;
        return result;
    }
    if (rv::fileExists(run.file.path())) {
        if (mode == ExistingFile::Ask) {
            const int answer = rv::ui::message("Filen " + run.file.path() + " finnes fra før.|Vil du legge linjene til etter det den har, "
                                               "eller erstatte den?",
                                               "Eksport", Icon::Question, {"&Legg til", "&Erstatt", "&Avbryt"}, 3);
            // Any answer but the two first buttons leaves the file untouched and returns the
            // result as it was created, with no message, since the user chose to stop.
            if (answer != 1 && answer != 2) return result;
            mode = answer == 1 ? ExistingFile::Append : ExistingFile::Replace;
        }
        // Only replacing has to be asked for; with Append the run is left as constructed. For a
        // file that doesn't exist the mode makes no difference.
        if (mode == ExistingFile::Replace) run.file.replaceWhole();
    }
    current = &run;
    const std::string type = EXPORT.EKSPTYPE;
    if (type == "EasyRegn") {
        EkspEasyKUN();
    } else if (type == "Completo") {
        EkspComKUN();
        EkspComOPP();
        EkspComMOT();
    } else {
        EkspStdKUN();
    }
    // Cleared before the first return after the processes, since `run` dies with this function.
    current = nullptr;
    // Nothing is told here: the user has either cancelled or already seen the warning for the read
    // error.
    if (run.dropped) return result;
    if (!run.refusal.empty()) {
        tell(result, run.refusal + ".|Ingenting er eksportert.");
        result.outcome = ExportRun::Refused;
        return result;
    }
    result.lines = run.file.lines();
    result.outside = run.outside;
    result.outcome = run.file.commit();
    // An empty run is not treated as a failure. It goes on to the message below, which explains a
    // file without lines when the range has left out every ordinary customer.
    if (result.outcome != ExportRun::Done && result.outcome != ExportRun::Nothing) tell(result, run.file.failure());
    else if (run.outside > 0)
        tell(result,
             std::to_string(run.outside) + " kunde(r) med nummer utenfor området " + std::to_string(EXPORT.EXPKUNFROM) + " til " +
                 std::to_string(EXPORT.EXPKUNTO) + " er ikke tatt med.",
             Icon::Information);
    return result;
}

void ExportKunWin() {
    EXPORT.EXPKUNFROM = 1;
    EXPORT.EXPKUNTO = kLastCustomer;  // every customer, unless the user narrows it
    EXPORT.FILFORMAT = 1;
    const std::string system = GLOP.F.REGNSYST.clip();
    // The accounting system's name preselects the format only when it is one of the two with a
    // format of their own. The same spellings are used by the choices below and by the comparisons
    // in runTextExport, so they must be changed together.
    EXPORT.EKSPTYPE = system == "EasyRegn" || system == "Completo" ? system : "Standard";
    EXPORT.FILNAVN = GLOP.F.EKSPORTFIL.clip();
    rv::ui::Window w("Eksport " + rv::shownTerm(GLO.Bekunde.clip()));
    w.keepPlace(kIni, "ExportKunWin");
    w.setSize(220, 140);
    w.prompt(rv::shownTerm(GLO.Bekunde.clip()) + ":");
    rv::ui::Container& range = w.group("").sideBySide();
    range.prompt("Fra:");
    // Wide enough for every customer number the field holds.
    range.entry(EXPORT.EXPKUNFROM, "@n_10");
    range.prompt("Til:");
    range.entry(EXPORT.EXPKUNTO, "@n_10");
    // The choice values "1" and "2" are what FILFORMAT holds afterwards, and the event loop uses
    // them both to pick the tab and to decide which export OK starts.
    rv::ui::Option& format = w.option("", EXPORT.FILFORMAT);
    format.choice("Tekstfil", "1");
    format.choice("Excel", "2");
    rv::ui::Sheet& sheet = w.sheet();
    rv::ui::Container& text = sheet.tab("Tekstfil");
    rv::ui::Option& kind = text.option("Filformat", EXPORT.EKSPTYPE);
    kind.choice("Standard", "Standard");
    kind.choice("EasyRegn", "EasyRegn");
    kind.choice("Completo", "Completo");
    text.prompt("Filnavn:");
    text.entry(EXPORT.FILNAVN, "@s255");
    excelOptions(sheet);
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(format)) {
            sheet.select(EXPORT.FILFORMAT == 2 ? 2 : 1);
        } else if (e.accepted(ok)) {
            // Set before the branch, so both kinds of export start with the chosen name in the
            // globals.
            GLO.EXT_Filnavn = EXPORT.FILNAVN;
            GLO.OpenFileName = EXPORT.FILNAVN;
            if (EXPORT.FILFORMAT == 2) {
                ExportExcelWin("KUN");
            } else {
                const TextExport done = runTextExport();
                // Asked to stop at the existing file's question, or told why nothing was written:
                // the window stays for another try.
                if (done.outcome != ExportRun::Done) continue;
            }
            break;
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

}  // namespace rvtm
