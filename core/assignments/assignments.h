#pragma once
// The assignment register's code tables: activity areas, activities and expense kinds, the
// activity selection and the assignment groups.
//
// The browses and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread. The frame starts TBLAKT, TBLUTLAKT, TBLBRUDD and
// GRPTABELL by name, each on a thread of its own. They are registers of fixed information: adding,
// changing and deleting need the login's right to change fixed information (TILGFASTE).

namespace rvassignments {

// "Aktivitetsområder" and the form of one area.
void TBLBRUDD();
void UPDBRUDD();

// "Aktiviteter" (kind "T") and "Utleggsarter" (kind "M"): each list hands its kind to the form it
// opens, which gives a new record that kind and lays itself out by it. With GlobalRequest 4 Velg
// leaves the chosen record in the ARTKART buffer and its area in the BRUDDTXT buffer.
void TBLAKT();
void TBLUTLAKT();
void UPDART(char kind);

// "Aktiviteter" to choose one active activity of either kind, starting on time activities.
void SELECTARTKART();

// "Grupper oppdrag": the main groups beside the sub groups of the one selected, and their forms.
void GRPTABELL();
void HGRPFORM();
void UGRPFORM();

// The login's right to change fixed information.
bool mayChangeFixed();

}  // namespace rvassignments
