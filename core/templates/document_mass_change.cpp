// "Masseendring dokumenter": every document of the register made inactive (its notice deleted), its
// file name moved to another drive or folder, its archive code changed by year and person. The
// documents are read first, then changed in short transactions, each document only when no other
// station changed it since; unchanged records are not written, and the end tells what was done.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame/session.h"
#include "core/lookups/settings_rows.h"
#include "core/templates/templates.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using rv::storage::Table;
using rv::ui::Event;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

constexpr size_t kBatch = 500;          // documents a transaction
constexpr int kTransactionWaitMs = 5000;
constexpr size_t kNamedAtMost = 15;     // documents named in the closing message
constexpr size_t kFileNameBytes = 255;  // DOK:FILNAVN

bool separator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folder text compared without regard to case, either separator the same.
std::string comparable(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/') c = '\\';
    return rv::foldCase(out);
}

}  // namespace

std::string changedDrive(std::string_view file, char from, char to) {
    if (file.size() < 3 || upper(file[0]) != upper(from) || file[1] != ':' || !separator(file[2])) return std::string(file);
    std::string out(file);
    out[0] = upper(to);
    return out;
}

std::optional<std::string> changedFolder(std::string_view file, std::string_view from, std::string_view to) {
    while (!from.empty() && from.back() == ' ') from.remove_suffix(1);
    while (!to.empty() && to.back() == ' ') to.remove_suffix(1);
    if (from.empty() || to.empty() || file.size() <= from.size()) return std::nullopt;
    if (comparable(file.substr(0, from.size())) != comparable(from)) return std::nullopt;
    std::string_view rest = file.substr(from.size());
    // Only on a folder boundary: F:\DOK is not the start of F:\DOKUMENTER\.
    if (!separator(from.back())) {
        if (!separator(rest.front())) return std::nullopt;
        rest.remove_prefix(1);
    }
    // The separator added is the one the new folder is written with.
    std::string out(to);
    const size_t last = out.find_last_of("\\/");
    if (!separator(out.back())) out += last == std::string::npos ? '\\' : out[last];
    out += rest;
    return out;
}

namespace {

std::string documentName(const rv::Dec& counter) { return "Dokument " + counter.toString(); }

}  // namespace

namespace {

// The options as the run's mark holds them: a rerun with the same options goes on after the last
// counter the mark says is done.
std::string optionsText(const DocumentChange& c) {
    std::string t;
    t += c.inactive ? 'A' : '-';
    t += c.drive ? std::string("D") + c.driveFrom + c.driveTo : std::string("-");
    t += c.folder ? "M" + std::to_string(c.folderFrom.size()) + ":" + c.folderFrom + std::to_string(c.folderTo.size()) + ":" + c.folderTo
                  : std::string("-");
    t += c.code ? "K" + c.codeFrom + "|" + c.codeTo + "|" + std::to_string(c.year) + "|" + std::to_string(c.person) : std::string("-");
    return t;
}

}  // namespace

DocumentChangeResult changeDocuments(const DocumentChange& c, const std::function<void(long)>& progress) {
    DocumentChangeResult result;
    rvint::TableUse use{DOKFIL, MESBOX, CCTTG};
    if (!use.ok()) {
        result.error = rv::errorCode() ? rv::errorCode() : 1;
        return result;
    }
    Table& dok = DOKFIL.table();
    Table& mes = MESBOX.table();
    Table& marks = CCTTG.table();
    // A run that did not end (a crash, a transaction refused) left its mark: the same run again
    // takes up after the last counter its committed transactions did, so nothing is done twice.
    const std::string options = optionsText(c);
    rvlookup::SettingsRow mark(rvlookup::rowkind::DOKRUN, rvlookup::kSystemWide);
    const long doneUpTo = mark.read() && mark.text("options") == options ? mark.number("last") : 0;
    // Every document read once, first: the inactive step moves the records within DOK:KeyAktiv,
    // so the changes go by counter, each checked against the version read here.
    struct Read {
        rv::Dec counter;
        int64_t version;
    };
    std::vector<Read> read;
    dok.readAhead(1000);
    dok.set(DOKFIL_Fields::KeyAktiv);
    int rc;
    while ((rc = dok.next()) == 0)
        if (rv::Dec(DOK.TELLER).toInt() > doneUpTo) read.push_back({rv::Dec(DOK.TELLER), dok.rowVersion()});
    if (rc != rv::err::RecordNotAvailable) {
        result.error = rc;
        return result;
    }
    std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.counter < b.counter; });
    if (read.empty() && mark.exists()) mark.erase();
    if (progress) progress(0);
    const auto named = [&](const rv::Dec& counter, const std::string& why) {
        ++result.notChanged;
        result.left.push_back(documentName(counter) + " " + why);
    };
    long handled = 0;
    for (size_t start = 0; start < read.size(); start += kBatch) {
        const size_t end = std::min(read.size(), start + kBatch);
        // A transaction refused: the rest is left for a rerun with the same options.
        const auto stopped = [&] {
            const size_t rest = read.size() - start;
            result.notChanged += static_cast<long>(rest);
            result.left.push_back(std::to_string(rest) + " dokumenter ble ikke endret (" + rv::errorText() +
                                  "). Start endringen på nytt med de samme valgene for å fullføre.");
        };
        if (rv::storage::beginTransaction({&dok, &mes, &marks}, kTransactionWaitMs) != 0) {
            stopped();
            break;
        }
        long changedHere = 0;
        const long before = result.notChanged;
        const size_t leftBefore = result.left.size();
        for (size_t i = start; i < end; ++i) {
            const Read& r = read[i];
            dok.clearRecord();
            DOK.TELLER = r.counter;
            if (dok.get(DOKFIL_Fields::KeyTeller) != 0) {
                named(r.counter, "er slettet av en annen bruker.");
                continue;
            }
            if (dok.rowVersion() != r.version) {
                named(r.counter, "er endret av en annen bruker under kjøringen, og er ikke endret.");
                continue;
            }
            const DOKFIL_Fields was = DOK;
            bool noticeGone = false, failed = false;
            if (c.inactive) {
                DOK.AKTIV_ANSATT = 0;
                mes.clearRecord();
                MES.DOK_TELLER = r.counter;
                if (mes.get(MESBOX_Fields::KEY_DOKTeller) == 0) {
                    if (mes.erase() == 0) noticeGone = true;
                    else failed = true;
                }
            }
            std::string file = DOK.FILNAVN.clip();
            if (c.drive) file = changedDrive(file, c.driveFrom, c.driveTo);
            if (c.folder)
                if (auto moved = changedFolder(file, c.folderFrom, c.folderTo)) file = *moved;
            if (rv::utf8ToAnsi(file).size() > kFileNameBytes) {
                DOK = was;
                named(r.counter, "ble ikke endret: nytt filnavn blir for langt.");
                continue;
            }
            DOK.FILNAVN = file;
            if (c.code && DOK.KATEGORI.clip() == c.codeFrom && (c.year == 0 || rv::yearOf(static_cast<int32_t>(rv::Dec(DOK.DATO).toInt())) == c.year) &&
                (c.person == 0 || static_cast<long>(DOK.ANSATT) == c.person))
                DOK.KATEGORI = c.codeTo;
            const bool recordChanged = std::memcmp(&was, static_cast<DOKFIL_Fields*>(&DOK), sizeof was) != 0;
            if (!failed && recordChanged && dok.putChanged(reinterpret_cast<const unsigned char*>(&was)) != 0) failed = true;
            if (failed) {
                named(r.counter, "kunne ikke endres (feil " + std::to_string(rv::errorCode()) + " " + rv::errorText() + ").");
                continue;
            }
            if (recordChanged || noticeGone) ++changedHere;
            else ++result.notChanged;
        }
        // The mark goes with the batch: done up to its last counter, or gone with the last batch.
        int marked;
        if (end == read.size()) {
            marked = mark.erase();
        } else {
            mark.set("options", options);
            mark.set("last", static_cast<long>(read[end - 1].counter.toInt()));
            marked = mark.save();
        }
        if (marked != 0 || rv::faultAt("documents.massChange") != 0 || rv::storage::commitTransaction() != 0) {
            if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
            result.notChanged = before;
            result.left.resize(leftBefore);
            stopped();
            break;
        }
        result.changed += changedHere;
        handled += static_cast<long>(end - start);
        if (progress) progress(handled);
    }
    return result;
}

namespace {

struct MassChangeWindow {
    std::string AKTIV, DISK, DISK_FRA, DISK_TIL, KAT, KAT_FRA, KAT_TIL, MAPPE_FRA, MAPPE_TIL;
    int MAPPE = 0;
    long AAR = rv::yearOf(rv::today());
    long PERSON = static_cast<long>(GLO.LogAns);
    std::string term = BEARKIV_term();

    static std::string BEARKIV_term() {
        std::string t = GLO.Bearkiv.str();
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    }

    // The dated copies of DOKFIL and MESBOX (another number behind the date when that name is taken
    // already: an earlier copy is never replaced); false when a copy failed, told.
    static bool copyRegisters() {
        const int32_t d = rv::today();
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", rv::yearOf(d), rv::monthOf(d), rv::dayOf(d));
        std::string suffix = date;
        for (int n = 2; rv::storage::tableExists(std::string("DOKFIL") + suffix) || rv::storage::tableExists(std::string("MESBOX") + suffix); ++n)
            suffix = std::string(date) + "_" + std::to_string(n);
        for (const rv::storage::TableRef& t : {DOKFIL, MESBOX}) {
            Table& table = t.table();
            const std::string name = table.diskName() + suffix;
            if (table.copyTo(name) != 0) {
                rv::ui::message(" Kopi av " + table.diskName() + " kunne ikke tas (" + rv::errorText() + ").| Ingen dokumenter er endret.",
                                "ADVARSEL", Icon::Exclamation);
                return false;
            }
        }
        rv::ui::message(" Kopi er tatt: DOKFIL" + suffix + " og MESBOX" + suffix + ".", "MELDING", Icon::Information);
        return true;
    }

    void finish(const DocumentChangeResult& r) {
        std::string text = " Alle dokumenter er ferdig endret.|" + std::to_string(r.changed) + " dokumenter endret, " +
                           std::to_string(r.notChanged) + " ikke endret.";
        for (size_t i = 0; i < r.left.size() && i < kNamedAtMost; ++i) text += "|" + r.left[i];
        if (r.left.size() > kNamedAtMost) text += "|... og " + std::to_string(r.left.size() - kNamedAtMost) + " til.";
        if (r.error != 0) {
            rv::setError(r.error, "DOKFIL");
            rvint::STANDARDWARNING(35, "DOKFIL");
            return;
        }
        rv::ui::message(text, "Melding", r.left.empty() ? Icon::Information : Icon::Exclamation);
    }

    void pass(DocumentChange c) {
        long shown = 0;
        rv::ui::Window progress("Endrer dokumenter");
        progress.prompt("Antall dokumenter behandlet:");
        progress.entry(shown, "@n15.").setReadOnly();
        progress.open();
        const DocumentChangeResult r = changeDocuments(c, [&](long n) {
            shown = n;
            progress.display();
        });
        progress.close();
        finish(r);
    }

    void run() {
        rv::ui::Window w("Masseendring dokumenter");
        rv::ui::Container& columns = w.group("").sideBySide();
        rv::ui::Container& left = columns.group("");
        left.image("stop.ico");
        for (const char* line : {"Denne prosessen vil endre alle dokumenter permanent.", "Det anbefales å alltid ta sikkerhetskopi/backup",
                                 "av data før denne rutinen kjøres.", "Lukk alle andre vinduer i programmet før denne ", "prosessen kjøres. ",
                                 "Alle andre brukere skal ha avsluttet programmet,", "og være ute av programmet til prosessen har avlsuttet."})
            left.prompt(line).setFont({.bold = true});
        rv::ui::Container& right = columns.group("");
        right.check("Endre alle aktive dokumenter til ikke aktive", AKTIV).values("1", "");
        auto& diskCheck = right.check("Endre disk/nettverksstasjon i filnavn", DISK);
        diskCheck.values("1", "");
        // Each option's controls, shown only while its box is ticked.
        std::vector<rv::ui::Control*> disk, folder, code;
        const auto in = [](std::vector<rv::ui::Control*>& option, auto& control) -> auto& {
            option.push_back(&control);
            return control;
        };
        std::vector<std::string> letters;
        for (char l = 'C'; l <= 'Z'; ++l) letters.emplace_back(1, l);
        const auto letterRow = [](const std::string& l) { return rv::ui::DropRow{{l}, l}; };
        rv::ui::Container& diskGroup = in(disk, right.group(""));
        in(disk, diskGroup.prompt("Endre fra"));
        auto& diskFrom = in(disk, diskGroup.dropList(DISK_FRA).fill(letters, letterRow));
        in(disk, diskGroup.prompt("til"));
        auto& diskTo = in(disk, diskGroup.dropList(DISK_TIL).fill(letters, letterRow));
        in(disk, diskGroup.prompt("(NB! Selve dokukumentet blir ikke flyttet."));
        in(disk, diskGroup.prompt("Kun peker til dokumentet blir endret.)"));
        auto& folderCheck = right.check("Endre mappe i filnavn", MAPPE);
        folderCheck.values("1", "0");
        rv::ui::Container& folderGroup = in(folder, right.group(""));
        in(folder, folderGroup.prompt("Fra mappe:"));
        auto& folderFrom = in(folder, folderGroup.entry(MAPPE_FRA, "@s255"));
        in(folder, folderGroup.prompt("Til mappe:"));
        auto& folderTo = in(folder, folderGroup.entry(MAPPE_TIL, "@s255"));
        in(folder, folderGroup.prompt("(NB! Selve dokukumentet blir ikke flyttet."));
        in(folder, folderGroup.prompt("Kun peker til dokumentet blir endret.)"));
        auto& codeCheck = right.check("Endre " + term, KAT);
        codeCheck.values("1", "");
        rv::ui::Container& codeGroup = in(code, right.group(""));
        in(code, codeGroup.prompt("Endre fra:"));
        auto& codeFrom = in(code, codeGroup.entry(KAT_FRA, "@s3"));
        in(code, codeGroup.prompt("Endre til:"));
        auto& codeTo = in(code, codeGroup.entry(KAT_TIL, "@s3"));
        in(code, codeGroup.prompt("Endre for år:"));
        in(code, codeGroup.entry(AAR, "@n_4b"));
        in(code, codeGroup.prompt("(dokumentdato)"));
        in(code, codeGroup.prompt("Endre for person:"));
        in(code, codeGroup.entry(PERSON, "@n_6b"));
        in(code, codeGroup.prompt("(ansvarlig dokument)"));
        auto& start = w.button("Start");
        auto& cancel = w.button("Avbryt").isDefault();
        const auto shownByBoxes = [&] {
            for (rv::ui::Control* c : disk) c->hide(DISK != "1");
            for (rv::ui::Control* c : folder) c->hide(MAPPE != 1);
            for (rv::ui::Control* c : code) c->hide(KAT != "1");
        };
        shownByBoxes();
        w.open();
        for (const Event& e : w.events()) {
            if (e.accepted(diskCheck) || e.accepted(folderCheck) || e.accepted(codeCheck)) {
                shownByBoxes();
            } else if (e.accepted(cancel)) {
                w.close();
            } else if (e.accepted(start)) {
                rv::ui::Control* wrong = nullptr;
                const std::string why = refusal(diskFrom, diskTo, codeFrom, codeTo, folderFrom, folderTo, wrong);
                if (!why.empty()) {
                    rv::ui::message(why, "MELDING");
                    if (wrong) w.select(*wrong);
                    continue;
                }
                if (rv::ui::message(" Ta en kopi av dokumentregisteret (DOKFIL og MESBOX) før endringen?", "MELDING", Icon::Question,
                                    button::Yes | button::No, button::Yes) == button::Yes &&
                    !copyRegisters())
                    continue;
                if (rv::ui::message(" Denne prosessen kan ikke reverseres.| Skal alle dokumenter endres permanent?", "ADVARSEL", Icon::Exclamation,
                                    button::Yes | button::No, button::No) == button::Yes)
                    pass(options());
                w.close();
            }
        }
    }

    static std::string clipped(std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    // The eight checks in order: the message, and the field to go to.
    std::string refusal(rv::ui::Control& diskFrom, rv::ui::Control& diskTo, rv::ui::Control& codeFrom, rv::ui::Control& codeTo,
                        rv::ui::Control& folderFrom, rv::ui::Control& folderTo, rv::ui::Control*& wrong) {
        const auto no = [&](rv::ui::Control& c, std::string text) {
            wrong = &c;
            return text;
        };
        if (DISK == "1" && clipped(DISK_FRA).empty()) return no(diskFrom, " Nettverksstasjon/disk Fra er ikke angitt.");
        if (DISK == "1" && clipped(DISK_TIL).empty()) return no(diskTo, " Nettverksstasjon/disk Til er ikke angitt.");
        if (KAT == "1" && clipped(KAT_FRA).empty()) return no(codeFrom, term + " Fra er ikke angitt.");
        if (KAT == "1" && clipped(KAT_TIL).empty()) return no(codeTo, term + " Til er ikke angitt.");
        if (KAT == "1") {
            Kategori.table().clearRecord();
            rvdb::KAT.NUMMER = clipped(KAT_TIL);
            if (Kategori.table().get(Kategori_Fields::Key_nr) != 0) return no(codeTo, term + " Til er ikke gyldig.");
        }
        if (MAPPE == 1 && clipped(MAPPE_FRA).empty()) return no(folderFrom, " Mappe Fra er ikke angitt.");
        if (MAPPE == 1 && clipped(MAPPE_TIL).empty()) return no(folderTo, " Mappe Til er ikke angitt.");
        if (MAPPE == 1 && !rv::folderExists(clipped(MAPPE_TIL))) return no(folderTo, " Mappe Til finnes ikke.");
        return {};
    }

    DocumentChange options() const {
        DocumentChange c;
        c.inactive = AKTIV == "1";
        c.drive = DISK == "1";
        c.driveFrom = DISK_FRA.empty() ? 0 : DISK_FRA[0];
        c.driveTo = DISK_TIL.empty() ? 0 : DISK_TIL[0];
        c.folder = MAPPE == 1;
        c.folderFrom = clipped(MAPPE_FRA);
        c.folderTo = clipped(MAPPE_TIL);
        c.code = KAT == "1";
        c.codeFrom = clipped(KAT_FRA);
        c.codeTo = clipped(KAT_TIL);
        c.year = AAR;
        c.person = PERSON;
        return c;
    }
};

}  // namespace

void ENDREDOKWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    if (!rvframe::mayChangeSystem()) {
        rv::ui::message("Du har ikke tilgang til å endre systemopplysninger", "ADVARSEL", Icon::Information);
        return;
    }
    rvint::TableUse use{Kategori};
    if (!use.ok()) return;
    MassChangeWindow state;
    state.run();
}

}  // namespace rvtemplates
