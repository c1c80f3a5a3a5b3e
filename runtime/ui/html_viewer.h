#pragma once
// The HTML viewer control: a page of HTML shown read-only (a received mail's body). The page may
// show only what the procedure hands it with the page: its images come from the parts given
// (a mail's own parts, named in the page by "cid:<Content-ID>"); nothing is fetched from the network
// or read from a file, and no script runs. A link opens only when the user clicks it, and only an
// http, https or mailto address: the control keeps it and the window gets an Accepted event of the
// control, whose procedure opens takeLink() (rvint::OPEN_URL). A backend that draws the page (Qt: a
// QTextBrowser) asks resource() for every resource the page names; the headless backend draws
// nothing, and a test reads the page's text (shown) and its images (images).
//
//   auto& page = tab.htmlViewer();
//   page.show(html, {{"logo@firm", {"image/png", bytes}}});   // a copy: `html` stays as it was
//   if (e.accepted(page)) rvint::OPEN_URL(page.takeLink());

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ui/control.h"

namespace rv::ui {

// A resource the page may show: a part's content type ("image/png") and its bytes.
struct HtmlPart {
    std::string contentType, bytes;
};

class HtmlViewer : public Control {
public:
    HtmlViewer(Window& w, Container* parent) : Control(w, parent, ControlKind::HtmlViewer, "") {}

    // The page and the parts its "cid:" references name, by Content-ID without angle brackets.
    void show(std::string html, std::map<std::string, HtmlPart> parts);
    const std::string& html() const { return html_; }
    const std::map<std::string, HtmlPart>& parts() const { return parts_; }
    // Bumped by every show, so that a backend loads the page again.
    unsigned version() const { return version_; }

    // The one source of the page's resources: for "cid:<id>" ("cid:" in any letter case; the id
    // percent-decoded) the part of that Content-ID; nullptr for anything else (http:, https:,
    // file:, data:, a relative name) and for an id the page was not given.
    const HtmlPart* resource(std::string_view url) const;
    // The page's <img src="..."> addresses in order, each with whether resource() answers it.
    std::vector<std::pair<std::string, bool>> images() const;

    // A click on a link: an http:, https: or mailto: address (letter case of the scheme not
    // counting) is kept for takeLink, true; any other address is dropped, false.
    bool click(std::string_view url);
    std::string takeLink();

    // The page's text without its tags.
    std::string shown() const override;

private:
    std::string html_, link_;
    std::map<std::string, HtmlPart> parts_;
    unsigned version_ = 0;
};

// The rule of resource() over a set of parts (a backend answers its widget's requests from a copy).
const HtmlPart* htmlResource(const std::map<std::string, HtmlPart>& parts, std::string_view url);

// Whether a link address may be opened from a page: http:, https: or mailto:.
bool openableLink(std::string_view url);

}  // namespace rv::ui
