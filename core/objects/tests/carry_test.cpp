// An object carried into the records that copy it: the lawyers' question, one customer, and a
// record another station changes during the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"

namespace rvobjects::testing {
namespace {

class Carry : public ::testing::Test {
protected:
    Carry() {
        addRow(Objekt, [] {
            OBJ.ID = 70;
            OBJ.NAVN = "Lund Advokat AS";
            OBJ.SORT = "LUND";
            OBJ.TLF = "22 00 00 70";
            OBJ.ORGNR = "987654321";
            OBJ.PERSNR = "01019012345";
        });
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 13;
            ANS.ANSATTNAVN = "Gammelt navn";
            ANS.OBJ_ID = 70;
        });
        addRow(MOTPART, [] {
            MOT.NUMMER = 51;
            MOT.NAVN = "Gammel motpart";
            MOT.OBJ_ID_MO = 70;
        });
        for (long n : {61, 62, 63})
            addRow(MOTPART, [n] {
                MOT.NUMMER = n;
                MOT.OPPDRAG = 840 + n;
                MOT.NAVN = "Motpart " + std::to_string(n);
                MOT.OBJ_ID_MA = 70;
                MOT.ADVOKAT = "Gammel";
            });
        addRow(Kontakt, [] {
            KON.ID = 41;
            KON.NAVN = "Gammel kontakt";
            KON.OBJ_ID = 70;
        });
        for (long n : {1050, 1040})
            addRow(KUNKART, [n] {
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = "Kunde " + std::to_string(n);
                KUN.OBJ_ID = 70;
                KUN.KUNTAG = 1;
            });
    }
    // Each lawyer's firm, attention and reference; each counterparty's name and number.
    V counterparties() {
        V out;
        rvint::TableUse use{MOTPART};
        MOTPART.table().set(MOTPART_Fields::Key_Nr);
        while (MOTPART.table().next() == 0)
            out.push_back(rv::Dec(MOT.NUMMER).toString() + " " + MOT.NAVN.clip() + " " + MOT.ORGNR.clip() + " [" + MOT.ADVOKATFIRMA.clip() +
                          "|" + MOT.ADVOKAT.clip() + "|" + MOT.DREFADV.clip() + "]");
        return out;
    }
    V customers() {
        V out;
        rvint::TableUse use{KUNKART};
        KUNKART.table().set(KUNKART_Fields::KUNDENR_KEY);
        while (KUNKART.table().next() == 0)
            out.push_back(std::to_string(static_cast<long>(KUN.KUNDENUMMER)) + " " + KUN.KUNDENAVN.clip() + " " +
                          std::to_string(static_cast<int>(KUN.KUNTAG)));
        return out;
    }
    void start() {
        r.start([] {
            GLO.TMP_ID = 70;
            OBJ_OPPDATSRC();
        });
    }
    ObjectsOffice o;
    Robot r;
};

// The four answers over three lawyers: "J&a til alle" and "N&ei til alle" ask once, "&Ja" and
// "&Nei" each time; the firm and its numbers follow whatever the answer, the attention (the name,
// the object having none) only on a yes. A counterparty takes the person number before the
// organisation number; of two customers the lower number alone is carried, its mark cleared. The
// second lawyer is changed by another station while its question is open: it is read again and
// carried once more, and that station's change stays.
TEST_F(Carry, TheFourAnswersOnThreeLawyers) {
    struct Case {
        std::vector<int> answers;  // the buttons pressed, by number
        V lawyers;
    };
    const Case cases[] = {
        {{2}, {"Lund Advokat AS", "Lund Advokat AS", "Lund Advokat AS"}},
        {{4}, {"Gammel", "Gammel", "Gammel"}},
        {{1, 3, 1}, {"Lund Advokat AS", "Gammel", "Lund Advokat AS"}},
    };
    for (const Case& c : cases) {
        {  // the lawyers as they were
            rvint::TableUse use{MOTPART};
            for (long n : {61, 62, 63}) {
                MOT.NUMMER = n;
                ASSERT_EQ(MOTPART.table().get(MOTPART_Fields::Key_Nr), 0);
                MOT.ADVOKAT = "Gammel";
                MOT.ADVOKATFIRMA.clear();
                MOT.DREFADV.clear();
                ASSERT_EQ(MOTPART.table().put(), 0);
            }
        }
        start();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok()) << "question " << i + 1;
            EXPECT_EQ(m.buttonTexts(), (V{"&Ja", "J&a til alle", "&Nei", "N&ei til alle"}));
            EXPECT_EQ(m.text(), " Objektet Lund Advokat AS er benyttet som| motparts advokat på Oppdrag " + std::to_string(901 + i) +
                                    ".| Skal feltet Attention på motparts advokat endres?");
            if (i == 1) {  // another station writes the open lawyer
                rvint::TableUse use{MOTPART};
                MOT.NUMMER = 62;
                ASSERT_EQ(MOTPART.table().get(MOTPART_Fields::Key_Nr), 0);
                MOT.DREFADV = "ref 62";
                ASSERT_EQ(MOTPART.table().put(), 0);
            }
            m.answer(c.answers[i]);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        const V all = counterparties();
        const bool changedMeanwhile = c.answers.size() > 1;
        EXPECT_EQ(all, (V{"51 Lund Advokat AS 01019012345 [||]", "61 Motpart 61  [Lund Advokat AS|" + c.lawyers[0] + "|]",
                          "62 Motpart 62  [Lund Advokat AS|" + c.lawyers[1] + "|" + (changedMeanwhile ? "ref 62" : "") + "]",
                          "63 Motpart 63  [Lund Advokat AS|" + c.lawyers[2] + "|]"}));
    }
    EXPECT_EQ(customers(), (V{"1040 Lund Advokat AS 0", "1050 Kunde 1050 1"}));
}

// A user that cannot be written is told in one message at the end; the others are carried.
TEST_F(Carry, WhatCannotBeWrittenIsToldAtTheEnd) {
    o.refuseWrites("KUNKART", true);
    start();
    EXPECT_EQ(answer(r, {4}).size(), 1u);  // the lawyers' question: none
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Objektet Lund Advokat AS kunne ikke kopieres til:|Kunde 1040"}}));
    r.settle();
    rvint::TableUse use{Kontakt, ANSKART};
    KON.ID = 41;
    ASSERT_EQ(Kontakt.table().get(Kontakt_Fields::Key_Id), 0);
    EXPECT_EQ(KON.NAVN.clip(), "Lund Advokat AS");
    ANS.ANSATTNR = 13;
    ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
    EXPECT_EQ(ANS.ANSATTNAVN.clip(), "Lund Advokat AS");
    EXPECT_EQ(ANS.ANSKORTNVN.clip(), "LUND");
}

}  // namespace
}  // namespace rvobjects::testing
