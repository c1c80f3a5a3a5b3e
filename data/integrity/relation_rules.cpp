#include "data/integrity/relation_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "data/dictionary/support.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rvint {
namespace {

using rv::storage::TableDef;
constexpr RelationMode None = RelationMode::None;
constexpr RelationMode Restrict = RelationMode::Restrict;
constexpr RelationMode Cascade = RelationMode::Cascade;

// Owner, related table, related table's key, linked fields (owner's, related table's), on update,
// on delete[, scope].
//
// A related table whose records hold the owner's key but do not follow a change of it depends on
// the owner all the same: its delete restricts, and so (keyChangeMode) does a change of the key, so
// that no record is left on a number that no longer exists. So an employee's time lines, the
// customers and assignments the employee is responsible for and the employee's rate rows; a
// customer's posted invoice lines, counterparties and taxpayers; an assignment's posted invoice
// lines. A customer's yearly tax returns are the record of work done: they stay when the customer
// is deleted, and follow a new number. An assignment's special rates and allowed activities go with it when it is deleted (a
// later assignment typed with the same number would inherit them) and hold its number against a
// change all the same. The access lists follow their customer and assignment through a new number
// and go with them when they are deleted: a list left on a number would restrict, or open, whoever
// gets that number next. An employee's entries stay as they are when the employee goes or is
// renumbered: an entry is what closes its record to everybody else, and a list emptied by the
// delete of its only person would open the record to every user. Only these carry no action: the
// access lists' entries of an employee, the owner's own look-ups into code tables (a customer's
// postal place and country; its type and trade, which may be deleted while in use), a login
// record's look-up of its employee, the object
// drafts' links to the register (a match waiting for approval), the adjustments of a time line
// (which its delete leaves), and the work tables of the report program.
const RelationRule kRules[] = {
    {"ANSKART", "TraUt", "TRU:Vis_Key", {{{"ANS:ANSATTNR", "TRU:ANSATTNR"}}}, Cascade, Restrict},
    {"ANSKART", "TraUtSal", "TUS:AnsAarKey", {{{"ANS:ANSATTNR", "TUS:ANSATTNR"}}}, Cascade, Restrict},
    {"ANSKART", "CVDet", "CVD:AnsattNrKey", {{{"ANS:ANSATTNR", "CVD:ANSATTNR"}}}, Cascade, Restrict},
    {"ANSKART", "KunUser", "KUD:Key_Ansatt", {{{"ANS:ANSATTNR", "KUD:PERSON"}}}, None, None},
    {"ANSKART", "OpdUser", "OPD:Key_Ansatt", {{{"ANS:ANSATTNR", "OPD:PERSON"}}}, None, None},
    {"ANSKART", "Metodikk", "MET:AnsattKey", {{{"ANS:ANSATTNR", "MET:ANSATTNR"}}}, Cascade, Restrict},
    {"ANSKART", "Task", "TAS:AnsattNrKey", {{{"ANS:ANSATTNR", "TAS:ANSATTNR"}}}, Cascade, Restrict},
    {"ANSKART", "UTVHODE", "UTH:KEY_ANSATTNR", {{{"ANS:ANSATTNR", "UTH:ANSATTNR"}}}, Cascade, Cascade},
    {"ANSKART", "OAMATRIS", "OAM:KEY_ANSATT", {{{"ANS:ANSATTNR", "OAM:ANSATT"}}}, None, Restrict},
    {"ANSKART", "OPPDRAG", "OPP:OPPANS_KEY", {{{"ANS:ANSATTNR", "OPP:OPPANSVAR"}}}, None, Restrict},
    {"ANSKART", "KUNKART", "KUN:KUNANSVAR_K", {{{"ANS:ANSATTNR", "KUN:KUNANSVAR"}}}, None, Restrict},
    {"ANSKART", "DOKFIL", "DOK:KeyAnsatt", {{{"ANS:ANSATTNR", "DOK:ANSATT"}}}, None, Restrict},
    {"ANSKART", "TRAKART", "TRA:ANS_KEY", {{{"ANS:ANSATTNR", "TRA:TRAANSATTNR"}}}, None, Restrict},
    {"ANSKART", "OPPDRAG", "OPP:OPPNR_KEY_A2", {{{"ANS:ANSATTNR", "OPP:OPPSAKBEH"}}}, None, Restrict},
    {"ArkLok", "Arkobj", "AOB:LokasjonKey", {{{"AOL:LOKASJON", "AOB:LOKASJON"}}}, Cascade, Restrict},
    {"Arkobj", "Arktra", "AOT:OBJ_IDKey", {{{"AOB:ID", "AOT:AOB_ID"}}}, Cascade, Restrict},
    {"Arktype", "Arkobj", "AOB:TypeKey", {{{"AOY:TYPE", "AOB:TYPE"}}}, Cascade, Restrict},
    {"ARTKART", "TRAKART", "TRA:ART_KEY", {{{"ART:ARTSNR", "TRA:TRAARBART"}}}, None, Restrict},
    {"CCFFG", "ANSKART", "ANS:ANSATT_KEY", {{{"CCF:ANSATTNR", "ANS:ANSATTNR"}}}, None, None},
    {"CVDet", "STICV", "STC:CVD_StiKey", {{{"CVD:ID", "STC:CVD_ID"}}}, Cascade, Cascade},
    {"CVType", "CVDet", "CVD:CVT_IDKey", {{{"CVT:ID", "CVD:CVT_ID"}}}, Cascade, Restrict},
    {"Distrikt", "KUNKART", "KUN:DIS_NrKey", {{{"DIS:NR", "KUN:DIS_NR"}}}, Cascade, Restrict},
    {"Distrikt", "OPPDRAG", "OPP:DIS_NrKey", {{{"DIS:NR", "OPP:DIS_NR"}}}, Cascade, Restrict},
    {"DOKFIL", "DOKOPEN", "DOP:TellerKey", {{{"DOK:TELLER", "DOP:DOKTELLER"}}}, Cascade, Cascade},
    {"DOKFIL", "STIKKORD", "STI:Key_Dok", {{{"DOK:TELLER", "STI:DOKTELLER"}}}, Cascade, Cascade},
    {"DOKFIL", "Metodikk", "MET:DokKey", {{{"DOK:TELLER", "MET:DOKNR"}}}, Cascade, Restrict},
    {"DOKFIL", "Task", "TAS:DokNrKey", {{{"DOK:TELLER", "TAS:DOKNR"}}}, Cascade, Restrict},
    {"DOKFIL", "TaskDok", "TDO:DokNrKey", {{{"DOK:TELLER", "TDO:DOKNR"}}}, Cascade, Restrict},
    {"DOKFIL", "MESBOX", "MES:KEY_DOKTeller", {{{"DOK:TELLER", "MES:DOK_TELLER"}}}, Cascade, Cascade},
    {"Kaku", "Kakuxref", "KKX:Key_Kat_KUN", {{{"KAK:KATEGORI", "KKX:KATEGORI"}}}, Cascade, Restrict},
    {"Kategori", "DOKFIL", "DOK:KeyKategori", {{{"KAT:NUMMER", "DOK:KATEGORI"}}}, None, Restrict},
    {"Kategori", "MALFIL", "MAL:KetKatNr", {{{"KAT:NUMMER", "MAL:KAT_NR"}}}, Cascade, Restrict},
    {"Kategori", "MalKatCr", "MKC:KEY_KATNummer", {{{"KAT:NUMMER", "MKC:KAT_NUMMER"}}}, Cascade, Cascade},
    {"Kommune", "Seakart", "SEA:Key_Kommune", {{{"KOM:NR", "SEA:SKKOMM"}}}, None, Restrict},
    {"Kommune", "Seaarkart", "SEAA:Key_Kom", {{{"KOM:NR", "SEAA:SKKOMM"}}}, None, Restrict},
    {"Kun_oppslag", "Objkobl", "OBK:KUN_NrKey", {{{"KUN1:KUNDENUMMER", "OBK:KUN_NR"}}}, Cascade, Restrict},
    {"Kun_oppslag", "TILKUNDE", "TIL:Key_Kunde", {{{"KUN1:KUNDENUMMER", "TIL:KUNDENUMMER"}}}, None, Restrict},
    {"KUNKART", "Objkobl", "OBK:KUN_NrKey", {{{"KUN:KUNDENUMMER", "OBK:KUN_NR"}}}, Cascade, Restrict},
    {"KUNKART", "Metodikk", "MET:KundeKey", {{{"KUN:KUNDENUMMER", "MET:KUNDENR"}}}, Cascade, Restrict},
    {"KUNKART", "Kakuxref", "KKX:Key_Kun_Kat", {{{"KUN:KUNDENUMMER", "KKX:KUNDE"}}}, Cascade, Cascade},
    {"KUNKART", "STIKKORD", "STI:Key_Kunde", {{{"KUN:KUNDENUMMER", "STI:KUNDE"}}}, Cascade, Cascade},
    {"KUNKART", "Task", "TAS:KundeNrKey", {{{"KUN:KUNDENUMMER", "TAS:KUNDENR"}}}, Cascade, Restrict},
    {"KUNKART", "UTVLINJE", "UTL:KEY_KUN", {{{"KUN:KUNDENUMMER", "UTL:KUNDENUMMER"}}}, Cascade, Cascade},
    {"KUNKART", "POSTSTED", "POS:Key_Postnr", {{{"KUN:KUNPOSTNR", "POS:NUMMER"}}}, None, None},
    {"KUNKART", "LAND", "LAN:Key_Landkode", {{{"KUN:KUNLAND", "LAN:LANDKODE"}}}, None, None},
    {"KUNKART", "Kontakt", "KON:Key_Knr", {{{"KUN:KUNDENUMMER", "KON:KUNDENUMMER"}}}, None, Restrict},
    {"KUNKART", "MOTPART", "MOT:Key_Kunde", {{{"KUN:KUNDENUMMER", "MOT:KUNDE"}}}, None, Restrict},
    {"KUNKART", "Seaarkart", "SEAA:Key_Frist", {{{"KUN:KUNDENUMMER", "SEAA:KUNDENR"}}}, Cascade, None},
    {"KUNKART", "Seakart", "SEA:Key_Kunde", {{{"KUN:KUNDENUMMER", "SEA:KUNDENR"}}}, None, Restrict},
    {"KUNKART", "TRAKART", "TRA:KUNDE_KEY", {{{"KUN:KUNDENUMMER", "TRA:TRAKUNDE"}}}, None, Restrict},
    {"KUNKART", "HistFakt", "HIS:Key_Kunde", {{{"KUN:KUNDENUMMER", "HIS:KUNDENR"}}}, None, Restrict},
    {"KUNKART", "OPPDRAG", "OPP:OPPKUN_KEY", {{{"KUN:KUNDENUMMER", "OPP:OPPDRKND"}}}, None, Restrict},
    {"KUNKART", "DOKFIL", "DOK:KeyKunde", {{{"KUN:KUNDENUMMER", "DOK:KUNDE"}}}, None, Restrict},
    {"KUNKART", "KunUser", "KUD:Key_Kun", {{{"KUN:KUNDENUMMER", "KUD:KUNDE"}}}, Cascade, Cascade},
    {"Kurs", "STICV", "STC:KUR_StiKey", {{{"KUR:ID", "STC:KUR_ID"}}}, Cascade, Cascade},
    {"Kurs", "CVDet", "CVD:KUR_IDKey", {{{"KUR:ID", "CVD:KUR_ID"}}}, Cascade, Restrict},
    {"KurTyp", "Kurs", "KUR:KUT_NrKey", {{{"KUT:NR", "KUR:KUT_NR"}}}, Cascade, Restrict},
    {"LAND", "Objkladd", "OIK:LAN_KodeKey", {{{"LAN:LANDKODE", "OIK:LAN_KODE"}}}, Cascade, Restrict},
    {"LAND", "Objekt", "OBJ:LAN_KodeKey", {{{"LAN:LANDKODE", "OBJ:LAN_KODE"}}}, Cascade, Restrict},
    {"MALFIL", "TaskMal", "TMA:FilnavnKey", {{{"MAL:FILNAVN", "TMA:FILNAVN"}}}, Cascade, Restrict},
    {"MALFIL", "MalKatCr", "MKC:KEY_MALFilnavn", {{{"MAL:FILNAVN", "MKC:MAL_FILNAVN"}}}, Cascade, Cascade},
    {"MetKat", "Metodikk", "MET:KategoriKey", {{{"MKA:ID", "MET:MKA_ID"}}}, Cascade, Restrict},
    {"Metodikk", "TaskN3", "TN3:MetodikkKey", {{{"MET:ID", "TN3:MET_ID"}}}, Cascade, Restrict},
    {"Metodikk", "TaskN2", "TN2:MetodikkKey", {{{"MET:ID", "TN2:MET_ID"}}}, Cascade, Restrict},
    {"Metodikk", "TaskN1", "TN1:MetodikkKey", {{{"MET:ID", "TN1:MET_ID"}}}, Cascade, Restrict},
    {"Metodikk", "Task", "TAS:MetodikkKey", {{{"MET:ID", "TAS:MET_ID"}}}, Cascade, Restrict},
    {"Objekt", "ObjfldN", "OBN:OBJID_FIDKey", {{{"OBJ:ID", "OBN:OBJID"}}}, None, Cascade},
    {"Objekt", "Objfld1", "OB1:OBJID_FIDKey", {{{"OBJ:ID", "OB1:OBJID"}}}, None, Cascade},
    {"Objekt", "Objfld10", "OB10:OBJID_FIDKey", {{{"OBJ:ID", "OB10:OBJID"}}}, None, Cascade},
    {"Objekt", "Objfld20", "OB20:OBJID_FIDKey", {{{"OBJ:ID", "OB20:OBJID"}}}, None, Cascade},
    {"Objekt", "Objfld40", "OB40:OBJID_FIDKey", {{{"OBJ:ID", "OB40:OBJID"}}}, None, Cascade},
    {"Objekt", "Objkladd", "OIK:OBJ_IDKey", {{{"OBJ:ID", "OIK:OBJ_ID"}}}, None, None},
    {"Objekt", "Obakobl", "OBB:OBJ_IDKey", {{{"OBJ:ID", "OBB:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "CVDet", "CVD:OBJ_IDKey", {{{"OBJ:ID", "CVD:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "Kurs", "KUR:OBJ_IDKey", {{{"OBJ:ID", "KUR:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "KUNKART", "KUN:OBJ_IDKey", {{{"OBJ:ID", "KUN:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "Kontakt", "KON:OBJ_IDKey", {{{"OBJ:ID", "KON:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "ANSKART", "ANS:OBJ_IDKey", {{{"OBJ:ID", "ANS:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "DOKFIL", "DOK:M_OBJ_IDKey", {{{"OBJ:ID", "DOK:M_OBJ_ID"}}}, Cascade, Restrict},
    // A document's sender and a journal entry name the object too: neither is left dangling.
    {"Objekt", "DOKFIL", "DOK:A_OBJ_IDKey", {{{"OBJ:ID", "DOK:A_OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "Journal", "JOU:JOU_OBJ_Key", {{{"OBJ:ID", "JOU:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt", "MOTPART", "MOT:OBJ_ID_MOKey", {{{"OBJ:ID", "MOT:OBJ_ID_MO"}}}, Cascade, Restrict},
    {"Objekt", "Objkobl", "OBK:OBJ_IDKey", {{{"OBJ:ID", "OBK:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt_relatert", "Objkladd", "OIK:OBJ_ID_TMPKey", {{{"OBJ1:ID", "OIK:OBJ_ID_TMP"}}}, None, None},
    {"Objekt_relatert", "Objkobl", "OBK:OBJ1_IDKey", {{{"OBJ1:ID", "OBK:OBJ1_ID"}}}, Cascade, Restrict},
    {"Objekt_relatert", "UTVLINJE", "UTL:KEY_OBJ", {{{"OBJ1:ID", "UTL:OBJ_ID"}}}, Cascade, Cascade},
    {"Objekt_Vis", "Objkladd", "OIK:OBJ_IDKey", {{{"OBJ2:ID", "OIK:OBJ_ID"}}}, None, None},
    {"Objekt_Vis", "ANSKART", "ANS:OBJ_IDKey", {{{"OBJ2:ID", "ANS:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt_Vis", "MOTPART", "MOT:OBJ_ID_MAKey", {{{"OBJ2:ID", "MOT:OBJ_ID_MA"}}}, Cascade, Restrict},
    {"Objekt_Vis", "Kontakt", "KON:OBJ_IDKey", {{{"OBJ2:ID", "KON:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt_Vis", "KUNKART", "KUN:OBJ_IDKey", {{{"OBJ2:ID", "KUN:OBJ_ID"}}}, Cascade, Restrict},
    {"Objekt_Vis", "Objkobl", "OBK:OBJ_IDKey", {{{"OBJ2:ID", "OBK:OBJ_ID"}}}, Cascade, Restrict},
    {"Objkat", "Obakobl", "OBB:OBA_SortKey", {{{"OBA:SORT", "OBB:OBA_SORT"}}}, Cascade, Restrict},
    {"OK_Konto", "OK_Trans", "OKT:OKK_NrKey", {{{"OKK:NR", "OKT:OKK_NR"}}}, Cascade, Restrict},
    {"OPDHGRP", "CVDet", "CVD:HGRPNRKey", {{{"HGR:HGRPNR", "CVD:HGRPNR"}}}, Cascade, Restrict},
    {"OPDHGRP", "Kurs", "KUR:HGRPNRKey", {{{"HGR:HGRPNR", "KUR:HGRPNR"}}}, Cascade, Restrict},
    {"OPDHGRP", "OPPDRAG", "OPP:OPPHGRPNR_KEY", {{{"HGR:HGRPNR", "OPP:OPPHGRPNR"}}}, None, Restrict},
    {"OPDHGRP", "OPDUGRP", "UGR:HGRPNR_KEY", {{{"HGR:HGRPNR", "UGR:HGRPNR"}}}, None, Restrict},
    {"OPDUGRP", "CVDet", "CVD:GRPNRKey", {{{"UGR:HGRPNR", "CVD:HGRPNR"}, {"UGR:UGRPNR", "CVD:UGRPNR"}}}, Cascade, Restrict},
    {"OPDUGRP", "Kurs", "KUR:GRPNRKey", {{{"UGR:HGRPNR", "KUR:HGRPNR"}, {"UGR:UGRPNR", "KUR:UGRPNR"}}}, Cascade, Restrict},
    {"OPDUGRP", "OPPDRAG", "OPP:OPPGRPNR_KEY", {{{"UGR:HGRPNR", "OPP:OPPHGRPNR"}, {"UGR:UGRPNR", "OPP:OPPUGRPNR"}}}, None, Restrict},
    {"OPPDRAG", "OK_Trans", "OKT:OPP_NrKey", {{{"OPP:OPPDRAGNR", "OKT:OPP_NR"}}}, Cascade, Restrict},
    {"OPPDRAG", "Arkobj", "AOB:OppdragNrKey", {{{"OPP:OPPDRAGNR", "AOB:OPPDRAGNR"}}}, Cascade, Restrict},
    {"OPPDRAG", "Objkobl", "OBK:OPP_NrKey", {{{"OPP:OPPDRAGNR", "OBK:OPP_NR"}}}, Cascade, Restrict},
    {"OPPDRAG", "STIKKORD", "STI:Key_Oppdrag", {{{"OPP:OPPDRAGNR", "STI:OPPDRAG"}}}, Cascade, Cascade},
    {"OPPDRAG", "Metodikk", "MET:OppdragKey", {{{"OPP:OPPDRAGNR", "MET:OPPDRAGNR"}}}, Cascade, Restrict},
    {"OPPDRAG", "Task", "TAS:OppdragNrKey", {{{"OPP:OPPDRAGNR", "TAS:OPPDRAGNR"}}}, Cascade, Restrict},
    {"OPPDRAG", "TRAKART", "TRA:KEY_OPPDRAG", {{{"OPP:OPPDRAGNR", "TRA:TRAOPPDRAG"}}}, None, Restrict},
    {"OPPDRAG", "TILKUNDE", "TIL:Key_Oppdrag", {{{"OPP:OPPDRAGNR", "TIL:OPPDRAGNR"}}}, None, Restrict},
    {"OPPDRAG", "MOTPART", "MOT:Key_Oppdrag", {{{"OPP:OPPDRAGNR", "MOT:OPPDRAG"}}}, None, Restrict},
    {"OPPDRAG", "OAMATRIS", "OAM:KEY_OPPDRAG", {{{"OPP:OPPDRAGNR", "OAM:OPPDRAG"}}}, None, Cascade},
    {"OPPDRAG", "OPPART", "OAR:KEY_OPPDRAG", {{{"OPP:OPPDRAGNR", "OAR:OPPDRAG"}}}, None, Cascade},
    {"OPPDRAG", "DOKFIL", "DOK:KeyOppdrag", {{{"OPP:OPPDRAGNR", "DOK:OPPDRAG"}}}, None, Restrict},
    {"OPPDRAG", "HistFakt", "HIS:Key_Oppdrag", {{{"OPP:OPPDRAGNR", "HIS:OPPDRAG"}}}, None, Restrict},
    {"OPPDRAG", "OpdUser", "OPD:Key_Opp", {{{"OPP:OPPDRAGNR", "OPD:OPPDRAG"}}}, Cascade, Cascade},
    {"Oppdrag_Vis", "Objkobl", "OBK:OPP_NrKey", {{{"OPP1:OPPDRAGNR", "OBK:OPP_NR"}}}, Cascade, Restrict},
    {"OppKat", "OPPDRAG", "OPP:OPPKATKey", {{{"OKA:NR", "OPP:OPPKAT"}}}, Cascade, Restrict},
    {"OPPSTAT", "OPPDRAG", "OPP:OST_IDKey", {{{"OST:ID", "OPP:OST_ID"}}}, None, Restrict},
    {"OPPTYPE", "OPPDRAG", "OPP:TypeKey", {{{"OTY:NR", "OPP:OTY_NR"}}}, Cascade, Restrict},
    {"POSTSTED", "Objekt", "OBJ:PostnrKey", {{{"POS:NUMMER", "OBJ:POSTNR"}}}, Restrict, Restrict},
    {"PROGFIL", "MALFIL", "MAL:KeyProgram", {{{"PRO:PROG", "MAL:PROG"}}}, None, Restrict},
    {"PROGFIL", "DOKFIL", "DOK:KeyProgram", {{{"PRO:PROG", "DOK:PROG"}}}, None, Restrict},
    {"Rolle", "Kontakt", "KON:Key_StillKode", {{{"ROL:ID", "KON:STILLKODE"}}}, Cascade, Restrict},
    {"Rolle", "Objkobl", "OBK:ROL_IDKey", {{{"ROL:ID", "OBK:ROL_ID"}}}, Cascade, Restrict},
    {"Stikart", "STIKKORD", "STI:Key_Stikk_KUN", {{{"STK:STIKKORD", "STI:STIKKORD"}}}, Cascade, Restrict},
    {"Stikart", "STICV", "STC:Sti_CVDKey", {{{"STK:STIKKORD", "STC:STIKKORD"}}}, Cascade, Restrict},
    {"Tansatt", "TILKUNDE", "TIL:Key_ansatt", {{{"TAN:ANSATTNR", "TIL:ANSVNR"}}}, None, Restrict},
    {"Tansatt", "Task", "TAS:AktivNrKey", {{{"TAN:ANSATTNR", "TAS:AKTIVNR"}}}, Cascade, Restrict},
    {"Task", "TaskMal", "TMA:TAS_IDKey", {{{"TAS:ID", "TMA:TAS_ID"}}}, Cascade, Cascade},
    {"Task", "TaskDok", "TDO:TAS_IDKey", {{{"TAS:ID", "TDO:TAS_ID"}}}, Cascade, Cascade},
    {"TaskKat", "Task", "TAS:KategoriKey", {{{"TKA:ID", "TAS:TKA_ID"}}}, Cascade, Restrict},
    {"TaskN1", "TaskN2", "TN2:TN1_IDKey", {{{"TN1:ID", "TN2:TN1_ID"}}}, Cascade, Restrict},
    {"TaskN1", "Task", "TAS:TN1_IDKey", {{{"TN1:ID", "TAS:TN1_ID"}}}, Cascade, Restrict},
    {"TaskN2", "TaskN3", "TN3:TN2_IDKey", {{{"TN2:ID", "TN3:TN2_ID"}}}, Cascade, Restrict},
    {"TaskN2", "Task", "TAS:TN2_IDKey", {{{"TN2:ID", "TAS:TN2_ID"}}}, Cascade, Restrict},
    {"TaskN3", "Task", "TAS:TN3_IDKey", {{{"TN3:ID", "TAS:TN3_ID"}}}, Cascade, Restrict},
    {"TaskTyp1", "Task", "TAS:TTY1_Key", {{{"TTY1:NR", "TAS:TTY1_NR"}}}, Cascade, Restrict},
    {"TaskTyp2", "Task", "TAS:TTY2_Key", {{{"TTY2:NR", "TAS:TTY2_NR"}}}, Cascade, Restrict},
    {"TaskTyp3", "Task", "TAS:TTY3_Key", {{{"TTY3:NR", "TAS:TTY3_NR"}}}, Cascade, Restrict},
    {"TRAKART", "Utjevn", "UTJ:Key_Ref", {{{"TRA:ID", "UTJ:TRAREF"}}}, None, Cascade},
    {"TRAKART", "TRANTEXT", "TTX:TRAID_KEY", {{{"TRA:ID", "TTX:TRAID"}}}, Cascade, Cascade},
    {"TStatus", "Task", "TAS:StatusKey", {{{"TST:ID", "TAS:STATUS"}}}, Cascade, Restrict},
    {"UTVHODE", "UTVLINJE", "UTL:KEY_UTH_ID", {{{"UTH:UTH_ID", "UTL:UTH_ID"}}}, Cascade, Cascade},
    // Relations that only the report program (RAPP) or the time program (RVTM) declare.
    {"OPPDRAG", "HJPOpp1", "HJPO1:OppdragKey", {{{"OPP:OPPDRAGNR", "HJPO1:OPPDRAG"}}}, None, None, RelationScope::Rapp},
    {"ANSKART", "HJPOpp1", "HJPO1:Ansv1Key", {{{"ANS:ANSATTNR", "HJPO1:ANSV1"}}}, None, None, RelationScope::Rapp},
    {"KUNKART", "HJPOpp1", "HJPO1:KundeKey", {{{"KUN:KUNDENUMMER", "HJPO1:KUNDE"}}}, None, None, RelationScope::Rapp},
    {"Distrikt", "HJPOpp1", "HJPO1:DIS_NrKey", {{{"DIS:NR", "HJPO1:DIS_NR"}}}, None, None, RelationScope::Rapp},
    {"OPDUGRP", "HJPOpp1", "HJPO1:GRPKey", {{{"UGR:HGRPNR", "HJPO1:HGRP"}, {"UGR:UGRPNR", "HJPO1:UGRP"}}}, None, None, RelationScope::Rapp},
    {"OPDHGRP", "HJPOpp1", "HJPO1:HGRPKey", {{{"HGR:HGRPNR", "HJPO1:HGRP"}}}, None, None, RelationScope::Rapp},
    {"Tansatt", "HJPOpp1", "HJPO1:Ansv2Key", {{{"TAN:ANSATTNR", "HJPO1:ANSV2"}}}, None, None, RelationScope::Rapp},
    {"OPDHGRP_Vis", "OPDUGRP_Vis", "UGR1:HGRPNR_KEY", {{{"HGR1:HGRPNR", "UGR1:HGRPNR"}}}, None, None, RelationScope::Rapp},
    {"OPPSTAT", "HJPOpp1", "HJPO1:OST_IDKey", {{{"OST:ID", "HJPO1:OST_ID"}}}, None, None, RelationScope::Rapp},
    {"KUNKART", "KUNTYP", "KTYP:Key_Typenr", {{{"KUN:KUNTYPE", "KTYP:TYPENR"}}}, None, None, RelationScope::Rvtm},
    {"KUNKART", "BRANSJE", "BRA:Key_Bransje", {{{"KUN:KUNBRANSJE", "BRA:BRANSJENR"}}}, None, None, RelationScope::Rvtm},
    // Relations of tables that only the procedure-based programs use.
    {"EGNGRP", "EGNE", "EGN:KEY_EGP_NAVN", {{{"EGP:EGP_ID", "EGN:EGP_ID"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"EGNHGRP", "EGNGRP", "EGP:EGH_IDKey", {{{"EGH:EGH_ID", "EGP:EGH_ID"}}}, Cascade, Restrict, RelationScope::Procedures},
    // A text line stays while an on-account type, an on-account line or an activity names it, so
    // that no later line is written without its item. Neither of the last two has a key on it: they
    // are looked for by one read of the field.
    {"VAREKART", "AkntoTyp", "AKN:Key_Varenr", {{{"VAR:VARENR", "AKN:VARENR"}}}, None, Restrict, RelationScope::Procedures},
    {"VAREKART", "AKONTO", nullptr, {{{"VAR:VARENR", "AKO:VARENR"}}}, None, Restrict, RelationScope::Procedures},
    {"VAREKART", "ARTKART", nullptr, {{{"VAR:VARENR", "ART:ARTHBKTO"}}}, None, Restrict, RelationScope::Procedures},
    // The invoicing program's own tables: a draft head keeps its number while it has lines, an
    // on-account type while on-account lines are of it (neither changed nor deleted: a line would
    // keep the old number, naming no type).
    {"HODEKART", "LINJEKAR", "LIN:KEY_ORDRE", {{{"HOD:ORDRE", "LIN:ORDRE"}}}, None, Restrict, RelationScope::Procedures},
    {"AkntoTyp", "AKONTO", "AKO:Type_Key", {{{"AKN:TYPENR", "AKO:TYPE"}}}, Restrict, Restrict, RelationScope::Procedures},
    // A budget version is not deleted while it has lines; the refusal is the budget register's own.
    {"BudVer", "BudLin", "BUL:BUL_BUV_IDKey", {{{"BUV:ID", "BUL:BUV_ID"}}}, None, Restrict, RelationScope::Procedures,
     " Det er angitt budsjettposter. Budsjett kan ikke slettes."},
    // An item's property record goes with it; a contract's link to it keeps it. The main and sub
    // groups of the items and of the journal's inquiries are kept alike: a group is not deleted while
    // a record or a sub group carries its number, and a new number is carried into them.
    {"ITEMS", "ITEDOM", "ITE:IDKey", {{{"ITM:ID", "ITE:ID"}}}, Cascade, Cascade, RelationScope::Procedures},
    {"ITEMS", "ITOPP", "ITO:ITM_IDKey", {{{"ITM:ID", "ITO:ITM_ID"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"ITHGRP", "ITEMS", "ITM:ITH_ITUKey", {{{"ITH:NR", "ITM:ITH_NR"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"ITHGRP", "ITUGRP", "ITU:ITHKey", {{{"ITH:NR", "ITU:ITH_NR"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"ITUGRP", "ITEMS", "ITM:ITH_ITUKey", {{{"ITU:ITH_NR", "ITM:ITH_NR"}, {"ITU:NR", "ITM:ITU_NR"}}}, Cascade, Restrict,
     RelationScope::Procedures},
    {"JIHGRP", "Jouinc", "JIC:JIH_JIUKey", {{{"JIH:NR", "JIC:JIH_NR"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"JIHGRP", "JIUGRP", "JIU:JIHKey", {{{"JIH:NR", "JIU:JIH_NR"}}}, Cascade, Restrict, RelationScope::Procedures},
    {"JIUGRP", "Jouinc", "JIC:JIH_JIUKey", {{{"JIU:JIH_NR", "JIC:JIH_NR"}, {"JIU:NR", "JIC:JIU_NR"}}}, Cascade, Restrict,
     RelationScope::Procedures},
    // A journal entry takes its inquiry and its file links with it (the files stay on disk); the
    // entry's id never changes.
    {"Journal", "Jouinc", "JIC:ID_Key", {{{"JOU:ID", "JIC:ID"}}}, None, Cascade, RelationScope::Procedures},
    {"Journal", "JouFil", "JFI:JFI_JOU_IDKey", {{{"JOU:ID", "JFI:JOU_ID"}}}, None, Cascade, RelationScope::Procedures},
};

// A name in the rules that the dictionary does not know is a fault of this table: stop at once.
[[noreturn]] void badRule(const RelationRule& r, const char* what) {
    std::fprintf(stderr, "relation rule %s -> %s: unknown %s\n", r.parent, r.child, what);
    std::abort();
}

int fieldOf(const TableDef& def, std::string_view qualified, const RelationRule& r) {
    const size_t colon = qualified.find(':');
    const std::string_view name = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name == name) return static_cast<int>(i);
    badRule(r, "field");
}

int keyOf(const TableDef& def, const char* qualifiedKey, const RelationRule& r) {
    if (!qualifiedKey) {
        // Without a key the routines can only look whether a record refers.
        const bool restrictOnly = r.onUpdate != Cascade && r.onDelete != Cascade && r.onUpdate != RelationMode::Clear &&
                                  r.onDelete != RelationMode::Clear;
        if (r.scope != RelationScope::Procedures || r.linkCount() != 1 || !restrictOnly) badRule(r, "key");
        return rv::storage::kRecordOrder;
    }
    const std::string_view qualified = qualifiedKey;
    const size_t colon = qualified.find(':');
    const std::string_view name = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (def.keys[i].name == name) return static_cast<int>(i);
    badRule(r, "key");
}

bool byteOrder(const TableDef* a, const TableDef* b) { return a->label < b->label; }

struct Resolved {
    std::map<std::string, std::vector<ResolvedRule>, std::less<>> update, remove, guards;
    std::map<std::string, std::vector<int>, std::less<>> linking;
    std::map<std::string, std::vector<ResolvedRule>, std::less<>> declared;
};

const Resolved& resolved() {
    static const Resolved all = [] {
        Resolved res;
        // The rows of the tables themselves first, then those of their aliases: where both write
        // one link, the routines apply the table's own row.
        std::vector<const RelationRule*> order;
        for (const bool ofAliases : {false, true})
            for (const RelationRule& r : kRules) {
                const TableDef* owner = rvdb::findDefinition(r.parent);
                if (!owner || !rvdb::findDefinition(r.child)) badRule(r, "table");
                if (owner->aliasOf.empty() != ofAliases) order.push_back(&r);
            }
        for (const RelationRule* row : order) {
            const RelationRule& r = *row;
            const TableDef* owner = rvdb::findDefinition(r.parent);
            const TableDef* related = rvdb::findDefinition(r.child);
            if (r.scope != RelationScope::Procedures) {
                ResolvedRule as{&r, owner, related, keyOf(*related, r.childKey, r), {}, RelationMode::None};
                for (int i = 0; i < r.linkCount(); ++i)
                    as.links.emplace_back(fieldOf(*owner, r.links[i].parent, r), fieldOf(*related, r.links[i].child, r));
                res.declared[owner->label].push_back(std::move(as));
            }
            if (r.scope != RelationScope::Shared && r.scope != RelationScope::Procedures) continue;
            const TableDef* parent = baseDefinition(r.parent);
            const TableDef* child = baseDefinition(r.child);
            ResolvedRule rr;
            rr.rule = &r;
            rr.parent = parent;
            rr.child = child;
            rr.childKey = keyOf(*child, r.childKey, r);
            for (int i = 0; i < r.linkCount(); ++i)
                rr.links.emplace_back(fieldOf(*owner, r.links[i].parent, r), fieldOf(*related, r.links[i].child, r));
            if (r.onUpdate == None && keyChangeMode(r.onUpdate, r.onDelete) == Restrict) {
                ResolvedRule guard = rr;
                guard.mode = Restrict;
                res.guards[parent->label].push_back(guard);
            }
            for (Operation op : {Operation::Update, Operation::Delete}) {
                rr.mode = op == Operation::Update ? r.onUpdate : r.onDelete;
                if (rr.mode != Restrict && rr.mode != Cascade) continue;
                auto& list = (op == Operation::Update ? res.update : res.remove)[parent->label];
                const bool known = std::any_of(list.begin(), list.end(), [&](const ResolvedRule& o) {
                    return o.child == child && o.childKey == rr.childKey && o.links == rr.links;
                });
                if (!known) list.push_back(rr);
            }
        }
        for (auto* m : {&res.update, &res.remove})
            for (auto& [label, list] : *m)
                std::stable_sort(list.begin(), list.end(), [](const ResolvedRule& a, const ResolvedRule& b) {
                    return byteOrder(a.child, b.child);
                });
        for (const auto& [label, list] : res.update) {
            std::vector<int>& fields = res.linking[label];
            for (const ResolvedRule& rr : list)
                for (const auto& link : rr.links)
                    if (std::find(fields.begin(), fields.end(), link.first) == fields.end())
                        fields.push_back(link.first);
        }
        return res;
    }();
    return all;
}

const std::vector<ResolvedRule> kNoRules;
const std::vector<int> kNoFields;

// Adds the tables the operation's rules from `parent` reach (see transactionTables); a table's
// own rules are followed once, and only where a cascade led to it.
void reach(const TableDef* parent, Operation op, std::set<const TableDef*>& seen,
           std::set<const TableDef*>& followed) {
    for (const ResolvedRule& rr : routineRules(parent->label, op)) {
        seen.insert(rr.child);
        if (rr.mode == Cascade && followed.insert(rr.child).second) reach(rr.child, op, seen, followed);
    }
}

}  // namespace

std::span<const RelationRule> relationRules() { return kRules; }

RelationMode keyChangeMode(RelationMode onUpdate, RelationMode onDelete) {
    if (onUpdate == None && (onDelete == Restrict || onDelete == Cascade)) return Restrict;
    return onUpdate;
}

const TableDef* baseDefinition(std::string_view label) {
    const TableDef* def = rvdb::findDefinition(label);
    if (def && !def->aliasOf.empty()) def = rvdb::findDefinition(def->aliasOf);
    return def;
}

const std::vector<ResolvedRule>& routineRules(std::string_view label, Operation op) {
    const auto& m = op == Operation::Update ? resolved().update : resolved().remove;
    auto it = m.find(label);
    return it == m.end() ? kNoRules : it->second;
}

const std::vector<const TableDef*>& transactionTables(std::string_view label, Operation op) {
    // The rules are fixed once resolved, so each label's tables are worked out once: a pass that
    // updates many records asks for them at every record. Each thread keeps its own answers.
    thread_local std::map<std::pair<std::string, Operation>, std::vector<const TableDef*>, std::less<>> known;
    const std::pair<std::string, Operation> asked{std::string(label), op};
    if (auto it = known.find(asked); it != known.end()) return it->second;
    std::vector<const TableDef*> tables;
    if (const TableDef* parent = baseDefinition(label)) {
        std::set<const TableDef*> seen, followed{parent};
        reach(parent, op, seen, followed);
        seen.erase(parent);
        tables.assign(seen.begin(), seen.end());
        std::sort(tables.begin(), tables.end(), byteOrder);
    }
    return known.emplace(asked, std::move(tables)).first->second;
}

const std::vector<ResolvedRule>& keyGuards(std::string_view label) {
    auto it = resolved().guards.find(label);
    return it == resolved().guards.end() ? kNoRules : it->second;
}

std::vector<const TableDef*> guardTables(std::string_view label) {
    std::vector<const TableDef*> tables;
    for (const ResolvedRule& g : keyGuards(label))
        if (std::find(tables.begin(), tables.end(), g.child) == tables.end()) tables.push_back(g.child);
    std::sort(tables.begin(), tables.end(), byteOrder);
    return tables;
}

const std::vector<ResolvedRule>& declaredRules(std::string_view ownerLabel) {
    auto it = resolved().declared.find(ownerLabel);
    return it == resolved().declared.end() ? kNoRules : it->second;
}

const std::vector<int>& linkingFields(std::string_view label) {
    auto it = resolved().linking.find(label);
    return it == resolved().linking.end() ? kNoFields : it->second;
}

}  // namespace rvint
