// The demo office's library: the letters among its templates, a price list in the office's
// template folder opened as a file, a calculator program, and a main group that holds no groups yet.

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

// Builds a three-level tree from the top down: main groups, groups, then entries, each level
// naming its parent by id. The ids are written out by hand, so a new row must repeat its parent's
// id exactly. What an entry carries depends on its kind: "M" a bare file name, "F" a full path,
// "P" a program and no parameter.
void addLibraryRows() {
    const std::string templates = rv::joinPath(rv::workingFolder(), "Maler");
    struct Main {
        // The ids exceed 32 bits, so long must be 64 bits wide here; with a narrower one the
        // braced initialisers would not compile.
        long id;
        const char* name;
    };
    for (const Main& m : {Main{800000000000001, "Maler"}, Main{800000000000002, "Programmer"}, Main{800000000000003, "Skjemaer"}})
        addRecord(EGNHGRP, [&] {
            EGH.EGH_ID = rv::Dec(m.id);
            EGH.NAVN = m.name;
        });
    struct Group {
        long id, main;
        const char* name;
    };
    for (const Group& g : {Group{810000000000001, 800000000000001, "Brev"}, Group{810000000000002, 800000000000001, "Avtaler"},
                           Group{810000000000003, 800000000000002, "Verktøy"}})
        addRecord(EGNGRP, [&] {
            EGP.EGP_ID = rv::Dec(g.id);
            // This is the link upwards: group 810000000000003 hangs under main group
            // 800000000000002.
            EGP.EGH_ID = rv::Dec(g.main);
            EGP.NAVN = g.name;
        });
    struct Entry {
        long id, group;
        const char* name;
        const char* kind;
        // A string that owns its text, unlike its neighbours, because the "F" entry's path is
        // joined at run time and a plain pointer to that temporary would dangle.
        std::string parameter;
        const char* program;
    };
    const Entry entries[] = {
        {820000000000001, 810000000000001, "Kundebrev", "M", "Kundebrev.rtf", ""},
        {820000000000002, 810000000000001, "Følgebrev skattemelding", "M", "Skattemelding.rtf", ""},
        {820000000000003, 810000000000002, "Oppdragsavtale", "M", "Oppdragsavtale.rtf", ""},
        {820000000000004, 810000000000002, "Prisliste", "F", rv::joinPath(templates, "Oppdragsavtale.rtf"), ""},
        {820000000000005, 810000000000003, "Kalkulator", "P", "", "gnome-calculator"},
    };
    for (const Entry& e : entries)
        addRecord(EGNE, [&] {
            EGN.EGN_ID = rv::Dec(e.id);
            EGN.EGP_ID = rv::Dec(e.group);
            EGN.NAVN = e.name;
            EGN.PROGRAM_TYPE = e.kind;
            EGN.PARAMETERNAVN = e.parameter;
            EGN.PROGRAMNAVN = e.program;
        });
}

}  // namespace rvframe::demo
