#include "invoicing/reports/selection.h"

#include <optional>

#include "invoicing/start/values.h"
#include "runtime/base/dates.h"

namespace rvfakt {

namespace {
thread_local std::optional<ReportSelection> handed;
}

void setOpeningValues(ReportSelection& s) {
    const int year = rv::yearOf(rv::today());
    s.FraKunde = rv::Dec(1);
    s.TilKunde = rv::Dec(999999);
    s.FraAnsatt = 1;
    s.TilAnsatt = rv::Dec(9999);
    s.Aar = rv::Dec(year);
    s.TilPeriode = 99;
    s.FraPeriode = 1;
    s.FraAar = rv::Dec(year);
    s.TilAar = rv::Dec(year);
    s.FraOppdrag = rv::Dec(1);
    s.TilOppdrag = rv::Dec(int64_t{9999999999});
    s.FRAKANSV = rv::Dec(1);
    s.TILKANSV = rv::Dec(9999);
    s.FRAOANSV = rv::Dec(1);
    s.TILOANSV = rv::Dec(9999);
    s.BEH_RAPPOPP = "B";
    s.NIVA = "S";
    s.VIS_TIL_FAKTURERING = "A";
    // The invoices of the last posting run of the firm's or the company's series, when there was one
    // since the program started (an employee's own series leaves the pair as it was).
    s.FraFakt = 1;
    s.TilFakt = 999999;
    if (!FAKT.FraFaktNr.value().isZero()) s.FraFakt = static_cast<int32_t>(FAKT.FraFaktNr.value().toInt());
    if (!FAKT.TilFaktNr.value().isZero()) s.TilFakt = static_cast<int32_t>(FAKT.TilFaktNr.value().toInt());
    s.VELGSP = "Spesifikasjon";
    s.VELG_SATS = 1;
    s.VELG_MERKNAD = 1;
    s.FRAHISDATO = rv::makeDate(1, 1, year);
    s.TILHISDATO = rv::makeDate(31, 12, year);
    s.FRATRADATO = rv::makeDate(1, 1, year);
    s.TILTRADATO = rv::makeDate(31, 12, year);
    s.VELGRAP1 = 1;
}

void handSelection(const ReportSelection& copy) { handed = copy; }

ReportSelection takeSelection() {
    if (!handed) return REPORT;
    ReportSelection s = *handed;
    handed.reset();
    return s;
}

}  // namespace rvfakt
