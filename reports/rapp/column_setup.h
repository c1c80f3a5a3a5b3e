#pragma once
// WinSysRap, "Systemoppsett rapport": the five columns of the group-column reports, as five
// groups (main and sub group) and five categories, read from [Rapport] of the system INI and
// written back on "OK" (all fifteen keys, unchecked); "Avbryt" and the close write nothing.

namespace rapp {

void WinSysRap();

}  // namespace rapp
