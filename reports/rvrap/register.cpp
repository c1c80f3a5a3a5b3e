#include "reports/rvrap/register.h"

#include "reports/rvrap/assignments/lists.h"
#include "reports/rvrap/browses/browses.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/personnel/hours.h"
#include "reports/rvrap/registers/listings.h"
#include "reports/rvrap/selection/definitions.h"
#include "reports/rvrap/selection/stored.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvrap {

void registerProcedures() {
    rv::registerProcedure("RAPMAIN", RAPMAIN);
    rv::registerProcedure("RAPSTARTWIN", RAPSTARTWIN);
    rv::registerProcedure("RAPOMWIN", RAPOMWIN);
    // The person window's dispatchers call the reports by name.
    rv::registerProcedure("RAPTIMESAMMENDRAG", RAPTIMESAMMENDRAG);
    rv::registerProcedure("RAPTIMELISTE", RAPTIMELISTE);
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
    rv::registerProcedure("LAGRERAPDEFWIN", LAGRERAPDEFWIN);
    using rvforms::registerDeclaration;
    registerDeclaration("RAPOPDVALG", assignmentBrowse);
    registerDeclaration("RAPKUNVALG", customerBrowse);
    registerDeclaration("RAPANSVALG", personBrowse);
    registerDeclaration("RAPBRUVALG", areaBrowse);
    registerDeclaration("RAPDISTRIKT", districtBrowse);
    registerDeclaration("RAPAKTVALG", activityBrowse);
    registerDeclaration("TBLRAPDEF", definitionList);
    registerDeclaration("ENDRERAPDEFWIN", definitionForm);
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
    rv::registerProcedure("RAPPERSONALKARTOTEK", RAPPERSONALKARTOTEK);
    rv::registerProcedure("RAPARKIVKODER", RAPARKIVKODER);
    rv::registerProcedure("RAPDOKUMENTMALER", RAPDOKUMENTMALER);
    rv::registerProcedure("RAPAKTIVITETER", RAPAKTIVITETER);
    rv::registerProcedure("RAPAKTOMRAADER", RAPAKTOMRAADER);
    rv::registerProcedure("RAPMOTPARTER", RAPMOTPARTER);
    rv::registerProcedure("RAPDOKUMENTDIVERSE", RAPDOKUMENTDIVERSE);
    rv::registerProcedure("RAPAKTIVITETDIVERSE", RAPAKTIVITETDIVERSE);
    rv::registerProcedure("RAPKATVALG", RAPKATVALG);
    registerDeclaration("RAPKATVALG", archiveCodeBrowse);
}

}  // namespace rvrap
