#pragma once
// The journal's inquiry groups: the two-level group editor (data/forms/group_editor.h) over JIHGRP and
// JIUGRP, whose numbers the inquiries carry (JIC:JIH_NR, JIC:JIU_NR).

namespace rvjournal {

void BROWSEJOUINCGROUP();
void UPDATEJIHGRP();
void UPDATEJIUGRP();

// Registers the three by name.
void registerInquiryGroups();

}  // namespace rvjournal
