// The writers of the merge files and clipboard lists, byte for byte: the folder names and default
// names, the code page, the two header lines, the line syntax (clipped, leading blanks kept, quoted,
// a quote doubled, ";" inside a value kept), the columns of the quick selection and of a saved
// selection's customers and objects, the address line over its edge cases, the e-mail list, and
// lines and lists that no length cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/templates/merge_writers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/text.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using Kind = AddressItem::Kind;
using rv::storage::CodePage;

// Expected lines holding ø go through this, since the writers give back ANSI bytes while the
// literals here are UTF-8. Plain ASCII lines are the same bytes in both and are compared as they
// stand.
std::string ansi(std::string_view utf8) { return rv::utf8ToAnsi(utf8); }

TEST(MergeWriters, FolderNamesAndDefaultNames) {
    struct Case {
        const char* root;
        const char* user;
        const char* base;
        const char* folder;
        const char* quick;
        const char* selection;
    };
    // Trailing blanks are clipped from the root and from the user, and at most one closing
    // separator is taken off. The third root ends in two backslashes: one goes, base keeps the
    // other, and joining the user reuses it, giving brukerdata\7 with a single separator.
    const Case cases[] = {
        {"F:\\DATA\\", "12", "F:\\DATA", "F:\\DATA\\12", "F:\\DATA\\12\\fle12.txt", "F:\\DATA\\12\\utv12.txt"},
        {"F:\\DATA   ", "12  ", "F:\\DATA", "F:\\DATA\\12", "F:\\DATA\\12\\fle12.txt", "F:\\DATA\\12\\utv12.txt"},
        {"brukerdata\\\\", "7", "brukerdata\\", "brukerdata\\7", "brukerdata\\7\\fle7.txt", "brukerdata\\7\\utv7.txt"},
        // A folder on disk keeps its own separator, with or without a closing one.
        {"/srv/brukerdata/", "12", "/srv/brukerdata", "/srv/brukerdata/12", "/srv/brukerdata/12/fle12.txt", "/srv/brukerdata/12/utv12.txt"},
        {"/srv/brukerdata", "12", "/srv/brukerdata", "/srv/brukerdata/12", "/srv/brukerdata/12/fle12.txt", "/srv/brukerdata/12/utv12.txt"},
    };
    for (const Case& c : cases) {
        const MergeFolders f = mergeFolders(c.root, c.user);
        EXPECT_EQ(f.base, c.base) << c.root;
        EXPECT_EQ(f.user, c.folder) << c.root;
        // The user is passed as given, blanks included, so the file name needs its own clipping:
        // "12  " must still end in fle12.txt. The two prefixes keep the exports of one user apart
        // in the same folder.
        EXPECT_EQ(defaultMergeFile(f, kQuickPrefix, c.user), c.quick);
        EXPECT_EQ(defaultMergeFile(f, kSelectionPrefix, c.user), c.selection);
    }
}

TEST(MergeWriters, CodePageByOemVal) {
    EXPECT_EQ(mergeCodePage(1), CodePage::Oem865);
    EXPECT_EQ(mergeCodePage(0), CodePage::Ansi1252);
}

TEST(MergeWriters, HeaderLinesWithTheOfficesTerms) {
    // The term is clipped before use and stands twice here, once after "Nr" and once as a column
    // of its own.
    EXPECT_EQ(quickMergeHeader("Oppdrag   "),
              "Nr Oppdrag;Oppdrag;Navn;Person;Adresse1;Adresse2;Adresse3;Postnr;Poststed;Telefon;Telefaks;E-post");
    // An ampersand in the term is dropped, so "&Sak" gives the same columns as "Sak" would.
    EXPECT_EQ(quickMergeHeader("&Sak"), "Nr Sak;Sak;Navn;Person;Adresse1;Adresse2;Adresse3;Postnr;Poststed;Telefon;Telefaks;E-post");
    // This header has the term only in its first column, eleven columns against the quick
    // selection's twelve.
    EXPECT_EQ(selectionMergeHeader("Klient    "),
              ansi("Nr Klient;Navn;Attention;Besøksadresse;Postadresse;Postadresse2;Postnr;Poststed;Telefon;Telefaks;E-post"));
}

TEST(MergeWriters, LineSyntax) {
    EXPECT_EQ(mergeLine({"a", "b", "c"}), "\"a\";\"b\";\"c\"");
    // Clipping takes trailing blanks only. An empty value is still written as a pair of quotes, so
    // the columns after it keep their places, and the quotes around "a;b" keep its semicolon from
    // starting a new column.
    EXPECT_EQ(mergeLine({"  lead  ", "", "Ola \"Oslo\" AS", "a;b"}), "\"  lead\";\"\";\"Ola \"\"Oslo\"\" AS\";\"a;b\"");
}

TEST(MergeWriters, QuickSelectionColumns) {
    Hutvalg_Fields r{};
    r.OPPDRAGNR = rv::Dec(1234);
    r.OPPDRAGSNAVN = "Arv";
    r.NAVN = "Kari Nordmann";
    r.PERSON = "Kari";
    r.ADRESSE1 = "Storgata 1";
    r.ADRESSE2 = "";
    r.ADRESSE3 = "Postboks 7";
    r.POSTNR = "0150";
    r.POSTSTED = "OSLO";
    r.TELEFON = "22 00 00 00";
    r.TELEFAX = "";
    r.EMAIL = "kari@example.no";
    // Twelve values in the order of the quick header's twelve columns; the empty ADRESSE2 and
    // TELEFAX hold their places.
    EXPECT_EQ(quickMergeLine(r),
              "\"1234\";\"Arv\";\"Kari Nordmann\";\"Kari\";\"Storgata 1\";\"\";\"Postboks 7\";\"0150\";\"OSLO\";\"22 00 00 "
              "00\";\"\";\"kari@example.no\"");
    // An assignment number of zero is written as a digit, not as an empty value. The four
    // characters compared are the quoted 0 and its separator.
    r.OPPDRAGNR = rv::Dec(0);
    EXPECT_EQ(quickMergeLine(r).substr(0, 4), "\"0\";");
}

TEST(MergeWriters, SelectionLineIsCustomerObjectOrNothing) {
    UTVLINJE_Fields line{};
    KUNKART_Fields k{};
    Objekt_Fields o{};
    k.KUNDENUMMER = 17;
    k.KUNDENAVN = "Bø Regnskap";
    k.KUNREVISOR = "Per";
    k.KUNADR1 = "Postveien 2";
    k.KUNADR2 = "Besøksgata 3";
    k.KUNDLEM = "post@bo.no";
    o.NAVN = "Objekt AS";
    o.ATT = "Anne";
    o.ADR1 = "Boks 5";
    o.ADR2 = "Vei 6";
    o.EPOST = "anne@objekt.no";
    // Both numbers are set, and the customer wins: the object counts only when the customer number
    // is 0.
    line.KUNDENUMMER = 17;
    line.OBJ_ID = rv::Dec(5);
    // The addresses change places: KUNADR2 goes under Besøksadresse and KUNADR1 under Postadresse,
    // so the second field is written first. The object's ADR2 and ADR1 are swapped in the same way
    // below.
    EXPECT_EQ(selectionMergeLine(line, k, o),
              ansi("\"17\";\"Bø Regnskap\";\"Per\";\"Besøksgata 3\";\"Postveien 2\";\"\";\"\";\"\";\"\";\"\";\"post@bo.no\""));
    EXPECT_EQ(selectionEmail(line, k, o), "post@bo.no");
    // The customer record stays filled, so the choice must rest on the line's number and not on
    // what the record holds. The first column then shows that 0, not the object's id 5.
    line.KUNDENUMMER = 0;
    EXPECT_EQ(selectionMergeLine(line, k, o),
              "\"0\";\"Objekt AS\";\"Anne\";\"Vei 6\";\"Boks 5\";\"\";\"\";\"\";\"\";\"\";\"anne@objekt.no\"");
    EXPECT_EQ(selectionEmail(line, k, o), "anne@objekt.no");
    // With neither number set there is no line at all, which a caller can tell apart from a line
    // of empty values.
    line.OBJ_ID = rv::Dec(0);
    EXPECT_EQ(selectionMergeLine(line, k, o), std::nullopt);
}

// The address line's rules, one case a row: the ticked items in order; Number/Lead/Text/Postcode/
// Place/Email as the kinds.
TEST(MergeWriters, AddressLineEdgeCases) {
    // Each item is its kind, whether it is ticked, and its value; an item that is unticked or
    // blank adds neither text nor separator.
    struct Case {
        const char* what;
        std::vector<AddressItem> items;
        const char* line;
    };
    // A value is normally followed by a comma and a blank, and what is left over at the end is
    // trimmed before the carriage return. That trimming also takes a value's own last comma, so
    // "A," gives "A". A number of 0 is followed by a blank alone. A postcode gets its comma only
    // when it is a number other than 0 and no ticked place follows: "0150, 22", but "0150 OSLO",
    // "0000 22" and "N-0150 22".
    const Case cases[] = {
        {"number, name and place", {{Kind::Number, true, "1234"}, {Kind::Text, true, "Kari"}, {Kind::Text, false, "x"}, {Kind::Place, true, "OSLO"}},
         "1234, Kari, OSLO\r"},
        {"number 0 without comma", {{Kind::Number, true, "0"}, {Kind::Text, true, "Kari"}}, "0 Kari\r"},
        {"object lead", {{Kind::Lead, true, "0, "}, {Kind::Text, true, "Objekt AS"}}, "0, Objekt AS\r"},
        {"object lead alone", {{Kind::Lead, true, "0, "}, {Kind::Text, true, ""}}, "0\r"},
        {"all blank", {{Kind::Number, false, "5"}, {Kind::Text, true, "  "}, {Kind::Email, true, ""}}, "\r"},
        {"nothing ticked", {{Kind::Text, false, "Kari"}}, "\r"},
        {"postcode and place", {{Kind::Text, true, "Kari"}, {Kind::Postcode, true, "0150"}, {Kind::Place, true, "OSLO"}}, "Kari, 0150 OSLO\r"},
        {"postcode alone", {{Kind::Text, true, "Kari"}, {Kind::Postcode, true, "0150"}, {Kind::Place, false, "OSLO"}, {Kind::Text, true, "22"}},
         "Kari, 0150, 22\r"},
        {"postcode 0000", {{Kind::Text, true, "Kari"}, {Kind::Postcode, true, "0000"}, {Kind::Text, true, "22"}}, "Kari, 0000 22\r"},
        {"postcode not a number", {{Kind::Text, true, "Kari"}, {Kind::Postcode, true, "N-0150"}, {Kind::Text, true, "22"}}, "Kari, N-0150 22\r"},
        {"e-mail last", {{Kind::Text, true, "Kari"}, {Kind::Email, true, "k@x.no"}}, "Kari, k@x.no\r"},
        {"blank between", {{Kind::Text, true, "A"}, {Kind::Text, true, ""}, {Kind::Text, true, "B"}}, "A, B\r"},
        {"leading blanks of a value", {{Kind::Text, true, "  A"}}, "  A\r"},
        {"value ending in a comma", {{Kind::Text, true, "A,"}}, "A\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(addressLine(c.items), c.line) << c.what;
}

TEST(MergeWriters, LongAddressLineKeepsItsEnd) {
    const std::string name(150, 'N'), street(150, 'S');
    const std::string line = addressLine({{Kind::Text, true, name}, {Kind::Text, true, street}});
    // Name, separator of two characters, street and the closing carriage return: 303 in all.
    EXPECT_EQ(line.size(), 150 + 2 + 150 + 1u);
    EXPECT_EQ(line.back(), '\r');
    std::string text;
    // Appending must leave the earlier lines whole: 100 lines of 303 characters make 30,300.
    for (int i = 0; i < 100; ++i) appendAddressLine(text, {{Kind::Text, true, name}, {Kind::Text, true, street}});
    EXPECT_EQ(text.size(), 100 * line.size()) << "a list of 30,000 characters and more, not cut";
    // The two blanks added at the end are clipped off again, while the last line's carriage return
    // stays.
    EXPECT_EQ(clipboardText(text + "  ").size(), text.size());
}

TEST(MergeWriters, EmailList) {
    EXPECT_EQ(emailList({}), "");
    // Blank entries leave no empty place between separators, trailing blanks are clipped, and the
    // order is kept. An address given twice stays twice.
    EXPECT_EQ(emailList({"a@x.no  ", "", "   ", "b@x.no", "a@x.no"}), "a@x.no; b@x.no; a@x.no");
    std::string list;
    // Each address has 13 characters and each one after the first brings a separator of 2, so the
    // list reaches 44,998. The last round, 2999, ends in 9, and the 15 characters compared below
    // are exactly its separator and address.
    for (int i = 0; i < 3000; ++i) appendEmail(list, "adresse" + std::to_string(i % 10) + "@x.no");
    EXPECT_GT(list.size(), 30000u);
    EXPECT_EQ(list.substr(list.size() - 15), "; adresse9@x.no");
}

}  // namespace
}  // namespace rvtemplates::testing
