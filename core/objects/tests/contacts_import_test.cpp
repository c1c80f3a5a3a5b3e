// The contacts import into the draft over a contacts folder of cards of each vCard version: the
// drafts of each choice of the window's table, a second run with the box ticked updating in place
// (links and approvals kept), unticked adding again; a folder that cannot be read is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/office/contacts.h"

namespace rvobjects::testing {
namespace {

namespace fs = std::filesystem;

// A company contact with a person (2.1), a person at home (3.0), a person without a first name in
// Norway (4.0), a card with nothing to name it by.
const char* kCompany =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Nordmann;Kari\r\nORG:Fjord Regnskap AS\r\nX-ORGNR:912345678\r\nX-CUSTOMERID:4711\r\n"
    "TEL;WORK:22 33 44 55\r\nTEL;HOME:66 77 88 99\r\nTEL;CELL:900 11 222\r\nEMAIL:kari@fjord.no\r\n"
    "ADR;WORK:Postboks 5;;Kaigata 1;Oslo;;0150;Norway\r\nADR;HOME:;;Hjemveien 2;Asker;;1384;Sverige\r\n"
    "URL;WORK:http://fjord.no\r\nEND:VCARD\r\n";
// Only home details and a UID: a run with "Arbeid" leaves the address and telephone blank, a run
// with "Privat" fills them and turns "Norge" into NOR.
const char* kPerson =
    "BEGIN:VCARD\nVERSION:3.0\nUID:per-1\nN:Hansen;Per;;;\nGENDER:M\nADR;TYPE=HOME:;;Bakken 3;Bergen;;5003;Norge\n"
    "TEL;TYPE=HOME:55 00 00 00\nEND:VCARD\n";
// Two cards in one file. The second has a mail address but no name or company, so it counts among
// the four contacts shown yet never becomes a draft.
const char* kNoFirstName =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:berg\r\nN:Berg;;;;\r\nGENDER:F\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:ingen\r\nEMAIL:x@y.no\r\nEND:VCARD\r\n";

class ContactsImport : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    void SetUp() override {
        // The folder name must end in a separator, since the file names are appended to it
        // directly; without one the cards would land beside the folder.
        const std::string folder = rv::office::ContactFolder::defaultFolder();
        fs::create_directories(folder);
        std::ofstream(folder + "a.vcf", std::ios::binary) << kCompany;
        std::ofstream(folder + "b.vcf", std::ios::binary) << kPerson;
        std::ofstream(folder + "c.vcf", std::ios::binary) << kNoFirstName;
    }
    // Removing a folder that is already gone is no error, so this also suits the test that deletes
    // it itself.
    void TearDown() override { fs::remove_all(rv::office::ContactFolder::defaultFolder()); }

    // "<name>|<att>|<sort>|<person>|<orgnr>|<nr>|<adr1>|<postnr>|<place>|<country>|<tlf>|<mob>|<mail>|<url>|<entry id>", by name.
    V drafts() {
        V out;
        rvint::TableUse use{Objkladd};
        // Reading by the name key fixes the order the expected lists rely on: " Berg", with its
        // leading blank, comes first.
        Objkladd.table().set(Objkladd_Fields::NavnKey);
        while (Objkladd.table().next() == 0)
            out.push_back(OIK.NAVN.clip() + "|" + OIK.ATT.clip() + "|" + OIK.SORT.clip() + "|" + OIK.PERSON.clip() + "|" + OIK.ORGNR.clip() +
                          "|" + std::to_string(static_cast<long>(OIK.NR)) + "|" + OIK.ADR1.clip() + "|" + OIK.POSTNR.clip() + "|" +
                          OIK.POSTSTED.clip() + "|" + OIK.LAN_KODE.clip() + "|" + OIK.TLF_VASKET.clip() + "|" + OIK.MOBTLF.clip() + "|" +
                          OIK.EPOST.clip() + "|" + OIK.URL.clip() + "|" + OIK.OUT_ENTRYID.clip());
        return out;
    }
    // Runs one whole import through the window. The box is ticked when the window opens, so it is
    // touched only when once is false.
    void import(const char* details, const char* object, bool once = true) {
        r.start(IMPOBJOUTLOOKWIN);
        auto w = r.window("Importer objekter fra Outlook");
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(w.ok()) << r.lastError();
        // Counts cards, not drafts: the nameless card is included, though three drafts result.
        EXPECT_EQ(w.shown("Antall kontakter:"), "      4");
        w.choose(details);
        // The object choice is shown for "Arbeid" alone, which is why the "Privat" case passes an
        // empty object.
        EXPECT_EQ(w.visible("Hvem skal være objekt"), std::string(details) == "Arbeid");
        if (std::string(details) == "Arbeid") w.choose(object);
        if (!once) w.tick("Kontakt i Outlook kun én gang i samme kladd", false);
        w.press("OK");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
};

TEST_F(ContactsImport, EachChoiceOfTheTable) {
    struct Case {
        const char *details, *object;
        V drafts;
    };
    // Kari's card shows the differences. "Firma" puts the company in the name and her in the
    // attention field, with J; "Person" names the draft after her and drops the organisation
    // number. "Privat" takes the home address and 66 77 88 99 as 66778899, leaves the country
    // blank for "Sverige" and omits the work URL, while mobile and mail stay. Her card has no UID,
    // so its entry id is file name and position, a.vcf#1.
    const Case cases[] = {
        {"Arbeid", "Firma",
         {" Berg||BERG|K||0|||||||||urn:uuid:berg",
          "Fjord Regnskap AS|Kari Nordmann|FJORD REGN|J|912345678|4711|Postboks 5|0150|Oslo|NOR|22334455|900 11 222|kari@fjord.no|"
          "http://fjord.no|a.vcf#1",
          "Per Hansen||HANSEN|M||0|||||||||per-1"}},
        {"Arbeid", "Person",
         {" Berg||BERG|K||0|||||||||urn:uuid:berg",
          "Kari Nordmann||NORDMANN|||4711|Postboks 5|0150|Oslo|NOR|22334455|900 11 222|kari@fjord.no|http://fjord.no|a.vcf#1",
          "Per Hansen||HANSEN|M||0|||||||||per-1"}},
        {"Privat", "",
         {" Berg||BERG|K||0|||||||||urn:uuid:berg",
          "Kari Nordmann||NORDMANN|||4711|Hjemveien 2|1384|Asker||66778899|900 11 222|kari@fjord.no||a.vcf#1",
          "Per Hansen||HANSEN|M||0|Bakken 3|5003|Bergen|NOR|55000000||||per-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.details) + " " + c.object);
        import(c.details, c.object);
        EXPECT_EQ(drafts(), c.drafts);
        rvint::TableUse use{Objkladd};
        // The box stays ticked in every case, so drafts left here would be updated by the next
        // case instead of added afresh.
        ASSERT_EQ(Objkladd.table().empty(), 0);
    }
}

// Ticked, a second run finds each contact's draft by the folder's and the card's ids and updates
// it, its link and approval kept; unticked, every contact comes in again.
TEST_F(ContactsImport, TheBoxDecidesWhetherASecondRunUpdatesOrAdds) {
    import("Arbeid", "Firma");
    ASSERT_EQ(drafts().size(), 3u);
    {
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::NavnKey);
        while (Objkladd.table().next() == 0) {
            // The store id is the folder without its trailing separator, which parent_path strips.
            EXPECT_EQ(OIK.OUT_STOREID.clip(), fs::path(rv::office::ContactFolder::defaultFolder()).parent_path().string());
            OIK.OBJ_ID = 77;
            OIK.GODKJENT_AV = 20;
            // The altered name is the counter-check: the second run must overwrite it from the
            // card while leaving the link and approval set above.
            OIK.NAVN = OIK.NAVN.clip() + " (endret)";
            ASSERT_EQ(Objkladd.table().put(), 0);
        }
    }
    import("Arbeid", "Firma");
    V after = drafts();
    ASSERT_EQ(after.size(), 3u) << "updated in place";
    {
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::NavnKey);
        while (Objkladd.table().next() == 0) {
            EXPECT_EQ(rv::Dec(OIK.OBJ_ID).toString(), "77");
            EXPECT_EQ(static_cast<long>(OIK.GODKJENT_AV), 20);
            EXPECT_EQ(OIK.NAVN.clip().find("(endret)"), std::string::npos);
        }
    }
    import("Arbeid", "Firma", false);
    // Three kept plus three added; the nameless card again gives none.
    EXPECT_EQ(drafts().size(), 6u) << "unticked: added again";
}

TEST_F(ContactsImport, AFolderThatCannotBeReadIsTold) {
    // SetUp has just made the folder, so it is removed before the import starts.
    fs::remove_all(rv::office::ContactFolder::defaultFolder());
    r.start(IMPOBJOUTLOOKWIN);
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, " Kontaktene kan ikke leses:| " + rv::office::ContactFolder::defaultFolder());
    r.settle();
    // After the single message is answered, no import window may remain open.
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvobjects::testing
