/*
 * Holds a page of HTML together with the parts it may show, and answers questions about it by
 * scanning the text. A new page replaces both and raises the version before observers hear of the
 * change. Image lookups go through one rule that accepts only "cid:" addresses, and links pass a
 * separate scheme check before one is kept for the window to take.
 */
#include "runtime/ui/html_viewer.h"

#include <cctype>

#include "runtime/ui/html_editor.h"

namespace rv::ui {

namespace {

// `prefix` must be given in lower case, since only the characters of `s` are lowered before
// comparing.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both hex digits must be there, so "a%40b" becomes "a@b" while the '%' of "50%" is copied
        // as it stands.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool openableLink(std::string_view url) {
    url = trimmed(url);
    return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://") || startsWithIgnoringCase(url, "mailto:");
}

void HtmlViewer::show(std::string html, std::map<std::string, HtmlPart> parts) {
    html_ = std::move(html);
    parts_ = std::move(parts);
    ++version_;
    changed();
}

const HtmlPart* htmlResource(const std::map<std::string, HtmlPart>& parts, std::string_view url) {
    url = trimmed(url);
    if (!startsWithIgnoringCase(url, "cid:")) return nullptr;
    // The id is matched with its letter case. The pointer refers into `parts`, so it lasts only as
    // long as that map's entry.
    const auto it = parts.find(percentDecoded(url.substr(4)));
    return it == parts.end() ? nullptr : &it->second;
}

const HtmlPart* HtmlViewer::resource(std::string_view url) const { return htmlResource(parts_, url); }

std::vector<std::pair<std::string, bool>> HtmlViewer::images() const {
    std::vector<std::pair<std::string, bool>> out;
    // The lowered copy has the page's length, so an offset found in it also fits html_, from which
    // the address is cut with its letter case kept.
    std::string lower(html_.size(), ' ');
    for (size_t i = 0; i < html_.size(); ++i) lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(html_[i])));
    for (size_t at = lower.find("<img"); at != std::string::npos; at = lower.find("<img", at + 4)) {
        const size_t end = lower.find('>', at);
        const size_t src = lower.find("src", at);
        // A "src" beyond the tag's '>' belongs to something later in the page.
        if (src == std::string::npos || (end != std::string::npos && src > end)) continue;
        size_t v = lower.find_first_not_of(" \t\r\n=", src + 3);
        if (v == std::string::npos) continue;
        std::string address;
        if (html_[v] == '"' || html_[v] == '\'') {
            const size_t close = html_.find(html_[v], v + 1);
            address = html_.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
        } else {
            const size_t close = lower.find_first_of(" \t\r\n>", v);
            address = html_.substr(v, close == std::string::npos ? std::string::npos : close - v);
        }
        out.emplace_back(address, resource(address) != nullptr);
    }
    return out;
}

bool HtmlViewer::click(std::string_view url) {
    if (!openableLink(url)) return false;
    // A refused address returns earlier and leaves a link kept before untouched.
    link_ = std::string(trimmed(url));
    return true;
}

std::string HtmlViewer::takeLink() { return std::exchange(link_, std::string()); }

std::string HtmlViewer::shown() const { return htmlText(html_); }

}  // namespace rv::ui
