// The contacts folder: cards of vCard 2.1 (quoted-printable, a character set, bare types), 3.0
// (folded lines, escapes, types as parameters) and 4.0 (quoted parameters, tel: values, GENDER),
// several cards in one file, the files in name order, the ids of cards without a UID; a folder
// that cannot be read is refused.
#include "runtime/office/contacts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rv::office {
namespace {

namespace fs = std::filesystem;

// Reads vCard text with readVCards and compares the fields and ids that come out. The three sample
// texts serve twice: one test parses them straight from memory under made-up file names, and the
// folder test writes them to disk and loads them through ContactFolder. A card without a UID gets
// its id from the file name and its place in the file, so moving a card within a sample changes
// what both tests expect. The other tests wrap a few lines in a minimal card to pin down one rule
// each.
const char* kVersion21 =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1:\xD8stby;Kj\xE6rsti\r\n"
    "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Bl=C3=A5b=C3=A6r =\r\n"
    "Regnskap AS;Avdeling\r\n"
    "TEL;WORK;VOICE:22 33 44 55\r\n"
    "TEL;WORK;FAX:22 33 44 56\r\n"
    "TEL;CELL:900 11 222\r\n"
    "ADR;WORK:Postboks 7;;Storgata 1;Oslo;;0150;Norge\r\n"
    "EMAIL;INTERNET:kjersti@blabaer.no\r\n"
    "EMAIL;INTERNET:annen@blabaer.no\r\n"
    "X-ORGNR:987654321\r\n"
    "END:VCARD\r\n";

// Lines end in a bare LF here, while the other two samples use CRLF. Unfolding removes the line
// break and the one blank after it, so "ove" and "r to linjer" join to "over to linjer".
const char* kVersion30 =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "UID:kontakt-30\n"
    "N:Hansen;Per;;;\n"
    "FN:Per Hansen\n"
    "ADR;TYPE=HOME,POSTAL:;;Vei\\, med komma 3;Bergen;;5003;Norway\n"
    "TEL;TYPE=HOME:55 11 22 33\n"
    "TEL;TYPE=HOME,FAX:55 11 22 34\n"
    "URL;TYPE=HOME:http://per.example\n"
    "NOTE:To linjer\\nher\n"
    "X-CUSTOMERID:4711\n"
    "item1.EMAIL;TYPE=INTERNET:per@example.no\n"
    "END:VCARD\n"
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "N:Uten;Uid\n"
    "ORG:Et veldig langt firmanavn som er brettet ove\n"
    " r to linjer\n"
    "END:VCARD\n";

// The quoted parameters carry characters that separate things elsewhere: the comma in "work,voice"
// and the blank and \n in LABEL. The value begins at the colon after the closing quote.
const char* kVersion40 =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
    "N:Berg;Anne;;;\r\n"
    "GENDER:F\r\n"
    "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+47-22-00-00-00\r\n"
    "TEL;TYPE=cell;VALUE=uri:tel:+47-900-00-000\r\n"
    "URL;TYPE=work:https://berg.example\r\n"
    "ADR;TYPE=work;LABEL=\"Storgata 2\\n0150 Oslo\":;;Storgata 2;Oslo;;0150;Norge\r\n"
    "END:VCARD\r\n";

// A card's first three addresses in their order, an empty one keeping its place; `email` the
// first that is not empty, as before.
TEST(VCards, TheFirstThreeAddresses) {
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> emails;
        std::string email;
    };
    const Case cases[] = {
        {"none", "", {}, ""},
        {"one", "EMAIL:a@x.no\r\n", {"a@x.no"}, "a@x.no"},
        {"only the third", "EMAIL:\r\nEMAIL:\r\nEMAIL:c@x.no\r\n", {"", "", "c@x.no"}, "c@x.no"},
        {"four: the first three", "EMAIL:a@x.no\r\nEMAIL;TYPE=home:b@x.no\r\nEMAIL:c@x.no\r\nEMAIL:d@x.no\r\n",
         {"a@x.no", "b@x.no", "c@x.no"}, "a@x.no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cards = readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vik;Siri\r\n" + c.lines + "END:VCARD\r\n", "e.vcf");
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].emails, c.emails);
        EXPECT_EQ(cards[0].email, c.email);
    }
}

// A value that is not strict UTF-8 (an overlong form, a surrogate) is read as Windows-1252, never
// stored as it came.
TEST(VCards, TextThatIsNotStrictUtf8IsReadAsWindows1252) {
    // C0 AF and C1 BF are two-byte forms of values below 0x80, and ED A0 80 encodes the surrogate
    // U+D800. Each byte then becomes a character of its own: ED is í, A0 a no-break space (C2 A0
    // in UTF-8), 80 is €. The last case is valid UTF-8 and stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"\xC0\xAF", "À¯"}, {"\xC1\xBF", "Á¿"}, {"\xED\xA0\x80", "í\xC2\xA0€"}, {"B\xF8", "Bø"}, {"Blåbær", "Blåbær"},
    };
    for (const auto& [bytes, text] : cases) {
        const auto cards = readVCards(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vik;Siri\r\nORG:") + bytes + "\r\nEND:VCARD\r\n", "u.vcf");
        // An assertion that stops the test, since cards[0] below needs a card to exist.
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].company, text) << bytes;
    }
}

TEST(VCards, EachVersionReadsItsMembers) {
    // The second argument only names the source for the ids; the text itself comes from memory.
    const auto v21 = readVCards(kVersion21, "a.vcf");
    ASSERT_EQ(v21.size(), 1u);
    const Contact& k = v21[0];
    EXPECT_EQ(k.entryId, "a.vcf#1");
    EXPECT_EQ(k.lastName, "Østby");
    EXPECT_EQ(k.firstName, "Kjærsti");
    // The "=" at the end of the line is a soft break of quoted-printable, so the value goes on in
    // the next line. Only the part before the semicolon is the company; "Avdeling" is left out.
    EXPECT_EQ(k.company, "Blåbær Regnskap AS");
    EXPECT_EQ(k.workPhone, "22 33 44 55");
    EXPECT_EQ(k.workFax, "22 33 44 56");
    EXPECT_EQ(k.mobile, "900 11 222");
    EXPECT_EQ(k.work.poBox, "Postboks 7");
    EXPECT_EQ(k.work.street, "Storgata 1");
    EXPECT_EQ(k.work.postalCode, "0150");
    EXPECT_EQ(k.work.city, "Oslo");
    EXPECT_EQ(k.work.country, "Norge");
    EXPECT_EQ(k.email, "kjersti@blabaer.no") << "the first e-mail address";
    EXPECT_EQ(k.orgNumber, "987654321");
    EXPECT_EQ(k.gender, "");

    const auto v30 = readVCards(kVersion30, "b.vcf");
    ASSERT_EQ(v30.size(), 2u);
    EXPECT_EQ(v30[0].entryId, "kontakt-30");
    // Two empty parts stand before the street, and the escaped comma belongs to the text.
    EXPECT_EQ(v30[0].home.street, "Vei, med komma 3");
    EXPECT_EQ(v30[0].home.country, "Norway");
    EXPECT_EQ(v30[0].homePhone, "55 11 22 33");
    EXPECT_EQ(v30[0].homeFax, "55 11 22 34");
    EXPECT_EQ(v30[0].homeUrl, "http://per.example");
    EXPECT_EQ(v30[0].workPhone, "");
    EXPECT_EQ(v30[0].customerId, "4711");
    // The group prefix "item1." is passed over when the property is recognised.
    EXPECT_EQ(v30[0].email, "per@example.no");
    // The number counts the cards before it, also those with a UID: kontakt-30 took place 1.
    EXPECT_EQ(v30[1].entryId, "b.vcf#2");
    EXPECT_EQ(v30[1].company, "Et veldig langt firmanavn som er brettet over to linjer");

    const auto v40 = readVCards(kVersion40, "c.vcf");
    ASSERT_EQ(v40.size(), 1u);
    EXPECT_EQ(v40[0].entryId, "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1");
    // GENDER:F gives "1", while the 2.1 card without the property gave an empty text above.
    EXPECT_EQ(v40[0].gender, "1");
    // The scheme "tel:" is removed and the hyphens are kept.
    EXPECT_EQ(v40[0].workPhone, "+47-22-00-00-00");
    EXPECT_EQ(v40[0].mobile, "+47-900-00-000");
    EXPECT_EQ(v40[0].workUrl, "https://berg.example");
    EXPECT_EQ(v40[0].work.street, "Storgata 2");
    EXPECT_EQ(v40[0].work.postalCode, "0150");
}

// A card that the next one begins before its end (missing or misspelt) ends there: named by its own
// place, or keeping its UID, never left without an id.
TEST(VCards, ACardWithoutItsEndEndsWhereTheNextBegins) {
    // In the second case no card has an END line, so the last one is ended by the end of the text
    // and must still be returned.
    const struct {
        const char* text;
        std::vector<std::string> ids;
    } cases[] = {
        {"BEGIN:VCARD\r\nN:En;Kort\r\nEND:zCARD\r\nBEGIN:VCARD\r\nN:To;Kort\r\nEND:VCARD\r\n", {"d.vcf#1", "d.vcf#2"}},
        {"BEGIN:VCARD\nUID:en\nBEGIN:VCARD\nN:To\nBEGIN:VCARD\nN:Tre\n", {"en", "d.vcf#2", "d.vcf#3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const Contact& k : readVCards(c.text, "d.vcf")) ids.push_back(k.entryId);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
}

TEST(ContactFolders, TheCardsOfTheFilesInNameOrder) {
    // An array and not a pointer to a literal, because mkdtemp writes the real name over the X's.
    char name[] = "/tmp/rv-contacts-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the folder is opened.
    std::ofstream(dir + "/b.vcf", std::ios::binary) << kVersion30;
    std::ofstream(dir + "/A.VCF", std::ios::binary) << kVersion21;
    std::ofstream(dir + "/c.vcf", std::ios::binary) << kVersion40;
    std::ofstream(dir + "/notat.txt") << "BEGIN:VCARD\nN:Ikke;Med\nEND:VCARD\n";
    // A directory whose name ends like a card file; it must add no card and not make open fail.
    fs::create_directory(dir + "/mappe.vcf");

    ContactFolder folder;
    // Opened with a slash at the end, which storeId leaves out.
    ASSERT_TRUE(folder.open(dir + "/"));
    EXPECT_EQ(folder.storeId(), dir);
    ASSERT_EQ(folder.contacts().size(), 4u);
    EXPECT_EQ(folder.contacts()[0].entryId, "A.VCF#1");
    EXPECT_EQ(folder.contacts()[1].entryId, "kontakt-30");
    EXPECT_EQ(folder.contacts()[2].entryId, "b.vcf#2");
    EXPECT_EQ(folder.contacts()[3].lastName, "Berg");

    ContactFolder missing;
    EXPECT_FALSE(missing.open(dir + "/finnes-ikke"));
    EXPECT_EQ(missing.error(), dir + "/finnes-ikke");
    EXPECT_TRUE(missing.contacts().empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rv::office
