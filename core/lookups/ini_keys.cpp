/*
 * Holds the descriptors of the INI settings (file, section, name, form, defaults, width) and the
 * functions that read and write settings through them. A read goes from keyValue or windowValue
 * through sectionOf and iniPathOf to read, which decides whether a missing or blank value becomes
 * the default. Writes cut a text to its width and clear the error state. File and section are
 * looked up at each call from GLO.SystemINI, GLO.UserINI and GLO.LogAns, so these must be set
 * before a setting is read. The last functions split, check, seal and join the SQL data source
 * kept under one key.
 */
#include "core/lookups/ini_keys.h"

#include <cstdlib>

#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/decimal.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvlookup {

namespace {

constexpr IniFile S = IniFile::System, U = IniFile::User;

// A flag stored "1" or blank.
constexpr IniKey flag(IniFile f, const char* sec, const char* name, const char* meaning, const char* def = "") {
    // On is "1" and off is blank, so a missing key, which takes the default, is off unless def
    // says otherwise. Both defaults start equal; readerDefault is what parts them. A width of 0
    // means no cutting.
    return {f, sec, name, KeyForm::Flag, def, def, "1", "", 0, meaning, true};
}
// A flag stored as the number 1 or 0.
constexpr IniKey numFlag(IniFile f, const char* sec, const char* name, const char* meaning, const char* def = "0") {
    // Differs from flag in the text for off and in the default. Reading is the same, since keyOn
    // compares with the on text alone: "0", blank and "2" are all off.
    return {f, sec, name, KeyForm::Flag, def, def, "1", "0", 0, meaning, true};
}
// The on text is blank, so keyOn does not suit these keys; keyNumber reads them and gives 0 for a
// blank or a text that is no number.
constexpr IniKey number(IniFile f, const char* sec, const char* name, const char* meaning, const char* def = "0") {
    return {f, sec, name, KeyForm::Number, def, def, "", "", 0, meaning, true};
}
// Read the value as text and parse it as a decimal: keyNumber returns a whole number, and a fee of
// 2.5 would lose its fraction.
constexpr IniKey amount(IniFile f, const char* sec, const char* name, const char* meaning) {
    return {f, sec, name, KeyForm::Amount, "0", "0", "", "", 0, meaning, true};
}
// The one form that cutToWidth shortens. The width counts ANSI characters, and a default is
// returned as given, not cut.
constexpr IniKey text(IniFile f, const char* sec, const char* name, int width, const char* meaning, const char* def = "") {
    return {f, sec, name, KeyForm::Text, def, def, "", "", width, meaning, true};
}
// Works on a copy, so it can wrap any of the other helpers. The flag is information for the users
// of the key: writeKey and writeKeyFor do not look at it and write such a key all the same.
constexpr IniKey notWritten(IniKey k) {
    k.windowWrites = false;
    return k;
}
// Parts the two defaults: def, for windowValue, stays as the inner helper set it, and keyValue
// uses this one. With "110" inside and "0" here, a missing key shows 110 in windowValue and 0 in
// keyValue.
constexpr IniKey readerDefault(IniKey k, const char* def) {
    k.readerDef = def;
    return k;
}
// Replaces the stored texts but not the defaults. A default that differs from the new on text
// keeps a missing key off: for FRMDok_Varref it is blank, which is not "1".
constexpr IniKey stores(IniKey k, const char* on, const char* off) {
    k.on = on;
    k.off = off;
    return k;
}

}  // namespace

namespace syskey {
// Options of the customer card.
const IniKey KUN_Ansv2 = flag(S, "KUN", "Ansv2", "customers have a second responsible employee");
// The name of a constant here is its section, an underscore and the key name; the constants of
// this namespace lie in the system INI under a fixed section rather than one per employee.
const IniKey KUN_Att = flag(S, "KUN", "Att", "the attention field of customers is used");
const IniKey KUN_Distrikt = flag(S, "KUN", "Distrikt", "the district of customers is used; the frame offers the districts");
const IniKey KUN_Bransje = flag(S, "KUN", "Bransje", "the trade of customers is used; the frame offers the trades");
const IniKey KUN_Type = flag(S, "KUN", "Type", "the customer type is used; the frame offers the customer types");
const IniKey KUN_Kategori = flag(S, "KUN", "Kategori", "customer categories are used; the frame offers them");
const IniKey KUN_FrieFelt = flag(S, "KUN", "FrieFelt", "the free fields of customers are used");
const IniKey KUN_Kontakt = flag(S, "KUN", "Kontakt", "the customer form shows the older contact-person tab");
// The key's own name already begins with KUN_, hence the doubled prefix: section KUN, key
// KUN_OKOMan.
const IniKey KUN_KUN_OKOMan = flag(S, "KUN", "KUN_OKOMan", "economy figures of a customer are entered by hand");
const IniKey KUN_Vis_nr = flag(S, "KUN", "Vis_nr", "a customer created from the name register may get a number of the user's");
const IniKey KUN_Vis_tildelt = flag(S, "KUN", "Vis_tildelt", "the number given to such a customer is shown");
// Options of the assignment card.
const IniKey OPP_Ansv2 = flag(S, "OPP", "Ansv2", "assignments have a second responsible employee");
const IniKey OPP_Att = flag(S, "OPP", "Att", "the attention field of assignments is used");
const IniKey OPP_Fremdrift = flag(S, "OPP", "Fremdrift", "the progress status is used; the frame offers it");
const IniKey OPP_EkstRef = flag(S, "OPP", "EkstRef", "the external reference number is used");
const IniKey OPP_Tidl_id = flag(S, "OPP", "Tidl_id", "the earlier id is used");
const IniKey OPP_Formidler = flag(S, "OPP", "Formidler", "the referrer (free text) is used");
const IniKey OPP_Rettsak = flag(S, "OPP", "Rettsak", "the lawsuit fields are used");
const IniKey OPP_FrieFelt = flag(S, "OPP", "FrieFelt", "the free fields of assignments are used");
const IniKey OPP_Distrikt = flag(S, "OPP", "Distrikt", "the district of assignments is used");
const IniKey OPP_Type = flag(S, "OPP", "Type", "the assignment type is used; the frame offers the types");
const IniKey OPP_Kategori = flag(S, "OPP", "Kategori", "the assignment category is used; the frame offers the categories");
const IniKey OPP_DistriktReq = flag(S, "OPP", "DistriktReq", "a new assignment needs a district");
const IniKey OPP_TypeReq = flag(S, "OPP", "TypeReq", "a new assignment needs a type");
const IniKey OPP_KategoriReq = flag(S, "OPP", "KategoriReq", "a new assignment needs a category");
const IniKey OPP_HGrpNrReq = flag(S, "OPP", "HGrpNrReq", "a new assignment needs a main group");
// No default, so a missing key reads as blank and there is no district to propose. A code longer
// than five characters is cut when it is written.
const IniKey OPP_DistriktVal = text(S, "OPP", "DistriktVal", 5, "the district proposed for a new assignment");
const IniKey OPP_TypeVal = text(S, "OPP", "TypeVal", 5, "the type proposed for a new assignment");
const IniKey OPP_KategoriVal = text(S, "OPP", "KategoriVal", 5, "the category proposed for a new assignment");
const IniKey OPP_Vis_nr = flag(S, "OPP", "Vis_nr", "an assignment created from the name register may get a number of the user's");
const IniKey OPP_Vis_tildelt = flag(S, "OPP", "Vis_tildelt", "the number given to such an assignment is shown");
const IniKey OPP_OPP_Open = flag(S, "OPP", "OPP_Open", "the assignment form opens after such a creation");
const IniKey OPP_DRef = flag(S, "OPP", "DRef", "a new document takes the external reference number as \"Deres ref\"");
const IniKey OPP_OPP_OKOMan = flag(S, "OPP", "OPP_OKOMan", "economy figures of an assignment are entered by hand");
// Document options.
const IniKey FRMDok_Varref = stores(flag(S, "FRMDok", "Varref", "the new-document window uses the field \"Vår ref\""), "1", "0");
const IniKey FRMDok_SettOverskrift = flag(S, "FRMDok", "SettOverskrift", "the heading of a new document is its document information");
// On is the capital letter O, not a zero or a one. keyOn compares exactly, so a stored "1" counts
// as off here.
const IniKey DOK_DOK_Filename = stores(flag(S, "DOK", "DOK_Filename", "the assignment number is part of a new document's file name"), "O", "");
const IniKey DOK_PosFirstUpper = numFlag(S, "DOK", "PosFirstUpper", "merge fields give the postal place with only its first letter in upper case");
// The default fills the width exactly, with 15 characters. It stands in for a missing key only; a
// stored blank in this section is returned as blank.
const IniKey DOK_BeDokSam = text(S, "DOK", "BeDokSam", 15, "the office's term for the document collection", "Dokumentsamling");
// The name register and the outside register.
const IniKey OBJ_Use_OBJ = numFlag(S, "OBJ", "Use_OBJ", "the name register is in use", "1");
const IniKey Default_Language = text(S, "Default", "Language", 3, "language of the mail programs' messages: NOR, ENG or SWE", "NOR");
const IniKey Default_OBJ_Landkode = text(S, "Default", "OBJ_Landkode", 3, "country code given to new objects");
const IniKey DBO_Use_DBO = numFlag(S, "DBO", "Use_DBO", "an outside object register (an ODBC source) is in use");
const IniKey DBO_DSN_DBO = text(S, "DBO", "DSN_DBO", 250, "the ODBC data source of the outside register");
// Missing gives 3. A stored blank or unreadable text gives 0 through keyNumber, which is none of
// the three choices.
const IniKey DBO_Key_DBO = number(S, "DBO", "Key_DBO", "what links an object to the outside register: 1 reference 1, 2 reference 2, 3 customer or reference number", "3");
// The spreadsheet import of objects.
// The second report program's column set-up (its own window writes them).
const IniKey Rapport_HGrp1 = notWritten(number(S, "Rapport", "HGrp1", "main group of report column 1 (0: none)"));
// Keys ending in the same digit belong together: HGrp2, UGrp2 and KatNr2 describe column 2. A
// missing main group reads as 0, so a column that was not set up counts as none.
const IniKey Rapport_HGrp2 = notWritten(number(S, "Rapport", "HGrp2", "main group of report column 2 (0: none)"));
const IniKey Rapport_HGrp3 = notWritten(number(S, "Rapport", "HGrp3", "main group of report column 3 (0: none)"));
const IniKey Rapport_HGrp4 = notWritten(number(S, "Rapport", "HGrp4", "main group of report column 4 (0: none)"));
const IniKey Rapport_HGrp5 = notWritten(number(S, "Rapport", "HGrp5", "main group of report column 5 (0: none)"));
const IniKey Rapport_UGrp1 = notWritten(number(S, "Rapport", "UGrp1", "sub group of report column 1 (0: the whole main group)"));
const IniKey Rapport_UGrp2 = notWritten(number(S, "Rapport", "UGrp2", "sub group of report column 2 (0: the whole main group)"));
const IniKey Rapport_UGrp3 = notWritten(number(S, "Rapport", "UGrp3", "sub group of report column 3 (0: the whole main group)"));
const IniKey Rapport_UGrp4 = notWritten(number(S, "Rapport", "UGrp4", "sub group of report column 4 (0: the whole main group)"));
const IniKey Rapport_UGrp5 = notWritten(number(S, "Rapport", "UGrp5", "sub group of report column 5 (0: the whole main group)"));
// Text and not number, so a category keeps leading zeros: "007" is read back as "007".
const IniKey Rapport_KatNr1 = notWritten(text(S, "Rapport", "KatNr1", 5, "category of report column 1"));
const IniKey Rapport_KatNr2 = notWritten(text(S, "Rapport", "KatNr2", 5, "category of report column 2"));
const IniKey Rapport_KatNr3 = notWritten(text(S, "Rapport", "KatNr3", 5, "category of report column 3"));
const IniKey Rapport_KatNr4 = notWritten(text(S, "Rapport", "KatNr4", 5, "category of report column 4"));
const IniKey Rapport_KatNr5 = notWritten(text(S, "Rapport", "KatNr5", 5, "category of report column 5"));
// Two characters hold columns up to "ZZ"; a longer text would lose its end when written. Blank,
// the default, says that no column is given.
const IniKey ImpOBJXL_Col_Navn = notWritten(text(S, "ImpOBJXL", "Col_Navn", 2, "the spreadsheet column of the name"));
const IniKey ImpOBJXL_Col_Sort = notWritten(text(S, "ImpOBJXL", "Col_Sort", 2, "the spreadsheet column of the sort name"));
const IniKey ImpOBJXL_Col_Adr2 = notWritten(text(S, "ImpOBJXL", "Col_Adr2", 2, "the spreadsheet column of the visiting address"));
const IniKey ImpOBJXL_Col_Adr1 = notWritten(text(S, "ImpOBJXL", "Col_Adr1", 2, "the spreadsheet column of the postal address"));
const IniKey ImpOBJXL_Col_Adr3 = notWritten(text(S, "ImpOBJXL", "Col_Adr3", 2, "the spreadsheet column of the second postal address line"));
const IniKey ImpOBJXL_Col_Postnr = notWritten(text(S, "ImpOBJXL", "Col_Postnr", 2, "the spreadsheet column of the postal code"));
const IniKey ImpOBJXL_Col_Poststed = notWritten(text(S, "ImpOBJXL", "Col_Poststed", 2, "the spreadsheet column of the postal place"));
const IniKey ImpOBJXL_Col_LAN_Kode = notWritten(text(S, "ImpOBJXL", "Col_LAN_Kode", 2, "the spreadsheet column of the country code"));
const IniKey ImpOBJXL_Col_Att = notWritten(text(S, "ImpOBJXL", "Col_Att", 2, "the spreadsheet column of the attention"));
const IniKey ImpOBJXL_Col_Tlf = notWritten(text(S, "ImpOBJXL", "Col_Tlf", 2, "the spreadsheet column of the telephone"));
const IniKey ImpOBJXL_Col_Fax = notWritten(text(S, "ImpOBJXL", "Col_Fax", 2, "the spreadsheet column of the fax"));
const IniKey ImpOBJXL_Col_Mobtlf = notWritten(text(S, "ImpOBJXL", "Col_Mobtlf", 2, "the spreadsheet column of the mobile"));
const IniKey ImpOBJXL_Col_Epost = notWritten(text(S, "ImpOBJXL", "Col_Epost", 2, "the spreadsheet column of the e-mail address"));
const IniKey ImpOBJXL_Col_OrgNr = notWritten(text(S, "ImpOBJXL", "Col_OrgNr", 2, "the spreadsheet column of the organisation number"));
const IniKey ImpOBJXL_Col_PersNr = notWritten(text(S, "ImpOBJXL", "Col_PersNr", 2, "the spreadsheet column of the personal number"));
const IniKey ImpOBJXL_Col_Ref1 = notWritten(text(S, "ImpOBJXL", "Col_Ref1", 2, "the spreadsheet column of the external reference 1"));
const IniKey ImpOBJXL_Col_Ref2 = notWritten(text(S, "ImpOBJXL", "Col_Ref2", 2, "the spreadsheet column of the external reference 2"));
const IniKey ImpOBJXL_Col_Person = notWritten(text(S, "ImpOBJXL", "Col_Person", 2, "the spreadsheet column of the person flag (J/M/K)"));
const IniKey ImpOBJXL_Col_Nr = notWritten(text(S, "ImpOBJXL", "Col_Nr", 2, "the spreadsheet column of the customer or reference number"));
const IniKey ImpOBJXL_Start_Row = notWritten(number(S, "ImpOBJXL", "Start_Row", "the first spreadsheet row imported"));
const IniKey ImpOBJXL_Antall_Excel = notWritten(number(S, "ImpOBJXL", "Antall_Excel", "the number of spreadsheet rows imported"));
const IniKey ImpOBJXL_XL_Filnavn = notWritten(text(S, "ImpOBJXL", "XL_Filnavn", 254, "the workbook last imported"));
// The main windows.
const IniKey Default_KUNKnapp = readerDefault(flag(S, "Default", "KUNKnapp", "the frame's toolbar offers the customer overview button", "1"), "");
const IniKey Default_WPMain = text(S, "Default", "WPMain", 255, "wallpaper picture of the main windows");
// There is no default: a blank mode falls under the last choice of applyFrameWallpaper and is
// shown stretched, like S.
const IniKey Default_WPMainDsp = text(S, "Default", "WPMainDsp", 1, "display of that wallpaper: C centred, T tiled, S stretched");
const IniKey Default_WPLog = text(S, "Default", "WPLog", 255, "wallpaper picture of the login window");
const IniKey Default_WPLogDsp = text(S, "Default", "WPLogDsp", 1, "display of the login wallpaper: C, T or S");
// Tested before either picture is looked up, so it overrides the user's wallpaper as well as the
// system's.
const IniKey Default_Hide_Wallpaper = flag(S, "Default", "Hide_Wallpaper", "no wallpaper at all");
// Accounting integration.
const IniKey OKO_UniMExecute = text(S, "OKO", "UniMExecute", 255, "program that the UNI exchange program starts");
const IniKey OKO_UniSPara = text(S, "OKO", "UniSPara", 255, "with FACTS: the file of the data returned from the accounting system");
const IniKey FAKTURA_EasyKidKort = numFlag(S, "FAKTURA", "EasyKidKort", "the KID uses the short form of InfoEasy");
// The invoice form.
const IniKey Invoice_FLinje1 = text(S, "Invoice", "FLinje1", 100, "closing text line 1 of the invoice");
const IniKey Invoice_FLinje2 = text(S, "Invoice", "FLinje2", 100, "closing text line 2 of the invoice");
const IniKey Invoice_FLinje3 = text(S, "Invoice", "FLinje3", 100, "closing text line 3 of the invoice");
const IniKey Invoice_OrgnrTxt = text(S, "Invoice", "OrgnrTxt", 24, "text printed before the organisation number", "Org.nr.");
const IniKey Invoice_FAdr = number(S, "Invoice", "FAdr", "the customer address a new invoice draft takes: 1 postal, 2 visiting, 0 both");
// The sense is negative: on leaves the name out, and a missing key means that it is printed.
const IniKey Invoice_FNavn = numFlag(S, "Invoice", "FNavn", "the firm name is not printed on invoices");
// The shifts may be negative; keyNumber gives a signed number, and 0, for a missing key, moves
// nothing.
const IniKey Invoice_PosLinje = number(S, "Invoice", "PosLinje", "vertical shift of the giro amount line in 1/100 inch; negative up");
const IniKey Invoice_PosKid = number(S, "Invoice", "PosKid", "horizontal shift of the KID in 1/100 inch; negative left");
const IniKey Invoice_PosKr = number(S, "Invoice", "PosKr", "horizontal shift of the amount in kroner");
const IniKey Invoice_PosOre = number(S, "Invoice", "PosOre", "horizontal shift of the øre");
const IniKey Invoice_PosKtr = number(S, "Invoice", "PosKtr", "horizontal shift of the control digit");
const IniKey Invoice_PosKonto = number(S, "Invoice", "PosKonto", "horizontal shift of the bank account number");
// Chooses which of GebBelop and GebProsent counts; both can hold a value at the same time, so test
// this key first.
const IniKey Invoice_Gebyr = number(S, "Invoice", "Gebyr", "invoice fee: 0 none, 1 a fixed amount, 2 a percentage");
const IniKey Invoice_GebVare = number(S, "Invoice", "GebVare", "the text line (invoice item) of the fee line");
const IniKey Invoice_GebBelop = amount(S, "Invoice", "GebBelop", "the fixed fee");
const IniKey Invoice_GebProsent = amount(S, "Invoice", "GebProsent", "the fee percentage");
const IniKey Invoice_GebUtl = numFlag(S, "Invoice", "GebUtl", "the fee percentage is taken of disbursements as well");
// Mail.
const IniKey MAIL_UseExtendedMail = numFlag(S, "MAIL", "UseExtendedMail", "mail is handled by the mail library and its own programs");
const IniKey MAIL_MailServerReceive = text(S, "MAIL", "MailServerReceive", 80, "incoming mail server (POP3)");
// The mail programs read the port, size limit and question as missing, 0 (none), unlike the window.
const IniKey MAIL_MailPortReceive = readerDefault(number(S, "MAIL", "MailPortReceive", "its port", "110"), "0");
const IniKey MAIL_MaxKBytes = readerDefault(number(S, "MAIL", "MaxKBytes", "largest message in kilobytes fetched without asking (0: no limit)", "5000"), "0");
const IniKey MAIL_AskIfTooBig = readerDefault(numFlag(S, "MAIL", "AskIfTooBig", "ask before fetching a larger message", "1"), "0");
const IniKey MAIL_DeleteAfterDownload = numFlag(S, "MAIL", "DeleteAfterDownload", "delete messages on the server after fetching");
const IniKey MAIL_DontSaveAttachments = numFlag(S, "MAIL", "DontSaveAttachments", "do not store attachments");
const IniKey MAIL_DontSaveEmbeds = numFlag(S, "MAIL", "DontSaveEmbeds", "do not store embedded parts");
const IniKey MAIL_MailClientType = text(S, "MAIL", "MailClientType", 1, "S the built-in mail client", "S");
const IniKey MAIL_olExchangeDomain = text(S, "MAIL", "olExchangeDomain", 100, "mail domain appended to Exchange user names");
const IniKey MAIL_MailServerSend = text(S, "MAIL", "MailServerSend", 80, "outgoing mail server (SMTP)");
const IniKey MAIL_MailPortSend = readerDefault(number(S, "MAIL", "MailPortSend", "its port", "25"), "0");
const IniKey MAIL_MailAuthSend = numFlag(S, "MAIL", "MailAuthSend", "the SMTP server needs a login (kept per user with the mail account)");
const IniKey MAIL_MailSecureSend = numFlag(S, "MAIL", "MailSecureSend", "secure connection to the SMTP server (with or without a login)");
// The blank default matters: with "0" receiveSecurity could not tell a missing setting from a
// stored choice of no security, and a missing key would not reach its rule by port.
const IniKey MAIL_MailSecureReceive = number(S, "MAIL", "MailSecureReceive", "secure connection to the POP3 server: 0 none, 1 STLS, 2 implicit TLS (missing: implicit on port 995, else STLS)", "");
const IniKey MAIL_MailPlainPassword = numFlag(S, "MAIL", "MailPlainPassword", "a password may go to a mail server without a secure connection");
const IniKey MAIL_MailCAFile = text(S, "MAIL", "MailCAFile", 255, "certificate file (PEM) of authorities trusted by the mail programs besides the system's");
// Time registration.
const IniKey TIME_DivSWTime = numFlag(S, "TIME", "DivSWTime", "the stopwatch time of the time-entry form is divided");
// Kept by the installation.
const IniKey Default_UseSMS = notWritten(flag(S, "Default", "UseSMS", "the SMS settings and options are offered"));
const IniKey Default_UseSQL = notWritten(numFlag(S, "Default", "UseSQL", "the installation uses an SQL Server data source (written by the administration)"));
// One text holds four parts; take it apart with splitSqlSource and store it with writeSqlSource.
// The width of 255 binds writeKey and writeKeyFor, while writeSqlSource stores the joined text
// uncut.
const IniKey Default_DS_SQL = notWritten(text(S, "Default", "DS_SQL", 255, "the SQL Server data source: server,database,user,password (the password sealed; written by the administration)"));
const IniKey Default_Driver_SQL = notWritten(text(S, "Default", "Driver_SQL", 255,
    "the ODBC driver (a name of odbcinst.ini or a library path) that a data source of the form server,database,user,password connects through",
    "FreeTDS"));
const IniKey Default_CCN_File = notWritten(text(S, "Default", "CCN_File", 255, "the file of the company register in the data folder (empty: none)"));
const IniKey Default_ReversedScrambleKey = notWritten(number(S, "Default", "ReversedScrambleKey", "the key byte of the reversed scrambler of older INI passwords", "31"));
const IniKey SMS_SecureHost = notWritten(text(S, "SMS", "SecureHost", 80, "the host name of the SMS provider's send address over HTTPS"));
const IniKey SMS_PlainHost = notWritten(text(S, "SMS", "PlainHost", 80, "the host name of the SMS provider's send address over plain HTTP"));
const IniKey MainBud_Ansatt = notWritten(number(S, "MainBud", "Ansatt", "the employee the budget library's test frame works as"));
}  // namespace syskey

namespace empkey {
// No section is given in this namespace: sectionOf puts the logged-in employee's number in its
// place, so an employee's settings form a section of the system INI. For such keys a stored blank
// counts as missing and gives the default.
const IniKey Start_Gjoremaal = stores(flag(S, nullptr, "Start_Gjoremaal", "the to-do list starts with the frame"), "1", "0");
// Negative sense: on takes the tooltips away, and a missing key leaves them.
const IniKey TipFlag = numFlag(S, nullptr, "TipFlag", "no tooltips in any window");
const IniKey All_UTV = flag(S, nullptr, "All_UTV", "other users may change this user's selections");
// A blank does not reach the reader: missing or blank, the value is E here and A for TBLKun_VisA2.
const IniKey TBLKun_VisA = text(S, nullptr, "TBLKun_VisA", 1, "customer list shows E own or A all (responsible)", "E");
const IniKey TBLKun_VisA2 = text(S, nullptr, "TBLKun_VisA2", 1, "customer list shows E own or A all (responsible 2)", "A");
const IniKey TBLOpp_VisA = text(S, nullptr, "TBLOpp_VisA", 1, "assignment lists show E own or A all", "E");
const IniKey FRMOpp_Ansv = flag(S, nullptr, "FRMOpp_Ansv", "a new assignment proposes the customer's responsible");
const IniKey FRMDok_VisMal = text(S, nullptr, "FRMDok_VisMal", 1, "templates of a new document: G general, D by type, A all");
const IniKey FRMDok_Ansv = text(S, nullptr, "FRMDok_Ansv", 2, "responsible of a new document: L, K1, K2, O1 or O2", "L");
const IniKey Aktiv_UtDok = flag(S, nullptr, "Aktiv_UtDok", "a new outgoing document is set active");
const IniKey Aktiv_InnDok = flag(S, nullptr, "Aktiv_InnDok", "a new incoming document is set active");
const IniKey All_DokFrist = flag(S, nullptr, "All_DokFrist", "others may change the deadline of this user's documents");
// The closing backslash is up to the code that writes the folder; the reading and writing
// functions here neither add nor check it.
const IniKey Dokimp_Folder = text(S, nullptr, "Dokimp_Folder", 255, "folder documents are imported from, ending in a backslash");
const IniKey Dokimp_OPP = number(S, nullptr, "Dokimp_OPP", "assignment of imported documents, 0 none");
const IniKey Dokimp_Kategori = text(S, nullptr, "Dokimp_Kategori", 3, "archive code of imported documents");
const IniKey Sign_epost = flag(S, nullptr, "Sign_epost", "new mail gets the signature");
const IniKey Konf_epost = flag(S, nullptr, "Konf_epost", "new mail gets the confidentiality notice");
const IniKey Til_epost = flag(S, nullptr, "Til_epost", "mail filed as a document includes its recipients");
const IniKey Emne_epost = flag(S, nullptr, "Emne_epost", "mail filed as a document includes its subject");
const IniKey Vedlegg_epost = flag(S, nullptr, "Vedlegg_epost", "mail filed as a document includes its attachments");
const IniKey KlokkeTXT = flag(S, nullptr, "KlokkeTXT", "the stopwatch puts the clock times into the text of the hours");
const IniKey BrukNavn = flag(S, nullptr, "BrukNavn", "invoices carry the user's own name");
const IniKey ReadOnly = notWritten(flag(S, nullptr, "ReadOnly", "the user may look records up but not change them"));
// Kept by the employee card, for any employee.
const IniKey Scan_Folder = notWritten(text(S, nullptr, "Scan_Folder", 255, "folder the scanner stores the employee's documents in"));
// A text key, not a flag, so its on text is blank and keyOn would be true for a blank value.
// Compare the value with "1" instead.
const IniKey Var_SalV = notWritten(text(S, nullptr, "Var_SalV", 1, "\"1\": ordinary hours count in the employee's hour bank"));
const IniKey Var_SalS = notWritten(text(S, nullptr, "Var_SalS", 1, "\"1\": sick hours count in the employee's hour bank"));
const IniKey Var_SalR = notWritten(text(S, nullptr, "Var_SalR", 1, "\"1\": refunded sick hours count in the hour bank"));
}  // namespace empkey

namespace userkey {
const IniKey OPP_TBLOpp_SelStatus = text(U, "OPP", "TBLOpp_SelStatus", 1, "assignment lists show X all or A active", "A");
// The one user key without a section: sectionOf gives the logged-in employee's number as its
// section, inside the user's INI file. Missing or blank reads as 1.
const IniKey OEM_Val = number(U, nullptr, "OEM_Val", "merge files: 0 ANSI (Windows), 1 ASCII (DOS)", "1");
const IniKey Display_WPMain = text(U, "Display", "WPMain", 255, "the user's wallpaper of the main windows");
const IniKey Display_WPMainDsp = text(U, "Display", "WPMainDsp", 1, "display of that wallpaper: C, T or S", "S");
const IniKey Mail_MailRefSubject = numFlag(U, "Mail", "MailRefSubject", "the assignment reference goes into the subject");
const IniKey Mail_MailRefMessage = numFlag(U, "Mail", "MailRefMessage", "the assignment reference goes into the text");
const IniKey Mail_MailDokOPP = number(U, "Mail", "MailDokOPP", "assignment of documents made from mail, 0 none");
const IniKey Mail_MailDokKAT = text(U, "Mail", "MailDokKAT", 3, "archive code of documents made from mail");
const IniKey Mail_MailDokCreate = numFlag(U, "Mail", "MailDokCreate", "mail makes a document");
const IniKey Mail_MailCreateEMLDok = numFlag(U, "Mail", "MailCreateEMLDok", "mail is kept as a document");
const IniKey Mail_MailSaveAsEML = numFlag(U, "Mail", "MailSaveAsEML", "mail is kept as a file");
const IniKey Mail_MailDeleteWhenUpdate = numFlag(U, "Mail", "MailDeleteWhenUpdate", "mail is deleted once filed");
const IniKey TAS_CreateUMailNew = numFlag(U, "TAS", "CreateUMailNew", "the performer is told of a new task by mail");
const IniKey TAS_CreateUMailChange = numFlag(U, "TAS", "CreateUMailChange", "the performer is told of a changed task by mail");
const IniKey SMS_Sender = numFlag(U, "SMS", "Sender", "the user's own mobile number is the SMS sender");
// Kept by the administration.
const IniKey License_CCN_ID = notWritten(number(U, "License", "CCN_ID", "the company (CCN:ID) the employee works for, 0 none"));
const IniKey DEFAULT_UseAgent = notWritten(number(U, "DEFAULT", "UseAgent", "the user's agent switch (kept by the employee card)"));
// The mail client's.
const IniKey OUTLOOK_UseOutlook = notWritten(numFlag(U, "OUTLOOK", "UseOutlook", "the recipient picker shows the contacts tab \"Outlook\""));
const IniKey OUTLOOK_olGetContactsIMM = notWritten(numFlag(U, "OUTLOOK", "olGetContactsIMM", "the contacts are fetched when their tab is first shown"));
const IniKey OUTLOOK_UseGetOutMailWin = notWritten(numFlag(U, "OUTLOOK", "UseGetOutMailWin", "the frame offers filing from the desktop mail program"));
const IniKey OUTLOOK_olGetInbox = notWritten(numFlag(U, "OUTLOOK", "olGetInbox", "the mail receiver fetches the inbox from the desktop mail program"));
const IniKey OUTLOOK_MailStore = notWritten(text(U, "OUTLOOK", "MailStore", 255, "folder of the desktop mail program's store (its Maildir)"));
}  // namespace userkey

const std::vector<const IniKey*>& allIniKeys() {
    using namespace syskey;
    // Built once, at the first call, from the addresses of the constants, so the pointers stay
    // valid for the whole run. A new key must be entered here as well: findIniKey sees this list
    // alone, while keyValue works without it.
    static const std::vector<const IniKey*> keys{
        &KUN_Ansv2, &KUN_Att, &KUN_Distrikt, &KUN_Bransje, &KUN_Type, &KUN_Kategori, &KUN_FrieFelt, &KUN_Kontakt,
        &KUN_KUN_OKOMan, &KUN_Vis_nr, &KUN_Vis_tildelt,
        &OPP_Ansv2, &OPP_Att, &OPP_Fremdrift, &OPP_EkstRef, &OPP_Tidl_id, &OPP_Formidler, &OPP_Rettsak, &OPP_FrieFelt,
        &OPP_Distrikt, &OPP_Type, &OPP_Kategori, &OPP_DistriktReq, &OPP_TypeReq, &OPP_KategoriReq, &OPP_HGrpNrReq,
        &OPP_DistriktVal, &OPP_TypeVal, &OPP_KategoriVal, &OPP_Vis_nr, &OPP_Vis_tildelt, &OPP_OPP_Open, &OPP_DRef,
        &OPP_OPP_OKOMan,
        &FRMDok_Varref, &FRMDok_SettOverskrift, &DOK_DOK_Filename, &DOK_PosFirstUpper, &DOK_BeDokSam,
        &Default_Language, &OBJ_Use_OBJ, &Default_OBJ_Landkode, &DBO_Use_DBO, &DBO_DSN_DBO, &DBO_Key_DBO,
        &ImpOBJXL_Col_Navn, &ImpOBJXL_Col_Sort, &ImpOBJXL_Col_Adr2, &ImpOBJXL_Col_Adr1, &ImpOBJXL_Col_Adr3, &ImpOBJXL_Col_Postnr,
        &ImpOBJXL_Col_Poststed, &ImpOBJXL_Col_LAN_Kode, &ImpOBJXL_Col_Att, &ImpOBJXL_Col_Tlf, &ImpOBJXL_Col_Fax, &ImpOBJXL_Col_Mobtlf, &ImpOBJXL_Col_Epost,
        &ImpOBJXL_Col_OrgNr, &ImpOBJXL_Col_PersNr, &ImpOBJXL_Col_Ref1, &ImpOBJXL_Col_Ref2, &ImpOBJXL_Col_Person, &ImpOBJXL_Col_Nr, &ImpOBJXL_Start_Row, &ImpOBJXL_Antall_Excel, &ImpOBJXL_XL_Filnavn,
        &Default_KUNKnapp, &Default_WPMain, &Default_WPMainDsp, &Default_WPLog, &Default_WPLogDsp, &Default_Hide_Wallpaper,
        &OKO_UniMExecute, &OKO_UniSPara, &FAKTURA_EasyKidKort,
        &Invoice_FLinje1, &Invoice_FLinje2, &Invoice_FLinje3, &Invoice_OrgnrTxt, &Invoice_FAdr, &Invoice_FNavn,
        &Invoice_PosLinje, &Invoice_PosKid, &Invoice_PosKr, &Invoice_PosOre, &Invoice_PosKtr, &Invoice_PosKonto,
        &Invoice_Gebyr, &Invoice_GebVare, &Invoice_GebBelop, &Invoice_GebProsent, &Invoice_GebUtl,
        &MAIL_UseExtendedMail, &MAIL_MailServerReceive, &MAIL_MailPortReceive, &MAIL_MaxKBytes, &MAIL_AskIfTooBig,
        &MAIL_DeleteAfterDownload, &MAIL_DontSaveAttachments, &MAIL_DontSaveEmbeds, &MAIL_MailClientType,
        &MAIL_olExchangeDomain, &MAIL_MailServerSend, &MAIL_MailPortSend, &MAIL_MailAuthSend, &MAIL_MailSecureSend,
        &MAIL_MailSecureReceive, &MAIL_MailPlainPassword, &MAIL_MailCAFile,
        &TIME_DivSWTime,
        &Rapport_HGrp1, &Rapport_HGrp2, &Rapport_HGrp3, &Rapport_HGrp4, &Rapport_HGrp5, &Rapport_UGrp1, &Rapport_UGrp2,
        &Rapport_UGrp3, &Rapport_UGrp4, &Rapport_UGrp5, &Rapport_KatNr1, &Rapport_KatNr2, &Rapport_KatNr3,
        &Rapport_KatNr4, &Rapport_KatNr5,
        &Default_UseSMS, &Default_UseSQL, &Default_DS_SQL, &Default_Driver_SQL, &Default_CCN_File, &Default_ReversedScrambleKey,
        &SMS_SecureHost, &SMS_PlainHost, &MainBud_Ansatt,
        &empkey::Start_Gjoremaal, &empkey::TipFlag, &empkey::All_UTV, &empkey::TBLKun_VisA, &empkey::TBLKun_VisA2,
        &empkey::TBLOpp_VisA, &empkey::FRMOpp_Ansv, &empkey::FRMDok_VisMal, &empkey::FRMDok_Ansv, &empkey::Aktiv_UtDok,
        &empkey::Aktiv_InnDok, &empkey::All_DokFrist, &empkey::Dokimp_Folder, &empkey::Dokimp_OPP,
        &empkey::Dokimp_Kategori, &empkey::Sign_epost, &empkey::Konf_epost, &empkey::Til_epost, &empkey::Emne_epost,
        &empkey::Vedlegg_epost, &empkey::KlokkeTXT, &empkey::BrukNavn, &empkey::ReadOnly,
        &empkey::Scan_Folder, &empkey::Var_SalV, &empkey::Var_SalS, &empkey::Var_SalR,
        &userkey::OPP_TBLOpp_SelStatus, &userkey::OEM_Val, &userkey::Display_WPMain, &userkey::Display_WPMainDsp,
        &userkey::Mail_MailRefSubject, &userkey::Mail_MailRefMessage, &userkey::Mail_MailDokOPP,
        &userkey::Mail_MailDokKAT, &userkey::Mail_MailDokCreate, &userkey::Mail_MailCreateEMLDok,
        &userkey::Mail_MailSaveAsEML, &userkey::Mail_MailDeleteWhenUpdate, &userkey::TAS_CreateUMailNew,
        &userkey::TAS_CreateUMailChange, &userkey::SMS_Sender, &userkey::License_CCN_ID, &userkey::DEFAULT_UseAgent,
        &userkey::OUTLOOK_UseOutlook, &userkey::OUTLOOK_olGetContactsIMM,
        &userkey::OUTLOOK_UseGetOutMailWin, &userkey::OUTLOOK_MailStore, &userkey::OUTLOOK_olGetInbox,
    };
    return keys;
}

const IniKey* findIniKey(IniFile file, std::string_view section, std::string_view name) {
    // An employee key has no section and is compared as blank, so it is found with section "" and
    // not with an employee's number: System, "" and "tipflag" give empkey::TipFlag. Section and
    // name are compared without regard to case, the file must match, and an unknown key gives
    // nullptr.
    for (const IniKey* k : allIniKeys()) {
        if (k->file != file) continue;
        const std::string_view sec = k->section ? k->section : "";
        if (rv::sameNameIgnoringCase(sec, section) && rv::sameNameIgnoringCase(k->name, name)) return k;
    }
    return nullptr;
}

// The paths come from GLO at each call and are not kept, so a change of user INI takes effect at
// the next read or write.
std::string iniPathOf(const IniKey& k) { return k.file == IniFile::System ? rvdb::GLO.SystemINI.str() : rvdb::GLO.UserINI.str(); }

std::string userIniPath(long employee) { return rv::joinPath(rv::workingFolder(), "RV" + std::to_string(employee) + ".INI"); }

std::string sectionOf(const IniKey& k) { return k.section ? std::string(k.section) : employeeSection(); }

std::string employeeSection() {
    const long n = rvdb::GLO.LogAns;
    // LogAns 12 gives section "12"; LogAns 0 gives a blank section rather than "0".
    return n == 0 ? std::string() : std::to_string(n);
}

namespace {
// The stored value in `path`, or the default when the key is missing (and, where the key says so,
// blank).
std::string read(const IniKey& k, const char* def, const std::string& path, const std::string& section) {
    // A control character handed to getIni as its default: if it comes back, the key is missing. A
    // blank default could not be told from a stored blank.
    static constexpr const char* kMissing = "\x01";
    std::string v = rv::getIni(section, k.name, kMissing, path);
    // Blank counts as missing for employee and user keys, but a blank under a fixed section of the
    // system INI is a value. With nothing but blanks stored, empkey::TBLKun_VisA reads as its
    // default E, while syskey::Invoice_OrgnrTxt reads as blank and not as "Org.nr.".
    const bool blankIsMissing = k.section == nullptr || k.file == IniFile::User;
    if (v == kMissing || (blankIsMissing && v.find_first_not_of(' ') == std::string::npos)) return def;
    return v;
}
std::string read(const IniKey& k, const char* def, const std::string& path) { return read(k, def, path, sectionOf(k)); }
std::string read(const IniKey& k, const char* def) { return read(k, def, iniPathOf(k)); }
}  // namespace

// For the programs that act on a setting. The default is readerDef, which may differ from the one
// windowValue gives: for syskey::MAIL_MaxKBytes with nothing stored this gives 0 and windowValue
// 5000.
std::string keyValue(const IniKey& k) { return read(k, k.readerDef); }
std::string windowValue(const IniKey& k) { return read(k, k.def); }
std::string keyValueFor(const IniKey& k, long employee, const char* def) {
    // A user key lies in a file per employee, so the employee picks the file.
    if (k.file == IniFile::User) return read(k, def, userIniPath(employee));
    // An employee key lies in the shared system file, so the employee picks the section.
    if (k.section == nullptr) return read(k, def, iniPathOf(k), std::to_string(employee));
    // A system key with a section is the same for everyone; the employee has no part in it.
    return read(k, def);
}
std::string keyValueFor(const IniKey& k, long employee) { return keyValueFor(k, employee, k.readerDef); }
long keyNumberFor(const IniKey& k, long employee) { return numberOf(keyValueFor(k, employee)); }
// An exact comparison with the key's on text, so anything unexpected counts as off. For
// DOK_DOK_Filename the on text is "O", for FRMDok_Varref "1".
bool keyOn(const IniKey& k) { return keyValue(k) == k.on; }
// Gives 0 both for a stored 0 and for a text that cannot be read as a number; where a blank must
// be told from 0, look at keyValue, as mailReceiveSecurity does.
long keyNumber(const IniKey& k) { return numberOf(keyValue(k)); }

namespace {
// A Text key's value cut to its width.
std::string cutToWidth(const IniKey& k, std::string_view value) {
    std::string v(value);
    if (k.form == KeyForm::Text && k.width > 0) {
        // Measured in ANSI, where a character takes one byte, and not in UTF-8, where "ø" takes
        // two: "Østre" is six bytes in UTF-8 but five in ANSI, and fits a width of 5. Cutting the
        // ANSI form also cannot split a character in half.
        std::string a = rv::utf8ToAnsi(v);
        // A text within its width is returned unchanged, without the way to ANSI and back, so
        // characters that ANSI lacks survive if the length allows.
        if (static_cast<int>(a.size()) > k.width) v = rv::ansiToUtf8(a.substr(0, k.width));
    }
    return v;
}
}  // namespace

// The value is stored as given, apart from the cut: its form is not checked, so a caller must pass
// k.on or k.off for a flag and digits for a number.
void writeKey(const IniKey& k, std::string_view value) {
    rv::putIni(sectionOf(k), k.name, cutToWidth(k, value), iniPathOf(k));
    rv::clearError();  // INI writes report nothing
}

// Mirrors keyValueFor: the employee chooses the file for a user key and the section for an
// employee key; a system key with a section is written for everyone.
void writeKeyFor(const IniKey& k, long employee, std::string_view value) {
    if (k.file == IniFile::User) rv::putIni(sectionOf(k), k.name, cutToWidth(k, value), userIniPath(employee));
    else rv::putIni(k.section ? std::string(k.section) : std::to_string(employee), k.name, cutToWidth(k, value), iniPathOf(k));
    rv::clearError();  // INI writes report nothing
}

ReceiveSecurity receiveSecurity(std::string_view stored, long port) {
    const size_t from = stored.find_first_not_of(' ');
    if (from != std::string_view::npos) {
        const long n = numberOf(stored);
        // The cast relies on ReceiveSecurity being numbered 0, 1 and 2 in the order of the
        // setting. A number outside, such as 7, falls through to the port rule.
        if (n >= 0 && n <= 2) return static_cast<ReceiveSecurity>(n);
    }
    // Port 995 is the port of POP3 over TLS from the first byte; 110 or an unset port, read as 0,
    // gives STLS.
    return port == 995 ? ReceiveSecurity::Implicit : ReceiveSecurity::Stls;
}

ReceiveSecurity mailReceiveSecurity() {
    // Both reads use the reader defaults: with nothing stored the setting is blank and the port 0,
    // so the result is Stls.
    return receiveSecurity(keyValue(syskey::MAIL_MailSecureReceive), keyNumber(syskey::MAIL_MailPortReceive));
}

long numberOf(std::string_view text) {
    // Blanks at both ends are dropped before parsing: " 42 " gives 42. Blank or unreadable text
    // gives 0 instead of an error.
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return 0;
    const auto d = rv::Dec::parse(text.substr(from, text.find_last_not_of(' ') - from + 1));
    return d ? static_cast<long>(d->toInt()) : 0;
}

SqlSource splitSqlSource(std::string_view value) {
    SqlSource out;
    std::string* parts[] = {&out.server, &out.database, &out.user};
    for (std::string* part : parts) {
        const size_t comma = value.find(',');
        if (comma == std::string_view::npos) {
            out.password = std::string(value);
            return out;
        }
        *part = std::string(value.substr(0, comma));
        value.remove_prefix(comma + 1);
    }
    // Reached after three commas, so a password may hold commas itself: "srv,db,usr,a,b" gives the
    // password "a,b".
    out.password = std::string(value);
    return out;
}

namespace {

std::string storedSqlText() { return rv::clipped(keyValue(syskey::Default_DS_SQL)); }

std::string joined(const SqlSource& s, const std::string& password) {
    std::string out = s.server + "," + s.database + "," + s.user;
    if (!password.empty()) out += "," + password;
    return out;
}

}  // namespace

std::string storedSqlPassword(bool* sealed) {
    const std::string stored = splitSqlSource(storedSqlText()).password;
    // Tells a sealed password from one stored in plain text; the latter is returned as it is.
    const bool isSealed = rvint::isSealedSecret(stored);
    // Set even when opening fails afterwards, so a caller can tell an empty answer for a seal that
    // would not open from one for no password at all. A caller without that need passes nullptr.
    if (sealed) *sealed = isSealed;
    if (!isSealed) return stored;
    return rvint::openSecret(stored).value_or("");
}

std::string sqlSourceFault(const SqlSource& source) {
    // The texts are references into source, so this table must not outlive the call; its order
    // decides which field is named when several are wrong.
    const struct {
        const std::string& text;
        const char* name;
    } names[] = {{source.server, "Server"}, {source.database, "Database"}, {source.user, "Brukernavn"}};
    // The characters ; = { } have a meaning of their own in an ODBC connection string, so a name
    // holding one could add or end a part of it.
    for (const auto& n : names)
        if (n.text.find_first_of(";={}") != std::string::npos || rv::hasControlCharacter(n.text))
            return std::string(n.name) + " kan ikke inneholde tegnene ; = { } eller kontrolltegn.";
    // The password is held to the control-character rule alone, so it may hold ; = { }. A blank
    // answer means that no fault was found.
    if (rv::hasControlCharacter(source.password)) return "Passordet kan ikke inneholde kontrolltegn.";
    return "";
}

std::string sqlSourceText() {
    SqlSource s = splitSqlSource(storedSqlText());
    if (rvint::isSealedSecret(s.password)) s.password = rvint::openSecret(s.password).value_or("");
    // Checked after opening, so the rule applies to the password itself and not to its sealed
    // form.
    if (!sqlSourceFault(s).empty()) return "";
    // The result holds the password in the clear, so keep it out of messages and logs.
    return joined(s, s.password);
}

bool writeSqlSource(const SqlSource& source) {
    auto blank = [](const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; };
    SqlSource s{rv::clipped(source.server), rv::clipped(source.database), rv::clipped(source.user), rv::clipped(source.password)};
    // With the three names blank the key is emptied and a password given alongside is ignored:
    // this is how the data source is removed.
    if (blank(s.server) && blank(s.database) && blank(s.user)) {
        writeKey(syskey::Default_DS_SQL, "");
        return true;
    }
    // The checks come before the write, so false means that the stored source is as it was.
    if (!sqlSourceFault(s).empty()) return false;
    // A blank password means keep the one stored: it is opened and sealed anew with the other
    // parts, so the user need not type it again to change the server.
    std::string password = s.password.empty() ? storedSqlPassword() : s.password;
    std::string sealed;
    if (!password.empty()) {
        sealed = rvint::sealSecret(password);
        std::fill(password.begin(), password.end(), '\0');
        // No seal, no write: the password is not stored in plain text as a substitute.
        if (sealed.empty()) return false;
    }
    // Not cut to the key's width: a sealed password cut short could never be opened again.
    rv::putIni(sectionOf(syskey::Default_DS_SQL), syskey::Default_DS_SQL.name, joined(s, sealed), iniPathOf(syskey::Default_DS_SQL));
    rv::clearError();
    return true;
}

}  // namespace rvlookup
