#pragma once
// A small course-like register for the browse and form tests: 30 courses, shown 5 at a time, in
// number, name and (descending) date order, with a unique code, a course type joined to each
// course, and a form over the course table with fake integrity routines that behave like the
// table routines (0 saved, 1 refused, 2 changed by another station).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "rvdb/globals.h"
#include "runtime/base/fields.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvforms::testing {

using namespace rv::storage;
using rv::ui::Robot;
using rv::storage::testing::DataFolder;
using rv::storage::testing::rec;

struct Course {
    rv::Long nr;
    rv::String<20> name;
    rv::String<6> code;
    rv::Long date;
    rv::Long type;
};

inline TableDef& courseDef() {
    static TableDef def = [] {
        return TableBuilder("KURS", "KUR")
            .field("NR", FieldType::Long)
            .string("NAVN", 20)
            .string("KODE", 6)
            .field("DATO", FieldType::Long)
            .field("TYPE", FieldType::Long)
            .key("NR_KEY", {"NR"}, key::Primary)
            .key("NAVN_KEY", {"NAVN"}, key::Dup | key::NoCase)
            .key("KODE_KEY", {"KODE"}, key::NoCase)
            .key("DATO_KEY", {"-DATO", "NR"}, key::Dup)
            .key("TYPE_KEY", {"TYPE", "NR"})
            .memo("NOTAT", 200)
            .build();
    }();
    registerTable(def);
    return def;
}

struct CourseType {
    rv::Long nr;
    rv::String<20> name;
};

inline TableDef& typeDef() {
    static TableDef def = [] {
        return TableBuilder("KURSTYPE", "KTY")
            .field("NR", FieldType::Long)
            .string("NAVN", 20)
            .key("NR_KEY", {"NR"}, key::Primary)
            .build();
    }();
    registerTable(def);
    return def;
}

inline const TableRef KURS(+[]() -> const TableDef& { return courseDef(); });
inline const TableRef KURSTYPE(+[]() -> const TableDef& { return typeDef(); });

inline Course& KUR() { return rec<Course>(KURS.table()); }

// In name order (Norwegian: ... Z, Æ, Ø, Å); the numbers are given in another order.
inline const std::vector<std::string>& courseNames() {
    static const std::vector<std::string> names{
        "Stein", "Anders", "Åse", "Berit", "Kari", "Bjørn", "Arne", "Dag", "Eva", "Finn",
        "Geir", "Hanne", "Ida", "Jon", "Bodil", "Lars", "Marit", "Nils", "Ola", "Per",
        "Randi", "Siri", "Anne", "Tor", "Unni", "Vidar", "Øystein", "Carl", "Wenche", "Æsa"};
    return names;
}

// What the fake integrity routines did, and how they are to behave.
struct Routines {
    std::atomic<int> updates{0}, deletes{0};
    std::atomic<bool> refuseDelete{false};
};
inline Routines& routines() {
    static Routines r;
    return r;
}

// The data folder with the 30 courses (or none) and two course types; the process's globals clean.
class Office {
public:
    explicit Office(bool withCourses = true) {
        rvdb::GLO.ReadOnly = 0;
        routines().updates = 0;
        routines().deletes = 0;
        routines().refuseDelete = false;
        Table& t = KURS.table();
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
        if (withCourses)
            for (int i = 1; i <= 30; ++i) {
                t.clearRecord();
                Course& c = rec<Course>(t);
                c.nr = i;
                c.name = courseNames()[i - 1];
                c.code = "K" + std::to_string(i);
                c.date = 80000 + 10 * i;
                c.type = i % 3;
                EXPECT_EQ(t.add(), 0);
            }
        t.close();
        Table& k = KURSTYPE.table();
        EXPECT_EQ(k.create(), 0);
        EXPECT_EQ(k.open(), 0);
        for (int i = 1; i <= 2; ++i) {
            k.clearRecord();
            rec<CourseType>(k).nr = i;
            rec<CourseType>(k).name = i == 1 ? "Intern" : "Ekstern";
            EXPECT_EQ(k.add(), 0);
        }
        k.close();
    }
    ~Office() { rvdb::GLO.ReadOnly = 0; }

    // A course as stored now (read on the test thread's own connection).
    Course stored(int nr) {
        Table& t = KURS.table();
        if (!t.isOpen()) t.open();
        t.clearRecord();
        rec<Course>(t).nr = nr;
        Course c{};
        if (t.get(0) == 0) c = rec<Course>(t);
        t.close();
        return c;
    }
    int count() {
        Table& t = KURS.table();
        t.open();
        int n = t.records();
        t.close();
        return n;
    }

private:
    DataFolder folder_;
};

// The fake update routine: writes the changed record; a record another station changed since it
// was read is re-read and told with message 38 (2); the name "Feil" stands for a write that fails
// and is rolled back (message 15, 1).
inline int fakeUpdate() {
    ++routines().updates;
    Table& t = KURS.table();
    if (KUR().name.clip() == "Feil") {
        rvint::STANDARDWARNING(15, "KURS");
        return 1;
    }
    int rc = t.put();
    if (rc == 0) return 0;
    if (rc == 89) {
        rvint::STANDARDWARNING(38);
        t.reread();
        return 2;
    }
    rvint::STANDARDWARNING(15, "KURS");
    return 1;
}

// The fake delete routine: refused (message 13 naming a dependent table) while refuseDelete.
inline int fakeDelete() {
    ++routines().deletes;
    if (routines().refuseDelete) {
        rvint::STANDARDWARNING(13, "Deltaker");
        return 1;
    }
    return KURS.table().erase() == 0 ? 0 : 1;
}

inline const FormDecl& courseForm() {
    static const FormDecl d = [] {
        FormDecl f(KURS);
        f.name = "UPDKURS_TEST";
        f.insertTitle = "Ny kurs";
        f.changeTitle = "Endre kurs";
        f.fields = {{"KUR:NR", "Nr:", "@n_6"}, {"KUR:NAVN", "Navn:", "@s20"}, {"KUR:KODE", "Kode:", "@s6"},
                    {"KUR:NOTAT", "Notat:", ""}};
        f.keys = {{"KUR:NR_KEY", "KUR:NR_KEY"}, {"KUR:KODE_KEY", "KUR:KODE_KEY"}};
        f.update = fakeUpdate;
        f.remove = fakeDelete;
        return f;
    }();
    return d;
}

inline void UPDKURS() { runForm(courseForm()); }

// The course browse: number, name and date tabs, the type joined (outer), the course form.
inline BrowseDecl courseBrowse() {
    BrowseDecl b(KURS);
    b.title = "Kurs";
    b.rows = 5;
    b.tabs = {{"Nr", "KUR:NR_KEY", Locator::Entry, Stops::Number},
              {"Navn", "KUR:NAVN_KEY", Locator::FirstChar, Stops::Text},
              {"Dato", "KUR:DATO_KEY", Locator::None, Stops::Number}};
    b.joins = {{KURSTYPE, "KTY:NR_KEY", {{0, "KUR:TYPE"}}, false}};
    b.columns = {{"KUR:NR", "Nr", "@n_4"}, {"KUR:NAVN", "Navn", "@s20"}, {"KTY:NAVN", "Type", "@s20"}};
    b.form = UPDKURS;
    return b;
}

// How a browse the test started ended: its response and the course left in the buffer.
struct Outcome {
    std::atomic<int> response{-1};
    std::atomic<int> chosen{0};
};

// Starts the browse with a request (and a course number left in the buffer for select mode).
inline int startBrowse(Robot& r, Outcome& run, BrowseDecl decl, int request = 0, int startNr = 0) {
    return r.start([&run, decl, request, startNr] {
        rvdb::GlobalRequest = request;
        KUR().nr = startNr;
        KUR().name = "";
        runBrowse(decl);
        run.response = rvdb::GlobalResponse;
        run.chosen = KUR().nr;
    });
}

// A running browse seen from the test: the rows' cells, the selected row, the thumb.
struct Shown {
    Robot::WindowRef w;
    rv::ui::List* list;

    std::vector<std::string> column(size_t c) const { return w.cells(list, c); }
    std::vector<std::string> numbers() const { return column(0); }
    std::string selectedCell(size_t c = 0) const { return w.selectedCell(list, c); }
    int thumb() const {
        rv::RuntimeLock::Hold gui;
        return list->thumb();
    }
    bool scrollBar() const {
        rv::RuntimeLock::Hold gui;
        return list->scrollBar();
    }
};

inline Shown shownBrowse(Robot& r, const std::string& title = "Kurs") {
    auto w = r.window(title);
    EXPECT_TRUE(w.ok()) << r.lastError();
    return Shown{w, static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List))};
}

// "1".."5" and the like.
inline std::vector<std::string> range(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
    return v;
}

}  // namespace rvforms::testing
