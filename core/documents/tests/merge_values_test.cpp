// The merge values of a new document: the firm, the user, the customer and its responsible, the
// assignment, its main counterparty and main party, the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/merge_values.h"
#include "core/documents/tests/documents_office.h"
#include "runtime/base/dates.h"

namespace rvdocuments::testing {
namespace {

// Covers the formatting helpers on their own, then the codes documentMergeValues builds from
// stored records, the GLOP firm fields, the shared DOK buffer and the window's values.
// ValuesOffice stores the records the merge looks up. The tests that use it then clear DOK and set
// the customer and assignment keys, which must be in place before the merge values are built.
// Results are read by code, and find gives null for a code that was not set.
TEST(MergeValues, DatesAndPostalCodes) {
    EXPECT_EQ(mergeDate(rv::makeDate(5, 3, 2004), true), "05.03.2004");
    EXPECT_EQ(mergeDate(rv::makeDate(5, 3, 2004)), "5.3.2004");
    EXPECT_EQ(mergeDate(0), "");
    EXPECT_EQ(mergeDateInWords(rv::makeDate(30, 6, 2004)), "30. juni 2004");
    EXPECT_EQ(mergeDateInWords(rv::makeDate(1, 12, 2010)), "1. desember 2010");
    // Leading zeros lost in storage are put back, so "101" becomes "0101". Text that is not a
    // plain number, such as "S-123", passes through unchanged.
    EXPECT_EQ(fourDigitPostalCode("101"), "0101");
    EXPECT_EQ(fourDigitPostalCode("0050"), "0050");
    EXPECT_EQ(fourDigitPostalCode("5003"), "5003");
    EXPECT_EQ(fourDigitPostalCode("S-123"), "S-123");
    EXPECT_EQ(fourDigitPostalCode(""), "");
}

class ValuesOffice : public DocumentsOffice {
public:
    ValuesOffice() {
        GLOP.F.FIRMA = "Revisjon AS";
        // Stored without its leading zero, so SPNR must come out as "0150".
        GLOP.F.PNR = "150";
        GLOP.F.PSTED = "OSLO";
        person(12, "Kari Nordmann", "KN", "0101", "OSLO");
        person(20, "Ola Hansen", "OH", "5003", "BERGEN");
        fjord(
            [] {
                KUN.KUNPOSTNR = "50";
                KUN.KUNPOSSTED = "OSLO";
                KUN.KUNREGNSKAPF = 20;
            },
            [] {
                OPP.OPPANSVAR = 20;
                // A different year from DOK.DATO below: OA "03" and OA4 "2003" can only come from
                // this date, not from the document's 2004.
                OPP.REGDATO = rv::makeDate(2, 1, 2003);
            });
        add(KUNKART, [] {
            KUN.KUNDENUMMER = 200;
            KUN.KUNDENAVN = "Hovedpart ANS";
        });
        // Ties customer 200 to the assignment as its main party. The OP codes must therefore name
        // customer 200 and employee 12, while the K codes stay with customer 100.
        add(TILKUNDE, [] {
            TIL.ID = rv::Dec(1);
            TIL.OPPDRAGNR = rv::Dec(10234);
            TIL.KUNDENUMMER = 200;
            TIL.HOVED = "1";
            TIL.ANSVNR = 12;
        });
    }
    void person(long nr, const char* name, const char* initials, const char* postal, const char* place) {
        employee(nr, name, true, [&] {
            ANS.INIT = initials;
            ANS.ANSPOSTNR = postal;
            ANS.ANSPOSTSTED = place;
        });
    }
};

TEST(MergeValues, TheDocumentsValuesByCode) {
    ValuesOffice office;
    // The DOK buffer is shared, so fields left from an earlier record would otherwise reach the
    // merge values.
    DOKFIL.table().clearRecord();
    DOK.KUNDE = 100;
    DOK.OPPDRAG = rv::Dec(10234);
    DOK.DATO = rv::makeDate(30, 6, 2004);
    DOK.ANSATT = 20;
    DOK.REGAV = 12;
    // Long enough to reach the length limit: DFNAVN must come back with exactly kValueLength
    // characters.
    DOK.FILNAVN = std::string(160, 'x');
    DocumentWindowValues window;
    window.recipient.name = "Mottaker";
    window.recipient.place = "BERGEN";
    window.heading = "Overskrift";
    window.properCasePlaces = true;
    const rv::office::MergeValues v = documentMergeValues(window);
    // Keeps a missing code apart from an empty one: KANAVN is present but empty, while OMNAVN is
    // not there at all because no counterparty is stored.
    auto value = [&](const char* code) {
        const std::string* s = v.find(code);
        return s ? *s : std::string("<none>");
    };
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"SNAVN", "Revisjon AS"}, {"SPNR", "0150"},        {"SPSTED", "Oslo"},       {"BNR", "12"},
        {"BINIT", "KN"},          {"BPNR", "0101"},        {"BPSTED", "Oslo"},       {"KNR", "100"},
        {"KNAVN", "Fjord Bygg AS"}, {"KPNR", "0050"},      {"KPSTED", "Oslo"},       {"KANR", "0"},
        {"KANAVN", ""},           {"KA2NR", "20"},         {"KA2IN", "OH"},          {"KA2PNR", "5003"},
        {"ONR", "10234"},         {"ONAVN", "Årsoppgjør"}, {"OA", "03"},             {"OA4", "2003"},
        {"OANR", "20"},           {"OAINI", "OH"},         {"OMNAVN", "<none>"},     {"OPNAVN", "Hovedpart ANS"},
        {"OPNR", "200"},          {"OPAN", "12"},          {"OPAIN", "KN"},          {"OPAORGNR", "<none>"},
        {"DDATO", "30.06.2004"},  {"DDATOT", "30. juni 2004"}, {"DANR", "20"},       {"DRINI", "KN"},
        {"DRORGNR", "<none>"},    {"MNAVN", "Mottaker"},   {"MPSTED", "Bergen"},     {"OVERSKRIFT", "Overskrift"}};
    for (const auto& [code, text] : expected) EXPECT_EQ(value(code), text) << code;
    EXPECT_EQ(value("DFNAVN").size(), rv::office::MergeValues::kValueLength);
}

// Both counterparties belong to the assignment and the one without HOVED has the lower number, so
// taking the first row found would give "Ikke hoved".
TEST(MergeValues, AMainCounterpartyGivesItsCodes) {
    ValuesOffice office;
    office.add(MOTPART, [] {
        MOT.NUMMER = rv::Dec(1);
        MOT.OPPDRAG = rv::Dec(10234);
        MOT.NAVN = "Ikke hoved";
    });
    office.add(MOTPART, [] {
        MOT.NUMMER = rv::Dec(2);
        MOT.OPPDRAG = rv::Dec(10234);
        MOT.HOVED = "1";
        MOT.NAVN = "Motpart AS";
        MOT.ADVOKATFIRMA = "Advokat DA";
        MOT.POSTNRMOT = "33";
    });
    DOKFIL.table().clearRecord();
    DOK.KUNDE = 100;
    DOK.OPPDRAG = rv::Dec(10234);
    const rv::office::MergeValues v = documentMergeValues({});
    // Stops the test here if the code is missing, since the next line dereferences the pointer.
    ASSERT_TRUE(v.find("OMNAVN"));
    EXPECT_EQ(*v.find("OMNAVN"), "Motpart AS");
    EXPECT_EQ(*v.find("OMAFIRMA"), "Advokat DA");
    EXPECT_EQ(*v.find("OMPNR"), "0033");
    EXPECT_EQ(*v.find("KPSTED"), "OSLO");  // stored as it is without [DOK] PosFirstUpper
}

}  // namespace
}  // namespace rvdocuments::testing
