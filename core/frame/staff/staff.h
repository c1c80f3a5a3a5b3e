#pragma once
// The employees' side of the frame's library: the calendar, the two employee selection lists, the
// course and course-type registers, the CV detail and keyword forms, and the CV list report.
//
// The browses and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread. The frame starts TBLKURS and TBLKURSTYPE by name.

#include <cstdint>

namespace rvframe {

// The date picker: the month of `start` (today when 0); returns the day clicked, or the start date
// when the user leaves without choosing.
int32_t CALENDAR(int32_t start = 0);
// The same window for a date field: left without choosing, the date stays as it came, so an empty
// date stays empty (CALENDAR would give today).
int32_t KALENDER(int32_t date);

// "Velg person": the active employees only (1), or every employee with the passive ones in red (2).
// With GlobalRequest 4 the chosen employee is in the ANSKART buffer and GlobalResponse is 1.
void VELGANSATT1();
void VELGANSATT2();
// "Velg person (kun aktive vises)": the active employees in number order, a digit typed on the
// list going to the first number not below it; opens at the caller's ANS:ANSATTNR (or the next
// active employee). Velg on an empty list answers 1 with the buffer cleared.
void VELGANS();

// Courses and course types.
void TBLKURS();
void UPDKURS();
void TBLKURSTYPE();
void UPDKURSTYPE();

// A CV detail of an employee ("AN" in GLO:TMP_S2) or a course participant ("KU"), and a keyword
// of a CV detail or a course.
void UPDCVDET();
void UPD_STC();

// The CV list of one employee: the dialog that may limit it to one CV type, and the report, which
// reads the employee and the type the dialog of its own thread chose.
void CVLISTEWIN(int32_t employee);
void CVLISTE();

}  // namespace rvframe
