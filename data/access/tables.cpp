/*
 * Derives every program's table list from the administration program's: a program's row in
 * kDifferences takes names out of kAdmin and appends others, and a program without a row gets
 * kAdmin unchanged. The lists are built together on the first request and then shared, so declares
 * and later callers walk the same unchanging arrays. Key descriptions and the memo setting are
 * separate fixed tables, searched from the top by exact text. Labels are matched case for case
 * throughout, so a misspelt name in a row fails silently.
 */
#include "data/access/tables.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace rvaccess {
namespace {

// The fullest layer, the administration program's.
const char* const kAdmin[] = {
    "ANSKART", "ARTKART", "ArkLok", "Arkobj", "Arktra", "Arktype", "AttachmentQ", "BudLin", "BudVer", "CCFFG",
    "CCNNG", "CCTTG", "CVDet", "CVType", "DIRDOC", "DOKFIL", "DOKOPEN", "Distrikt", "DokKladd", "HistFakt",
    "Journal", "KUNKART", "Kaku", "Kakuxref", "Kategori", "Kommune", "Kontakt", "KunUser", "Kun_oppslag", "KurTyp",
    "Kurs", "LAND", "MALFIL", "MESBOX", "MOTPART", "MailQ", "MalKatCr", "MerkSjekk", "MetKat", "Metodikk",
    "OAMATRIS", "OK_Konto", "OK_Trans", "OPDHGRP", "OPDUGRP", "OPPDRAG", "OPPSTAT", "OPPTYPE", "Obakobl", "Objekt",
    "Objekt_Vis", "Objekt_relatert", "Objfld1", "Objfld10", "Objfld20", "Objfld40", "ObjfldN", "Objkat", "Objkladd",
    "Objkobl", "OpdUser", "OppKat", "Oppdrag_Vis", "Opplysn", "POSTSTED", "PROGFIL", "RapDef", "Rolle", "Roppsett",
    "STICV", "STIKKORD", "Seaarkart", "Seakart", "Stikart", "SysCount", "TILKUNDE", "TRAKART", "TRANTEXT", "TStatus",
    "Tansatt", "Task", "TaskDok", "TaskKat", "TaskMal", "TaskN1", "TaskN2", "TaskN3", "TaskTyp1", "TaskTyp2",
    "TaskTyp3", "TraUt", "TraUtSal", "UTVHODE", "UTVLINJE", "Utjevn",
};

// One program's distance from kAdmin. A name in `lacks` that kAdmin does not hold has no effect; a
// name in `adds` that kAdmin already holds would appear twice, as nothing removes duplicates.
struct Difference {
    Program program;
    std::vector<std::string_view> lacks;
    // buildList keeps only the pointer of each view, for as long as the program runs, so these
    // must view literals and not strings built at run time.
    std::vector<std::string_view> adds;
};

// Must stand above kDifferences: both are filled at program start in the order they are defined
// here, and three rows copy this list.
const std::vector<std::string_view> kMailLacks = {"BudLin", "BudVer", "CCFFG", "CCNNG", "DIRDOC", "DokKladd",
                                                  "HistFakt", "Journal", "KunUser", "MerkSjekk", "OAMATRIS",
                                                  "OpdUser", "RapDef", "Roppsett", "SysCount", "Utjevn"};

// Takes the list by value, so kMailLacks itself stays at 16 names while the Rvfind row gets 19.
std::vector<std::string_view> withMore(std::vector<std::string_view> list, std::initializer_list<std::string_view> more) {
    list.insert(list.end(), more);
    return list;
}

// Rows are found by program, not by position, so their order is free. Admin has no row on purpose:
// that is how it gets the full list.
const Difference kDifferences[] = {
    {Program::Rapp,
     {"AttachmentQ", "BudLin", "BudVer", "CCNNG", "CCTTG", "DIRDOC", "DokKladd", "HistFakt", "Journal", "KunUser",
      "MailQ", "MerkSjekk", "OAMATRIS", "OpdUser", "RapDef", "SysCount", "Utjevn"},
     {"HJPOpp1", "OPDHGRP_Vis", "OPDUGRP_Vis", "Roppsett_Vis"}},
    {Program::Rvtm,
     {"AttachmentQ", "BudLin", "BudVer", "DIRDOC", "DokKladd", "Journal", "KunUser", "MailQ", "MerkSjekk", "OAMATRIS",
      "OpdUser", "RapDef", "Roppsett", "SysCount", "Utjevn"},
     {"BRANSJE", "KUNTYP", "DBOBJ", "EasyExp", "EXTFil", "Dummyexp", "Dummyimp"}},
    {Program::Xmitmail, kMailLacks, {}},
    {Program::Recvmail, kMailLacks, {}},
    {Program::Rvfind, withMore(kMailLacks, {"AttachmentQ", "CCTTG", "MailQ"}), {}},
};

// Keeps kAdmin's order for what remains and puts the additions last, which fixes the order in
// which managers are made. For Rapp, 95 names less 17 plus 4 gives 82.
std::vector<const char*> buildList(Program p) {
    std::vector<const char*> list;
    const Difference* d = nullptr;
    for (const Difference& x : kDifferences)
        if (x.program == p) d = &x;
    // The search compares the text, not the pointers, because `lacks` holds string views.
    for (const char* t : kAdmin)
        if (!d || std::find(d->lacks.begin(), d->lacks.end(), t) == d->lacks.end()) list.push_back(t);
    if (d)
        for (std::string_view t : d->adds) list.push_back(t.data());  // literals: NUL-ended
    return list;
}

struct KeyText {
    const char* key;
    const char* description;
};

// The part before the colon is compared as it stands, so an alias needs rows of its own: the OPP
// keys are repeated under OPP1.
const KeyText kKeyTexts[] = {
    {"KUR:NrKey", "Etter nr"},
    {"KUT:TekstKey", "Etter tekst"},
    {"KUT:NrKey", "Etter nr"},
    {"TRU:KEY_ID", "Etter ID"},
    {"TUS:KEY_ID", "Etter ID"},
    {"OPP:OPPGMLNR_KEY1", "Etter oppdragsansvar/gammelt nr"},
    {"OPP1:OPPGMLNR_KEY1", "Etter oppdragsansvar/gammelt nr"},
    {"OPP:OPPARKIVNR_KEY", "Etter arkivnr"},
    {"OPP1:OPPARKIVNR_KEY", "Etter arkivnr"},
    {"DOK:KeyFrist", "Etter Oppdrag/Fristdato"},
    {"DOK:KeyAktiv", "Etter Aktiv/frist/dato"},
    {"TRA:KEY_ID", "Etter ID"},
    {"TRA:KEY_L14", "Etter Oppdrag og dato synkende"},
    {"TRA:ISA_Stat1", "Indeks for oppdrag/Person/Aktivitet"},
    {"ART:ARTBR_KEY2", "Etter brudd/artnr"},
    {"MKC:KEY_MALFilnavn", "Etter filnavn MAL"},
    {"MKC:KEY_KATNummer", "Etter kategorinummer"},
    {"UTL:KEY_ID", "Etter ID"},
    {"UTL:KEY_UTH_ID", "Etter utvalgshode"},
    {"UTL:KEY_KUN", "Etter kundenr"},
    {"UTL:KEY_OBJ", "Etter objekt ID"},
    {"UTL:Key_Unik", "Etter Utvalg/kundenr/Kontakt"},
    {"UTH:KEY_ID", "Etter ID"},
    {"UTH:KEY_NAVN", "Etter utvalgsnavn"},
    {"UTH:KEY_ANSATTNR", "Etter ansattnr"},
    {"MES:KEY_DOKTeller", "Etter unikt doknr"},
    {"MES:KEY_SENDTFRA", "Etter avsender/tidspunkt"},
    {"MES:KEY_MOTTATT", "Etter mottaker/tidspunkt"},
    {"MES:KEY_AVSENDER", "Etter avsender"},
    {"MES:KEY_MOTTAKER", "Etter mottaker"},
    {"MES:KEY_MESTeller", "Eter unikt nr melding"},
    {"HJPO1:OST_SortKey", "Etter oppdragsstatus"},
};

// Holds base tables only. Objekt is here but its alias Objekt_Vis is not, so bindsMemos answers
// false for the alias.
const char* const kMemoTables[] = {"Objekt", "MailQ",  "Kurs",   "CVDet",    "OPPDRAG", "ANSKART",
                                   "Task",   "KUNKART", "TaskN1", "TaskN2",  "TaskN3",  "Metodikk",
                                   "Journal", "Objkobl", "Arkobj", "MESBOX"};

}  // namespace

// The spans stay valid until the program ends, since the static lists are built once, safely
// across threads, and never changed. The first call must come after static initialisation, when
// kDifferences is filled.
std::span<const char* const> programTables(Program program) {
    // The enum value is the index, so the order here must follow Program: Rapp is 1 and takes the
    // second list. A new enumerator needs its list at the same position, or the lookup reads the
    // wrong list or past the end.
    static const std::vector<const char*> lists[] = {buildList(Program::Admin),    buildList(Program::Rapp),
                                                     buildList(Program::Rvtm),     buildList(Program::Xmitmail),
                                                     buildList(Program::Recvmail), buildList(Program::Rvfind)};
    return lists[static_cast<int>(program)];
}

// The answer depends on the program: BRANSJE is declared for Rvtm but not for Admin.
bool declares(Program program, std::string_view label) {
    for (const char* t : programTables(program))
        if (label == t) return true;
    return false;
}

std::string_view keyDescription(std::string_view qualifiedKey) {
    for (const KeyText& k : kKeyTexts)
        if (qualifiedKey == k.key) return k.description;
    // Hands back the caller's own view, so this result lives only as long as the text passed in,
    // unlike the descriptions found above.
    return qualifiedKey;
}

bool bindsMemos(std::string_view label) {
    for (const char* t : kMemoTables)
        if (label == t) return true;
    return false;
}

}  // namespace rvaccess
