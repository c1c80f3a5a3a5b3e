#pragma once
// The staff procedures of the frame (staff.h), by name.

namespace rvframe::staff {

// Registers, once at program start, the course and course-type registers, the CV detail and
// keyword forms, the employee selection lists and the CV list by their names; CVLISTEWIN by name
// takes the employee of the calling thread's ANSKART buffer (the employee card's). With them the
// browse and form declarations (declarations.h), each resolved against the dictionary.
void registerProcedures();

}  // namespace rvframe::staff
