#pragma once
// What a person sees wrong in a window's layout, measured from its widget tree as it is shown:
//
//   "group"     a group or panel much larger than what it holds, along the line it stands in,
//               while another control of the window is starved of room;
//   "label"     a prompt that does not stand on the line of its field;
//   "hidden"    a hidden control that keeps its space: a framed group with nothing shown in it,
//               a prompt shown beside a field that is hidden, a button stretched over the room of
//               hidden neighbours;
//   "droplist"  a drop list narrower than an entry it holds (up to the widest a drop list is made);
//   "tabs"      a tab row behind scroll arrows while the window has room to show it whole;
//   "scroll"    a window that scrolls though its controls would fit the room it opens in, at their
//               smallest sizes, stacked or in columns.
//
// A window that scrolls because its controls cannot fit is no finding; `scrollReason` says why.

#include <string>
#include <vector>

class QLayoutItem;
class QWidget;

namespace rv::ui {

struct LayoutFinding {
    std::string kind;  // one of the kinds above
    std::string what;  // the controls, by their texts or object names, and the sizes measured
};

// The findings of a shown window (a top-level widget, or an MDI child's widget); none for a
// window laid out as a person expects.
std::vector<LayoutFinding> layoutFindings(const QWidget& window);

// How much larger the window would have to be for its bodies (and the page in front of each
// sheet) to be seen whole without scrolling; 0 x 0 when nothing scrolls. Lists that scroll their
// own rows and columns need no more.
struct Shortfall {
    int width = 0, height = 0;
};
Shortfall scrollShortfall(const QWidget& window);

// How the parts of a tall body stand in columns, the one rule of the layer's flow and of the audit:
// a part that grows (a list, a text box) or holds a sheet stands across the body; each run of
// parts between those is split into `columns` columns of about even height, in reading order.
// Returns each part's column within its run, -1 for one that stands across.
constexpr int kMostColumns = 3;
std::vector<int> columnsOfParts(const std::vector<int>& heights, const std::vector<bool>& across, int columns);
// Whether an item of a body's layout (with its stretch there) stands across the body: what grows,
// a sheet, a row of buttons.
bool standsAcross(QLayoutItem& item, int stretch);

// Why the window's body scrolls although it is no finding: "" when it does not scroll, else what
// its controls need at their smallest against the room.
std::string scrollReason(const QWidget& window);

}  // namespace rv::ui
