#pragma once
// The mail library's windows that the registers call by name (namespace rvmail), and the windows
// of the library that its own windows find by name and signature while they are not built.

#include <string>

namespace rvmail {

// "Lag informasjon ny e-post": the registers call it before the compose window, for the mail that
// [CreateMail] of the user's hand-over INI describes. It shows nothing and answers cancelled
// (GlobalResponse 2) at once.
void CREATENEWMAILINFOWIN();

// The recipient picker "Velg navn": one kind's recipient list in, the list chosen out (the list
// given, clipped, when cancelled); GLO:TMP_ID the message's assignment.
inline constexpr const char* kRecipientPicker = "SENDTOWIN";
using RecipientPicker = std::string(const std::string& list);
// The document information of a message or an attachment (GLO:TMP_S2 "MQ" or "AQ") by its id.
inline constexpr const char* kDocumentInfoWindow = "MQDOKWIN";
using DocumentInfoWindow = void(const std::string& id, long);

}  // namespace rvmail
