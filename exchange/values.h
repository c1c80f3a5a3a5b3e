#pragma once
// The exchange programs' values (RVEASY, RVUNI, RVSCENARIO, RVVISMA: one program a process): what
// the frame reads at start and the window edits, and what the exports and imports read.

#include <string>

#include "runtime/base/fields.h"

namespace rvexchange {

struct ExchangeValues {
    rv::Long EASYFIRMA;    // the office's firm number in the accounting system
    rv::Long JourNr;       // the journal of the run
    rv::Long VALGTANSATT;  // the chosen person
    std::string ANSNAVN;   // the person found at start
    std::string ANAVN;     // the person list's value
    std::string EKSPFILNAVN, PATHNAVN, MOTTAKNAVN;  // the export file, its folder (with "/"), its base name
    std::string EXT_Filnavn;  // RVSCENARIO, RVVISMA: the file name shown and edited
    rv::Byte OVKUN, OVERFALLEK, OVOPPDR, OVERFALLEO, FAKTINFO, VELGUTLEGG, VELGOKINFO, INTFAKT;
    rv::Byte TIMENE;
    rv::Long PERIODE, AAR;
    rv::Long KUNDEKONTO;  // RVSCENARIO
    rv::Long BOKDATO;     // RVVISMA
    std::string UNIMAPPE;  // RVUNI: the folder of UNI's program
};
inline ExchangeValues EXCHANGE;

}  // namespace rvexchange
