#pragma once
// What the library's windows tell and ask: a notice with the information icon ("MELDING" unless
// given), a question with "&Ja" and "&Nei" ("&Nei" the default), and a typed text without its
// trailing blanks.

#include <string>

#include "runtime/ui/backend.h"

namespace rvfolders {

inline void tell(const std::string& text, const char* caption = "MELDING") {
    rv::ui::message(text, caption, rv::ui::Icon::Information);
}
inline bool ask(const std::string& text, const char* caption) {
    return rv::ui::message(text, caption, rv::ui::Icon::Exclamation, {"&Ja", "&Nei"}, 2) == 1;
}
inline std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace rvfolders
