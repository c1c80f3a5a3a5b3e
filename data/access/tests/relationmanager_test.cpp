/*
 * Exercises the relation managers, which keep linked tables consistent when a record is deleted or
 * its key changes. Rows are stored first, then a body in runWithLayer opens the table through
 * rm(), fetches a record and calls remove() or update(); afterwards the messages are compared and
 * the rows on disk counted. For an update the order is fetch, save(), change the buffer, update().
 * A refusal has to leave the disk as it was, so several tests store rows that a cascade reaches
 * before the refusal comes.
 */
#include "data/access/relationmanager.h"

#include <optional>

#include "data/access/messages.h"
#include "data/access/tests/access_fixture.h"

namespace rvaccess {
namespace {

using namespace rvdb;
using namespace rvaccess::testing;
using rvint::RelationMode;

// The text names the refusing table by its current disk name, not by its label, so a link found
// through a view is reported under the file behind it.
std::string restrictedDelete(const TableRef& t) {
    return "Denne posten har en referanse til filen " + t.def().currentDiskName() +
           ". Denne posten kan ikke slettes så lenge denne referansen finnes.";
}

// Unlike the text for a delete, this one also says that the changed fields were set back, which
// the tests check in the record buffer.
std::string restrictedUpdate(const TableRef& t) {
    return "Denne posten har en referanse til filen " + t.def().currentDiskName() +
           ". Refererte felter har restriksjoner for oppdatering, og har blitt satt tilbake til opprinnelig verdi.";
}

// ---- the relations as registered ----

TEST(RelationManagers, TheAdministrationLayerRegistersTheRelationTable) {
    // The two arrays are indexed by the integer value of RelationMode, so they hold as long as the
    // modes stay within 0 to 3.
    struct Tally {
        int relations = 0, references = 0;
        int onUpdate[4] = {}, onDelete[4] = {};
    } t;
    std::vector<std::string> customerCascades, customerKeepsOld;
    runWithLayer([&] {
        for (const char* label : programTables(Program::Admin))
            for (const Relation& r : relationManager(label)->relations()) {
                // An entry without a rule is counted as a reference and left there; the lines
                // below read through r.rule and would fail on it.
                if (!r.rule) {
                    ++t.references;
                    continue;
                }
                ++t.relations;
                ++t.onUpdate[static_cast<int>(r.onUpdate)];
                ++t.onDelete[static_cast<int>(r.onDelete)];
                // Keeps the relations whose first link starts at the customer's number, split by
                // whether a new number cascades. The second list takes whatever mode is not
                // Cascade.
                if (std::string(label) == "KUNKART" && r.rule->links[0].first == KUNKART.def().fieldIndex("KUNDENUMMER"))
                    (r.onUpdate == RelationMode::Cascade ? customerCascades : customerKeepsOld)
                        .push_back(r.rule->child->label);
            }
    });
    // The relation table's 134 and the five of records that hold an employee's, a customer's or an
    // assignment's number (data/integrity/relation_rules.cpp): the customer look-up's link to the
    // object links follows the customer's own, nine relations keep their record alive, and the
    // assignment's rates go with it, as a time line's adjustment goes with the line. The assignment's allowed activities (OPPART) are not among
    // the administration program's tables.
    // And the object as a document's sender and a journal entry's, which keep it alive; and the CV
    // and course keywords, which follow their keyword of the register and keep it alive.
    EXPECT_EQ(t.relations, 134 + 5 + 2 + 1);
    // Both totals are 142, one reference for each relation, so a relation added to the rules
    // raises both numbers.
    EXPECT_EQ(t.references, 134 + 5 + 2 + 1);
    // The customer's and the assignment's access lists follow their owner's number and go with it
    // (an employee's entries carry no action); a time line's adjustment goes with the line. A
    // customer's yearly tax returns follow its new number and stay when it is deleted.
    EXPECT_EQ((std::vector<int>(t.onUpdate, t.onUpdate + 4)), (std::vector<int>{44 - 1 + 5 - 2 - 1, 0, 1, 89 + 1 + 2 + 2 + 1 + 1}));
    // The slots of each array have to add up to the 142 relations: 9 + 0 + 107 + 26 here, and 45 +
    // 0 + 1 + 96 for the updates above. Changing one relation's mode lowers one slot and raises
    // another.
    EXPECT_EQ((std::vector<int>(t.onDelete, t.onDelete + 4)),
              (std::vector<int>{18 - 11 - 1 + 2 + 1, 0, 94 + 10 + 5 - 4 + 2 + 1 - 1, 22 + 1 + 2 + 1}));
    // The vectors are compared in order, so this also pins the order of registration, which
    // decides which table is named when several would refuse a delete.
    EXPECT_EQ(customerCascades, (std::vector<std::string>{"Objkobl", "Metodikk", "Kakuxref", "STIKKORD", "Task", "UTVLINJE",
                                                          "Seaarkart", "KunUser"}));
    EXPECT_EQ(customerKeepsOld,
              (std::vector<std::string>{"Kontakt", "MOTPART", "Seakart", "TRAKART", "HistFakt", "OPPDRAG", "DOKFIL"}));
}

// A relation depends on the program as well as the tables: KUNKART to HistFakt is there for Admin
// but not for Rapp, and KUNKART to BRANSJE is there for Rvtm but not for Admin.
TEST(RelationManagers, ProgramsRegisterOnlyRelationsBetweenTheirTables) {
    const struct {
        Program program;
        const char* owner;
        const char* related;
        bool registered;
    } cases[] = {
        {Program::Admin, "KUNKART", "HistFakt", true},   {Program::Rapp, "KUNKART", "HistFakt", false},
        {Program::Rapp, "KUNKART", "HJPOpp1", true},     {Program::Rapp, "OPDHGRP_Vis", "OPDUGRP_Vis", true},
        {Program::Rvtm, "KUNKART", "BRANSJE", true},     {Program::Admin, "KUNKART", "BRANSJE", false},
        {Program::Rvfind, "DOKFIL", "MESBOX", true},     {Program::Rvfind, "ANSKART", "KunUser", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + c.related);
        bool found = false;
        runWithLayer(
            [&] {
                for (const Relation& r : relationManager(c.owner)->relations())
                    if (r.rule && r.rule->child->label == c.related) found = true;
            },
            c.program);
        EXPECT_EQ(found, c.registered);
    }
}

// Opening through the relation manager counts a use on the related tables but opens only the table
// asked for. In the expected list, KUNKART, TaskDok and UTVLINJE have one use, Opplysn none;
// KUNKART is open on disk and TaskDok is not; after close() both counts are back to 0.
TEST(RelationManagers, OpeningOneRelatedTableCountsAUseOnEveryRelatedTable) {
    DataFolder data;
    std::vector<int> uses;
    runWithLayer([&] {
        ASSERT_EQ(rm(KUNKART).open(), 0);
        for (const TableRef& t : {KUNKART, TaskDok, UTVLINJE, Opplysn}) uses.push_back(fm(t).useCount());
        uses.push_back(KUNKART.isOpen());
        uses.push_back(TaskDok.isOpen());
        rm(KUNKART).close();
        for (const TableRef& t : {KUNKART, TaskDok}) uses.push_back(fm(t).useCount());
    });
    EXPECT_EQ(uses, (std::vector<int>{1, 1, 1, 0, 1, 0, 0, 0}));
}

// ---- deleting ----

struct Count {
    TableRef table;
    // A condition with a single placeholder, which is filled with value.
    const char* condition;
    int64_t value;
    int expected;
};

// Called after the layer's body has ended, so the counts show what was committed or rolled back
// rather than what a record buffer holds.
void expectCounts(const std::vector<Count>& after) {
    for (const Count& k : after)
        EXPECT_EQ(count(k.table, k.condition, {n(k.value)}), k.expected)
            << k.table.def().label << " " << k.condition << " " << k.value;
}

TEST(RelationManagers, DeletesRestrictAndCascadeInOneTransaction) {
    // store runs before the layer is set up, read runs inside it to make the record current, and
    // after lists the rows expected once it is over.
    struct Case {
        const char* name;
        std::function<void()> store;
        TableRef table;
        std::function<void()> read;
        int result;
        std::vector<std::string> messages;
        std::vector<Count> after;
    };
    const Case cases[] = {
        {"an object's custom fields go first, the category link refuses and the rollback brings them back",
         [] {
             add(Objekt, [] {
                 OBJ.ID = 3;
                 OBJ.PERSON = "J";
             });
             add(ObjfldN, [] { OBN.ID = 1, OBN.OBJID = 3; });
             add(Objfld1, [] { OB1.ID = 1, OB1.OBJID = 3; });
             add(Objfld10, [] { OB10.ID = 1, OB10.OBJID = 3; });
             add(Objfld20, [] { OB20.ID = 1, OB20.OBJID = 3; });
             add(Objfld40, [] { OB40.ID = 1, OB40.OBJID = 3; });
             // This link is what refuses. The five field tables are handled before it, so their
             // counts of 1 show that rows already deleted came back with the rollback.
             add(Obakobl, [] { OBB.ID = 1, OBB.OBJ_ID = 3; });
         },
         Objekt, [] { fetch(Objekt, OBJ.IDKey, [] { OBJ.ID = 3; }); }, result::Failed, {restrictedDelete(Obakobl)},
         {{Objekt, "ID = ?", 3, 1},
          {ObjfldN, "OBJID = ?", 3, 1},
          {Objfld1, "OBJID = ?", 3, 1},
          {Objfld10, "OBJID = ?", 3, 1},
          {Objfld20, "OBJID = ?", 3, 1},
          {Objfld40, "OBJID = ?", 3, 1}}},
        {"an object's custom fields go with it",
         [] {
             add(Objekt, [] { OBJ.ID = 3; });
             add(ObjfldN, [] { OBN.ID = 1, OBN.OBJID = 3; });
             // Belongs to object 4 and has to survive, which shows that the cascade picks rows by
             // the link's value and does not empty the table.
             add(ObjfldN, [] { OBN.ID = 2, OBN.OBJID = 4; });
         },
         Objekt, [] { fetch(Objekt, OBJ.IDKey, [] { OBJ.ID = 3; }); }, result::Done, {},
         {{Objekt, "ID = ?", 3, 0}, {ObjfldN, "OBJID = ?", 3, 0}, {ObjfldN, "OBJID = ?", 4, 1}}},
        {"a customer is refused by its first relation in registration order, the links to objects",
         [] {
             add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
             add(Kontakt, [] { KON.ID = 1, KON.KUNDENUMMER = 7; });
             add(OPPDRAG, [] { OPP.OPPDRAGNR = 100, OPP.OPPDRKND = 7; });
             // Stored last but reported first: the contact and the assignment would refuse too,
             // yet checking stops at the first refusal and one message is shown.
             add(Objkobl, [] { OBK.ID = 1, OBK.KUN_NR = 7; });
         },
         KUNKART, [] { fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; }); }, result::Failed,
         {restrictedDelete(Objkobl)}, {{KUNKART, "KUNDENUMMER = ?", 7, 1}}},
        {"an employee's selection heads and their lines go with it",
         [] {
             add(ANSKART, [] { ANS.ANSATTNR = 5; });
             add(UTVHODE, [] { UTH.UTH_ID = 1, UTH.ANSATTNR = 5; });
             add(UTVHODE, [] { UTH.UTH_ID = 2, UTH.ANSATTNR = 6; });
             // Reached through two levels: employee 5 owns head 1, and head 1 owns this line. Head
             // 2 belongs to employee 6, so its line has to remain.
             add(UTVLINJE, [] { UTL.UTL_ID = 1, UTL.UTH_ID = 1, UTL.KUNDENUMMER = 1; });
             add(UTVLINJE, [] { UTL.UTL_ID = 2, UTL.UTH_ID = 2, UTL.KUNDENUMMER = 2; });
         },
         ANSKART, [] { fetch(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; }); }, result::Done, {},
         {{ANSKART, "ANSATTNR = ?", 5, 0}, {UTVHODE, "ANSATTNR = ?", 5, 0}, {UTVLINJE, "UTH_ID = ?", 1, 0},
          {UTVLINJE, "UTH_ID = ?", 2, 1}}},
        {"an employee's document, checked after the heads, rolls their deletion back",
         [] {
             add(ANSKART, [] { ANS.ANSATTNR = 5; });
             add(UTVHODE, [] { UTH.UTH_ID = 1, UTH.ANSATTNR = 5; });
             add(UTVLINJE, [] { UTL.UTL_ID = 1, UTL.UTH_ID = 1; });
             // The document restricts the delete, but its relation comes after that of the heads.
             // By then head 1 and its line are gone, so the rollback has to restore both levels as
             // well as the employee.
             add(DOKFIL, [] { DOK.TELLER = 1, DOK.ANSATT = 5; });
         },
         ANSKART, [] { fetch(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; }); }, result::Failed,
         {restrictedDelete(DOKFIL)},
         {{ANSKART, "ANSATTNR = ?", 5, 1}, {UTVHODE, "ANSATTNR = ?", 5, 1}, {UTVLINJE, "UTH_ID = ?", 1, 1}}},
        {"an object that another object links to through the related-object view is kept",
         [] {
             add(Objekt, [] { OBJ.ID = 3; });
             // OBJ_ID points at object 4, so OBJ1_ID is the one link that can hold object 3 back.
             add(Objkobl, [] { OBK.ID = 1, OBK.OBJ_ID = 4, OBK.OBJ1_ID = 3; });
         },
         Objekt, [] { fetch(Objekt, OBJ.IDKey, [] { OBJ.ID = 3; }); }, result::Failed, {restrictedDelete(Objkobl)},
         {{Objekt, "ID = ?", 3, 1}}},
        {"a journal entry, a table without relations",
         [] {
             add(Journal, [] { JOU.ID = 1; });
             // The second entry stays, which shows that remove() takes the current record alone
             // even where there are no relations to follow.
             add(Journal, [] { JOU.ID = 2; });
         },
         Journal, [] { fetch(Journal, JOU.JOU_ID_Key, [] { JOU.ID = 1; }); }, result::Done, {}, {{Journal, "ID = ?", 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        c.store();
        // Stays empty if the assertion in the body fails, since that leaves only the lambda; the
        // comparison below then fails instead of passing on a default code.
        std::optional<int> result;
        auto shown = runWithLayer([&] {
            ASSERT_EQ(rm(c.table).open(), 0);
            // remove() acts on the record in the buffer, so the fetch has to come before it.
            c.read();
            result = rm(c.table).remove();
            rm(c.table).close();
        });
        EXPECT_EQ(texts(shown), c.messages);
        EXPECT_EQ(result, c.result);
        expectCounts(c.after);
    }
}

TEST(RelationManagers, ADeclinedConfirmationChangesNothing) {
    DataFolder data;
    add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
    std::optional<int> result;
    int uses = -1;
    auto shown = runWithLayer(
        [&] {
            // Opened through the file manager alone, so Objkobl has no use counted beforehand, and
            // the 0 expected later shows that a declined delete leaves none behind.
            ASSERT_EQ(fm(KUNKART).open(), 0);
            fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
            // The argument true asks for the confirmation, which the fixture answers with No. The
            // deletes above call remove() without it and expect no such question.
            result = rm(KUNKART).remove(true);
            uses = fm(Objkobl).useCount();
        },
        Program::Admin, button::No);
    EXPECT_EQ(result, result::Declined);
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(shown, (std::vector<Shown>{{"Bekreft sletting", "Er du sikker på at du vil slette den markerte posten?"}}));
    EXPECT_EQ(count(KUNKART), 1);
}

// ---- updating ----

// Customer 7 with records in the tables its number cascades into.
void storeCustomerWithRelated() {
    // Six of the eight tables that TheAdministrationLayerRegistersTheRelationTable lists as
    // cascading get a row here; Seaarkart and KunUser do not.
    add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
    add(Objkobl, [] { OBK.ID = 1, OBK.KUN_NR = 7; });
    add(Metodikk, [] { MET.ID = 1, MET.KUNDENR = 7; });
    add(Kakuxref, [] { KKX.ID = 1, KKX.KUNDE = 7; });
    add(STIKKORD, [] { STI.ID = 1, STI.KUNDE = 7; });
    add(Task, [] { TAS.ID = 1, TAS.KUNDENR = 7, TAS.PRIORITET = "H"; });
    add(UTVLINJE, [] { UTL.UTL_ID = 1, UTL.KUNDENUMMER = 7; });
}

struct Renumbered {
    std::optional<int> result;
    // The customer number in the record after update(): the new one if it went through, 7 again if
    // it was refused.
    long inBuffer = 0;
    std::vector<std::string> shown;
};

Renumbered renumberCustomer7(int to) {
    Renumbered r;
    r.shown = texts(runWithLayer([&] {
        ASSERT_EQ(rm(KUNKART).open(), 0);
        fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
        // save() has to stand between the fetch and the change. It keeps the values as read,
        // against which update() finds that 7 became the new number.
        rm(KUNKART).save();
        KUN.KUNDENUMMER = to;
        r.result = rm(KUNKART).update();
        // Read inside the body, because the buffer belongs to the thread and is only sure to hold
        // this record until the table is closed.
        r.inBuffer = KUN.KUNDENUMMER;
        rm(KUNKART).close();
    }));
    return r;
}

TEST(RelationManagers, ACustomerNumberIsCarriedIntoTheCascadingTablesOnly) {
    DataFolder data;
    storeCustomerWithRelated();
    const Renumbered r = renumberCustomer7(9);
    EXPECT_EQ(r.result, result::Done);
    EXPECT_TRUE(r.shown.empty());
    expectCounts({{KUNKART, "KUNDENUMMER = ?", 9, 1},
                  {Objkobl, "KUN_NR = ?", 9, 1},
                  {Metodikk, "KUNDENR = ?", 9, 1},
                  {Kakuxref, "KUNDE = ?", 9, 1},
                  {STIKKORD, "KUNDE = ?", 9, 1},
                  {Task, "KUNDENR = ?", 9, 1},
                  {UTVLINJE, "KUNDENUMMER = ?", 9, 1}});
}

// The look-up has its own record, KUN1, but writes to the customers' file: the new number is
// counted through KUNKART. The cascade therefore has to start from either of the two managers.
TEST(RelationManagers, ACustomerNumberChangedThroughTheLookUpIsCarriedAsThroughTheCustomer) {
    DataFolder data;
    storeCustomerWithRelated();
    std::optional<int> result;
    auto shown = runWithLayer([&] {
        ASSERT_EQ(rm(Kun_oppslag).open(), 0);
        fetch(Kun_oppslag, KUN1.KUNDENR_KEY, [] { KUN1.KUNDENUMMER = 7; });
        rm(Kun_oppslag).save();
        KUN1.KUNDENUMMER = 9;
        result = rm(Kun_oppslag).update();
        rm(Kun_oppslag).close();
    });
    EXPECT_EQ(result, result::Done);
    EXPECT_TRUE(shown.empty());
    expectCounts({{KUNKART, "KUNDENUMMER = ?", 9, 1},
                  {Objkobl, "KUN_NR = ?", 9, 1},
                  {Metodikk, "KUNDENR = ?", 9, 1},
                  {Task, "KUNDENR = ?", 9, 1}});
}

// Each case adds one refusing row to the six that would follow the number, so a refusal must also
// leave those six on 7.
TEST(RelationManagers, ACustomerNumberThatRecordsWithoutACascadeKeepIsRefused) {
    // Contacts, assignments and the like keep a customer's number when it changes, and they restrict
    // the customer's delete: the change would leave them on a number that no longer exists. (The
    // other records that hold it: dependants_test.cpp.)
    const struct {
        TableRef table;
        std::function<void()> store;
    } cases[] = {
        {Kontakt, [] { add(Kontakt, [] { KON.ID = 1, KON.KUNDENUMMER = 7; }); }},
        {Seakart, [] { add(Seakart, [] { SEA.ID = 1, SEA.KUNDENR = 7; }); }},
        {TRAKART, [] { add(TRAKART, [] { TRA.ID = 1, TRA.TRAKUNDE = 7; }); }},
        {OPPDRAG, [] { add(OPPDRAG, [] { OPP.OPPDRAGNR = 70, OPP.OPPDRKND = 7; }); }},
        {DOKFIL, [] { add(DOKFIL, [] { DOK.TELLER = 1, DOK.KUNDE = 7; }); }},
        {TILKUNDE, [] { add(TILKUNDE, [] { TIL.ID = 1, TIL.KUNDENUMMER = 7; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.def().label);
        DataFolder data;
        storeCustomerWithRelated();
        c.store();
        const Renumbered r = renumberCustomer7(9);
        EXPECT_EQ(r.result, result::Failed);
        // TILKUNDE is not among the relations on the customer's number that the registration test
        // lists, yet it has to refuse with the same text as the tables that are.
        EXPECT_EQ(r.shown, std::vector<std::string>{restrictedUpdate(c.table)});
        EXPECT_EQ(r.inBuffer, 7);
        expectCounts({{KUNKART, "KUNDENUMMER = ?", 7, 1}, {Objkobl, "KUN_NR = ?", 7, 1}, {Task, "KUNDENR = ?", 7, 1}});
    }
}

TEST(RelationManagers, APostalNumberInUseByAnObjectCannotChange) {
    // The object row is the only difference between the two rounds, so it alone decides whether
    // 0150 may become 0151.
    for (bool used : {true, false}) {
        SCOPED_TRACE(used);
        DataFolder data;
        add(POSTSTED, [] { POS.NUMMER = "0150"; });
        if (used)
            add(Objekt, [] {
                OBJ.ID = 1;
                OBJ.POSTNR = "0150";
                OBJ.PERSON = "J";
            });
        // A customer with the same postal number neither blocks the change nor follows it: the row
        // still reads 0150 even in the round where the postal record becomes 0151.
        add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNPOSTNR = "0150"; });
        std::optional<int> result;
        std::string inBuffer;
        auto shown = texts(runWithLayer([&] {
            ASSERT_EQ(rm(POSTSTED).open(), 0);
            fetch(POSTSTED, POS.Key_Postnr, [] { POS.NUMMER = "0150"; });
            rm(POSTSTED).save();
            POS.NUMMER = "0151";
            result = rm(POSTSTED).update();
            inBuffer = POS.NUMMER.clip();
            rm(POSTSTED).close();
        }));
        EXPECT_EQ(result, used ? result::Failed : result::Done);
        // After a refusal the link field in the buffer is put back, so the form would show 0150
        // again and not the rejected 0151.
        EXPECT_EQ(inBuffer, used ? "0150" : "0151");
        EXPECT_EQ(shown, used ? std::vector<std::string>{restrictedUpdate(Objekt)} : std::vector<std::string>{});
        EXPECT_EQ(count(POSTSTED, "NUMMER = ?", {std::string(used ? "0150" : "0151")}), 1);
        EXPECT_EQ(count(KUNKART, "KUNPOSTNR = ?", {std::string("0150")}), 1);
    }
}

TEST(RelationManagers, ACascadedRecordThatBreaksAFieldRuleRollsTheChangeBack) {
    DataFolder data;
    add(LAND, [] { LAN.LANDKODE = "NO"; });
    // This object satisfies the field rule and could take the new code on its own; it must still
    // keep NO, because the other one fails.
    add(Objekt, [] {
        OBJ.ID = 1;
        OBJ.LAN_KODE = "NO";
        OBJ.PERSON = "J";
    });
    add(Objekt, [] {
        OBJ.ID = 2;
        OBJ.LAN_KODE = "NO";  // no person code: the cascade may not write it
    });
    std::optional<int> result;
    auto shown = runWithLayer([&] {
        ASSERT_EQ(rm(LAND).open(), 0);
        fetch(LAND, LAN.Key_Landkode, [] { LAN.LANDKODE = "NO"; });
        rm(LAND).save();
        LAN.LANDKODE = "NOR";
        result = rm(LAND).update();
        rm(LAND).close();
    });
    EXPECT_EQ(result, result::Failed);
    // The text comes from the field's own check and not from a relation, yet update() returns the
    // same Failed as for a restricted link.
    EXPECT_EQ(shown, (std::vector<Shown>{{"Value Error", "The value of Juridisk person/Mann/Kvinne must be in the list : "
                                                         "'Juridisk person','Kvinne','Mann'."}}));
    EXPECT_EQ(count(LAND, "LANDKODE = ?", {std::string("NO")}), 1);
    // Both objects count, so a rewrite of the valid one does not outlive the failure of the other.
    EXPECT_EQ(count(Objekt, "LAN_KODE = ?", {std::string("NO")}), 2);
}

TEST(RelationManagers, AnUpdateWithoutAChangedLinkTouchesNoRelatedRecord) {
    DataFolder data;
    add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
    // A contact refuses a changed customer number, as tested above. Here only the name changes, so
    // update() succeeds only if unchanged links are left unchecked.
    add(Kontakt, [] { KON.ID = 1, KON.KUNDENUMMER = 7; });
    std::optional<int> result;
    auto shown = runWithLayer([&] {
        ASSERT_EQ(rm(KUNKART).open(), 0);
        fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
        rm(KUNKART).save();
        KUN.KUNDENAVN = "Berg";
        result = rm(KUNKART).update();
        rm(KUNKART).close();
    });
    EXPECT_EQ(result, result::Done);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count(KUNKART, "KUNDENAVN = ?", {std::string("Berg")}), 1);
}

// ---- other stations ----

void elsewhere(const std::function<void()>& body) {
    // A thread of its own stands for the other station: it has separate record buffers, so what
    // the body does to KUN does not disturb the caller's record.
    std::thread t([&] {
        body();
        // Closes what the thread opened in the storage layer before the thread ends.
        rv::storage::closeThreadStorage();
    });
    // Waiting here means that the change is on disk before the caller goes on to its own update.
    t.join();
}

TEST(RelationManagers, ARecordChangedElsewhereIsReReadAndTheNextSaveGoesThrough) {
    const struct {
        bool form;
        const char* message;
    } cases[] = {
        {false, "Denne posten har blitt endret av en annen arbeidsstasjon eller bruker."},
        {true, "Denne posten har blitt endret av en annen arbeidsstasjon eller bruker. Disse endringene vil ikke bli "
               "vist. Bruk aktuell knapp eller Ctrl+H for å angre dine endringer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        DataFolder data;
        add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNDENAVN = "Berg"; });
        std::optional<int> first, second;
        std::string shownName;
        auto shown = runWithLayer([&] {
            ASSERT_EQ(rm(KUNKART).open(), 0);
            fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
            rm(KUNKART).save();
            // The change falls between save() and update(), so the saved copy says Berg while the
            // disk says Dahl. Earlier than the fetch, it would simply be read and no conflict
            // would arise.
            elsewhere([] {
                add(KUNKART, [] { KUN.KUNDENUMMER = 8; });
                KUN.KUNDENUMMER = 7;
                // No layer is set up on this thread, so the record is read and written through the
                // table itself and not through a manager.
                ASSERT_EQ(KUNKART.get(KUN.KUNDENR_KEY), 0);
                KUN.KUNDENAVN = "Dahl";
                ASSERT_EQ(KUNKART.put(), 0);
            });
            KUN.KUNDENAVN = "Lie";
            first = rm(KUNKART).update(c.form);
            // The refused update has re-read the record: the Lie typed before it is gone from the
            // buffer and Dahl stands there.
            shownName = KUN.KUNDENAVN.clip();
            KUN.KUNDENAVN = "Lie";
            // No save() is called in between, so the re-read must also have renewed the copy that
            // update() compares with. Otherwise this attempt would be refused like the first.
            second = rm(KUNKART).update(c.form);
            rm(KUNKART).close();
        });
        EXPECT_EQ(first, result::ChangedElsewhere);
        // One message for two updates: the first is told, with the text chosen by form, and the
        // second passes silently.
        EXPECT_EQ(texts(shown), std::vector<std::string>{c.message});
        EXPECT_EQ(shownName, "Dahl");
        EXPECT_EQ(second, result::Done);
        EXPECT_EQ(count(KUNKART, "KUNDENAVN = ?", {std::string("Lie")}), 1);
    }
}

}  // namespace
}  // namespace rvaccess
