#pragma once
// The journal's inquiry groups: the two-level group editor (items/group_editor.h) over JIHGRP and
// JIUGRP, whose numbers the inquiries carry (JIC:JIH_NR, JIC:JIU_NR).

#include "items/group_editor.h"

namespace rvjournal {

void BROWSEJOUINCGROUP();
void UPDATEJIHGRP();
void UPDATEJIUGRP();
const rvgroups::GroupPair& inquiryGroups();

// Registers the three by name.
void registerInquiryGroups();

}  // namespace rvjournal
