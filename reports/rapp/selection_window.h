#pragma once
// RappVindu, RAPP's working window "Rapporter": the area, a stored setup, the two period groups,
// the assignment page's choices and the seventeen report types; "&Skriv" builds a basis of the
// selection and starts the chosen report on a thread of its own, handing it the basis and a copy
// of the selection. Every list row carries its own number or code, so two entries of one name
// are two choices. Closing it removes the bases left and ends the program.

#include <string>
#include <vector>

namespace rapp {

struct ReportType {
    char letter;
    const char* text;  // the radio's text; a term follows a text ending in a blank or "pr. "
    enum Term { None, Assignment, Customer } term;
    bool archive;   // the archive types 1-4, R, S
    bool columns;   // "Vis i kolonner" is offered
};
const std::vector<ReportType>& reportTypes();
// The radio text with the office's terms.
std::string typeText(const ReportType& t);

void RappVindu();

}  // namespace rapp
