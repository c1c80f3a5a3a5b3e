#pragma once
// RAPKONTORWIN, "Rapporter totalt for kontoret": the office totals' family window (family 1 of the
// stored definitions), declared on the family-window kit (kit/family.h) with its five tabs, and
// the print step of its first tab. Each main-group list starts with "(alle)", all groups, shown
// while HOVEDGRUPPENR is 0, so a chosen group can be undone. At level 1 the person controls of
// tabs 1, 2 and 5 hold the user's own number and tab 3 is disabled. Tabs 2, 3 and 5 run a builder
// and then its report by name, "not available" while this build has none; tab 4 the
// counterparties without a conflict search. The main-group lists are the kit's mainGroupRows.

namespace rvrap {

namespace kit {
struct FamilyDecl;
}

void RAPKONTORWIN();
const kit::FamilyDecl& officeWindow();

void KJOR_KONTORTRANS();  // UTSKRIFTSNIVAA: T, A, S

}  // namespace rvrap
