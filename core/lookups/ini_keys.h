#pragma once
// Every settings key of the system INI (RVSYSTEM.INI, GLO.SystemINI) and of the per-user INI
// (RV<n>.INI, GLO.UserINI) that the system settings and user settings windows keep, with its
// section, form, default and meaning. Every reader and writer of these keys, in every program,
// goes through here.
//
//   if (rvlookup::keyOn(rvlookup::syskey::KUN_Bransje)) ...
//   const long port = rvlookup::keyNumber(rvlookup::syskey::MAIL_MailPortReceive);
//
// A flag is on only when its value is its `on` value ("1" for all but [DOK] DOK_Filename, "O");
// blank, "0" or anything else is off. A key missing from its file takes its default; a key of an
// employee section or of the per-user INI also takes it when it is blank.

#include <string>
#include <string_view>
#include <vector>

namespace rvlookup {

enum class IniFile { System, User };
enum class KeyForm {
    Flag,    // a check box: `on` when ticked, `off` when not
    Number,  // a whole number, negative allowed
    Amount,  // a decimal number with two places
    Text,    // up to `width` characters
};

struct IniKey {
    IniFile file;
    const char* section;  // nullptr: the logged-in employee's own section (employeeSection())
    const char* name;
    KeyForm form;
    const char* def;        // the default of the settings windows
    const char* readerDef;  // the default of the other readers (usually the same)
    const char* on;         // flags: the value stored when ticked
    const char* off;        //        and when not
    int width;              // text: the most characters stored (0: not limited)
    const char* meaning;
    // Written by the settings window (false only for [Default] UseSMS and keys other programs keep).
    bool windowWrites;
};

// The office-wide keys of the system INI.
namespace syskey {
extern const IniKey KUN_Ansv2, KUN_Att, KUN_Distrikt, KUN_Bransje, KUN_Type, KUN_Kategori, KUN_FrieFelt, KUN_Kontakt,
    KUN_KUN_OKOMan, KUN_Vis_nr, KUN_Vis_tildelt;
extern const IniKey OPP_Ansv2, OPP_Att, OPP_Fremdrift, OPP_EkstRef, OPP_Tidl_id, OPP_Formidler, OPP_Rettsak, OPP_FrieFelt,
    OPP_Distrikt, OPP_Type, OPP_Kategori, OPP_DistriktReq, OPP_TypeReq, OPP_KategoriReq, OPP_HGrpNrReq, OPP_DistriktVal,
    OPP_TypeVal, OPP_KategoriVal, OPP_Vis_nr, OPP_Vis_tildelt, OPP_OPP_Open, OPP_DRef, OPP_OPP_OKOMan;
extern const IniKey FRMDok_Varref, FRMDok_SettOverskrift, DOK_DOK_Filename, DOK_PosFirstUpper, DOK_BeDokSam;
extern const IniKey Default_Language;  // the mail programs' message language: "NOR", "ENG" or "SWE"
extern const IniKey OBJ_Use_OBJ, Default_OBJ_Landkode, DBO_Use_DBO, DBO_DSN_DBO, DBO_Key_DBO;
extern const IniKey Default_KUNKnapp, Default_WPMain, Default_WPMainDsp, Default_WPLog, Default_WPLogDsp,
    Default_Hide_Wallpaper;
extern const IniKey OKO_UniMExecute, OKO_UniSPara, FAKTURA_EasyKidKort;
extern const IniKey Invoice_FLinje1, Invoice_FLinje2, Invoice_FLinje3, Invoice_OrgnrTxt, Invoice_FAdr, Invoice_FNavn,
    Invoice_PosLinje, Invoice_PosKid, Invoice_PosKr, Invoice_PosOre, Invoice_PosKtr, Invoice_PosKonto, Invoice_Gebyr,
    Invoice_GebVare, Invoice_GebBelop, Invoice_GebProsent, Invoice_GebUtl;
extern const IniKey MAIL_UseExtendedMail, MAIL_MailServerReceive, MAIL_MailPortReceive, MAIL_MaxKBytes, MAIL_AskIfTooBig,
    MAIL_DeleteAfterDownload, MAIL_DontSaveAttachments, MAIL_DontSaveEmbeds, MAIL_MailClientType, MAIL_olExchangeDomain,
    MAIL_MailServerSend, MAIL_MailPortSend, MAIL_MailAuthSend, MAIL_MailSecureSend;
// The mail programs read MailPortReceive, MailPortSend, MaxKBytes and AskIfTooBig as 0 when missing
// (keyNumber, keyOn); the settings window shows 110, 25, 5000 and ticked (windowValue).
// MailSecureSend holds also without MailAuthSend. MailSecureReceive: read it with
// mailReceiveSecurity. MailPlainPassword off: no password goes to a server without TLS.
// MailCAFile: a PEM file of authorities trusted besides the system's (blank: the system's only).
extern const IniKey MAIL_MailSecureReceive, MAIL_MailPlainPassword, MAIL_MailCAFile;
extern const IniKey TIME_DivSWTime;
// [Rapport]: the five columns of the second report program's group-column reports, each a main
// group and a sub group (0: the whole main group), or a category. Its column set-up writes them;
// the report basis reads them at each build.
extern const IniKey Rapport_HGrp1, Rapport_HGrp2, Rapport_HGrp3, Rapport_HGrp4, Rapport_HGrp5, Rapport_UGrp1,
    Rapport_UGrp2, Rapport_UGrp3, Rapport_UGrp4, Rapport_UGrp5, Rapport_KatNr1, Rapport_KatNr2, Rapport_KatNr3,
    Rapport_KatNr4, Rapport_KatNr5;
// [ImpOBJXL]: the spreadsheet import of objects: the column (letters) of each draft field, blank
// for a field not imported, the first row, the number of rows and the workbook. The import writes
// all of them after every run; no settings window does.
extern const IniKey ImpOBJXL_Col_Navn, ImpOBJXL_Col_Sort, ImpOBJXL_Col_Adr2, ImpOBJXL_Col_Adr1, ImpOBJXL_Col_Adr3, ImpOBJXL_Col_Postnr, ImpOBJXL_Col_Poststed, ImpOBJXL_Col_LAN_Kode,
    ImpOBJXL_Col_Att, ImpOBJXL_Col_Tlf, ImpOBJXL_Col_Fax, ImpOBJXL_Col_Mobtlf, ImpOBJXL_Col_Epost, ImpOBJXL_Col_OrgNr, ImpOBJXL_Col_PersNr,
    ImpOBJXL_Col_Ref1, ImpOBJXL_Col_Ref2, ImpOBJXL_Col_Person, ImpOBJXL_Col_Nr, ImpOBJXL_Start_Row, ImpOBJXL_Antall_Excel, ImpOBJXL_XL_Filnavn;
// Set by the installation, read by the windows; no window writes them, but the administration
// writes [Default] UseSQL and DS_SQL (writeSqlSource).
// [Default] Driver_SQL (default "FreeTDS") names the ODBC driver of a DS_SQL of the old form
// "server,database,user,password"; the program hands it to the storage layer at start.
extern const IniKey Default_UseSMS, Default_UseSQL, Default_DS_SQL, Default_Driver_SQL, Default_CCN_File,
    Default_ReversedScrambleKey;
// [SMS] SecureHost, PlainHost: the host names of the SMS provider's send address over HTTPS and
// over plain HTTP (the SMS settings window builds the address from them).
extern const IniKey SMS_SecureHost, SMS_PlainHost;
// [MainBud] Ansatt: the employee the budget library's test frame MAINBUD works as (0: none).
extern const IniKey MainBud_Ansatt;
}  // namespace syskey

// The logged-in employee's section of the system INI.
namespace empkey {
extern const IniKey Start_Gjoremaal, TipFlag, All_UTV, TBLKun_VisA, TBLKun_VisA2, TBLOpp_VisA, FRMOpp_Ansv, FRMDok_VisMal,
    FRMDok_Ansv, Aktiv_UtDok, Aktiv_InnDok, All_DokFrist, Dokimp_Folder, Dokimp_OPP, Dokimp_Kategori, Sign_epost,
    Konf_epost, Til_epost, Emne_epost, Vedlegg_epost, KlokkeTXT, BrukNavn;
extern const IniKey ReadOnly;  // set by the administration
// Kept by the employee card for any employee (keyValueFor, writeKeyFor).
extern const IniKey Scan_Folder, Var_SalV, Var_SalS, Var_SalR;
}  // namespace empkey

// The per-user INI.
namespace userkey {
extern const IniKey OPP_TBLOpp_SelStatus, OEM_Val, Display_WPMain, Display_WPMainDsp, Mail_MailRefSubject,
    Mail_MailRefMessage, Mail_MailDokOPP, Mail_MailDokKAT, Mail_MailDokCreate, Mail_MailCreateEMLDok, Mail_MailSaveAsEML,
    Mail_MailDeleteWhenUpdate, TAS_CreateUMailNew, TAS_CreateUMailChange, SMS_Sender;
extern const IniKey License_CCN_ID;  // set by the administration
extern const IniKey DEFAULT_UseAgent;  // kept by the employee card
// [OUTLOOK] of the mail client: the recipient picker's contacts tab and its fetch on showing it.
extern const IniKey OUTLOOK_UseOutlook, OUTLOOK_olGetContactsIMM;
// [OUTLOOK] of the frame and the mail programs: the frame's item for filing from the desktop mail
// program shown; the folder of that program's store (its Maildir; blank: the local store of
// rv::office::EmlFolderStore::defaultFolder).
extern const IniKey OUTLOOK_UseGetOutMailWin, OUTLOOK_MailStore;
// [OUTLOOK] olGetInbox: the mail receiver fetches the inbox from the desktop mail program (set by
// the administration, which shows no control for it and writes it back as read).
extern const IniKey OUTLOOK_olGetInbox;
}  // namespace userkey

// Every key above, the office-wide ones first, in the order of their tables.
const std::vector<const IniKey*>& allIniKeys();
// The key of that file, section and name (names without regard to case; an employee-section key
// is found with section ""), or nullptr.
const IniKey* findIniKey(IniFile file, std::string_view section, std::string_view name);

// Where a key lives: the file's path (GLO.SystemINI or GLO.UserINI) and its section.
std::string iniPathOf(const IniKey& k);
// The per-user INI of an employee: RV<n>.INI in the data folder (what GLO.UserINI names for the
// logged-in one).
std::string userIniPath(long employee);
std::string sectionOf(const IniKey& k);
// The logged-in employee's own section of the system INI: the number of GLO.LogAns as plain digits
// (the number the per-user INI RV<n>.INI is named by, and the one every program is handed), ""
// before a login.
std::string employeeSection();

// Reading as the programs do: the reader's default applied.
std::string keyValue(const IniKey& k);
bool keyOn(const IniKey& k);
long keyNumber(const IniKey& k);
// A per-user key read from another employee's per-user INI than the logged-in one's, and an
// employee-section key from that employee's section (another key of the system INI reads as
// keyValue does).
std::string keyValueFor(const IniKey& k, long employee);
long keyNumberFor(const IniKey& k, long employee);
// The same with a default of the reader's own (a reader for which a missing key means none).
std::string keyValueFor(const IniKey& k, long employee, const char* def);
// Reading as the settings windows do: the window's default applied.
std::string windowValue(const IniKey& k);
// Writes the value as given (a Text key cut to its width). INI writes report nothing.
void writeKey(const IniKey& k, std::string_view value);
// The same into another employee's section or per-user INI (as keyValueFor reads them).
void writeKeyFor(const IniKey& k, long employee, std::string_view value);

// How the POP3 fetch is secured ([MAIL] MailSecureReceive).
enum class ReceiveSecurity { None = 0, Stls = 1, Implicit = 2 };
// The stored value 0, 1 or 2; missing, blank or another value: implicit TLS on port 995, else STLS.
ReceiveSecurity receiveSecurity(std::string_view stored, long port);
// The same as the receiving program reads it (MailSecureReceive and MailPortReceive).
ReceiveSecurity mailReceiveSecurity();

// [Default] DS_SQL in its four parts, divided at the first three commas (a password with commas
// stays whole); a missing comma leaves the parts after it empty.
struct SqlSource {
    std::string server, database, user, password;
};
SqlSource splitSqlSource(std::string_view value);
// Why these parts cannot be the data source ("" they can): the server, the database and the user
// name go into the connection text as they are, so none may hold ';', '=', '{', '}' or a control
// character; the password, always put in braces there, no control character. The text names the
// part, in Norwegian.
std::string sqlSourceFault(const SqlSource& source);
// DS_SQL as the programs connect with it: "server,database,user,password" made again from its
// parts, its password opened when it is sealed (a sealed one that cannot be opened is left out); ""
// when a part is refused (sqlSourceFault), so that no text of a hand-written INI reaches the driver.
std::string sqlSourceText();
// The stored password of DS_SQL opened ("" none); `sealed` says whether it was stored sealed.
std::string storedSqlPassword(bool* sealed = nullptr);
// Writes DS_SQL from its parts: "server,database,user" and ",password" sealed (rvint::sealSecret)
// when there is one; an empty `password` keeps the stored one (sealed now when it was stored in the
// clear); all of server, database and user blank writes DS_SQL empty. False, and nothing written,
// when a part is refused (sqlSourceFault) or the password cannot be sealed.
bool writeSqlSource(const SqlSource& source);

// A number as a whole number (0 for what is none); an amount from its text (0 for none).
long numberOf(std::string_view text);

}  // namespace rvlookup
