// "Import <customer>": customer cards from a text file of fixed-width lines in the standard
// customer layout. A line adds the customer of its number or puts its fields over the stored one;
// a line that cannot be taken as it stands is rejected, never stored cut or under another number.
// The writes go in transactions of 100 lines; the end tells what was added, changed and rejected.

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using rv::storage::Table;

namespace {

constexpr int kLinesPerTick = 1000;
constexpr int kLinesPerCommit = 100;
constexpr size_t kRejectedNamed = 10;  // rejected lines named in the closing message
constexpr int kTransactionWaitMs = 5000;

std::string customerTerm() { return rvint::termOf(rvint::AccessOwner::Customer); }
void tell(std::string_view text) { rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation); }

// Positions 1-based as the layout counts them; what the line does not reach is blank.
std::string_view at(std::string_view line, size_t from, size_t width) {
    if (line.size() < from) return {};
    return line.substr(from - 1, width);
}

// A number of the layout (@N_13.0B): blanks around it allowed, blank is 0. Nothing for text that
// is not a whole number from 0 to `high`.
std::optional<int64_t> wholeNumber(std::string_view field, int64_t high) {
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    const std::string_view digits = field.substr(first, field.find_last_not_of(' ') - first + 1);
    if (digits.empty() || digits.size() > 13) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > high) return std::nullopt;
    return value;
}

struct Import {
    long added = 0, changed = 0, rejected = 0;
    std::vector<long> firstRejected;
    long lineNumber = 0;
    int64_t size = 0, bytesRead = 0;
    int percent = 0;
    bool atEnd = false, failed = false;
    // Of the open batch, counted in only when it is committed.
    long batchAdded = 0, batchChanged = 0, batchLines = 0;

    void reject() {
        ++rejected;
        if (firstRejected.size() < kRejectedNamed) firstRejected.push_back(lineNumber);
    }

    // The layout's fields and the fixed ones into the customer buffer: each text field at its
    // position, as wide as the field, blank where the line does not reach.
    void fill(std::string_view line, long responsible, int16_t second) {
        struct Column {
            size_t from;
            size_t width;
            char* field;
        };
        const Column layout[] = {
            {15, 40, KUN.KUNDENAVN.data()},   {55, 10, KUN.KUNDESORT.data()},  {65, 40, KUN.KUNADR1.data()},  {105, 40, KUN.KUNADR2.data()},
            {145, 40, KUN.KUNADR3.data()},    {185, 10, KUN.KUNPOSTNR.data()}, {195, 35, KUN.KUNPOSSTED.data()}, {230, 3, KUN.KUNLAND.data()},
            {233, 40, KUN.KUNREVISOR.data()}, {273, 20, KUN.KUNTLF.data()},    {293, 20, KUN.KUNFAX.data()},  {313, 20, KUN.KUNDLMOB.data()},
            {333, 60, KUN.KUNDLEM.data()},    {393, 9, KUN.KUNFORETAK.data()}, {402, 11, KUN.KUNPERSNR.data()},
        };
        for (const Column& c : layout) {
            const std::string_view value = at(line, c.from, c.width);
            std::memset(c.field, ' ', c.width);
            // A field past the line's end is an empty view without data: nothing to copy.
            if (!value.empty()) std::memcpy(c.field, value.data(), value.size());
        }
        rv::upperAnsiInPlace(KUN.KUNDESORT.data(), 10);
        KUN.KUNANSVAR = responsible;
        KUN.KUNREGNSKAPF = second;
        KUN.KUNFDAGER = static_cast<uint8_t>(GLOP.F.FORFALLSDG & 0xFF);
        KUN.KUNKATEGORI = "A";
        KUN.KUNSTATUS = "Vanlig";
    }

    // One line: added, changed or rejected.
    void line(std::string_view text) {
        ++lineNumber;
        ++batchLines;
        const auto number = wholeNumber(at(text, 2, 13), INT32_MAX);
        const auto responsible = wholeNumber(at(text, 413, 13), INT32_MAX);
        const auto second = wholeNumber(at(text, 426, 13), INT16_MAX);
        if (!number || *number == 0 || !responsible || !second) return reject();
        const long user = GLO.LogAns;
        const long ansvar = *responsible == 0 ? user : static_cast<long>(*responsible);
        const auto regnskapf = static_cast<int16_t>(*second == 0 ? user : *second);
        if (*second == 0 && user > INT16_MAX) return reject();
        Table& t = KUNKART.table();
        t.clearRecord();
        KUN.KUNDENUMMER = static_cast<long>(*number);
        if (t.get(KUNKART_Fields::KUNDENR_KEY) == 0) {
            if (!rvint::mayOpen(rvint::AccessOwner::Customer, rv::Dec(KUN.KUNDENUMMER), KUN.KUNANSVAR, user)) return reject();
            fill(text, ansvar, regnskapf);
            KUN.KUNTAG = 0;
            if (t.put() != 0) return reject();
            ++batchChanged;
            return;
        }
        t.clearRecord();
        KUN.KUNDENUMMER = static_cast<long>(*number);
        fill(text, ansvar, regnskapf);
        if (t.add() != 0) return reject();
        ++batchAdded;
    }

    bool begin() {
        if (rv::storage::beginTransaction({&KUNKART.table()}, kTransactionWaitMs) == 0) return true;
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(34, "Insert", "KUNKART");
        failed = true;
        return false;
    }
    bool commit() {
        if (rv::storage::commitTransaction() != 0) {
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(34, "Insert", "KUNKART");
            failed = true;
            return false;
        }
        added += batchAdded;
        changed += batchChanged;
        batchAdded = batchChanged = batchLines = 0;
        return true;
    }

    // Up to kLinesPerTick lines, committed every kLinesPerCommit; false when the import ends.
    bool tick() {
        Table& file = EXTFil.table();
        if (!begin()) return false;
        for (int i = 0; i < kLinesPerTick; ++i) {
            const int rc = file.next();
            if (rc != 0) {
                atEnd = true;
                if (rc != rv::err::RecordNotAvailable) {
                    rv::storage::rollbackTransaction();
                    rvint::STANDARDWARNING(35, "EXTFil");
                    failed = true;
                    return false;
                }
                break;
            }
            bytesRead += static_cast<int64_t>(file.lastReadBytes()) + 1;
            line(EXT.F.ansi().substr(0, file.lastReadBytes()));
            if (batchLines == kLinesPerCommit && (!commit() || !begin())) return false;
        }
        if (!commit()) return false;
        return !atEnd;
    }

    int shownPercent() const {
        if (atEnd || size <= 0) return 100;
        return static_cast<int>(std::min<int64_t>(100, bytesRead * 100 / size));
    }

    void tellCounts() {
        std::string text = " Importen er ferdig.|Lagt til: " + std::to_string(added) + "|Endret: " + std::to_string(changed) +
                           "|Avvist: " + std::to_string(rejected);
        if (!firstRejected.empty()) {
            text += "|Avviste linjer: ";
            for (size_t i = 0; i < firstRejected.size(); ++i) text += (i ? ", " : "") + std::to_string(firstRejected[i]);
            if (static_cast<size_t>(rejected) > firstRejected.size()) text += " ...";
        }
        rv::ui::message(text, "MELDING", rv::ui::Icon::Information);
    }

    void run() {
        rv::ui::Window w("Processing Records");
        std::string status = "0% Completed";
        auto& bar = w.progress().setRange(0, 100);
        w.textBox(status);
        auto& cancel = w.button("Avbryt");
        EXTFil.table().set();
        w.setTimer(1);
        w.open();
        for (const rv::ui::Event& e : w.events()) {
            if (e.accepted(cancel)) {
                w.close();
            } else if (e.is(rv::ui::EventKind::Timer)) {
                const bool more = tick();
                const int now = shownPercent();
                if (now != percent) {
                    percent = now;
                    bar.setValue(percent);
                    status = std::to_string(percent) + "% ferdig";
                }
                if (!more) {
                    status = "Process Completed";
                    w.setTimer(0);
                    w.close();
                }
            }
        }
        tellCounts();
    }
};

// The import of IMP_STD_KUN; false when the file cannot be read (told), so that the window asks for
// another name.
bool importFile() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return true;
    }
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Read)) return false;
    rvint::TableUse use{EXTFil, KUNKART};
    if (!use.ok()) return true;
    struct stat st {};
    if (::stat(rv::nativePath(GLO.EXT_Filnavn.clip()).c_str(), &st) != 0 || st.st_size == 0) return true;
    Import state;
    state.size = st.st_size;
    state.run();
    return true;
}

}  // namespace

void IMP_STD_KUN() { (void)importFile(); }

void IMPORTKUNWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    std::string file;
    rv::ui::Window w("Import KUNDER");
    w.setTitle("Import " + customerTerm());
    w.prompt("Eksisterende " + rv::lowerText(customerTerm()) + " får kategori \"A\", status \"Vanlig\" og firmaets forfallsdager.");
    auto& entry = w.field("Filnavn:", file, "@s254");
    auto& browse = w.button("...");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(browse)) {
            // The dialog leaves the process's working folder as it was.
            if (auto chosen = rvforms::chooseFileOrFolder(file, "Alle filer|*.*", false, "Velg fil")) file = *chosen;
        } else if (e.accepted(ok)) {
            if (file.empty()) {
                tell("Filnavn ikke angitt");
                w.select(entry);
                continue;
            }
            GLO.EXT_Filnavn = file.substr(0, 150);
            if (importFile()) w.close();
            else w.select(entry);  // told why: another name
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvauxiliaries
