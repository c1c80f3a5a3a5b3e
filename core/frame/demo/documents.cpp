// The demo office's rows of the document registers: the office's template folder with a few
// templates (plain RTF files, which any word processor opens), among them a letter with merge
// fields and the merge commands of its file types, the archive codes with the templates allowed
// for each, two document handlers and a few documents with their deadlines, one of them a letter
// made from the template in the archive's half-year folder, today's incoming post, the users'
// latest openings of them and two internal notices about documents.

#include <fstream>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvframe::demo {

using namespace rvdb;

void addDocumentRows() {
    // The template folder and the archive folder in the data folder, kept in the firm record with
    // their closing separator.
    const std::string templates = rv::joinPath(rv::workingFolder(), "Maler");
    const std::string archive = rv::joinPath(rv::workingFolder(), "Dokumenter");
    rv::makeFolder(templates, rv::kOfficeFolderMode);
    rv::makeFolder(archive, rv::kOfficeFolderMode);
    changeFirm([&] {
        OPL.MALMAPPE = templates + "/";
        OPL.FILMAPPE = archive + "/";
        if (OPL.STD_OPPNR == 0) OPL.STD_OPPNR = 1001;  // the assignment of new documents without one
    });

    struct Code {
        const char* nr;
        const char* text;
    };
    for (const Code& c : {Code{"10", "Brev"}, Code{"20", "Notater"}, Code{"30", "Avtaler"}, Code{"40", "Skatt"}})
        addRecord(Kategori, [&] {
            KAT.NUMMER = c.nr;
            KAT.BESKRIVELSE = c.text;
        });

    struct Template {
        const char* file;
        const char* text;
        const char* order;
        const char* code;
        const char* type;
        const char* handler;
        bool supplier;
    };
    const Template list[] = {
        {"Brev.rtf", "Brev til kunde", "1", "10", "RTF", "", false},
        {"Notat.rtf", "Internt notat", "2", "20", "RTF", "", false},
        {"Oppdragsavtale.rtf", "Oppdragsavtale", "3", "30", "RTF", "", false},
        {"Skattemelding.rtf", "Følgebrev skattemelding", "4", "40", "RTF", "", true},
        {"Faktura.xls", "Fakturagrunnlag (regneark)", "5", "", "", "Calc", false},
    };
    for (const Template& t : list) {
        addRecord(MALFIL, [&] {
            MAL.FILNAVN = t.file;
            MAL.BESKRIVELSE = t.text;
            MAL.REKKEF = t.order;
            MAL.KAT_NR = t.code;
            MAL.FILTYPE = t.type;
            MAL.PROG = t.handler;
            MAL.MALTYPE = "G";
            MAL.EKSTERN = t.supplier ? "1" : "";
        });
        if (*t.type) std::ofstream(rv::joinPath(templates, t.file)) << "{\\rtf1\\ansi " << rv::utf8ToAnsi(t.text) << "\\par}";
    }
    struct Link {
        const char* code;
        const char* file;
    };
    // The letter with merge fields, written between "<<" and ">>" in its file types.
    addRecord(MALFIL, [&] {
        MAL.FILNAVN = "Kundebrev.rtf";
        MAL.BESKRIVELSE = "Brev med kundens adresse";
        MAL.REKKEF = "6";
        MAL.KAT_NR = "10";
        MAL.FILTYPE = "rtf";
        MAL.MALTYPE = "G";
    });
    std::ofstream(rv::joinPath(templates, "Kundebrev.rtf"))
        << "{\\rtf1\\ansi <<KNAVN>>\\par <<KPADR>>\\par <<KPNR>> <<KPSTED>>\\par\\par <<SPSTED>>, <<DDATOT>>\\par\\par "
           "<<OVERSKRIFT>>\\par\\par Med vennlig hilsen\\par <<BNAVN>>\\par}";
    // The merge commands: "<<" and ">>" for the letters' types, a Word field with a blank after
    // its keyword, and a fixed-width field padded with underscores.
    struct Command {
        const char *name, *type, *start, *end, *blankBefore, *fill;
        int fillCode;
    };
    long id = 1;
    for (const Command& c : {Command{"Flettefelt rtf", "RTF", "<<", ">>", "", "", 0}, Command{"Flettefelt doc", "DOC", "<<", ">>", "", "", 0},
                             Command{"Flettefelt txt", "TXT", "<<", ">>", "", "", 0},
                             Command{"Word-felt (odt)", "ODT", "{MERGEFIELD", "}", "1", "", 0},
                             Command{"Fast bredde (htm)", "HTM", "«", "»", "", "1", 95}})
        addRecord(Mfkomm, [&] {
            MFK.ID = id++;
            MFK.NAVN = c.name;
            MFK.FILTYPE = c.type;
            MFK.TEKST_F = c.start;
            MFK.SPACE_F = c.blankBefore;
            MFK.BRUK_FYLLTEGN = c.fill;
            MFK.FYLLTEGN = c.fillCode;
            MFK.TEKST_E = c.end;
        });
    // The merge-field catalogue: names the merge of a new document knows, in their groups (none
    // in "Annet").
    struct MergeField {
        const char *group, *name, *value;
        int width;
    };
    long fieldId = 1;
    for (const MergeField& f : {MergeField{"S", "Firmanavn", "SNAVN", 30}, MergeField{"S", "Firmaets poststed", "SPSTED", 20},
                                MergeField{"S", "Firmaets org.nr", "SORGNR", 12}, MergeField{"B", "Brukerens navn", "BNAVN", 30},
                                MergeField{"B", "Brukerens initialer", "BINIT", 5}, MergeField{"K", "Navn", "KNAVN", 30},
                                MergeField{"K", "Postadresse", "KPADR", 30}, MergeField{"K", "Postnr", "KPNR", 4},
                                MergeField{"K", "Poststed", "KPSTED", 20}, MergeField{"O", "Nummer", "ONR", 8},
                                MergeField{"O", "Beskrivelse", "ONAVN", 30}, MergeField{"D", "Overskrift", "OVERSKRIFT", 40},
                                MergeField{"D", "Dato", "DDATO", 10}, MergeField{"D", "Dato med tekst", "DDATOT", 20},
                                MergeField{"M", "Mottakers navn", "MNAVN", 30}, MergeField{"M", "Mottakers poststed", "MPSTED", 20}})
        addRecord(Mfelt, [&] {
            MFE.ID = fieldId++;
            MFE.GRUPPE = f.group;
            MFE.NAVN = f.name;
            MFE.VERDI = f.value;
            MFE.ANT_TEGN = f.width;
        });

    for (const Link& l : {Link{"10", "Kundebrev.rtf"}, Link{"10", "Brev.rtf"}, Link{"10", "Notat.rtf"}, Link{"20", "Notat.rtf"}, Link{"30", "Oppdragsavtale.rtf"},
                          Link{"40", "Skattemelding.rtf"}, Link{"40", "Brev.rtf"}})
        addRecord(MalKatCr, [&] {
            MKC.KAT_NUMMER = l.code;
            MKC.MAL_FILNAVN = l.file;
        });

    // A handler's program left blank opens with the desktop's program (or the workstation's own,
    // programs.ini in its settings folder).
    struct Handler {
        const char* code;
        int profile;
    };
    for (const Handler& h : {Handler{"Calc", 1}, Handler{"Writer", 1}, Handler{"Writer", 2}})
        addRecord(PROGFIL, [&] {
            PRO.PROG = h.code;
            PRO.PROFIL = h.profile;
            PRO.MALPATH = templates + "/";
            PRO.DOKPATH = archive + "/";
            PRO.EXT = std::string(h.code) == "Calc" ? "xls" : "doc";
            PRO.MAKROGJENNOPPRETT = "AppRestore";
            PRO.MAKROAPNE = "FileOpen .Name=";
        });

    // Their deadlines around today (days from it, 0 none), some due within two days, none overdue
    // (the deadline check at start would stop every start of the demo with its box); the
    // responsible's and the customer's assignments.
    struct Document {
        long counter;
        long date;
        const char* text;
        const char* code;
        const char* handler;
        const char* file;
        long employee, customer, assignment;
        int deadline;
        const char* note;
    };
    const int32_t today = rv::today();
    const Document documents[] = {
        {1, 81000, "Engasjementsbrev", "10", "", "Brev.rtf", 12, 1010, 1001, 1, "Signert retur"},
        {2, 81020, "Notat fra møte", "20", "", "Notat.rtf", 20, 1020, 1003, 10, "Følg opp"},
        {3, 81040, "Fakturagrunnlag mars", "", "Calc", "Fakturagrunnlag.rtf", 12, 1010, 1002, 2, "Fakturer"},
    };
    // A letter made from Kundebrev.rtf for the first customer's assignment.
    const long written = 82530;
    const std::string folder =
        archive + "/" + std::to_string(rv::yearOf(written)) + (rv::monthOf(written) <= 6 ? "_1" : "_2");
    rv::makeFolder(folder, rv::kOfficeFolderMode);
    const std::string letter = rv::joinPath(folder, "FJEQAB3KXM.rtf");
    std::ofstream(letter) << rv::utf8ToAnsi("{\\rtf1\\ansi Fjellbakken Regnskap AS\\par Postboks 12 Sentrum\\par 0101 Oslo\\par\\par "
                                            "Årsoppgjøret\\par\\par Med vennlig hilsen\\par Kari Nordmann\\par}");
    addRecord(DOKFIL, [&] {
        DOK.TELLER = 4;
        DOK.DATO = written;
        DOK.BESKRIVELSE = "Brev om årsoppgjøret";
        DOK.KATEGORI = "10";
        DOK.KUNDE = 1010;
        DOK.OPPDRAG = 1001;
        DOK.ANSATT = 12;
        DOK.REGAV = 12;
        DOK.REGDATO = written;
        DOK.DOKUMENT_KODE = "U";
        DOK.FILNAVN = letter;
        DOK.AKTIV_ANSATT = 12;  // the notice below
    });
    for (const Document& d : documents) {
        std::ofstream(rv::joinPath(archive, d.file)) << "{\\rtf1\\ansi " << rv::utf8ToAnsi(d.text) << "\\par}";
        addRecord(DOKFIL, [&] {
            DOK.TELLER = d.counter;
            DOK.DATO = d.date;
            DOK.BESKRIVELSE = d.text;
            DOK.KATEGORI = d.code;
            DOK.PROG = d.handler;
            DOK.ANSATT = d.employee;
            DOK.REGAV = d.employee;
            DOK.KUNDE = d.customer;
            DOK.OPPDRAG = d.assignment;
            DOK.FRISTDATO = d.deadline ? today + d.deadline : 0;
            DOK.NOTAT = d.note;
            DOK.DOKUMENT_KODE = "A";
            DOK.FILNAVN = rv::joinPath(archive, d.file);
            if (d.counter == 2) DOK.AKTIV_ANSATT = 20;  // the notice below
        });
    }

    // Today's post: incoming documents (code "I") received today, the first numbered in its
    // assignment's series (which stands at that number), one with a deadline and its file.
    struct Incoming {
        long counter;
        const char *text, *sender, *code, *file;
        long employee, customer, assignment;
        int32_t number;
        int deadline;
    };
    const Incoming post[] = {
        {11, "Skattemelding fra kunden", "Fjellbakken Regnskap AS", "40", "Skattemelding.rtf", 12, 1010, 1001, 1, 7},
        {12, "Bekreftelse på saldo", "Nordbanken ASA", "10", "", 20, 1020, 1003, 0, 0},
        {13, "Faktura for revisjon", "Revisorforeningen", "10", "", 12, 1010, 1002, 0, 0},
    };
    for (const Incoming& d : post) {
        if (*d.file) std::ofstream(rv::joinPath(archive, d.file)) << "{\\rtf1\\ansi " << rv::utf8ToAnsi(d.text) << "\\par}";
        addRecord(DOKFIL, [&] {
            DOK.TELLER = d.counter;
            DOK.DATO = today;
            DOK.REGDATO = today;
            DOK.BESKRIVELSE = d.text;
            DOK.AVSENDER = d.sender;
            DOK.KATEGORI = d.code;
            DOK.ANSATT = d.employee;
            DOK.REGAV = 12;
            DOK.KUNDE = d.customer;
            DOK.OPPDRAG = d.assignment;
            DOK.DOKNR = d.number;
            DOK.FRISTDATO = d.deadline ? today + d.deadline : 0;
            DOK.AKTIV_ANSATT = d.deadline ? d.employee : 0;
            DOK.DOKUMENT_KODE = "I";
            if (*d.file) DOK.FILNAVN = rv::joinPath(archive, d.file);
        });
        if (d.number != 0)
            changeRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = d.assignment; }, [&] { OPP.OPPDOKTELL = d.number; });
    }

    // The letter sent to Kari for a look before it goes, the meeting note passed on to Ola; each
    // document's active person is the notice's recipient.
    struct Notice {
        long id, document, to, from, date, time;
        const char *message, *text;
    };
    for (const Notice& n : {Notice{1, 4, 12, 20, written + 1, rv::makeClock(9, 15), "Se over brevet før det sendes",
                                   "Tallene i andre avsnitt er fra fjorårets oppgjør."},
                            Notice{2, 2, 20, 12, 81021, rv::makeClock(14, 40), "Notatet trenger din kommentar", ""}})
        addRecord(MESBOX, [&] {
            MES.MES_TELLER = n.id;
            MES.DOK_TELLER = n.document;
            MES.MOTTAKER = n.to;
            MES.AVSENDER = n.from;
            MES.DATO = n.date;
            MES.TID = n.time;
            MES.KORT_BESKJED = n.message;
            MES.Beskrivelse = n.text;
        });

    // What the demo users opened last (DOKOPEN: one record per document and user, the latest
    // opening), the latest first in their "Sist åpnet".
    struct Opening {
        long id, document, employee;
        int daysAgo;
        int32_t clock;  // hundredths since midnight
    };
    for (const Opening& o : {Opening{1, 4, 12, 0, 3240001}, Opening{2, 1, 12, 1, 5400001}, Opening{3, 3, 12, 3, 3000001},
                             Opening{4, 2, 20, 0, 3600001}, Opening{5, 1, 20, 2, 4500001}})
        addRecord(DOKOPEN, [&] {
            DOP.ID = o.id;
            DOP.DOKTELLER = o.document;
            DOP.ENDRETAV = o.employee;
            DOP.ENDRETDATO = today - o.daysAgo;
            DOP.ENDRETKL = o.clock;
        });

    // Keywords of the register in capitals, as its form stores them, on the first letters.
    for (const char* word : {"MVA", "ÅRSOPPGJØR"}) addRecord(Stikart, [&] { STK.STIKKORD = word; });
    long keyword = 9101;
    for (long document : {1L, 4L})
        addRecord(STIKKORD, [&] {
            STI.ID = keyword++;
            STI.DOKTELLER = document;
            STI.STIKKORD = "ÅRSOPPGJØR";
        });
}

}  // namespace rvframe::demo
