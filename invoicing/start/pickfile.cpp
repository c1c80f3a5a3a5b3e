#include "invoicing/start/pickfile.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "data/forms/count_window.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::storage::Table;

namespace {

std::function<int(Table&)>& reader() {
    static std::function<int(Table&)> read;
    return read;
}

int readNext(Table& t) { return reader() ? reader()(t) : t.next(); }

enum class Step { Take, Skip, Stop };

class Fill {
public:
    explicit Fill(rv::Long& shown) : shown_(shown) {}
    // Walks TRAKART from where it stands, asking `decide` of each transaction; false after a read
    // error (told) or a failed append.
    template <class Decide>
    bool walk(Decide decide);
    bool failed() const { return readFailed_ || !appendError_.empty(); }
    bool readFailed() const { return readFailed_; }
    const std::string& appendError() const { return appendError_; }

private:
    bool append();
    rv::Long& shown_;
    long rows_ = 0;
    bool readFailed_ = false;
    std::string appendError_;  // the error of a failed append
    std::unordered_map<long, long> items_;  // activity: its invoice item (0 none)
};

template <class Decide>
bool Fill::walk(Decide decide) {
    Table& tra = TRAKART.table();
    const std::string filter = FAKT.FILTER_TYPE.clip();
    for (;;) {
        const int rc = readNext(tra);
        if (rc == rv::err::RecordNotAvailable) return true;
        if (rc != 0) {  // a read that fails would fail for ever: tell it once and stop
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(35, "TRAKART");
            readFailed_ = true;
            return false;
        }
        shown_ = static_cast<long>(shown_) + 1;
        const Step step = decide();
        if (step == Step::Stop) return true;
        if (step == Step::Skip || rv::Dec(TRA.TRABELOP).isZero()) continue;
        const bool disbursement = TRA.TRAKAT.clip() == "K";
        if ((filter == "U" && !disbursement) || (filter == "T" && disbursement)) continue;
        if (!append()) return false;
    }
}

bool Fill::append() {
    // Each activity's item read once per fill.
    const long activity = static_cast<long>(TRA.TRAARBART);
    auto known = items_.find(activity);
    if (known == items_.end()) {
        ARTKART.clearRecord();
        ART.ARTSNR = activity;
        known = items_.emplace(activity, ARTKART.get(ART.ARTNR_KEY) == 0 ? static_cast<long>(ART.ARTHBKTO) : 0).first;
    }
    const long item = known->second;
    HjpImpFa.clearRecord();
    HJP3.ID = ++rows_;
    HJP3.TRAID = static_cast<long>(TRA.ID);
    HJP3.AR = TRA.TRAAAR;
    HJP3.KUNDE = TRA.TRAKUNDE;
    HJP3.OPPDRAG = rv::Dec(TRA.TRAOPPDRAG).toString();
    HJP3.PERIODE = TRA.TRAPERIODE;
    HJP3.DATO = TRA.TRADATO;
    HJP3.VARENR = item;
    HJP3.ANSATT = TRA.TRAANSATTNR;
    if (HjpImpFa.table().add() == 0) return true;
    appendError_ = rv::errorText() + " (" + std::to_string(rv::errorCode()) + ")";
    return false;
}

// (year, period) within the range of the pick, both ends included.
bool inRange(long year, long period) {
    const long at = year * 100 + period;
    return at >= static_cast<long>(FAKT.FraAar) * 100 + static_cast<long>(FAKT.FraPeriode) &&
           at <= static_cast<long>(FAKT.TilAar) * 100 + static_cast<long>(FAKT.TilPeriode);
}

// Each assignment of Imphjp in the key's order: its transactions by TRA:KEY_OPPDRAG.
template <class Skip>
bool byAssignment(Fill& fill, int impKey, Skip skip) {
    Table& imp = Imphjp.table();
    imp.set(impKey);
    while (imp.next() == 0) {
        const rv::Dec assignment = IMP.OPPDRAGNR;
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = assignment;
        TRAKART.table().setFrom(TRAKART_Fields::KEY_OPPDRAG);
        if (!fill.walk([&] { return rv::Dec(TRA.TRAOPPDRAG) != assignment ? Step::Stop : skip() ? Step::Skip : Step::Take; }))
            return false;
    }
    return true;
}

}  // namespace

void setTransactionReader(std::function<int(Table&)> read) { reader() = std::move(read); }

void DANN_HJELPEDB() {
    GuardCount busy(workFilesInUse);
    rvforms::CountWindow w("Danner hjelpedatabase");
    rv::Long& count = w.counter();
    const int mode = FAKT.PlukkModus;
    rvint::TableUse use{TRAKART, VAREKART, ARTKART, AKONTO, Imphjp, Hjpimpkun};
    if (!use.ok()) return;
    removeWorkTable(HjpImpFa);
    HjpImpFa.create();
    rvint::TableUse pick{HjpImpFa};
    if (!pick.ok()) return;
    rv::ui::BusyCursor wait;
    const rv::Dec limit = FAKT.TomDato;
    FAKT.TomDato = 0;
    // The rows in one transaction: the table is the person's own, and nothing inside waits.
    const bool framed = rv::storage::beginTransaction({&HjpImpFa.table()}) == 0;
    Fill fill(count);
    switch (mode) {
        case 2:
            byAssignment(fill, rv::storage::kRecordOrder, [] { return TRA.TRAFANR != 0; });
            break;
        case 4: {
            std::unordered_set<long> picked;  // the customers of the pick list, read once
            Hjpimpkun.table().set(Hjpimpkun_Fields::Key_Nr);
            while (Hjpimpkun.table().next() == 0) picked.insert(static_cast<long>(HJP4.KUNDENR));
            TRAKART.clearRecord();
            TRA.TRAFANR = 0;
            TRAKART.table().setFrom(TRAKART_Fields::Key_FaNr);
            TRAKART.table().readAhead(500);  // the walk goes over every uninvoiced transaction
            fill.walk([&] {
                if (TRA.TRAFANR != 0) return Step::Stop;
                if (!inRange(TRA.TRAAAR, TRA.TRAPERIODE)) return Step::Skip;
                return picked.count(static_cast<long>(TRA.TRAKUNDE)) ? Step::Take : Step::Skip;
            });
            break;
        }
        case 5:
            byAssignment(fill, Imphjp_Fields::Oppdrag_Key,
                         [&] { return TRA.TRAFANR != 0 || rv::Dec(static_cast<long>(TRA.TRADATO)) > limit; });
            Imphjp.clearRecord();
            break;
        default: break;
    }
    if (!fill.failed()) {
        if (framed) rv::storage::commitTransaction();
    } else {
        // The table stays empty: the rows go with the transaction (a told read error has rolled
        // it back already).
        if (framed) rv::storage::rollbackTransaction();
        if (!framed) HjpImpFa.table().empty();
        // A failed append: the stop box; the user may end the program there.
        if (!fill.appendError().empty() &&
            rv::ui::message(fill.appendError() + "|Avslutte programmet?", "Stop", rv::ui::Icon::Stop,
                            rv::ui::button::Yes | rv::ui::button::No) == rv::ui::button::Yes)
            rv::ui::halt(1);
    }
    rv::clearError();
}

}  // namespace rvfakt
