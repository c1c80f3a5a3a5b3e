#include "runtime/storage/view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::Customer;
using testing::DataFolder;
using testing::rec;

// Assignments point at a customer and an employee; an employee's hourly rates run from a date on.
struct Assignment {
    Long number;
    Long customer;
    Long employee;  // the employee's code as a number
    Decimal<7, 2> hours;
    String<20> text;
};
struct Employee {
    String<6> code;
    String<20> name;
};
struct Rate {
    Decimal<5, 0> employee;
    Long from;
    Decimal<9, 2> rate;
};

constexpr int CustomerNrKey = 0, CustomerNameKey = 1;
constexpr int AssignmentNrKey = 0, AssignmentCustomerKey = 1;
constexpr int AssignmentCustomer = 1, AssignmentEmployee = 2;  // fields
constexpr int EmployeeCode = 0;                                 // field and key

TableDef& assignmentDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("OPPDRAG", "OPP")
                         .field("NR", FieldType::Long)
                         .field("KUNDE", FieldType::Long)
                         .field("ANSATT", FieldType::Long)
                         .decimal("TIMER", 7, 2)
                         .string("TEKST", 20)
                         .key("NrKey", {"NR"}, key::Primary)
                         .key("KundeKey", {"KUNDE", "NR"}, key::Dup)
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

TableDef& employeeDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("ANSATT", "ANS")
                         .string("KODE", 6)
                         .string("NAVN", 20)
                         .key("KodeKey", {"KODE"}, key::Primary | key::NoCase)
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

TableDef& rateDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("SATS", "SAT")
                         .decimal("ANSATT", 5, 0)
                         .field("FRA", FieldType::Long)
                         .decimal("SATS", 9, 2)
                         .key("AnsattKey", {"ANSATT", "-FRA"}, key::Primary)  // newest rate first
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

Table& openTable(const TableDef& def) {
    Table& t = threadTable(def);
    EXPECT_EQ(t.create(), 0);
    EXPECT_EQ(t.open(), 0);
    return t;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        struct {
            int number;
            const char* name;
        } customers[] = {{1, "Berg AS"}, {2, "Dahl"}, {3, "Eik"}};
        for (auto& c : customers) {
            kunde.clearRecord();
            rec<Customer>(kunde).number = c.number;
            rec<Customer>(kunde).name = c.name;
            ASSERT_EQ(kunde.add(), 0);
        }
        struct {
            const char* code;
            const char* name;
        } employees[] = {{"7", "Kari"}, {"12", "Ola"}, {"20", "Per"}};
        for (auto& e : employees) {
            ansatt.clearRecord();
            rec<Employee>(ansatt).code = e.code;
            rec<Employee>(ansatt).name = e.name;
            ASSERT_EQ(ansatt.add(), 0);
        }
        // Employee 20 has no rate; employee 30 is not employed.
        struct {
            int employee, from;
            const char* rate;
        } rates[] = {{7, 100, "500"}, {7, 300, "650"}, {7, 200, "600"}, {12, 150, "700"}, {30, 100, "9.99"}};
        for (auto& r : rates) {
            sats.clearRecord();
            rec<Rate>(sats).employee = Dec(r.employee);
            rec<Rate>(sats).from = r.from;
            rec<Rate>(sats).rate = Dec::parse(r.rate).value();
            ASSERT_EQ(sats.add(), 0);
        }
        struct {
            int number, customer, employee;
            const char* hours;
        } assignments[] = {
            {1, 1, 7, "7.5"},       //
            {2, 9, 12, "2"},        // no such customer
            {3, 2, 99, "1.25"},     // no such employee
            {4, 2, 20, "10"},       // no rate
            {5, 1, 12, "3"},        //
            {6, 3, 1234567, "4"},   // a code too long for the employee key
        };
        for (auto& a : assignments) {
            oppdrag.clearRecord();
            auto& r = rec<Assignment>(oppdrag);
            r.number = a.number;
            r.customer = a.customer;
            r.employee = a.employee;
            r.hours = Dec::parse(a.hours).value();
            ASSERT_EQ(oppdrag.add(), 0);
        }
    }

    // Every record of the view from the start, or from the end backwards.
    template <class Show>
    std::vector<std::string> all(View& v, bool forward, Show show) {
        std::vector<std::string> out;
        EXPECT_EQ(v.set(), 0);
        while ((forward ? v.next() : v.previous()) == 0) out.push_back(show());
        EXPECT_EQ(errorCode(), err::RecordNotAvailable);
        return out;
    }

    // "assignment customer employee rate", blanks where an outer join found nothing.
    std::string row() {
        return std::to_string(rec<Assignment>(oppdrag).number) + " " + rec<Customer>(kunde).name.clip() + " " +
               rec<Employee>(ansatt).name.clip() + " " + Dec(rec<Rate>(sats).rate).toFixed(2);
    }

    DataFolder folder;
    Table& kunde = openTable(testing::customerDef());
    Table& oppdrag = openTable(assignmentDef());
    Table& ansatt = openTable(employeeDef());
    Table& sats = openTable(rateDef());
};

std::vector<std::string> reversed(std::vector<std::string> v) { return {v.rbegin(), v.rend()}; }

TEST_F(ViewTest, InnerAndOuterJoinsForwardsAndBackwards) {
    struct {
        bool employeeInner, rateInner;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, {"1 Berg AS Kari 650.00", "3 Dahl  0.00", "4 Dahl Per 0.00", "5 Berg AS Ola 700.00", "6 Eik  0.00"}},
        {true, false, {"1 Berg AS Kari 650.00", "4 Dahl Per 0.00", "5 Berg AS Ola 700.00"}},
        {false, true, {"1 Berg AS Kari 650.00", "5 Berg AS Ola 700.00"}},
    };
    for (auto& c : cases) {
        View v(oppdrag);
        // The customer by number; the employee by the number as a code (LONG into STRING); the newest
        // rate by the employee's code (STRING into DECIMAL, from a joined table; the date unlinked).
        v.order(AssignmentNrKey)
            .join(kunde, CustomerNrKey, {{0, &oppdrag, AssignmentCustomer}}, true)
            .join(ansatt, EmployeeCode, {{0, &oppdrag, AssignmentEmployee}}, c.employeeInner)
            .join(sats, 0, {{0, &ansatt, EmployeeCode}}, c.rateInner);
        EXPECT_EQ(all(v, true, [&] { return row(); }), c.expected);
        EXPECT_EQ(all(v, false, [&] { return row(); }), reversed(c.expected));
    }
}

// A view that reads one field of its primary still reads the keys' fields and those its joins link
// from, so that it finds the same records; the rest stays cleared, and the records are partial.
TEST_F(ViewTest, AViewThatReadsSomeFieldsJoinsAndOrdersAsAWholeOne) {
    ASSERT_EQ(oppdrag.set(AssignmentNrKey), 0);
    while (oppdrag.next() == 0) {
        rec<Assignment>(oppdrag).text = "tekst";
        ASSERT_EQ(oppdrag.put(), 0);
    }
    for (int order : {AssignmentNrKey, AssignmentCustomerKey}) {
        std::vector<std::string> expected;
        for (bool some : {false, true}) {
            View v(oppdrag);
            v.order(order)
                .join(kunde, CustomerNrKey, {{0, &oppdrag, AssignmentCustomer}}, true)
                .join(ansatt, EmployeeCode, {{0, &oppdrag, AssignmentEmployee}})
                .join(sats, 0, {{0, &ansatt, EmployeeCode}})
                .where("\"TIMER\" >= ?", {int64_t{200}});
            if (some) v.reads({"OPP:TIMER"});
            auto shown = [&] { return row() + " " + Dec(rec<Assignment>(oppdrag).hours).toString() + "|" + rec<Assignment>(oppdrag).text.clip(); };
            std::vector<std::string> rows = all(v, true, shown), back = all(v, false, shown);
            EXPECT_EQ(back, reversed(rows));
            EXPECT_EQ(oppdrag.partialRecord(), some);
            if (!some) {
                for (std::string& r : rows) r.replace(r.find("|tekst"), 6, "|");  // what a view reading the hours shows
                expected = rows;
                continue;
            }
            EXPECT_EQ(rows, expected) << order;
            ASSERT_EQ(v.set(), 0);
            ASSERT_EQ(v.next(), 0);
            EXPECT_EQ(oppdrag.put(), err::PartialRecord);
            EXPECT_EQ(oppdrag.erase(), err::PartialRecord);
            // A position taken there starts a view that reads whole records at that record.
            const std::string at = v.position();
            v.close();
            EXPECT_FALSE(oppdrag.projected());
            View whole(oppdrag);
            whole.order(order);
            ASSERT_EQ(whole.reset(at), 0);
            ASSERT_EQ(whole.next(), 0);
            EXPECT_FALSE(oppdrag.partialRecord());
            EXPECT_EQ(oppdrag.put(), 0);
        }
    }
    View wrong(oppdrag);
    wrong.reads({"TIMER", "INGEN"});
    EXPECT_EQ(wrong.set(), err::InvalidFilespec);
}

TEST_F(ViewTest, StartsFromTheKeyValueInThePrimaryBuffer) {
    View v(oppdrag);
    v.order(AssignmentCustomerKey).join(kunde, CustomerNrKey, {{0, &oppdrag, AssignmentCustomer}}, true);
    struct {
        int customer;
        bool forward;
        const char* expected;
    } cases[] = {
        {2, true, "3 Dahl"},      // the first at or after customer 2
        {2, false, "5 Berg AS"},  // the last at or before it
        {3, false, "4 Dahl"},     // customer 3's assignment sorts after (3, 0)
        {4, false, "6 Eik"},
        {4, true, ""},            // only customer 9's is left, and there is no customer 9
    };
    for (auto& c : cases) {
        rec<Assignment>(oppdrag).customer = c.customer;
        rec<Assignment>(oppdrag).number = 0;
        ASSERT_EQ(v.setFrom(), 0);
        int rc = c.forward ? v.next() : v.previous();
        std::string got = rc ? "" : std::to_string(rec<Assignment>(oppdrag).number) + " " + rec<Customer>(kunde).name.clip();
        EXPECT_EQ(got, c.expected) << c.customer << (c.forward ? " next" : " previous");
        EXPECT_EQ(rc, *c.expected ? 0 : err::RecordNotAvailable);
    }
}

// A one-record table to start look-ups from, and a table to look up in.
struct Probe {
    Long group;
    String<6> text;
    Long number;
    Decimal<7, 2> amount;
};
constexpr int ProbeGroup = 0, ProbeText = 1, ProbeNumber = 2, ProbeAmount = 3;

TableDef& probeDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("PROBE", "PRB")
                         .field("GRUPPE", FieldType::Long)
                         .string("TEKST", 6)
                         .field("TALL", FieldType::Long)
                         .decimal("BELOP", 7, 2)
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

// One field of every type; per field a key (GRUPPE, field) and a key (GRUPPE, -field).
struct Extremes {
    Long group;
    Long id;
    Byte b;
    Short s;
    UShort us;
    Long l;
    ULong ul;
    Real r;
    Decimal<5, 2> d;
    String<4> t;
    CString<5> c;
};

TableDef& extremesDef() {
    static TableDef def = [] {
        TableBuilder b("YTTER", "YT");
        b.field("GRUPPE", FieldType::Long).field("ID", FieldType::Long);
        b.field("B", FieldType::Byte).field("S", FieldType::Short).field("US", FieldType::UShort);
        b.field("L", FieldType::Long).field("UL", FieldType::ULong).field("R", FieldType::Real);
        b.decimal("D", 5, 2).string("T", 4).cstring("C", 5);
        for (const char* f : {"B", "S", "US", "L", "UL", "R", "D", "T", "C"}) {
            std::string desc = std::string("-") + f;
            b.key(std::string("Opp") + f, {"GRUPPE", f}, key::Dup);
            b.key(std::string("Ned") + f, {"GRUPPE", desc}, key::Dup);
        }
        TableDef d = b.build();
        registerTable(d);
        return d;
    }();
    return def;
}

// The ID of the record a view over the probe finds through `key` with the probe's `field` linked
// to the key's first component; -1 when it finds none.
int lookUp(Table& probe, int field, Table& target, int key) {
    View v(probe);
    v.join(target, key, {{0, &probe, field}}, true);
    EXPECT_EQ(v.set(), 0);
    if (v.next() != 0) return -1;
    return *reinterpret_cast<Long*>(target.record() + target.def().fields[target.def().fieldIndex("ID")].offset);
}

TEST_F(ViewTest, UnlinkedComponentsCountAsTheirLowestValues) {
    Table& probe = openTable(probeDef());
    probe.clearRecord();
    rec<Probe>(probe).group = 1;
    ASSERT_EQ(probe.add(), 0);

    // In group 1 a record with the smallest value of every field and one with the largest; the
    // look-up in group 1 finds the smallest through an ascending key and the largest through a
    // descending one. Groups 0 and 2 lie round it.
    Table& y = openTable(extremesDef());
    auto add = [&](int group, int id, bool largest) {
        y.clearRecord();
        auto& e = rec<Extremes>(y);
        e.group = group;
        e.id = id;
        e.b = largest ? 255 : 0;
        e.s = largest ? 32767 : -32768;
        e.us = largest ? 65535 : 0;
        e.l = largest ? INT32_MAX : INT32_MIN;
        e.ul = largest ? UINT32_MAX : 0;
        e.r = largest ? 1e308 : -1e308;
        e.d = Dec::parse(largest ? "999.99" : "-999.99").value();
        e.t = largest ? "åååå" : "";
        e.c = largest ? "åååå" : "";
        return y.add();
    };
    ASSERT_EQ(add(0, 10, true), 0);
    ASSERT_EQ(add(1, 1, false), 0);
    ASSERT_EQ(add(1, 2, true), 0);
    ASSERT_EQ(add(2, 20, false), 0);
    for (size_t key = 0; key < y.def().keys.size(); ++key)
        EXPECT_EQ(lookUp(probe, ProbeGroup, y, static_cast<int>(key)), key % 2 ? 2 : 1) << y.def().keys[key].name;
    for (int group : {-1, 3}) {  // nothing in the group: the seek meets group 0, or the end
        ASSERT_EQ(probe.set(), 0);
        ASSERT_EQ(probe.next(), 0);
        rec<Probe>(probe).group = group;
        ASSERT_EQ(probe.put(), 0);
        EXPECT_EQ(lookUp(probe, ProbeGroup, y, 0), -1) << group;
        EXPECT_EQ(lookUp(probe, ProbeGroup, y, 1), -1) << group;
    }
}

TEST_F(ViewTest, LinksConvertByValue) {
    struct Value {
        Long id;
        Long l;
        Decimal<5, 2> d;
        String<4> s;
    };
    static TableDef valuesDef = [] {
        TableDef d = TableBuilder("VERDI", "VER")
                         .field("ID", FieldType::Long)
                         .field("L", FieldType::Long)
                         .decimal("D", 5, 2)
                         .string("S", 4)
                         .key("LKey", {"L"}, key::Dup)
                         .key("DKey", {"D"}, key::Dup)
                         .key("SKey", {"S"}, key::Dup | key::NoCase)
                         .build();
        registerTable(d);
        return d;
    }();
    constexpr int LKey = 0, DKey = 1, SKey = 2;
    Table& values = openTable(valuesDef);
    struct {
        int id, l;
        const char *d, *s;
    } rows[] = {{1, 12, "12", "12"}, {2, -3, "2.5", "2.5"}, {3, 0, "0", "ab"}};
    for (auto& r : rows) {
        values.clearRecord();
        auto& v = rec<Value>(values);
        v.id = r.id;
        v.l = r.l;
        v.d = Dec::parse(r.d).value();
        v.s = r.s;
        ASSERT_EQ(values.add(), 0);
    }
    Table& probe = openTable(probeDef());
    probe.clearRecord();
    ASSERT_EQ(probe.add(), 0);

    struct {
        const char* text;  // into the probe's text
        int number;        // its number
        const char* amount;
        int field, key, expected;
    } cases[] = {
        {"0012", 0, "0", ProbeText, LKey, 1},    // text into a number
        {" -3 ", 0, "0", ProbeText, LKey, 2},
        {"", 0, "0", ProbeText, LKey, 3},        // blank is zero
        {"12.5", 0, "0", ProbeText, LKey, -1},   // no integer
        {"abc", 0, "0", ProbeText, LKey, -1},    // no number
        {"2,50", 0, "0", ProbeText, DKey, 2},
        {"AB", 0, "0", ProbeText, SKey, 3},      // text into text, by the key's rules (NOCASE)
        {"", 12, "0", ProbeNumber, DKey, 1},     // LONG into DECIMAL
        {"", 12345, "0", ProbeNumber, DKey, -1}, // more digits than the DECIMAL holds
        {"", 12, "0", ProbeNumber, SKey, 1},     // LONG into STRING
        {"", 12345, "0", ProbeNumber, SKey, -1}, // longer than the STRING
        {"", 0, "12.00", ProbeAmount, LKey, 1},  // DECIMAL into LONG
        {"", 0, "-3.50", ProbeAmount, LKey, -1},
        {"", 0, "2.50", ProbeAmount, SKey, 2},   // DECIMAL into STRING: the value's own text
    };
    for (auto& c : cases) {
        ASSERT_EQ(probe.set(), 0);
        ASSERT_EQ(probe.next(), 0);
        rec<Probe>(probe).text = c.text;
        rec<Probe>(probe).number = c.number;
        rec<Probe>(probe).amount = Dec::parse(c.amount).value();
        ASSERT_EQ(probe.put(), 0);
        EXPECT_EQ(lookUp(probe, c.field, values, c.key), c.expected) << c.text << c.number << c.amount;
    }
}

TEST_F(ViewTest, ConditionAndPredicateTogether) {
    View v(oppdrag);
    v.order(AssignmentNrKey)
        .join(kunde, CustomerNrKey, {{0, &oppdrag, AssignmentCustomer}})
        .where("\"TIMER\" >= ?", {int64_t{200}})  // 2.00, scaled
        .filter([&] { return rec<Customer>(kunde).name != "Dahl"; });
    auto number = [&] { return std::to_string(rec<Assignment>(oppdrag).number); };
    std::vector<std::string> expected = {"1", "2", "5", "6"};  // 3 is under 2 hours, 4 is Dahl's
    EXPECT_EQ(all(v, true, number), expected);
    EXPECT_EQ(all(v, false, number), reversed(expected));

    // The condition was the view's: closing it lets the table walk everything again.
    v.close();
    EXPECT_EQ(v.next(), err::RecordNotAvailable);
    ASSERT_EQ(oppdrag.set(AssignmentNrKey), 0);
    int n = 0;
    while (oppdrag.next() == 0) ++n;
    EXPECT_EQ(n, 6);
    EXPECT_EQ(all(v, true, number), expected);  // and set() puts it back
}

TEST_F(ViewTest, PagesStartAtASavedPositionAlsoWhenItsRecordIsGone) {
    for (int i = 10; i < 40; ++i) {
        kunde.clearRecord();
        rec<Customer>(kunde).number = i;
        rec<Customer>(kunde).name = "Kunde " + std::to_string(i);
        ASSERT_EQ(kunde.add(), 0);
    }
    View v(kunde);
    v.order(CustomerNameKey).where("\"NUMMER\" >= ?", {int64_t{10}});
    auto page = [&](bool forward) {
        std::vector<int> out;
        for (int i = 0; i < 4 && (forward ? v.next() : v.previous()) == 0; ++i) out.push_back(rec<Customer>(kunde).number);
        return out;
    };
    ASSERT_EQ(v.set(), 0);
    EXPECT_EQ(page(true), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(page(true), (std::vector<int>{14, 15, 16, 17}));
    std::string saved = v.position();
    EXPECT_LE(saved.size(), kMaxPositionSize);
    EXPECT_EQ(page(true), (std::vector<int>{18, 19, 20, 21}));

    ASSERT_EQ(v.reset(saved), 0);
    EXPECT_EQ(page(true), (std::vector<int>{17, 18, 19, 20}));
    ASSERT_EQ(v.reset(saved), 0);
    EXPECT_EQ(page(false), (std::vector<int>{17, 16, 15, 14}));

    ASSERT_EQ(kunde.reget(saved), 0);
    ASSERT_EQ(kunde.erase(), 0);
    ASSERT_EQ(v.reset(saved), 0);
    EXPECT_EQ(page(true), (std::vector<int>{18, 19, 20, 21}));
    ASSERT_EQ(v.reset(saved), 0);
    EXPECT_EQ(page(false), (std::vector<int>{16, 15, 14, 13}));

    // A position in another order does not fit the view.
    EXPECT_EQ(v.reset(kunde.position(CustomerNrKey)), err::InvalidFilespec);
    EXPECT_EQ(v.reset("garbage"), err::InvalidFilespec);
}

TEST_F(ViewTest, AViewWithNothingInItEndsAtOnce) {
    Table& empty = openTable(testing::documentDef());
    struct {
        const char* what;
        std::function<void(View&)> build;
    } cases[] = {
        {"condition", [&](View& v) { v.where("\"KUNDE\" = ?", {int64_t{42}}); }},
        {"predicate", [&](View& v) { v.filter([] { return false; }); }},
        {"inner join", [&](View& v) { v.join(empty, 0, {{0, &oppdrag, AssignmentEmployee}}, true); }},
    };
    for (auto& c : cases) {
        View v(oppdrag);
        v.order(AssignmentNrKey);
        c.build(v);
        ASSERT_EQ(v.set(), 0) << c.what;
        EXPECT_EQ(v.next(), err::RecordNotAvailable) << c.what;
        EXPECT_EQ(v.previous(), err::RecordNotAvailable) << c.what;
        rec<Assignment>(oppdrag).number = 3;
        ASSERT_EQ(v.setFrom(), 0) << c.what;
        EXPECT_EQ(v.next(), err::RecordNotAvailable) << c.what;
    }
}

TEST_F(ViewTest, MisbuiltViewsAreRefused) {
    struct {
        const char* what;
        std::function<void(View&)> build;
        int code;
    } cases[] = {
        {"no such order", [&](View& v) { v.order(5); }, err::InvalidFilespec},
        {"no such key", [&](View& v) { v.join(kunde, 7, {{0, &oppdrag, AssignmentCustomer}}); }, err::InvalidFilespec},
        {"no such component", [&](View& v) { v.join(kunde, CustomerNrKey, {{1, &oppdrag, AssignmentCustomer}}); }, err::InvalidFilespec},
        {"no such field", [&](View& v) { v.join(kunde, CustomerNrKey, {{0, &oppdrag, 17}}); }, err::InvalidFilespec},
        {"from a later table",
         [&](View& v) {
             v.join(ansatt, EmployeeCode, {{0, &kunde, 0}}).join(kunde, CustomerNrKey, {{0, &oppdrag, AssignmentCustomer}});
         },
         err::InvalidFilespec},
        {"the primary joined", [&](View& v) { v.join(oppdrag, AssignmentNrKey, {{0, &oppdrag, 0}}); }, err::InvalidFilespec},
        {"invalid SQL", [&](View& v) { v.where("no such column = 1"); }, err::FileSystemError},
    };
    for (auto& c : cases) {
        View v(oppdrag);
        c.build(v);
        EXPECT_EQ(v.set(), c.code) << c.what;
        EXPECT_EQ(errorCode(), c.code) << c.what;
        EXPECT_EQ(v.next(), err::RecordNotAvailable) << c.what;
    }
}

// A condition that orders a text column is refused (the engines order text differently); equality
// on text and order on numbers stand, and so does a text in quotes or a '<' inside one.
TEST_F(ViewTest, AConditionThatOrdersTextIsRefused) {
    struct {
        std::string condition;
        std::vector<SqlValue> params;
        int code;
    } cases[] = {
        {"\"NAVN\" < ?", {std::string("Dahl")}, err::FileSystemError},
        {"? <= \"NAVN\"", {std::string("Dahl")}, err::FileSystemError},
        {"\"NUMMER\" > 1 AND \"NAVN\">='D'", {}, err::FileSystemError},
        {"\"NAVN\" BETWEEN 'A' AND 'E'", {}, err::FileSystemError},
        {"'A' BETWEEN ? AND \"NAVN\"", {std::string("0")}, err::FileSystemError},
        {"\"NAVN\" = ? AND \"NUMMER\" >= 2", {std::string("Dahl")}, 0},
        {"\"NAVN\" <> 'Eik' AND \"NUMMER\" BETWEEN 1 AND 3", {}, 0},
        {"\"NAVN\" <> '<' AND \"NUMMER\" < 3", {}, 0},
    };
    for (auto& c : cases) {
        View v(kunde);
        v.order(CustomerNrKey).where(c.condition, c.params);
        EXPECT_EQ(v.set(), c.code) << c.condition;
        if (c.code == 0) {
            EXPECT_EQ(v.next(), 0) << c.condition;
        } else {
            EXPECT_EQ(v.next(), err::RecordNotAvailable) << c.condition;
        }
    }
}

// A range keeps the records whose leading key components equal the buffer's, with or without case,
// walked both ways and from a key value inside it, together with a condition, and read by seeking
// on the order's key alone.
TEST_F(ViewTest, ARangeReadsTheRecordsOfItsLeadingComponentsThroughTheKey) {
    struct {
        int number;
        const char* name;
    } more[] = {{14, "dahl"}, {24, "DAHL"}, {16, "Dahlen"}, {15, "Dahl "}};
    for (auto& c : more) {
        kunde.clearRecord();
        rec<Customer>(kunde).number = c.number;
        rec<Customer>(kunde).name = c.name;
        ASSERT_EQ(kunde.add(), 0) << c.name;
    }
    auto number = [&] { return std::to_string(rec<Customer>(kunde).number); };
    {
        View v(kunde);
        v.order(CustomerNameKey);
        rec<Customer>(kunde).name = "dAhL";
        v.range(1);
        // "Dahl " is "Dahl" (trailing blanks do not count); "Dahlen" begins with it but is another name.
        EXPECT_EQ(all(v, true, number), (std::vector<std::string>{"2", "14", "24", "15"}));
        EXPECT_EQ(all(v, false, number), (std::vector<std::string>{"15", "24", "14", "2"}));
        rec<Customer>(kunde).name = "Eik";  // past the range: nothing at or after it within it
        ASSERT_EQ(v.setFrom(), 0);
        EXPECT_EQ(v.next(), err::RecordNotAvailable);
        rec<Customer>(kunde).name = "A";
        ASSERT_EQ(v.setFrom(), 0);
        ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(rec<Customer>(kunde).name.clip(), "Dahl");
        if (!testing::onPostgres()) {  // SQLite's query plans
            EXPECT_EQ(kunde.queryPlan(CustomerNameKey).find("SCAN"), std::string::npos) << kunde.queryPlan(CustomerNameKey);
            EXPECT_NE(kunde.queryPlan(CustomerNameKey).find("USING INDEX"), std::string::npos);
        }
    }
    // A number leading a key of two, with the view's condition beside it; no range: everything.
    View v(oppdrag);
    v.order(AssignmentCustomerKey).where("\"TIMER\" >= ?", {int64_t{200}});
    rec<Assignment>(oppdrag).customer = 2;
    v.range(1);
    auto assignment = [&] { return std::to_string(rec<Assignment>(oppdrag).number); };
    EXPECT_EQ(all(v, true, assignment), (std::vector<std::string>{"4"}));  // 3 is under 2 hours
    if (!testing::onPostgres()) {
        const std::string plan = oppdrag.queryPlan(AssignmentCustomerKey);
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
    v.range(0);
    EXPECT_EQ(all(v, true, assignment), (std::vector<std::string>{"1", "5", "4", "6", "2"}));
}

// Postings that point at a transaction, and adjustments of transactions, several of one at times.
struct Posting {
    Long id;
    Long transaction;
    Decimal<7, 2> amount;
};
struct Adjustment {
    Long id;
    Long transaction;
    Decimal<7, 2> hours;
};

TableDef& postingDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("POSTERING", "POS")
                         .field("ID", FieldType::Long)
                         .field("TRANS", FieldType::Long)
                         .decimal("BELOP", 7, 2)
                         .key("IdKey", {"ID"}, key::Primary)
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

TableDef& adjustmentDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("JUSTERING", "JUS")
                         .field("ID", FieldType::Long)
                         .field("TRANS", FieldType::Long)
                         .decimal("TIMER", 7, 2)
                         .key("IdKey", {"ID"}, key::Primary)
                         .key("TransKey", {"TRANS"}, key::Dup)
                         .build();
        registerTable(d);
        return d;
    }();
    return def;
}

// Postings 1 to `count`, posting i of transaction i % `transactions`, its amount `amount(i)`
// (none: no amount); false when an add failed.
bool addPostings(Table& postings, int count, int transactions, Dec (*amount)(int) = nullptr) {
    for (int i = 1; i <= count; ++i) {
        postings.clearRecord();
        rec<Posting>(postings).id = i;
        rec<Posting>(postings).transaction = i % transactions;
        if (amount) rec<Posting>(postings).amount = amount(i);
        if (postings.add() != 0) return false;
    }
    return true;
}

// Another station sets the hours of adjustment `id`; `seen` runs once its write is older than the
// time a read stays fresh, while that station is still there.
void changedByAnother(int id, int hours, const std::function<void()>& seen) {
    testing::Child other(
        [id, hours](testing::Child& self) {
            Table& theirs = openTable(adjustmentDef());
            rec<Adjustment>(theirs).id = id;
            const bool changed = theirs.get(0) == 0 && (rec<Adjustment>(theirs).hours = Dec(hours), theirs.put() == 0);
            self.signalParent(changed ? 'c' : 'x');
            self.waitForParent();
        },
        testing::Child::Station::Thread);
    ASSERT_EQ(other.waitForChild(), 'c');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seen();
    other.signalChild('e');
}

// Look-ups by a key of one number from a field of the primary come inside the walk's query: the
// same records as gets (the first by row of a key whose values repeat, none for a value without),
// forwards and backwards over batches of every length, and a write to a joined table, this
// station's or another's, seen by the rows after it.
TEST_F(ViewTest, JoinsByANumberKeyInsideTheWalkFindWhatGetsFind) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    ASSERT_TRUE(addPostings(postings, 400, 13, [](int i) { return Dec(i); }));
    // Transactions 1 to 11 adjusted, the later ones more than once (the first by row counts);
    // 0 and 12 not at all.
    int id = 0;
    for (int round = 0; round < 3; ++round)
        for (int t = 11; t >= 1 + 4 * round; --t) {
            adjustments.clearRecord();
            rec<Adjustment>(adjustments).id = ++id;
            rec<Adjustment>(adjustments).transaction = t;
            rec<Adjustment>(adjustments).hours = Dec(100 * round + t);
            ASSERT_EQ(adjustments.add(), 0);
        }
    auto shown = [&] {
        return std::to_string(rec<Posting>(postings).id) + ":" + std::to_string(rec<Adjustment>(adjustments).id) + "/" +
               Dec(rec<Adjustment>(adjustments).hours).toString();
    };
    for (bool inner : {false, true})
        for (bool forward : {true, false}) {
            View asked(postings), kept(postings);  // kept: gets, answered from the records they found
            asked.order(0).join(adjustments, 1, {{0, &postings, 1}}, inner);
            kept.order(0).join(adjustments, 1, {{0, &postings, 1}}, inner).keepJoined();
            const std::vector<std::string> got = all(asked, forward, shown);
            EXPECT_EQ(got, all(kept, forward, shown)) << inner << forward;
            EXPECT_EQ(got.size(), inner ? 400u - 60 : 400u);
        }
    // Transaction 5's adjustment changed after the first of its postings was read: the postings
    // after it show the change.
    View v(postings);
    v.order(0).join(adjustments, 1, {{0, &postings, 1}});
    ASSERT_EQ(v.set(), 0);
    v.readAhead(100);
    ASSERT_EQ(v.next(), 0);
    while (rec<Posting>(postings).transaction != 5) ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(Dec(rec<Adjustment>(adjustments).hours), Dec(5));
    rec<Adjustment>(adjustments).hours = Dec(55);
    ASSERT_EQ(adjustments.put(), 0);
    ASSERT_EQ(v.next(), 0);
    while (rec<Posting>(postings).transaction != 5) ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(Dec(rec<Adjustment>(adjustments).hours), Dec(55));
    // The same adjustment changed by another station: the rows read after a moment show it.
    changedByAnother(7, 66, [&] {  // transaction 5's first
        ASSERT_EQ(v.next(), 0);
        while (rec<Posting>(postings).transaction != 5) ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(Dec(rec<Adjustment>(adjustments).hours), Dec(66));
    });
}

// A join inside the walk under the view's condition finds what the same view's gets find, whether
// the condition names the walked table's own columns alone, columns the joined table has too
// (their names alike in both), or a term answered from the joined table.
TEST_F(ViewTest, AJoinInsideTheWalkUnderAConditionFindsWhatGetsFind) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    ASSERT_TRUE(addPostings(postings, 300, 13, [](int i) { return Dec(i % 50); }));
    for (int t = 1; t <= 11; ++t) {  // 0 and 12 have none
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = 20 + t;
        rec<Adjustment>(adjustments).transaction = t;
        rec<Adjustment>(adjustments).hours = Dec(t);
        ASSERT_EQ(adjustments.add(), 0);
    }
    auto shown = [&] { return std::to_string(rec<Posting>(postings).id) + ":" + Dec(rec<Adjustment>(adjustments).hours).toString(); };
    struct {
        std::string condition;
        std::vector<SqlValue> params;
        size_t rows;
    } cases[] = {
        {"\"BELOP\" >= ?", {int64_t{2000}}, 180},                // its own column alone
        {"\"TRANS\" <> ? AND \"ID\" > ?", {int64_t{5}, int64_t{100}}, 185},  // names the joined table has too
        {"\"$id\" <= ?", {int64_t{26}}, 26},
        {postings.relatedTerm(1, adjustments, 1), {}, 300 - 46},  // transactions 0 and 12 have no adjustment
    };
    for (const auto& c : cases) {
        for (bool forward : {true, false}) {
            View asked(postings), kept(postings);
            asked.order(0).join(adjustments, 1, {{0, &postings, 1}}).where(c.condition, c.params);
            kept.order(0).join(adjustments, 1, {{0, &postings, 1}}).where(c.condition, c.params).keepJoined();
            const std::vector<std::string> got = all(asked, forward, shown);
            EXPECT_EQ(got, all(kept, forward, shown)) << c.condition << forward;
            EXPECT_EQ(got.size(), c.rows) << c.condition;
        }
    }
}

// A view that reads some fields with its order's key alone leaves every other key's fields out,
// and a join inside its walk brings the fields named and none of its keys': the records and their
// order are those of the view that reads them whole.
TEST_F(ViewTest, AViewReadingItsOrdersKeyAloneLeavesTheOtherKeysFieldsOut) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    ASSERT_TRUE(addPostings(postings, 30, 7, [](int i) { return Dec(i); }));
    for (int i = 1; i <= 30; ++i) {
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = 100 + i;
        rec<Adjustment>(adjustments).transaction = (i * 5) % 11;
        rec<Adjustment>(adjustments).hours = Dec(i);
        ASSERT_EQ(adjustments.add(), 0);
    }
    auto adjustment = [&] {
        const auto& a = rec<Adjustment>(adjustments);
        return std::to_string(a.id) + "/" + std::to_string(a.transaction) + "/" + Dec(a.hours).toString();
    };
    for (bool forward : {true, false}) {
        View whole(adjustments), some(adjustments);
        whole.order(1);
        some.order(1).reads({"TIMER"}, View::KeyFields::Order);  // by TransKey: the id is another key's
        std::vector<std::string> expected = all(whole, forward, adjustment);
        for (std::string& r : expected) r = "0" + r.substr(3);
        EXPECT_EQ(all(some, forward, adjustment), expected) << forward;
        EXPECT_TRUE(adjustments.partialRecord());
    }
    // Each posting's first adjustment of its transaction, joined inside the walk: its hours alone.
    auto joined = [&] {
        const auto& p = rec<Posting>(postings);
        return std::to_string(p.id) + ":" + std::to_string(p.transaction) + ":" + Dec(p.amount).toString() + " " + adjustment();
    };
    View whole(postings), some(postings);
    whole.order(0).join(adjustments, 1, {{0, &postings, 1}});
    some.order(0).join(adjustments, 1, {{0, &postings, 1}}).reads({"BELOP", "JUS:TIMER"}, View::KeyFields::Order);
    std::vector<std::string> expected = all(whole, true, joined);
    for (std::string& r : expected) r.replace(r.find(' ') + 1, r.rfind('/') - r.find(' '), "0/0/");  // each found: its hours alone
    EXPECT_EQ(all(some, true, joined), expected);
    EXPECT_EQ(expected.size(), 30u);
}

// A walk of a run's own folder (a report's basis) joins a table of the data folder's database
// inside its query, that database attached to the walk's connection: the records gets find and
// none where there is none, in a statement a batch rather than a get a record; a change of the
// joined table by this station or another is seen by the rows read after it.
TEST_F(ViewTest, AWalkOfARunsOwnFolderJoinsADataFolderTableInsideItsQuery) {
    Table& adjustments = openTable(adjustmentDef());
    for (int t = 1; t <= 11; ++t) {  // 0 and 12 have none
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = t;
        rec<Adjustment>(adjustments).transaction = t;
        rec<Adjustment>(adjustments).hours = Dec(t);
        ASSERT_EQ(adjustments.add(), 0);
    }
    Table& postings = threadTable(postingDef());
    PrivateTables own(folder.path() + "/systmp", {&postings});
    ASSERT_TRUE(own.ok());
    ASSERT_EQ(postings.create(), 0);
    ASSERT_EQ(postings.open(), 0);
    ASSERT_TRUE(addPostings(postings, 400, 13));
    auto shown = [&] { return std::to_string(rec<Posting>(postings).id) + ":" + Dec(rec<Adjustment>(adjustments).hours).toString(); };
    for (bool forward : {true, false}) {
        View asked(postings), kept(postings);
        asked.order(0).join(adjustments, 0, {{0, &postings, 1}});
        kept.order(0).join(adjustments, 0, {{0, &postings, 1}}).keepJoined();
        const uint64_t before = statementsRun();
        const std::vector<std::string> got = all(asked, forward, shown);
        if (!testing::onPostgres()) EXPECT_LT(statementsRun() - before, 40u) << forward;  // 400 records, each joined (a server: gets)
        EXPECT_EQ(got, all(kept, forward, shown)) << forward;
        ASSERT_EQ(got.size(), 400u);
        EXPECT_EQ(got[forward ? 12 : 400 - 13], "13:0") << forward;  // transaction 0: none
    }
    View v(postings);
    v.order(0).join(adjustments, 0, {{0, &postings, 1}});
    ASSERT_EQ(v.set(), 0);
    v.readAhead(100);
    ASSERT_EQ(v.next(), 0);
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(shown(), "2:2");
    rec<Adjustment>(adjustments).hours = Dec(22);
    ASSERT_EQ(adjustments.put(), 0);  // this station's write
    while (rec<Posting>(postings).id != 15) ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(shown(), "15:22");
    changedByAnother(3, 33, [&] {
        ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(shown(), "16:33");
    });
    v.close();
    // A transaction of the run's own folder leaves the data folder's database to its writers.
    ASSERT_EQ(beginTransaction({&postings}), 0);
    testing::Child writer(
        [](testing::Child& self) {
            Table& theirs = openTable(adjustmentDef());
            rec<Adjustment>(theirs).id = 4;
            const bool changed = theirs.get(0) == 0 && (rec<Adjustment>(theirs).hours = Dec(44), theirs.put() == 0);
            self.signalParent(changed ? 'c' : 'x');
        },
        testing::Child::Station::Thread);
    EXPECT_EQ(writer.waitForChild(), 'c');
    ASSERT_EQ(commitTransaction(), 0);
    postings.close();
}

}  // namespace
}  // namespace rv::storage

namespace rv::storage {
namespace {

// A join asked inside the walk that names fields brings those and its keys' alone: its records
// are partial until read whole. A term answered from another table goes through that table's key
// of the field alone, which an index answers.
TEST_F(ViewTest, AJoinInsideTheWalkReadsItsNamedFieldsAndATermUsesTheOtherTablesKey) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    ASSERT_TRUE(addPostings(postings, 40, 13));
    for (int t = 1; t <= 11; ++t) {
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = t;
        rec<Adjustment>(adjustments).transaction = t;
        rec<Adjustment>(adjustments).hours = Dec(t);
        ASSERT_EQ(adjustments.add(), 0);
    }
    auto shown = [&] {
        return std::to_string(rec<Posting>(postings).id) + ":" + std::to_string(rec<Adjustment>(adjustments).id) + "/" +
               Dec(rec<Adjustment>(adjustments).hours).toString();
    };
    View whole(postings), keys(postings);
    whole.order(0).join(adjustments, 1, {{0, &postings, 1}});
    keys.order(0).join(adjustments, 1, {{0, &postings, 1}}).reads({"POS:ID", "JUS:ID"});
    std::vector<std::string> expected = all(whole, true, shown);
    for (std::string& r : expected) r = r.substr(0, r.find('/')) + "/0";  // the hours are not read
    EXPECT_EQ(all(keys, true, shown), expected);
    ASSERT_EQ(keys.set(), 0);
    ASSERT_EQ(keys.next(), 0);
    ASSERT_EQ(rec<Posting>(postings).id, 1);
    EXPECT_TRUE(adjustments.partialRecord());
    EXPECT_EQ(adjustments.put(), err::PartialRecord);
    ASSERT_EQ(adjustments.reget(adjustments.position(0)), 0);
    EXPECT_EQ(Dec(rec<Adjustment>(adjustments).hours), Dec(1));
    EXPECT_EQ(adjustments.put(), 0);
    keys.close();

    // The postings of adjusted transactions (none of 0 and 12: six postings), and of those adjusted
    // by 5.00 hours (transaction 5: three), through the adjustments' TransKey.
    const auto count = [&](const std::string& term, std::vector<SqlValue> params) {
        View v(postings);
        v.order(0).where(term, std::move(params));
        return all(v, true, [] { return std::string(); }).size();
    };
    const std::string adjusted = postings.relatedTerm(1, adjustments, 1), byHours = postings.relatedTerm(1, adjustments, 1, 2);
    ASSERT_FALSE(adjusted.empty());
    EXPECT_EQ(count(adjusted, {}), 40u - 6);
    EXPECT_EQ(count(byHours, {int64_t{500}}), 3u);
    // The same asked as lists of the adjustments' values.
    EXPECT_EQ(count(postings.relatedTerm(1, adjustments, 1, -1, {}, true), {}), 40u - 6);
    EXPECT_EQ(count(postings.relatedTerm(1, adjustments, 1, 2, {}, true), {int64_t{500}}), 3u);
    if (!testing::onPostgres()) {  // SQLite's query plans
        ASSERT_EQ(postings.setFilter(adjusted), 0);
        EXPECT_NE(postings.queryPlan(0).find("JUSTERING$TransKey"), std::string::npos) << postings.queryPlan(0);
        ASSERT_EQ(postings.setFilter(postings.relatedTerm(1, adjustments, 1, -1, {}, true)), 0);
        EXPECT_NE(postings.queryPlan(0).find("LIST SUBQUERY"), std::string::npos) << postings.queryPlan(0);
    }
    ASSERT_EQ(postings.setFilter(""), 0);
}

// A join inside the walk that names its fields and leaves its keys' out brings the named fields
// alone (a record only shown): the joined record's key fields stay cleared, where the join with
// its keys brings them too; the records found are the same.
TEST_F(ViewTest, AJoinInsideTheWalkWithoutItsKeysBringsTheNamedFieldsAlone) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    for (int i = 1; i <= 6; ++i) {
        postings.clearRecord();
        rec<Posting>(postings).id = i;
        rec<Posting>(postings).transaction = i;
        ASSERT_EQ(postings.add(), 0);
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = 10 + i;
        rec<Adjustment>(adjustments).transaction = i;
        rec<Adjustment>(adjustments).hours = Dec(i);
        ASSERT_EQ(adjustments.add(), 0);
    }
    const int hours = adjustments.def().fieldIndex("TIMER");
    for (bool keys : {true, false}) {
        ASSERT_TRUE(postings.joinInWalk({{&adjustments, 1, 1, {hours}, keys}}));
        ASSERT_EQ(postings.set(0), 0);
        std::vector<std::string> got;
        while (postings.next() == 0) {
            ASSERT_EQ(postings.loadJoined(0), 0);
            EXPECT_EQ(adjustments.partialRecord(), !keys);  // with its keys' fields, every field of it
            const auto& a = rec<Adjustment>(adjustments);
            got.push_back(std::to_string(a.id) + "/" + std::to_string(a.transaction) + "/" + Dec(a.hours).toString());
        }
        const std::vector<std::string> expected =
            keys ? std::vector<std::string>{"11/1/1", "12/2/2", "13/3/3", "14/4/4", "15/5/5", "16/6/6"}
                 : std::vector<std::string>{"0/0/1", "0/0/2", "0/0/3", "0/0/4", "0/0/5", "0/0/6"};
        EXPECT_EQ(got, expected) << keys;
    }
    ASSERT_TRUE(postings.joinInWalk({}));
}

// A join whose records are read whole before the walk (WalkJoin::whole) finds what the walk's own
// query finds: the first record by row of a value that repeats, none for a value without (the
// hours alone, a record only shown). A change
// of the joined table after they were read, by this connection or by another station, is seen by
// the rows the walk reads after it.
TEST_F(ViewTest, AJoinReadWholeFindsWhatTheWalksQueryFindsAndSeesLaterChanges) {
    Table& postings = openTable(postingDef());
    Table& adjustments = openTable(adjustmentDef());
    const auto adjust = [&](int id, int trans, int hours) {
        adjustments.clearRecord();
        rec<Adjustment>(adjustments).id = id;
        rec<Adjustment>(adjustments).transaction = trans;
        rec<Adjustment>(adjustments).hours = Dec(hours);
        return adjustments.add();
    };
    for (int i = 1; i <= 8; ++i) {
        postings.clearRecord();
        rec<Posting>(postings).id = i;
        rec<Posting>(postings).transaction = i == 8 ? 9 : i;  // 9: no adjustment
        ASSERT_EQ(postings.add(), 0);
        if (i < 8) ASSERT_EQ(adjust(10 + i, i, i), 0);
    }
    ASSERT_EQ(adjust(30, 3, 30), 0);  // transaction 3's second: the first by row is found
    const auto setHours = [&](int id, int hours) {
        rec<Adjustment>(adjustments).id = id;
        return adjustments.get(0) == 0 && (rec<Adjustment>(adjustments).hours = Dec(hours), adjustments.put() == 0);
    };
    const int hours = adjustments.def().fieldIndex("TIMER");
    enum Change { None, Own, Another };
    for (bool whole : {false, true})
        for (Change change : {None, Own, Another}) {
            SCOPED_TRACE(std::to_string(whole) + " " + std::to_string(change));
            ASSERT_TRUE(postings.joinInWalk({{&adjustments, 1, 1, {hours}, false, whole}}));
            ASSERT_EQ(postings.set(0), 0);
            postings.readAhead(2);
            std::vector<std::string> got;
            const auto walk = [&](size_t upTo) {
                while (got.size() < upTo && postings.next() == 0) {
                    const int rc = postings.loadJoined(0);
                    got.push_back(rc == 0 ? Dec(rec<Adjustment>(adjustments).hours).toString() : std::to_string(rc));
                }
            };
            walk(2);  // the first read's rows
            if (change == Own) ASSERT_TRUE(setHours(17, 70));
            if (change == Another) changedByAnother(17, 70, [&] { walk(8); });
            walk(8);
            EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", change == None ? "7" : "70",
                                                     std::to_string(err::RecordNotFound)}));
            ASSERT_TRUE(postings.joinInWalk({}));
            ASSERT_TRUE(setHours(17, 7));
        }
}

}  // namespace
}  // namespace rv::storage
