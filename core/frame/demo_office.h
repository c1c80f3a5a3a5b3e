#pragma once
// A small office to show and try the system with: the system INI, the firm record and two
// employees who can log in, one of them at the lower access level. The same pieces make the
// fixtures of the tests.

#include <string>
#include <vector>

namespace rvframe {

struct DemoUser {
    long number;
    std::string name, password;
    int level;
};

// Makes the office in the working folder (the data folder) unless its system INI exists already;
// returns the users and their passwords (empty when the office existed).
std::vector<DemoUser> makeDemoOffice();

// The pieces, each in the working folder. The tables are created when missing.
void writeFirmRecord(const std::string& firmName);
void addEmployee(long number, const std::string& name, bool active = true);
// A login record with passwords stored in the clear (as the old system keeps them).
void addLoginRecord(long number, const std::string& level1, const std::string& level2, int fixedRight = 1, int systemRight = 1);

}  // namespace rvframe
