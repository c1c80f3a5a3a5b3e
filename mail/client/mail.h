#pragma once
// The mail library's windows that the registers call by name (namespace rvmail): so far the least
// of them.

namespace rvmail {

// "Lag informasjon ny e-post": the registers call it before the compose window, for the mail that
// [CreateMail] of the user's hand-over INI describes. It shows nothing and answers cancelled
// (GlobalResponse 2) at once.
void CREATENEWMAILINFOWIN();

}  // namespace rvmail
