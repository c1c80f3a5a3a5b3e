#pragma once
// "Send SMS": one text message of at most 160 characters to one mobile number, posted to the
// office's SMS gateway (the system-wide SMS settings row, rvlookup::rowkind::SMS) over HTTPS with
// the certificate checked; plain http:// only when the row's "Bruk HTTPS" is off.

#include <string>
#include <string_view>

namespace rvmail {

// The window, registered by name with the signature rvhandover::SmsWindow: the request holds the
// number (1-20) and country code (21-25); the answer is blank, or after a send with
// "Journalføring" ticked the number (1-20), the sender (21-40) and the text (101-1000) as shown.
std::string SMSWIN(const std::string& request);

// The recipient as the gateway takes it: digits only; for Norway (country "NO", "NOR" or blank)
// at most two leading zeros dropped from more than eight digits, and 47 before eight.
std::string smsRecipient(std::string_view number, std::string_view country);
// The text as Windows-1252 bytes with every line break as CR LF (the form's encoding then gives
// the gateway's substitutions).
std::string smsText(std::string_view utf8);
// The gateway's reply rule: a line "0" and a later line "OK", each ended by CR LF.
bool smsSent(std::string_view page);

}  // namespace rvmail
