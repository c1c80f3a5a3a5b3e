#pragma once
// FAKTUTSKRIFTWIN, the window "Fakturautskrift": the invoice run (print_window.cpp).

namespace rvfakt::posting {

void FAKTUTSKRIFTWIN();

}  // namespace rvfakt::posting
