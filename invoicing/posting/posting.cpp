#include "invoicing/posting/posting.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/lookups/sealed_secrets.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/import.h"
#include "invoicing/posting/log.h"
#include "invoicing/posting/numbering.h"
#include "invoicing/records/pending_adjustments.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt::posting {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

// The run's lease and the owner of its sign: per person, so that the runs of two persons (each
// one transaction) follow one another.
std::string runLease() { return "FAKTOPPD" + workTableName("", FAKT.FaktPersonNr.clip()); }
long signOwner() { return std::strtol(FAKT.FaktPersonNr.clip().c_str(), nullptr, 10); }

std::optional<Write>& failing() {
    static std::optional<Write> kind;
    return kind;
}

std::string n(long v) { return std::to_string(v); }
std::string n(const Dec& v) { return v.toString(); }

// The amount as the "STOPP" message shows it: no trailing decimal zeros.
std::string plainAmount(const Dec& v) {
    std::string s = v.toString();
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// One draft as read inside the transaction.
struct Line {
    LINJEKAR_Fields line{};
    std::vector<TRAOPD_Fields> refs;
    std::vector<KontLin_Fields> distribution;
};
struct Head {
    HODEKART_Fields head{};
    std::vector<Line> lines;
};

// The drafts' heads in draft-number order; 0 or the read's code.
int readHeads(std::vector<HODEKART_Fields>& heads) {
    Table& t = HODEKART.table();
    if (const int rc = t.set(HODEKART_Fields::KEY_ORDRE); rc != 0) return rc;
    for (;;) {
        const int rc = t.next();
        if (rc == rv::err::RecordNotAvailable) return 0;
        if (rc != 0) return rc;
        heads.push_back(HOD);
    }
}

// Every line of the drafts with its references and distribution rows, read in three walks (not
// three seeks per line): by draft number, each draft's lines in LIN.KEY_ORDRE order. 0 or the
// read's code.
using DraftLines = std::map<long, std::vector<Line>>;
// The references of lines deleted from their draft with the work reset ("&Nullstilles"): kept at
// amount 0 under TRD:REF = -the draft's number, so that posting writes their transactions off on
// the draft's invoice. By draft number.
using WrittenOff = std::map<long, std::vector<TRAOPD_Fields>>;
template <class Each>
int walk(const rv::storage::TableRef& table, int key, Each each) {
    Table& t = table.table();
    if (const int rc = t.set(key); rc != 0) return rc;
    t.readAhead(500);
    for (;;) {
        const int rc = t.next();
        if (rc == rv::err::RecordNotAvailable) return 0;
        if (rc != 0) return rc;
        each();
    }
}
int readLines(DraftLines& drafts, WrittenOff& writtenOff) {
    std::map<long, std::vector<TRAOPD_Fields>> refs;
    std::map<std::string, std::vector<KontLin_Fields>> distribution;
    int rc = walk(TRAOPD, TRAOPD_Fields::Ref_key, [&] { refs[TRD.REF].push_back(TRD); });
    if (rc == 0) rc = walk(KontLin, KontLin_Fields::LIN_IDKey, [&] { distribution[Dec(KONT.LIN_ID).toString()].push_back(KONT); });
    if (rc == 0) rc = walk(LINJEKAR, LINJEKAR_Fields::KEY_ORDRE, [&] {
        Line l{LIN, {}, {}};
        if (auto it = refs.find(LIN.LIN_ID); it != refs.end()) l.refs = std::move(it->second);
        if (auto it = distribution.find(Dec(static_cast<long>(LIN.LIN_ID)).toString()); it != distribution.end())
            l.distribution = std::move(it->second);
        drafts[LIN.ORDRE].push_back(std::move(l));
    });
    for (auto& [ref, rows] : refs)
        if (ref < 0) writtenOff[-ref] = std::move(rows);
    rv::clearError();
    return rc;
}

// A failure of the run: the cause for the log and the user.
struct Failure {
    std::string text;
    bool stop = false;
    std::string told;  // what the user is told, when it differs from the log's text
};

class Posting {
public:
    Posting(const PostRun& run, PostingLog& log) : run_(run), log_(log) {}

    // Everything inside the transaction; false with failure_ set.
    bool prepare(std::vector<HODEKART_Fields>& heads);
    bool postHead(const HODEKART_Fields& h, long invoice);
    bool finish(long last);

    DraftLines lines_;
    WrittenOff writtenOff_;
    Failure failure_;
    TakenNumbers numbers_;

private:
    bool fail(std::string text, bool stop = false) {
        failure_ = {std::move(text), stop, {}};
        return false;
    }
    bool failWrite(const std::string& what, int rc) { return fail(what + n(static_cast<long>(rc)) + " Kl : " + logTime()); }
    bool writeHistory(long lineId);
    bool settle(const Dec& assignment);
    bool transactions(const Head& d, const Line& l, long invoice);
    bool onAccount(const HODEKART_Fields& h, const LINJEKAR_Fields& l);
    long accountOf(long employee, const Dec& item);

    const PostRun& run_;
    PostingLog& log_;
    bool departments_ = false;
    std::set<std::string> settled_;  // the assignments whose on-account rows this run settled
    std::map<long, long> employeeAccount_;                 // ANS.ANSKONTO by employee, as read once
    std::map<std::string, std::pair<long, bool>> items_;  // VAR.KTO and VAR.OVERSTYR = 1 by item
};

long Posting::accountOf(long employee, const Dec& item) {
    auto e = employeeAccount_.find(employee);
    if (e == employeeAccount_.end()) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = static_cast<int32_t>(employee);
        const long account = ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0 ? static_cast<long>(ANS.ANSKONTO) : 0;
        e = employeeAccount_.emplace(employee, account).first;
    }
    auto i = items_.find(item.toString());
    if (i == items_.end()) {
        VAREKART.clearRecord();
        VAR.VARENR = item;
        const bool found = VAREKART.table().get(VAREKART_Fields::KEY_VARENR) == 0;
        i = items_.emplace(item.toString(), std::make_pair(found ? static_cast<long>(VAR.KTO) : 0L, found && VAR.OVERSTYR == 1)).first;
    }
    rv::clearError();
    return e->second != 0 && i->second.second ? e->second : i->second.first;
}

bool Posting::prepare(std::vector<HODEKART_Fields>& heads) {
    if (const int rc = readHeads(heads); rc != 0) return fail("Feil ved les av HODEKART, feilkode : " + n(static_cast<long>(rc)));
    if (const int rc = readLines(lines_, writtenOff_); rc != 0)
        return fail("Feil ved les av fakturalinjene, feilkode : " + n(static_cast<long>(rc)));
    std::string why;
    if (takeNumbers(numbers_, why) != 0) {
        // The message spells the word as it always has; the log line as the log does.
        std::string told = why;
        if (const size_t at = told.find("journalnummer ("); at != std::string::npos) told.replace(at, 7, "jornal");
        failure_ = {why, false, told};
        return false;
    }
    departments_ = OPL.BRUKAVD.clip() == "1";
    if (numbers_.sources.employeeSeries) {
        OPL.NR = "1";
        if (Opplysn.table().get(Opplysn_Fields::Nr_Key) == 0) departments_ = OPL.BRUKAVD.clip() == "1";
    }
    if (run_.checkPrinted) {
        bool same = run_.printed.size() == heads.size();
        for (size_t i = 0; same && i < heads.size(); ++i) {
            const print::PrintedDraft& p = run_.printed[i];
            same = p.draft == heads[i].ORDRE && p.fingerprint == print::draftFingerprint(heads[i].ORDRE);
        }
        if (!same)
            return fail("Fakturakladdene er endret etter utskriften.|Skriv ut fakturaene på nytt før oppdatering.");
        for (size_t i = 0; i < heads.size(); ++i)
            if (run_.printed[i].invoice != numbers_.lastBefore + static_cast<long>(i) + 1)
                return fail("Fakturanumrene er endret siden utskriften (faktura " + n(run_.printed[i].invoice) +
                            " får nå nummer " + n(numbers_.lastBefore + static_cast<long>(i) + 1) +
                            ").|Skriv ut fakturaene på nytt før oppdatering.");
    }
    std::map<long, long> credited;  // invoice credited -> draft
    for (const HODEKART_Fields& h : heads) {
        const long against = h.AVREGNPOSTNR;
        if (against == 0) continue;
        if (auto [it, fresh] = credited.emplace(against, static_cast<long>(h.ORDRE)); !fresh)
            return fail("Kladd " + n(it->second) + " og kladd " + n(static_cast<long>(h.ORDRE)) + " krediterer begge faktura " +
                        n(against) + ".|Bare én kreditnota mot en faktura kan oppdateres i samme kjøring.");
    }
    if (std::string taken = checkFree(numbers_.lastBefore + 1, static_cast<long>(heads.size()), numbers_.journal);
        !taken.empty())
        return fail(taken);
    return true;
}

bool Posting::writeHistory(long lineId) {
    log_.line("Ferdig oppdatering av linjeID :  " + n(lineId) + " gjelder nota " + n(static_cast<long>(HIS.FAKTURANR)) +
              " Kl : " + logTime());
    if (Dec(HIS.BELOP).isZero()) HIS.TYPE = "T";
    int rc = injected(Write::History);
    if (rc == 0)
        rc = rvint::addWithFreshId(HistFakt.table(), HistFakt_Fields::HIS_IDKey,
                                   [] { HIS.ID = *Dec::parse(rvint::SET_GUID()); });
    if (rc != 0) return failWrite("Feil ved ADD til HistFakt, feilkode : ", rc);
    return true;
}

// The earlier on-account rows of the assignment, posted before this run, marked settled ("R");
// once per assignment and run.
bool Posting::settle(const Dec& assignment) {
    if (!settled_.insert(assignment.toString()).second) return true;
    Table& t = HistFakt.table();
    HistFakt.clearRecord();
    HIS.OPPDRAG = assignment;
    int rc = t.setFrom(HistFakt_Fields::Key_Oppdrag);
    while (rc == 0 && (rc = t.next()) == 0 && Dec(HIS.OPPDRAG) == assignment) {
        if (HIS.TYPE.clip() != "A" || static_cast<long>(HIS.JOURNALNR) == numbers_.journal) continue;
        log_.line("Oppdaterer akonto for nota " + n(static_cast<long>(HIS.FAKTURANR)) + " Kl : " + logTime());
        HIS.TYPE = "R";
        int put = injected(Write::History);
        if (put == 0) put = t.put();
        if (put != 0) return failWrite("Feil ved PUT til HistFakt, feilkode : ", put);
    }
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return failWrite("Feil ved les av HistFakt, feilkode : ", rc);
    return true;
}

bool Posting::onAccount(const HODEKART_Fields& h, const LINJEKAR_Fields& l) {
    const std::string status = h.STATUS.clip();
    if (status != "A" && status != "R") return true;
    Table& t = AKONTO.table();
    AKONTO.clearRecord();
    AKO.OPPDRAG = Dec(l.OPPDRAG);
    int rc = t.setFrom(AKONTO_Fields::OPPDRAG_KEY);
    bool found = false;
    while (rc == 0 && (rc = t.next()) == 0 && Dec(AKO.OPPDRAG) == Dec(l.OPPDRAG)) {
        found = true;
        if (status == "A")
            AKO.FAKTDATO = static_cast<int32_t>(Dec(h.DATO).toInt());
        else
            AKO.AVREGNDATO = static_cast<int32_t>(Dec(h.DATO).toInt());
        int put = injected(Write::OnAccount);
        if (put == 0) put = t.put();
        if (put != 0) return failWrite("Feil ved PUT til Akonto, feilkode : ", put);
    }
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return failWrite("Feil ved les av Akonto, feilkode : ", rc);
    if (found || status != "A") return true;
    // An on-account invoice of an assignment without on-account rows: a row of its own.
    const long count = t.records();
    AkntoTyp.clearRecord();
    AKN.TYPENR = h.AKTOKATEGORI;
    const bool type = AkntoTyp.table().get(AkntoTyp_Fields::Key_TypeNr) == 0;
    AKONTO.clearRecord();
    AKO.KUNDE = h.KUNDE;
    AKO.ORDRE = static_cast<int32_t>(count + 1);
    AKO.KUNDEKORT = h.KUNDEKORTNVN.clip();
    AKO.BESKRIVELSE = "Gen.manuelt ved \"innsett\" av akontofaktura";
    AKO.OPPDRAG = Dec(l.OPPDRAG);
    AKO.FAKTDATO = static_cast<int32_t>(Dec(h.DATO).toInt());
    AKO.TYPE = h.AKTOKATEGORI;
    if (type) AKO.VARENR = Dec(AKN.VARENR);
    rc = injected(Write::OnAccount);
    if (rc == 0)
        rc = rvint::addWithFreshId(t, AKONTO_Fields::AKO_IDKey, [] { AKO.ID = *Dec::parse(rvint::SET_GUID()); });
    if (rc != 0) return fail(" Feil ved oppdatering i akontokartoteket, kode : " + n(static_cast<long>(rc)));
    return true;
}

bool Posting::transactions(const Head& d, const Line& l, long invoice) {
    const bool credit = d.head.AVREGNPOSTNR != 0;
    for (const TRAOPD_Fields& r : l.refs) {
        TRAKART.clearRecord();
        TRA.ID = r.TRANSNR;
        if (const int rc = TRAKART.table().get(TRAKART_Fields::KEY_ID); rc != 0)
            return fail("Transaksjon " + n(static_cast<long>(r.TRANSNR)) + " på kladd " + n(static_cast<long>(d.head.ORDRE)) +
                        (rc == rv::err::RecordNotFound ? std::string(" finnes ikke") : " kan ikke leses, feilkode : " + n(static_cast<long>(rc))) +
                        ".|Ingen faktura er oppdatert.");
        if (credit) {
            TRA.TRABELOP = Dec(TRA.TRABELOP) + Dec(r.BELOP);
            TRA.TRATXT = ("Kr.nota " + n(invoice)).substr(0, 15);
            log_.line("NB NB NB : Kreditnota i bunken, nota nr : " + n(invoice));
        } else {
            // Another person's run may have posted it since the check.
            if (TRA.TRAFANR != 0) return fail(doubleInvoicingText(), true);
            TRA.TRAFANR = static_cast<int32_t>(invoice);
            TRA.TRABELOP = Dec(r.BELOP);
        }
        // Only the fields the run changes: the transaction's other keys (it has many) stay as
        // stored, and only the invoice number's index entry is written again.
        static const int fanr = TRAKART.table().def().fieldIndex("TRAFANR"), amount = TRAKART.table().def().fieldIndex("TRABELOP"),
                         shortText = TRAKART.table().def().fieldIndex("TRATXT");
        int rc = injected(Write::Transaction);
        if (rc == 0) rc = credit ? TRAKART.table().putFields({amount, shortText}) : TRAKART.table().putFields({fanr, amount});
        if (rc != 0)
            return fail("Feil ved PUT Trakart på fakt " + n(invoice) + " Feilkode : " + n(static_cast<long>(rc)));
        // The long text.
        const std::string text = r.ETEKST.clip();
        TRANTEXT.clearRecord();
        TTX.TRAID = r.TRANSNR;
        const int found = TRANTEXT.table().get(TRANTEXT_Fields::TRAID_KEY);
        if (found != 0 && found != rv::err::RecordNotFound)
            return fail("Feil ved les av TRANTEXT, feilkode : " + n(static_cast<long>(found)));
        if (found != 0 && text.empty()) continue;
        TTX.TEKST = r.ETEKST;
        rc = injected(Write::LongText);
        if (rc == 0) {
            if (found == 0) {
                rc = TRANTEXT.table().put();
            } else {
                TTX.TRAID = r.TRANSNR;
                rc = TRANTEXT.table().add();
            }
        }
        if (rc != 0) return fail("Feil ved skriv av langtekst til transaksjon " + n(static_cast<long>(r.TRANSNR)) +
                                 " Feilkode : " + n(static_cast<long>(rc)));
    }
    return true;
}

bool Posting::postHead(const HODEKART_Fields& h, long invoice) {
    log_.line("Akt.for hver record start for fakt. " + n(invoice));
    Head d;
    d.head = h;
    if (auto it = lines_.find(h.ORDRE); it != lines_.end()) d.lines = std::move(it->second);
    if (auto it = writtenOff_.find(h.ORDRE); it != writtenOff_.end()) {
        Line off;
        off.refs = std::move(it->second);
        if (!transactions(d, off, invoice)) return false;
    }
    auto base = [&](const LINJEKAR_Fields* l) {
        HistFakt.clearRecord();
        HIS.FAKTURANR = static_cast<int32_t>(invoice);
        HIS.KUNDENR = h.KUNDE;
        HIS.KUNDENAVN = h.KUNDENVN.clip();
        HIS.FAKTDATO = Dec(h.DATO);
        HIS.FORFALLDATO = Dec(h.FORFALL);
        HIS.JOURNALNR = static_cast<int32_t>(numbers_.journal);
        HIS.OVERFREGN = "Nei";
        HIS.REGNPER = run_.period;
        HIS.REGNSKAR = run_.year;
        if (!l) return;
        HIS.OPPDRAG = Dec(l->OPPDRAG);
        HIS.VARENR = Dec(l->VARENR);
        HIS.BESKRIVELSE = l->BESKRIVELSE.clip();
        HIS.ANTALL = Dec(l->ANTALL);
        HIS.SATS = Dec(l->SATS);
        HIS.RABATT = Dec(l->RABATT);
        HIS.MVAKODE = n(static_cast<long>((Dec(l->MVAPROS) * Dec(10)).rounded(0).toInt()));
        const std::string status = h.STATUS.clip();
        const bool fee = l->LINTYPE.clip() == "G";
        HIS.TYPE = fee ? "G" : status == "A" ? "A" : status == "R" ? "V" : "";
    };
    if (d.lines.empty()) {
        base(nullptr);
        return writeHistory(0);
    }
    for (const Line& line : d.lines) {
        const LINJEKAR_Fields& l = line.line;
        if (!onAccount(h, l)) return false;
        // The line's assignment: its last-invoice date, and its responsible employee for the account.
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = Dec(l.OPPDRAG);
        const bool assignment = !Dec(l.OPPDRAG).isZero() && OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
        const long responsible = assignment ? static_cast<long>(OPP.OPPANSVAR) : 0;
        if (run_.wasPrinted && assignment) {
            OPP.OPPFDATO = Dec(h.DATO);
            int rc = injected(Write::Assignment);
            if (rc == 0) rc = OPPDRAG.table().put();
            if (rc != 0) return failWrite("Feil ved PUT til Oppdrag, feilkode : ", rc);
        }
        if (!transactions(d, line, invoice)) return false;
        if (line.distribution.empty()) {
            // The account and department of the line: the item's account, or the responsible
            // employee's where the item lets it be overridden; what cannot be read counts as 0.
            const long account = accountOf(responsible, Dec(l.VARENR));
            base(&l);
            HIS.BELOP = Dec(l.BELOP);
            HIS.KONTO = static_cast<int32_t>(account);
            if (departments_) HIS.AVDELING = static_cast<int32_t>(responsible);
            if (!writeHistory(l.LIN_ID)) return false;
        } else {
            for (const KontLin_Fields& k : line.distribution) {
                base(&l);
                HIS.BELOP = Dec(k.BELOP);
                HIS.KONTO = k.KONTO;
                HIS.AVDELING = k.AVDELING;
                if (!writeHistory(l.LIN_ID)) return false;
            }
        }
        if (h.STATUS.clip() == "R" && !settle(Dec(l.OPPDRAG))) return false;
    }
    return true;
}

bool Posting::finish(long last) {
    log_.line("Ferdig med oppdatering, før skriv av siste fakturanummer kl : " + logTime());
    std::string why;
    if (storeLastInvoice(numbers_, last, why) != 0) return fail(why);
    for (rv::storage::TableRef t : {HODEKART, LINJEKAR, KontLin, TRAOPD, TRAUTJ}) {
        int rc = injected(Write::WorkTables);
        if (rc == 0) rc = t.table().empty();
        if (rc != 0) return fail("Feil ved fjerning av arbeidstabellen " + t.table().openName() + ", feilkode : " + n(static_cast<long>(rc)));
    }
    return true;
}

// Takes the person's sign of a run in progress away (CCTTG open; inside the caller's transaction
// when one is active): 0 or the erase's code.
int eraseSign() {
    rvlookup::SettingsRow row(rvlookup::rowkind::POSTRUN, signOwner());
    return row.read() ? row.erase() : 0;
}

// The sign of a run in progress, with the run's lease held for as long as it runs (so that a live
// run on another station is not taken for a dead one). It is set in a commit of its own before the
// run's transaction and taken away inside it, so that the invoices posted and the sign gone are one
// commit, however the process ends after it. A run that rolled back cleanly (nothing half done,
// the cause told) takes it away after the rollback; only a run that died before its commit leaves
// it, for the next print window to tell.
class RunSign {
public:
    RunSign() : leased_(rv::storage::takeLease(rv::workingFolder(), runLease()) == 0) {}
    ~RunSign() {
        if (set_) {
            rvint::TableUse use{CCTTG};
            if (use.ok()) eraseSign();
        }
        if (leased_) rv::storage::giveLeaseBack(rv::workingFolder(), runLease());
    }
    // The run may go on when it holds the lease (another station's run keeps its sign).
    bool ok() const { return leased_; }
    // A sign that could not be written only means that a run that dies is not told at the next
    // opening.
    void set() {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::POSTRUN, signOwner());
        row.read();
        row.set("person", FAKT.FaktPersonTxt.clip());
        row.set("date", static_cast<long>(rv::today()));
        row.set("clock", static_cast<long>(rv::clockNow()));
        set_ = use.ok() && row.save() == 0;
    }
    // Inside the run's transaction: 0 or the erase's code.
    int takeAwayInside() const { return set_ ? eraseSign() : 0; }
    // The run's commit took the sign with it.
    void committed() { set_ = false; }

private:
    bool leased_ = false, set_ = false;
};

PostRun& runValues() {
    static PostRun run;
    return run;
}
PostResult& resultValues() {
    static PostResult r;
    return r;
}

}  // namespace

void failWrites(std::optional<Write> kind) { failing() = kind; }

int injected(Write kind) {
    if (failing() && *failing() == kind) return rv::failWith(rv::err::FileSystemError, "injected");
    return 0;
}

std::string doubleInvoicingText() {
    return "Det er foretatt fakurering tidligere av transaksjon : " + rv::format(Dec(TRA.TRADATO), "@D6") + " " +
           rv::shownTerm(GLO.Bekunde) + "nr  " + n(static_cast<long>(TRA.TRAKUNDE)) + " " + rv::shownTerm(GLO.Beoppdrag) + "nr " +
           n(Dec(TRA.TRAOPPDRAG)) + " Beløp :  " + plainAmount(Dec(TRA.TRABELOP)) + " Faktura: " +
           n(static_cast<long>(TRA.TRAFANR)) + " SJEKK DETTE !";
}

bool unfinishedRun(std::string* person) {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return false;
    rvlookup::SettingsRow row(rvlookup::rowkind::POSTRUN, signOwner());
    if (!row.read()) return false;
    // A run that still holds its lease is running, not dead.
    if (rv::storage::holdsLease(rv::workingFolder(), runLease())) return false;
    if (rv::storage::takeLease(rv::workingFolder(), runLease()) != 0) return false;
    rv::storage::giveLeaseBack(rv::workingFolder(), runLease());
    if (person) *person = row.text("person");
    return true;
}

void clearUnfinishedRun() {
    rvint::TableUse use{CCTTG};
    if (use.ok()) eraseSign();
}

std::string postedSummary(const PostResult& r) {
    std::string numbers = std::to_string(r.firstInvoice);
    if (r.lastInvoice > r.firstInvoice) numbers += "\u2013" + std::to_string(r.lastInvoice);
    return "Fakturanr " + numbers + " bokført, journal " + std::to_string(r.journal);
}

PostResult postInvoices(const PostRun& run, const Driver& drive) {
    PostResult result;
    auto refuse = [&](std::string why) {
        result.failure = std::move(why);
        return result;
    };
    if (draftWindowsOpen > 0 || distributionsOpen > 0 || workFilesInUse > 0)
        return refuse("Fakturakladdene er åpne i et annet vindu (kladd, fordeling, splitt eller kladdeliste).|"
                      "Lukk det og oppdater på nytt. Ingen faktura er oppdatert.");
    GuardCount busy(workFilesInUse);
    // The lease first: the log of the person's run that goes on is not this one's to write.
    RunSign sign;
    if (!sign.ok()) return refuse("En annen oppdatering av fakturaer for denne personen pågår nå. Prøv igjen senere.");
    PostingLog log;
    if (!log.begin(FAKT.FaktPersonTxt.clip()))
        return refuse("Loggfilen " + logFileName() + " kan ikke lages, feilkode : " + n(static_cast<long>(rv::errorCode())) +
                      ".|Ingen faktura er oppdatert.");
    auto failed = [&](const std::string& why, const std::string& told = {}) {
        log.line("Oppdateringen er rullet tilbake, ingen faktura er oppdatert. Årsak :");
        log.line(why);
        return refuse(told.empty() ? why : told);
    };
    sign.set();
    (void)rv::faultAt("posting.sign");
    // CCTTG for the sign, which leaves with the run's commit (with CCTSEAL, as every write of a
    // settings row inside a caller's transaction).
    std::optional<rvint::TableUse> use;
    use.emplace(std::initializer_list<rv::storage::TableRef>{HODEKART, LINJEKAR, KontLin, TRAOPD, TRAUTJ, HistFakt,
                                                             TRAKART, TRANTEXT, Utjevn, AKONTO, AkntoTyp, OPPDRAG,
                                                             ANSKART, VAREKART, Opplysn, SysCount, CCTTG, rvlookup::CCTSEAL});
    if (!use->ok()) return failed("Tabellene kan ikke åpnes, feilkode : " + n(static_cast<long>(rv::errorCode())));
    if (const int rc = rv::storage::beginTransaction(use->tables(), 10000); rc != 0)
        return failed("Oppdateringen kan ikke begynne nå (andre skriver), feilkode : " + n(static_cast<long>(rc)));
    Posting p(run, log);
    std::vector<HODEKART_Fields> heads;
    bool ok = p.prepare(heads);
    // The changes that waited with the drafts (adjustment hours, short texts) go into their
    // transactions first; marking them invoiced follows.
    if (ok) {
        if (const int rc = applyPendingAdjustments(); rc != 0) {
            p.failure_ = {"Feil ved skriv av utjevning til transaksjonene, feilkode : " + n(static_cast<long>(rc)), false, {}};
            ok = false;
        }
    }
    long done = 0;
    if (ok) {
        const long count = static_cast<long>(heads.size());
        (drive ? drive : Driver(everyItem))(count, [&](long i) {
            if (!ok) return;
            ok = p.postHead(heads[i], p.numbers_.lastBefore + i + 1);
            ++done;
            (void)rv::faultAt("posting.head");
        });
        if (ok && done < count) {
            p.failure_ = {"Oppdateringen ble avbrutt.", false, {}};
            ok = false;
        }
    }
    const long last = p.numbers_.lastBefore + done;
    ok = ok && p.finish(last);
    if (ok) {
        if (const int rc = sign.takeAwayInside(); rc != 0) {
            p.failure_ = {"Feil ved fjerning av merket for pågående oppdatering, feilkode : " + n(static_cast<long>(rc)), false, {}};
            ok = false;
        }
    }
    if (!ok) {
        rv::storage::rollbackTransaction();
        result.stop = p.failure_.stop;
        return failed(p.failure_.text, p.failure_.told);
    }
    int committed = rv::faultAt("posting.commit") ? rv::err::FileSystemError : 0;
    if (committed == 0) committed = rv::storage::commitTransaction();
    if (committed != 0) {
        rv::storage::rollbackTransaction();
        return failed("Feil ved lagring av oppdateringen, feilkode : " + n(static_cast<long>(committed)));
    }
    sign.committed();
    (void)rv::faultAt("posting.committed");
    log.line("Har skrevet siste fakt.nummer, skal lukke database kl : " + logTime());
    log.line("Siste fakt.nummer er " + n(last));
    result.posted = true;
    result.journal = p.numbers_.journal;
    result.firstInvoice = p.numbers_.lastBefore + 1;
    result.lastInvoice = last;
    result.heads = done;
    if (!p.numbers_.sources.employeeSeries) {
        FAKT.FraFaktNr = Dec(result.firstInvoice);
        FAKT.TilFaktNr = Dec(last);
    }
    // The emptied work tables go (the next import makes them again); a table another window of the
    // program still has open stays, empty.
    use.reset();
    log.line("Har lukket database kl : " + logTime());
    for (rv::storage::TableRef t : {HODEKART, LINJEKAR, KontLin, TRAOPD, TRAUTJ})
        if (t.table().used == 0) removeWorkTable(t);
    std::string person = FAKT.FaktPersonTxt.clip();
    person.resize(20, ' ');
    log.line("Har ryddet/slettet temoprære arbeidstabeller for person : " + person + " kl : " + logTime());
    (void)rv::faultAt("posting.tidied");
    return result;
}

PostRun& currentRun() { return runValues(); }
const PostResult& lastResult() { return resultValues(); }

void OPPDATERFAKTURA() {
    PostResult& r = resultValues();
    r = postInvoices(runValues(), progressWalk("Oppdaterer fakturaer", false));
    if (r.posted) return;
    if (r.stop)
        rv::ui::message(r.failure, "STOPP", rv::ui::Icon::Information);
    else
        rv::ui::message(r.failure, "ADVARSEL", rv::ui::Icon::Exclamation);
}

}  // namespace rvfakt::posting
