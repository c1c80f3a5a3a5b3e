#pragma once
// The internal notice about one document (MESBOX): a short message and a longer text to another
// person, who becomes the document's active person (DOK:AKTIV_ANSATT). A document has one notice;
// only its current recipient passes it on, which keeps the previous sender, date and time in it.

namespace rvdocuments {

// "Send", started on a thread of its own for the document whose counter the caller put in
// rvframe::GLO_DokTeller; the window takes that counter once, as it starts, and keeps to it.
// The notice and the document's active person are written together in one short transaction, or
// neither is.
void SENDMESBOX();

// The fault point between the notice's write and the document's, inside their transaction.
inline constexpr const char* kNoticeWrittenFault = "documents.notice.written";

}  // namespace rvdocuments
