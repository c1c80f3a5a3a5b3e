#pragma once
// A small office to show and try the system with: the system INI, the firm record, two employees
// who can log in (one of them at the lower access level), and a CV with its types, a course and
// keywords. The same pieces make the fixtures of the tests.

#include <string>
#include <vector>

namespace rvframe {

struct DemoUser {
    long number;
    std::string name, password;
    int level;
};

// The users of the demo office and the passwords it is made with.
const std::vector<DemoUser>& demoUsers();

// Makes the office in the working folder (the data folder) unless its system INI exists already;
// true when it made it.
bool makeDemoOffice();

// The pieces, each in the working folder. The tables are created when missing.
void writeFirmRecord(const std::string& firmName);
void addEmployee(long number, const std::string& name, bool active = true);
// A login record with passwords stored in the clear (as the old system keeps them).
void addLoginRecord(long number, const std::string& level1, const std::string& level2, int fixedRight = 1, int systemRight = 1);

}  // namespace rvframe
