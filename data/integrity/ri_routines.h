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

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace rvint {

// The delete routines: the name after RIDELETE_, the table, and the key whose position re-reads
// the stored record.
#define RVINT_DELETE_ROUTINES(X) \
    X(AKNTOTYP, "AkntoTyp", "AKN:Key_TypeNr") \
    X(AKONTO, "AKONTO", "AKO:AKO_IDKey") \
    X(ANSKART, "ANSKART", "ANS:ANSATT_KEY") \
    X(ARKLOK, "ArkLok", "AOL:LokasjonKey") \
    X(ARKOBJ, "Arkobj", "AOB:IDKey") \
    X(ARKTYPE, "Arktype", "AOY:TypeKey") \
    X(ARTKART, "ARTKART", "ART:ARTNR_KEY") \
    X(BRANSJE, "BRANSJE", "BRA:Key_Bransje") \
    X(BRUDDTXT, "BRUDDTXT", "BRU:BRUDD_KEY") \
    X(BUDLIN, "BudLin", "BUL:BUL_IDKey") \
    X(BUDVER, "BudVer", "BUV:BUV_IDKey") \
    X(CVDET, "CVDet", "CVD:IDKey") \
    X(DIRDOC, "DIRDOC", "DDO:DDO_IDKey") \
    X(DISTRIKT, "Distrikt", "DIS:NrKey") \
    X(DOKFIL, "DOKFIL", "DOK:KeyTeller") \
    X(DOKKLADD, "DokKladd", "DIK:DIK_IDKey") \
    X(EGNE, "EGNE", "EGN:KEY_ID") \
    X(EGNGRP, "EGNGRP", "EGP:Key_ID") \
    X(EGNHGRP, "EGNHGRP", "EGH:Key_ID") \
    X(FACTOR, "Factor", "FAC:Key_ID") \
    X(HJPIMPKUN, "Hjpimpkun", "HJP4:Key_Nr") \
    X(HODEKART, "HODEKART", "HOD:KEY_ORDRE") \
    X(IMPHJP, "Imphjp", "IMP:Oppdrag_Key") \
    X(ITEMS, "ITEMS", "ITM:IDKey") \
    X(ITHGRP, "ITHGRP", "ITH:NrKey") \
    X(ITOPP, "ITOPP", "ITO:IDKey") \
    X(ITUGRP, "ITUGRP", "ITU:IDKey") \
    X(JIHGRP, "JIHGRP", "JIH:NrKey") \
    X(JIUGRP, "JIUGRP", "JIU:IDKey") \
    X(JUSTKART, "Justkart", "JUS:JUS_IDKey") \
    X(KAKU, "Kaku", "KAK:Key_Kategori") \
    X(KAKUXREF, "Kakuxref", "KKX:KKX_IDKey") \
    X(KATEGORI, "Kategori", "KAT:Key_nr") \
    X(KOMMUNE, "Kommune", "KOM:Key_Nr") \
    X(KONTAKT, "Kontakt", "KON:Key_Id") \
    X(KONTLIN, "KontLin", "KONT:KONT_IDKey") \
    X(KUNKART, "KUNKART", "KUN:KUNDENR_KEY") \
    X(KUNTYP, "KUNTYP", "KTYP:Key_Typenr") \
    X(KUNUSER, "KunUser", "KUD:KUD_IDKey") \
    X(KURS, "Kurs", "KUR:IDKey") \
    X(KURTYP, "KurTyp", "KUT:NrKey") \
    X(LAND, "LAND", "LAN:Key_Landkode") \
    X(LINJEKAR, "LINJEKAR", "LIN:KEY_ID") \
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
    X(RAPDEF, "RapDef", "RAP:Key_Id") \
    X(ROLLE, "Rolle", "ROL:IDKey") \
    X(SEAARKART, "Seaarkart", "SEAA:SEAA_IDKey") \
    X(SEAKART, "Seakart", "SEA:SEA_IDKey") \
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
    X(TRAOPD, "TRAOPD", "TRD:TRD_IDKey") \
    X(TRAUT, "TraUt", "TRU:KEY_ID") \
    X(TRAUTSAL, "TraUtSal", "TUS:KEY_ID") \
    X(TSTATUS, "TStatus", "TST:IDKey") \
    X(UTVHODE, "UTVHODE", "UTH:KEY_ID") \
    X(UTVLINJE, "UTVLINJE", "UTL:KEY_ID") \
    X(VAREKART, "VAREKART", "VAR:KEY_VARENR")

// The update routines: the name after RIUPDATE_, the table, and the argument its forms pass (1:
// a record changed by another workstation is told with message 38; 0: with message 15).
#define RVINT_UPDATE_ROUTINES(X) \
    X(AKNTOTYP, "AkntoTyp", 1) \
    X(AKONTO, "AKONTO", 1) \
    X(ANSKART, "ANSKART", 0) \
    X(ARKLOK, "ArkLok", 1) \
    X(ARKOBJ, "Arkobj", 1) \
    X(ARKTYPE, "Arktype", 1) \
    X(ARTKART, "ARTKART", 0) \
    X(BRANSJE, "BRANSJE", 0) \
    X(BRUDDTXT, "BRUDDTXT", 0) \
    X(BUDLIN, "BudLin", 1) \
    X(BUDVER, "BudVer", 1) \
    X(CVDET, "CVDet", 1) \
    X(DIRDOC, "DIRDOC", 1) \
    X(DISTIM, "DisTim", 1) \
    X(DISTRIKT, "Distrikt", 1) \
    X(DOKFIL, "DOKFIL", 0) \
    X(DOKKLADD, "DokKladd", 1) \
    X(EGNE, "EGNE", 0) \
    X(EGNGRP, "EGNGRP", 0) \
    X(EGNHGRP, "EGNHGRP", 0) \
    X(FACTOR, "Factor", 1) \
    X(HJPIMPKUN, "Hjpimpkun", 0) \
    X(HODEKART, "HODEKART", 0) \
    X(IMPHJP, "Imphjp", 0) \
    X(ITEMS, "ITEMS", 1) \
    X(ITHGRP, "ITHGRP", 1) \
    X(ITKON, "ITKON", 1) \
    X(ITUGRP, "ITUGRP", 1) \
    X(JIHGRP, "JIHGRP", 1) \
    X(JIUGRP, "JIUGRP", 1) \
    X(JUSTKART, "Justkart", 0) \
    X(KAKU, "Kaku", 1) \
    X(KATEGORI, "Kategori", 0) \
    X(KOMMUNE, "Kommune", 0) \
    X(KONTAKT, "Kontakt", 0) \
    X(KONTLIN, "KontLin", 0) \
    X(KUNKART, "KUNKART", 0) \
    X(KUNTYP, "KUNTYP", 0) \
    X(KUNUSER, "KunUser", 1) \
    X(KURS, "Kurs", 1) \
    X(KURTYP, "KurTyp", 1) \
    X(LAND, "LAND", 0) \
    X(LINJEKAR, "LINJEKAR", 0) \
    X(MALFIL, "MALFIL", 0) \
    X(METKAT, "MetKat", 1) \
    X(METODIKK, "Metodikk", 1) \
    X(MFELT, "Mfelt", 1) \
    X(MFKOMM, "Mfkomm", 1) \
    X(MOTPART, "MOTPART", 0) \
    X(OAMATRIS, "OAMATRIS", 0) \
    X(OBJEKT, "Objekt", 1) \
    X(OBJKAT, "Objkat", 1) \
    X(OBJKLADD, "Objkladd", 1) \
    X(OBJKOBL, "Objkobl", 1) \
    X(OK_KONTO, "OK_Konto", 1) \
    X(OK_TRANS, "OK_Trans", 1) \
    X(OPDHGRP, "OPDHGRP", 0) \
    X(OPDUGRP, "OPDUGRP", 0) \
    X(OPDUSER, "OpdUser", 1) \
    X(OPPART, "OPPART", 0) \
    X(OPPDRAG, "OPPDRAG", 0) \
    X(OPPKAT, "OppKat", 1) \
    X(OPPSTAT, "OPPSTAT", 1) \
    X(OPPTYPE, "OPPTYPE", 1) \
    X(POSTSTED, "POSTSTED", 0) \
    X(PROGFIL, "PROGFIL", 0) \
    X(RAPDEF, "RapDef", 1) \
    X(ROLLE, "Rolle", 1) \
    X(SEAARKART, "Seaarkart", 0) \
    X(SEAKART, "Seakart", 0) \
    X(STIKART, "Stikart", 1) \
    X(TASK, "Task", 1) \
    X(TASKKAT, "TaskKat", 1) \
    X(TASKMAL, "TaskMal", 1) \
    X(TASKN1, "TaskN1", 1) \
    X(TASKN2, "TaskN2", 1) \
    X(TASKN3, "TaskN3", 1) \
    X(TASKTYP1, "TaskTyp1", 1) \
    X(TASKTYP2, "TaskTyp2", 1) \
    X(TASKTYP3, "TaskTyp3", 1) \
    X(TILKUNDE, "TILKUNDE", 0) \
    X(TRAKART, "TRAKART", 0) \
    X(TRAOPD, "TRAOPD", 1) \
    X(TRAUT, "TraUt", 1) \
    X(TRAUTSAL, "TraUtSal", 1) \
    X(TSTATUS, "TStatus", 1) \
    X(UTVHODE, "UTVHODE", 0) \
    X(UTVLINJE, "UTVLINJE", 0) \
    X(VAREKART, "VAREKART", 0)

// The snapshot routines: the name after RISNAP_ and the table. Those of tables without update
// rules do nothing; they exist so that every form can call one.
#define RVINT_SNAPSHOT_ROUTINES(X) \
    X(AKNTOTYP, "AkntoTyp") \
    X(AKONTO, "AKONTO") \
    X(ANSKART, "ANSKART") \
    X(ARKLOK, "ArkLok") \
    X(ARKOBJ, "Arkobj") \
    X(ARKTYPE, "Arktype") \
    X(ARTKART, "ARTKART") \
    X(BRANSJE, "BRANSJE") \
    X(BRUDDTXT, "BRUDDTXT") \
    X(BUDLIN, "BudLin") \
    X(BUDVER, "BudVer") \
    X(CVDET, "CVDet") \
    X(DIRDOC, "DIRDOC") \
    X(DISTIM, "DisTim") \
    X(DISTRIKT, "Distrikt") \
    X(DOKFIL, "DOKFIL") \
    X(DOKKLADD, "DokKladd") \
    X(DOKOPEN, "DOKOPEN") \
    X(EGNE, "EGNE") \
    X(EGNGRP, "EGNGRP") \
    X(EGNHGRP, "EGNHGRP") \
    X(FACTOR, "Factor") \
    X(HJPIMPKUN, "Hjpimpkun") \
    X(HODEKART, "HODEKART") \
    X(IMPHJP, "Imphjp") \
    X(ITEMS, "ITEMS") \
    X(ITHGRP, "ITHGRP") \
    X(ITKON, "ITKON") \
    X(ITUGRP, "ITUGRP") \
    X(JIHGRP, "JIHGRP") \
    X(JIUGRP, "JIUGRP") \
    X(JUSTKART, "Justkart") \
    X(KAKU, "Kaku") \
    X(KAKUXREF, "Kakuxref") \
    X(KATEGORI, "Kategori") \
    X(KOMMUNE, "Kommune") \
    X(KONTAKT, "Kontakt") \
    X(KONTLIN, "KontLin") \
    X(KUNKART, "KUNKART") \
    X(KUNTYP, "KUNTYP") \
    X(KUNUSER, "KunUser") \
    X(KURS, "Kurs") \
    X(KURTYP, "KurTyp") \
    X(LAND, "LAND") \
    X(LINJEKAR, "LINJEKAR") \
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
    X(RAPDEF, "RapDef") \
    X(ROLLE, "Rolle") \
    X(SEAARKART, "Seaarkart") \
    X(SEAKART, "Seakart") \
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
    X(TRAOPD, "TRAOPD") \
    X(TRAUT, "TraUt") \
    X(TRAUTSAL, "TraUtSal") \
    X(TSTATUS, "TStatus") \
    X(UTVHODE, "UTVHODE") \
    X(UTVLINJE, "UTVLINJE") \
    X(VAREKART, "VAREKART")

#define RVINT_DECLARE_DELETE(NAME, TABLE, KEY) int RIDELETE_##NAME();
#define RVINT_DECLARE_UPDATE(NAME, TABLE, FROMFORM) int RIUPDATE_##NAME(int fromForm);
#define RVINT_DECLARE_SNAPSHOT(NAME, TABLE) void RISNAP_##NAME();
RVINT_DELETE_ROUTINES(RVINT_DECLARE_DELETE)
RVINT_UPDATE_ROUTINES(RVINT_DECLARE_UPDATE)
RVINT_SNAPSHOT_ROUTINES(RVINT_DECLARE_SNAPSHOT)
#undef RVINT_DECLARE_DELETE
#undef RVINT_DECLARE_UPDATE
#undef RVINT_DECLARE_SNAPSHOT

// The engine behind the routines, by table label. An update's `inside` runs in its transaction
// before anything is written (a value no other record may hold, a counter drawn with the record);
// a delete's once the record has been read again in its transaction, before anything is deleted
// (the record as stored may still go): false rolls back and answers kRefusedInside, nothing told,
// for the caller to tell. An update given the record `asRead` (an image of it as read inside the
// pass's transaction, record size long) writes only the fields that differ from it
// (Table::putChanged), for a pass that changes a few fields of many records; the rules run as for
// any update, with that image as the record before.
inline constexpr int kRefusedInside = 3;
int deleteRecord(std::string_view table, std::string_view reReadKey, const std::function<bool()>& inside = {});
int updateRecord(std::string_view table, int fromForm, const std::function<bool()>& inside = {}, const unsigned char* asRead = nullptr);
void snapshotKey(std::string_view table);

// Whether the delete routine of `table` would delete the record that the buffer of the thread's
// table holds, found by reading only: the table's restrict rules, and those of the records that
// its cascades would take along. Nothing is written, told or rolled back, so a pass (RoutinePass)
// can ask before each delete and go on past a record that has to stay, where the routine's refusal
// would have rolled the pass back. 0 it would be deleted; 1 a related record keeps it (`keptBy`,
// when given: that table's label, the one message 13 names); -1 a read failed (the error is set).
int deleteRefused(std::string_view table, std::string* keptBy = nullptr);

// A pass of many deletes and updates through the routines as one transaction, all or nothing:
// begin() opens the tables that the routines of `tables` (labels) take and begins one transaction
// over them; while the pass stands, the routines of this thread join that transaction instead of
// framing their own (their rules, checks and messages as ever), and the first one that fails has
// rolled it back (active() is false then, and the routines that follow refuse: 1). commit() ends
// it; a pass that ends uncommitted rolls back. One pass per thread at a time. With `queuePuts`, an
// update of a record given as read (updateRecord's `asRead`) is queued (Table::queuePut) rather than
// written at once, and commit() writes the queue first: a pass of many records that reads none of
// them again before its end.
class RoutinePass {
public:
    explicit RoutinePass(std::vector<std::string_view> tables, bool queuePuts = false);
    ~RoutinePass();
    RoutinePass(const RoutinePass&) = delete;
    RoutinePass& operator=(const RoutinePass&) = delete;
    int begin();          // 0, or 1 told (message 34 or the open's)
    bool active() const;  // begun, and neither rolled back nor committed
    int commit();         // 0 committed, or 1 told (message 15) and rolled back
    struct State;

private:
    std::unique_ptr<State> s_;
};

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
    int fromForm;  // what the table's forms pass
};
struct SnapshotRoutine {
    const char* name;
    const char* table;
    void (*run)();
};
std::span<const DeleteRoutine> deleteRoutines();
std::span<const UpdateRoutine> updateRoutines();
std::span<const SnapshotRoutine> snapshotRoutines();

// A table's routines, as its update forms call them: by the table's label ("Kurs"; an alias has
// none of its own), null where the table has no such routine, with the argument its forms pass to
// the update routine.
struct TableRoutines {
    void (*snapshot)() = nullptr;
    int (*update)(int fromForm) = nullptr;
    int (*remove)() = nullptr;
    int fromForm = 1;
};
TableRoutines routinesOf(std::string_view table);

}  // namespace rvint
