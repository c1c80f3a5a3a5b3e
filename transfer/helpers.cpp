#include "transfer/helpers.h"

#include <algorithm>

namespace rvtm {

std::string SQL_QUOTE(std::string_view text) {
    std::string in(text.substr(0, std::min<size_t>(text.size(), 8000)));
    in.erase(in.find_last_not_of(' ') + 1);
    std::string out;
    out.reserve(in.size() + 8);
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '\'') {
            out += in[i++];
            continue;
        }
        size_t run = 0;
        while (i < in.size() && in[i] == '\'') {
            ++run;
            ++i;
        }
        out.append(run % 2 == 1 ? run + 1 : run, '\'');
    }
    return out;
}

std::string XML_ESCAPE(long length, std::string_view text) {
    std::string in(text.substr(0, static_cast<size_t>(std::clamp<long>(length, 0, static_cast<long>(text.size())))));
    in.erase(in.find_last_not_of(' ') + 1);
    std::string out;
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
                out += ch;
        }
        if (out.size() >= 250) break;
    }
    return out;
}

void SET_LANGUAGE(std::string_view code) {
    const std::string_view first = code.substr(0, 3);
    if (first == "ENG" || first == "NOR" || first == "SWE") return;
}

}  // namespace rvtm
