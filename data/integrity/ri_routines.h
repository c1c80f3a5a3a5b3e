#pragma once
// The update, snapshot and delete routines that the procedure-based forms call to write a changed
// record or delete one together with the records that refer to it. Each routine is one line over
// one engine, which the relation rules (relation_rules.h) drive:
//
//   RISNAP_<TABLE>()            when a form opens: keeps the record's linking key fields, so that
//                               the update can tell whether the key changed
//   RIUPDATE_<TABLE>(fromForm)  writes the record buffer and carries a changed key into the child
//                               records, in one transaction: 0 written and committed; 1 nothing
//                               written (the user has been told); 2 another workstation changed
//                               the record: it has been re-read into the buffer, nothing written,
//                               the user has been told (message 38 when fromForm, else 15)
//   RIDELETE_<TABLE>()          deletes the stored record of the buffer's key position after its
//                               restrict and cascade rules, in one transaction: 0 deleted and
//                               committed, 1 nothing deleted (the user has been told)
//
// The caller has the table open and the record in its buffer (read through a browse or a form);
// the routines open the other tables they need themselves, by the thread's use counters.

#include <span>
#include <string_view>

namespace rvint {

// The delete routines: the name after RIDELETE_, the table, and the key whose position re-reads
// the stored record.
#define RVINT_DELETE_ROUTINES(X) \
    X(ANSKART, "ANSKART", "ANS:ANSATT_KEY") \
    X(ARKLOK, "ArkLok", "AOL:LokasjonKey") \
    X(ARKOBJ, "Arkobj", "AOB:IDKey") \
    X(ARKTYPE, "Arktype", "AOY:TypeKey") \
    X(ARTKART, "ARTKART", "ART:ARTNR_KEY") \
    X(BRANSJE, "BRANSJE", "BRA:Key_Bransje") \
    X(BRUDDTXT, "BRUDDTXT", "BRU:BRUDD_KEY") \
    X(CVDET, "CVDet", "CVD:IDKey") \
    X(DISTRIKT, "Distrikt", "DIS:NrKey") \
    X(DOKFIL, "DOKFIL", "DOK:KeyTeller") \
    X(DOKKLADD, "DokKladd", "DIK:DIK_IDKey") \
    X(EGNE, "EGNE", "EGN:KEY_ID") \
    X(EGNGRP, "EGNGRP", "EGP:Key_ID") \
    X(EGNHGRP, "EGNHGRP", "EGH:Key_ID") \
    X(KAKU, "Kaku", "KAK:Key_Kategori") \
    X(KAKUXREF, "Kakuxref", "KKX:KKX_IDKey") \
    X(KATEGORI, "Kategori", "KAT:Key_nr") \
    X(KONTAKT, "Kontakt", "KON:Key_Id") \
    X(KUNKART, "KUNKART", "KUN:KUNDENR_KEY") \
    X(KUNTYP, "KUNTYP", "KTYP:Key_Typenr") \
    X(KUNUSER, "KunUser", "KUD:KUD_IDKey") \
    X(KURS, "Kurs", "KUR:IDKey") \
    X(KURTYP, "KurTyp", "KUT:NrKey") \
    X(LAND, "LAND", "LAN:Key_Landkode") \
    X(MALFIL, "MALFIL", "MAL:KeyFilnavn") \
    X(MALKATCR, "MalKatCr", "MKC:KEY_Unik") \
    X(METKAT, "MetKat", "MKA:ID_Key") \
    X(METODIKK, "Metodikk", "MET:ID_Key") \
    X(MFELT, "Mfelt", "MFE:IDKey") \
    X(MFKOMM, "Mfkomm", "MFK:IDKey") \
    X(MOTPART, "MOTPART", "MOT:Key_Nr") \
    X(OAMATRIS, "OAMATRIS", "OAM:OAM_IDKey") \
    X(OBJEKT, "Objekt", "OBJ:IDKey") \
    X(OBJKAT, "Objkat", "OBA:SortKey") \
    X(OBJKLADD, "Objkladd", "OIK:IDKey") \
    X(OBJKOBL, "Objkobl", "OBK:OBK_IDKey") \
    X(OK_KONTO, "OK_Konto", "OKK:NrKey") \
    X(OK_TRANS, "OK_Trans", "OKT:OKT_IDKey") \
    X(OPDHGRP, "OPDHGRP", "HGR:HGRPNR_KEY") \
    X(OPDUGRP, "OPDUGRP", "UGR:GRPNR_KEY") \
    X(OPDUSER, "OpdUser", "OPD:OPD_IDKey") \
    X(OPPART, "OPPART", "OAR:OAR_IDKey") \
    X(OPPDRAG, "OPPDRAG", "OPP:OPPDRAG_KEY") \
    X(OPPKAT, "OppKat", "OKA:NrKey") \
    X(OPPSTAT, "OPPSTAT", "OST:IDKey") \
    X(OPPTYPE, "OPPTYPE", "OTY:NrKey") \
    X(POSTSTED, "POSTSTED", "POS:Key_Postnr") \
    X(PROGFIL, "PROGFIL", "PRO:KeyProfil") \
    X(ROLLE, "Rolle", "ROL:IDKey") \
    X(STICV, "STICV", "STC:STC_IDKey") \
    X(STIKART, "Stikart", "STK:Key_Stikkord") \
    X(STIKKORD, "STIKKORD", "STI:STI_IDKey") \
    X(TASK, "Task", "TAS:ID_Key") \
    X(TASKKAT, "TaskKat", "TKA:ID_Key") \
    X(TASKMAL, "TaskMal", "TMA:TMA_IDKey") \
    X(TASKN1, "TaskN1", "TN1:ID_Key") \
    X(TASKN2, "TaskN2", "TN2:ID_Key") \
    X(TASKN3, "TaskN3", "TN3:ID_Key") \
    X(TASKTYP1, "TaskTyp1", "TTY1:NrKey") \
    X(TASKTYP2, "TaskTyp2", "TTY2:NrKey") \
    X(TASKTYP3, "TaskTyp3", "TTY3:NrKey") \
    X(TILKUNDE, "TILKUNDE", "TIL:TIL_IDKey") \
    X(TRAKART, "TRAKART", "TRA:KEY_ID") \
    X(TSTATUS, "TStatus", "TST:IDKey") \
    X(UTVHODE, "UTVHODE", "UTH:KEY_ID") \
    X(UTVLINJE, "UTVLINJE", "UTL:KEY_ID") \
    X(VAREKART, "VAREKART", "VAR:KEY_VARENR")

// The update routines: the name after RIUPDATE_ and the table.
#define RVINT_UPDATE_ROUTINES(X) \
    X(ANSKART, "ANSKART") \
    X(ARKLOK, "ArkLok") \
    X(ARKOBJ, "Arkobj") \
    X(ARKTYPE, "Arktype") \
    X(ARTKART, "ARTKART") \
    X(BRANSJE, "BRANSJE") \
    X(BRUDDTXT, "BRUDDTXT") \
    X(CVDET, "CVDet") \
    X(DISTRIKT, "Distrikt") \
    X(DOKFIL, "DOKFIL") \
    X(DOKKLADD, "DokKladd") \
    X(EGNE, "EGNE") \
    X(EGNGRP, "EGNGRP") \
    X(EGNHGRP, "EGNHGRP") \
    X(KAKU, "Kaku") \
    X(KATEGORI, "Kategori") \
    X(KONTAKT, "Kontakt") \
    X(KUNKART, "KUNKART") \
    X(KUNTYP, "KUNTYP") \
    X(KUNUSER, "KunUser") \
    X(KURS, "Kurs") \
    X(KURTYP, "KurTyp") \
    X(LAND, "LAND") \
    X(MALFIL, "MALFIL") \
    X(METKAT, "MetKat") \
    X(METODIKK, "Metodikk") \
    X(MFELT, "Mfelt") \
    X(MFKOMM, "Mfkomm") \
    X(MOTPART, "MOTPART") \
    X(OAMATRIS, "OAMATRIS") \
    X(OBJEKT, "Objekt") \
    X(OBJKAT, "Objkat") \
    X(OBJKLADD, "Objkladd") \
    X(OBJKOBL, "Objkobl") \
    X(OK_KONTO, "OK_Konto") \
    X(OK_TRANS, "OK_Trans") \
    X(OPDHGRP, "OPDHGRP") \
    X(OPDUGRP, "OPDUGRP") \
    X(OPDUSER, "OpdUser") \
    X(OPPART, "OPPART") \
    X(OPPDRAG, "OPPDRAG") \
    X(OPPKAT, "OppKat") \
    X(OPPSTAT, "OPPSTAT") \
    X(OPPTYPE, "OPPTYPE") \
    X(POSTSTED, "POSTSTED") \
    X(PROGFIL, "PROGFIL") \
    X(ROLLE, "Rolle") \
    X(STIKART, "Stikart") \
    X(TASK, "Task") \
    X(TASKKAT, "TaskKat") \
    X(TASKMAL, "TaskMal") \
    X(TASKN1, "TaskN1") \
    X(TASKN2, "TaskN2") \
    X(TASKN3, "TaskN3") \
    X(TASKTYP1, "TaskTyp1") \
    X(TASKTYP2, "TaskTyp2") \
    X(TASKTYP3, "TaskTyp3") \
    X(TILKUNDE, "TILKUNDE") \
    X(TRAKART, "TRAKART") \
    X(TSTATUS, "TStatus") \
    X(UTVHODE, "UTVHODE") \
    X(UTVLINJE, "UTVLINJE") \
    X(VAREKART, "VAREKART")

// The snapshot routines: the name after RISNAP_ and the table. Those of tables without update
// rules do nothing; they exist so that every form can call one.
#define RVINT_SNAPSHOT_ROUTINES(X) \
    X(ANSKART, "ANSKART") \
    X(ARKLOK, "ArkLok") \
    X(ARKOBJ, "Arkobj") \
    X(ARKTYPE, "Arktype") \
    X(ARTKART, "ARTKART") \
    X(BRANSJE, "BRANSJE") \
    X(BRUDDTXT, "BRUDDTXT") \
    X(CVDET, "CVDet") \
    X(DISTRIKT, "Distrikt") \
    X(DOKFIL, "DOKFIL") \
    X(DOKKLADD, "DokKladd") \
    X(DOKOPEN, "DOKOPEN") \
    X(EGNE, "EGNE") \
    X(EGNGRP, "EGNGRP") \
    X(EGNHGRP, "EGNHGRP") \
    X(KAKU, "Kaku") \
    X(KAKUXREF, "Kakuxref") \
    X(KATEGORI, "Kategori") \
    X(KONTAKT, "Kontakt") \
    X(KUNKART, "KUNKART") \
    X(KUNTYP, "KUNTYP") \
    X(KUNUSER, "KunUser") \
    X(KURS, "Kurs") \
    X(KURTYP, "KurTyp") \
    X(LAND, "LAND") \
    X(MALFIL, "MALFIL") \
    X(MALKATCR, "MalKatCr") \
    X(MESBOX, "MESBOX") \
    X(METKAT, "MetKat") \
    X(METODIKK, "Metodikk") \
    X(MFELT, "Mfelt") \
    X(MFKOMM, "Mfkomm") \
    X(MOTPART, "MOTPART") \
    X(OAMATRIS, "OAMATRIS") \
    X(OBAKOBL, "Obakobl") \
    X(OBJEKT, "Objekt") \
    X(OBJKAT, "Objkat") \
    X(OBJKLADD, "Objkladd") \
    X(OBJKOBL, "Objkobl") \
    X(OK_KONTO, "OK_Konto") \
    X(OK_TRANS, "OK_Trans") \
    X(OPDHGRP, "OPDHGRP") \
    X(OPDUGRP, "OPDUGRP") \
    X(OPDUSER, "OpdUser") \
    X(OPPART, "OPPART") \
    X(OPPDRAG, "OPPDRAG") \
    X(OPPKAT, "OppKat") \
    X(OPPSTAT, "OPPSTAT") \
    X(OPPTYPE, "OPPTYPE") \
    X(POSTSTED, "POSTSTED") \
    X(PROGFIL, "PROGFIL") \
    X(ROLLE, "Rolle") \
    X(STICV, "STICV") \
    X(STIKART, "Stikart") \
    X(STIKKORD, "STIKKORD") \
    X(TASK, "Task") \
    X(TASKDOK, "TaskDok") \
    X(TASKKAT, "TaskKat") \
    X(TASKMAL, "TaskMal") \
    X(TASKN1, "TaskN1") \
    X(TASKN2, "TaskN2") \
    X(TASKN3, "TaskN3") \
    X(TASKTYP1, "TaskTyp1") \
    X(TASKTYP2, "TaskTyp2") \
    X(TASKTYP3, "TaskTyp3") \
    X(TILKUNDE, "TILKUNDE") \
    X(TRAKART, "TRAKART") \
    X(TRANTEXT, "TRANTEXT") \
    X(TSTATUS, "TStatus") \
    X(UTVHODE, "UTVHODE") \
    X(UTVLINJE, "UTVLINJE") \
    X(VAREKART, "VAREKART")

#define RVINT_DECLARE_DELETE(NAME, TABLE, KEY) int RIDELETE_##NAME();
#define RVINT_DECLARE_UPDATE(NAME, TABLE) int RIUPDATE_##NAME(int fromForm);
#define RVINT_DECLARE_SNAPSHOT(NAME, TABLE) void RISNAP_##NAME();
RVINT_DELETE_ROUTINES(RVINT_DECLARE_DELETE)
RVINT_UPDATE_ROUTINES(RVINT_DECLARE_UPDATE)
RVINT_SNAPSHOT_ROUTINES(RVINT_DECLARE_SNAPSHOT)
#undef RVINT_DECLARE_DELETE
#undef RVINT_DECLARE_UPDATE
#undef RVINT_DECLARE_SNAPSHOT

// The engine behind the routines, by table label.
int deleteRecord(std::string_view table, std::string_view reReadKey);
int updateRecord(std::string_view table, int fromForm);
void snapshotKey(std::string_view table);

// The routines as data, in the order of the lists above.
struct DeleteRoutine {
    const char* name;  // "RIDELETE_ANSKART"
    const char* table;
    const char* reReadKey;
    int (*run)();
};
struct UpdateRoutine {
    const char* name;
    const char* table;
    int (*run)(int fromForm);
};
struct SnapshotRoutine {
    const char* name;
    const char* table;
    void (*run)();
};
std::span<const DeleteRoutine> deleteRoutines();
std::span<const UpdateRoutine> updateRoutines();
std::span<const SnapshotRoutine> snapshotRoutines();

}  // namespace rvint
