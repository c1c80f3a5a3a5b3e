#pragma once
// The window of the factoring file, OVERFFACTWIN ("Overføring av fakturadata"): both journal
// numbers start at the last journal number of the series in use (the invoicing person's ANS:ANSJNR
// when every employee has a series of his own, else the firm's OPL:SISTEJOURNALNR); the company
// list offers the companies marked for use ("Skal benyttes"), never id 1; choosing one proposes
// its file name; "&Start" (only with a company chosen) runs DANN_FACTFIL and closes the window; a
// file name that cannot be written (rvint::fileUsable) is told first and the window stays on it.
// The frame's menu item keeps it hidden; it is registered by name.

#include <string>
#include <vector>

namespace rvfakt {

struct OfferedCompany {
    long id = 0;
    std::string name;
    std::string fileName;
};

// With ANSKART open.
long lastJournalNumber();
// With Factor open: the companies offered, by id.
std::vector<OfferedCompany> offeredCompanies();

void OVERFFACTWIN();

}  // namespace rvfakt
