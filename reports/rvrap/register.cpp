/*
 * Ties procedure names, as text, to the functions that carry them out, so windows and dispatchers
 * can start a report, browse or window by name without including its header. One function fills
 * the table in a single straight pass, with no branch and no result. Browses and stored-definition
 * forms are entered twice under one name, first as a procedure to run and then as a declaration.
 * Calls by name depend on this pass, so it has to run before the first of them. Several headers
 * share a base name across folders, such as transactions.h under both assignments and personnel,
 * so the folder tells which family an include brings in.
 */
#include "reports/rvrap/register.h"

#include "data/forms/declarations.h"
#include "reports/rvrap/activities/activity_window.h"
#include "reports/rvrap/assignments/assignment_window.h"
#include "reports/rvrap/assignments/budget.h"
#include "reports/rvrap/assignments/lists.h"
#include "reports/rvrap/assignments/transactions.h"
#include "reports/rvrap/browses/browses.h"
#include "reports/rvrap/customers/budget.h"
#include "reports/rvrap/customers/customer_window.h"
#include "reports/rvrap/customers/deviation.h"
#include "reports/rvrap/customers/labels.h"
#include "reports/rvrap/customers/lists.h"
#include "reports/rvrap/customers/invoice_details.h"
#include "reports/rvrap/customers/summaries.h"
#include "reports/rvrap/distribution/office_totals.h"
#include "reports/rvrap/documents/created.h"
#include "reports/rvrap/documents/document_window.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/invoicing/invoice_details.h"
#include "reports/rvrap/office/office_window.h"
#include "reports/rvrap/office/totals.h"
#include "reports/rvrap/personnel/comparison.h"
#include "reports/rvrap/personnel/deviation.h"
#include "reports/rvrap/personnel/hours.h"
#include "reports/rvrap/personnel/hours_cost.h"
#include "reports/rvrap/personnel/person_window.h"
#include "reports/rvrap/personnel/transactions.h"
#include "reports/rvrap/registers/listings.h"
#include "reports/rvrap/selection/definitions.h"
#include "reports/rvrap/selection/stored.h"
#include "reports/rvrap/statistics/deviation.h"
#include "reports/rvrap/statistics/statistics.h"
#include "runtime/base/procedures.h"

namespace rvrap {

// The string and the function in each call are separate: the compiler checks that the function
// exists, but not that the text matches it. A misspelt string still compiles and shows up only
// when a caller asks for the right name. A new report therefore needs its header included above,
// its line here, and the same spelling at the place that calls it. Renaming the function alone
// leaves the callers working, because they go by the string.
void registerProcedures() {
    rv::registerProcedure("RAPMAIN", RAPMAIN);
    rv::registerProcedure("RAPSTARTWIN", RAPSTARTWIN);
    rv::registerProcedure("RAPOMWIN", RAPOMWIN);
    // The person window's dispatchers call the reports by name.
    rv::registerProcedure("RAPTIMESAMMENDRAG", RAPTIMESAMMENDRAG);
    rv::registerProcedure("RAPTIMELISTE", RAPTIMELISTE);
    // The assignment window's page "Fakturaforslag" calls RAPFAKTFORSLAG; the single-assignment
    // detail list is there for the page that has no place in the window.
    rv::registerProcedure("RAPFAKTFORSLAG", RAPFAKTFORSLAG);
    rv::registerProcedure("RAPFAKTSPES", RAPFAKTSPES);
    rv::registerProcedure("RAPFAKTSPESAKTIVITET", RAPFAKTSPESAKTIVITET);
    // The spelling varies between families and is part of the name: this one ends in OMRAADE with
    // a double A, while RAPFAKTSPESAKTOMRADE and the person, customer, office and assignment
    // reports end in AKTOMRADE with a single A. Evening them out here would break the callers that
    // use the present text.
    rv::registerProcedure("RAPFAKTSPESOMRAADE", RAPFAKTSPESOMRAADE);
    rv::registerProcedure("RAPFAKTSPESDATO", RAPFAKTSPESDATO);
    rv::registerProcedure("RAPFAKTSPESOPPDRAG", RAPFAKTSPESOPPDRAG);
    rv::registerProcedure("RAPSALDOLISTE", RAPSALDOLISTE);
    // The selection browses, which the family windows call by name.
    rv::registerProcedure("RAPOPDVALG", RAPOPDVALG);
    rv::registerProcedure("RAPKUNVALG", RAPKUNVALG);
    rv::registerProcedure("RAPANSVALG", RAPANSVALG);
    rv::registerProcedure("RAPBRUVALG", RAPBRUVALG);
    rv::registerProcedure("RAPDISTRIKT", RAPDISTRIKT);
    rv::registerProcedure("RAPAKTVALG", RAPAKTVALG);
    // The stored definitions: the frame starts the list; the family windows' "&Lagre" names a new
    // one in LAGRERAPDEFWIN.
    rv::registerProcedure("TBLRAPDEF", TBLRAPDEF);
    rv::registerProcedure("ENDRERAPDEFWIN", ENDRERAPDEFWIN);
    // Unlike TBLRAPDEF and ENDRERAPDEFWIN just above, this name gets a procedure but no entry
    // among the declarations below.
    rv::registerProcedure("LAGRERAPDEFWIN", LAGRERAPDEFWIN);
    using rvforms::registerDeclaration;
    // From here on the second table is filled. Each name given a declaration also has a procedure
    // entry in this function, and the two are matched by text alone, so a rename must change both
    // lines. The using-declaration above lasts to the end of the function, which is why the
    // archive code browse further down can use the short form too.
    registerDeclaration("RAPOPDVALG", assignmentBrowse);
    registerDeclaration("RAPKUNVALG", customerBrowse);
    registerDeclaration("RAPANSVALG", personBrowse);
    registerDeclaration("RAPBRUVALG", areaBrowse);
    registerDeclaration("RAPDISTRIKT", districtBrowse);
    registerDeclaration("RAPAKTVALG", activityBrowse);
    registerDeclaration("TBLRAPDEF", definitionList);
    registerDeclaration("ENDRERAPDEFWIN", definitionForm);
    rv::registerProcedure("RAPPERSONWIN", RAPPERSONWIN);
    rv::registerProcedure("KJOR_PERSONTRANS", KJOR_PERSONTRANS);
    rv::registerProcedure("KJOR_TIMESAMMENDRAG", KJOR_TIMESAMMENDRAG);
    rv::registerProcedure("KJOR_TIMELISTE", KJOR_TIMELISTE);
    rv::registerProcedure("KJOR_PERSONSTATISTIKK", KJOR_PERSONSTATISTIKK);
    rv::registerProcedure("KJOR_PERSONDIVERSE", KJOR_PERSONDIVERSE);
    // These three names are one report at three depths: single transactions, one line per
    // activity, one line per activity area. The functions take no arguments, so the name called
    // settles the depth, and everything else, such as the person and the ranges, has to be in the
    // selection before the call, since the run copies it as it starts.
    rv::registerProcedure("RAPPERSONTRANS", RAPPERSONTRANS);
    rv::registerProcedure("RAPPERSONAKTIVITET", RAPPERSONAKTIVITET);
    rv::registerProcedure("RAPPERSONAKTOMRADE", RAPPERSONAKTOMRADE);
    // The two statistics reports read other rows than the three above: statisticsRows follows
    // TRA:KEY_L13 for one year and a range of persons, personRows follows TRA:KEY_L1 for one
    // person. They also have accept rules of their own, so a change to one family's filter does
    // not carry over to the other.
    rv::registerProcedure("RAPPERSONSTATAKTIVITET", RAPPERSONSTATAKTIVITET);
    rv::registerProcedure("RAPPERSONSTATISTIKK", RAPPERSONSTATISTIKK);
    rv::registerProcedure("DANN_TTRA", DANN_TTRA);
    rv::registerProcedure("RAPTIMERKOST", RAPTIMERKOST);
    rv::registerProcedure("DANN_HJPRAPP6", DANN_HJPRAPP6);
    rv::registerProcedure("RAPPERIODESAMMENLIGNING", RAPPERIODESAMMENLIGNING);
    // The assignment, activity, document and office windows call their lists and listings by name.
    rv::registerProcedure("RAPOPPDRAGDIVERSE", RAPOPPDRAGDIVERSE);
    rv::registerProcedure("RAPOPPDRAGPRKUNDE", RAPOPPDRAGPRKUNDE);
    rv::registerProcedure("RAPOPPDRAGNUMMER", RAPOPPDRAGNUMMER);
    rv::registerProcedure("RAPOPPDRAGALFABETISK", RAPOPPDRAGALFABETISK);
    rv::registerProcedure("RAPOPPDRAGGRUPPE", RAPOPPDRAGGRUPPE);
    rv::registerProcedure("RAPOPPDRAGUTSKRIFT", RAPOPPDRAGUTSKRIFT);
    rv::registerProcedure("RAPOPPDRAGFRISTER", RAPOPPDRAGFRISTER);
    rv::registerProcedure("RAPARKIVERTEARKIVNR", RAPARKIVERTEARKIVNR);
    rv::registerProcedure("RAPARKIVERTEALFABETISK", RAPARKIVERTEALFABETISK);
    // This register listing and the five that follow, down to RAPMOTPARTER, can each be started
    // directly by name. The two page dispatchers registered after them call their listings as
    // plain functions, so pointing one of these names at another function would not alter what the
    // dispatchers print.
    rv::registerProcedure("RAPPERSONALKARTOTEK", RAPPERSONALKARTOTEK);
    rv::registerProcedure("RAPARKIVKODER", RAPARKIVKODER);
    rv::registerProcedure("RAPDOKUMENTMALER", RAPDOKUMENTMALER);
    rv::registerProcedure("RAPAKTIVITETER", RAPAKTIVITETER);
    rv::registerProcedure("RAPAKTOMRAADER", RAPAKTOMRAADER);
    // Neither of the two page dispatchers below leads to this listing; it is started through its
    // own name.
    rv::registerProcedure("RAPMOTPARTER", RAPMOTPARTER);
    // The dispatcher takes no argument but reads its choice from the RAP record when it runs, so
    // the caller must have stored DIVRAP_DOK by then. RAPAKTIVITETDIVERSE works the same way with
    // DIVRAP_ART.
    rv::registerProcedure("RAPDOKUMENTDIVERSE", RAPDOKUMENTDIVERSE);
    rv::registerProcedure("RAPAKTIVITETDIVERSE", RAPAKTIVITETDIVERSE);
    rv::registerProcedure("RAPKATVALG", RAPKATVALG);
    // The declaration stands next to its procedure here, apart from the other browses'
    // declarations further up; a search for all browse entries has to cover both places.
    registerDeclaration("RAPKATVALG", archiveCodeBrowse);
    // The customer window's budget list, register lists and labels, and the deviation reports of
    // the customer and person windows' "Avvik sats".
    rv::registerProcedure("KJOR_KUNDEBUDSJETT", KJOR_KUNDEBUDSJETT);
    rv::registerProcedure("RAPKUNDEBUDSJETT", RAPKUNDEBUDSJETT);
    rv::registerProcedure("KJOR_KUNDEDIVERSE", KJOR_KUNDEDIVERSE);
    rv::registerProcedure("RAPKUNDEETIKETTER", RAPKUNDEETIKETTER);
    rv::registerProcedure("RAPKUNDELISTE_NR", RAPKUNDELISTE_NR);
    rv::registerProcedure("RAPKUNDELISTE_ALFA", RAPKUNDELISTE_ALFA);
    rv::registerProcedure("RAPKUNDENR_ETIKETT", RAPKUNDENR_ETIKETT);
    rv::registerProcedure("RAPAVVIK_KUNDE", RAPAVVIK_KUNDE);
    rv::registerProcedure("RAPAVVIK_PERSON", RAPAVVIK_PERSON);
    rv::registerProcedure("RAPKUNDEWIN", RAPKUNDEWIN);
    rv::registerProcedure("KJOR_KUNDETRANS", KJOR_KUNDETRANS);
    rv::registerProcedure("KJOR_KUNDEFAKTURAFORSLAG", KJOR_KUNDEFAKTURAFORSLAG);
    rv::registerProcedure("KJOR_KUNDESTATISTIKK", KJOR_KUNDESTATISTIKK);
    rv::registerProcedure("RAPKUNDETRANS", RAPKUNDETRANS);
    rv::registerProcedure("RAPKUNDEAKTIVITET", RAPKUNDEAKTIVITET);
    rv::registerProcedure("RAPKUNDEAKTOMRADE", RAPKUNDEAKTOMRADE);
    rv::registerProcedure("RAPKUNDESTATAKTIVITET", RAPKUNDESTATAKTIVITET);
    rv::registerProcedure("RAPKUNDESTATISTIKK", RAPKUNDESTATISTIKK);
    rv::registerProcedure("RAPFAKTSPESTRANS", RAPFAKTSPESTRANS);
    rv::registerProcedure("RAPFAKTSPESAKTOMRADE", RAPFAKTSPESAKTOMRADE);
    rv::registerProcedure("RAPFAKTSPESKUNDEOPPDRAG", RAPFAKTSPESKUNDEOPPDRAG);
    // The assignment window's "Statistikk" and "Avvik sats", the activity window's "&Pr. aktivitet".
    rv::registerProcedure("RAPSTATISTIKK", RAPSTATISTIKK);
    rv::registerProcedure("RAPSTATOPPDRAG", RAPSTATOPPDRAG);
    rv::registerProcedure("RAPSTATPERSON", RAPSTATPERSON);
    rv::registerProcedure("RAPSTATAKTIVITET", RAPSTATAKTIVITET);
    // Easily mixed up with RAPPERSONSTATAKTIVITET, which has the same words in another order: that
    // one belongs to the person window's statistics, this one to the group called from the
    // assignment window.
    rv::registerProcedure("RAPSTATPERSONAKTIVITET", RAPSTATPERSONAKTIVITET);
    rv::registerProcedure("RAPPRAKTIVITET", RAPPRAKTIVITET);
    rv::registerProcedure("RAPAVVIKOPPDRAG", RAPAVVIKOPPDRAG);
    // The office-total window's pages "Aktivitet pr. person", "Aktivitet pr gruppe" and "Fakt.grad"
    // call a builder, then a report, on their thread.
    rv::registerProcedure("DANN_HJPRAPP2", DANN_HJPRAPP2);
    rv::registerProcedure("RAPFORDELTPERSON", RAPFORDELTPERSON);
    rv::registerProcedure("RAPFORDELTPERSONSUM", RAPFORDELTPERSONSUM);
    rv::registerProcedure("RAPFORDELTANSVARLIG", RAPFORDELTANSVARLIG);
    rv::registerProcedure("RAPFORDELTANSVARLIGSUM", RAPFORDELTANSVARLIGSUM);
    rv::registerProcedure("RAPFORDELTGRUPPEPERSON", RAPFORDELTGRUPPEPERSON);
    rv::registerProcedure("RAPFORDELTGRUPPEANSVARLIG", RAPFORDELTGRUPPEANSVARLIG);
    // Registering a builder and its reports side by side does not link them. The caller has to run
    // DANN_FAKTGRAD first and the report after it on the same thread.
    rv::registerProcedure("DANN_FAKTGRAD", DANN_FAKTGRAD);
    rv::registerProcedure("RAPFAKTGRADSPES", RAPFAKTGRADSPES);
    rv::registerProcedure("RAPFAKTGRAD", RAPFAKTGRAD);
    // The office totals' and the documents' windows, their print steps and reports.
    rv::registerProcedure("RAPKONTORWIN", RAPKONTORWIN);
    rv::registerProcedure("KJOR_KONTORTRANS", KJOR_KONTORTRANS);
    rv::registerProcedure("RAPKONTORTRANS", RAPKONTORTRANS);
    rv::registerProcedure("RAPKONTORAKTIVITET", RAPKONTORAKTIVITET);
    rv::registerProcedure("RAPKONTORAKTOMRADE", RAPKONTORAKTOMRADE);
    rv::registerProcedure("RAPDOKUMENTWIN", RAPDOKUMENTWIN);
    rv::registerProcedure("KJOR_OPPRETTEDEDOK", KJOR_OPPRETTEDEDOK);
    rv::registerProcedure("RAPOPPRETTEDEDOK", RAPOPPRETTEDEDOK);
    rv::registerProcedure("RAPOPPDRAGWIN", RAPOPPDRAGWIN);
    rv::registerProcedure("KJOR_OPPDRAGTRANS", KJOR_OPPDRAGTRANS);
    rv::registerProcedure("RAPOPPDRAGTRANS", RAPOPPDRAGTRANS);
    rv::registerProcedure("RAPOPPDRAGAKTIVITET", RAPOPPDRAGAKTIVITET);
    rv::registerProcedure("RAPOPPDRAGAKTOMRADE", RAPOPPDRAGAKTOMRADE);
    rv::registerProcedure("KJOR_BUDSJETTLISTE", KJOR_BUDSJETTLISTE);
    rv::registerProcedure("RAPOPPDRAGBUDSJETT", RAPOPPDRAGBUDSJETT);
    rv::registerProcedure("RAPAKTIVITETWIN", RAPAKTIVITETWIN);
    rv::registerProcedure("KJOR_TRANS_PRART", KJOR_TRANS_PRART);
}

}  // namespace rvrap
