/*
 * Measures a laid-out window and describes in words where its layout wastes or lacks room. One
 * pass collects controls that are short of space, which the check for oversized groups then reads,
 * so that order matters; the other checks stand alone and append to the same list of findings.
 * Scrolling is judged by comparing the smallest size of each scrolled page with the viewport it is
 * shown in. The rule that spreads parts over columns is also open to other code, so that an
 * estimate made here can agree with a real flow.
 */
#include "runtime/ui/qt/layout_audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace rv::ui {
namespace {

// A drop list is made no wider than this many average characters, whatever it holds.
constexpr int kWidestDropList = 50;

// Names a widget in a finding. The '&' that marks a keyboard shortcut is removed, and a widget
// without a caption, such as a list or a tab bar, goes by its object name. Runs of white space and
// line breaks shrink to single blanks to keep the finding on one line.
std::string text(const QWidget& w) {
    QString t;
    if (auto* l = qobject_cast<const QLabel*>(&w)) t = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(&w)) t = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(&w)) t = g->title();
    t.remove(QLatin1Char('&'));
    if (t.trimmed().isEmpty()) t = w.objectName();
    return "\"" + t.simplified().toStdString() + "\"";
}

// Rectangles of widgets with different parents can be compared only in common coordinates, here
// those of the window.
QRect placeIn(const QWidget& w, const QWidget& window) { return QRect(w.mapTo(&window, QPoint()), w.size()); }

// isVisibleTo asks whether the widget would show if the window did, so this also works before the
// window itself is on screen.
bool shown(const QWidget& w, const QWidget& window) { return w.isVisibleTo(&window) && w.width() > 0 && w.height() > 0; }

// The room the window opens in: its MDI area's, or the screen's less the window system's frame
// (as the backend sizes it).
QSize roomOf(const QWidget& window) {
    for (const QWidget* p = window.parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p)) {
            // The subwindow's size less the window's own is the frame and title bar, which the
            // window cannot use.
            if (QMdiArea* area = sub->mdiArea()) return area->viewport()->size() - (sub->size() - window.size());
        }
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Takes 16 x 40 px off for the frame: 1920 x 1040 px available leaves 1904 x 1000. Without any
    // screen a fixed size stands in.
    return screen ? screen->availableGeometry().size() - QSize(16, 40) : QSize(1366, 768);
}

// The scroll areas that are a window's body or a tab's page (they take their content's size),
// with the one in front for a page that is not.
struct Body {
    const QScrollArea* area;
    // A page behind another tab may not have been laid out at its real size yet, so its room is
    // read from the page in front, which shares the same stack.
    const QScrollArea* shownOne;
};
// What a body's content needs at its smallest: where it wraps (word-wrapped prompts), the height
// it takes at the width it is shown in.
QSize leastOf(const QScrollArea& body, const QScrollArea& shownOne) {
    const QWidget* content = body.widget();
    QSize least = content->minimumSizeHint();
    // Wrapped text grows lower as it gets wider, so the height is asked for at the width really
    // shown. With a minimum of 300 px in a viewport of 500 px, the height for 500 counts. If the
    // viewport is narrower than the minimum, the minimum is used, as the content will not shrink
    // below it.
    if (content->hasHeightForWidth()) least.setHeight(content->heightForWidth(std::max(least.width(), shownOne.viewport()->width())));
    return least;
}

std::vector<Body> bodiesOf(const QWidget& window) {
    std::vector<Body> out;
    for (const QScrollArea* body : window.findChildren<QScrollArea*>()) {
        // Only a scroll area that resizes its content counts as a body; others are meant to scroll
        // over content of a fixed size.
        if (!body->widgetResizable() || !body->widget()) continue;
        const QScrollArea* front = body;
        if (const auto* stack = qobject_cast<const QStackedWidget*>(body->parentWidget()); stack && !body->isVisibleTo(&window))
            front = qobject_cast<const QScrollArea*>(stack->currentWidget());
        // Drops a page whose stack shows something other than a scroll area, and one whose stack
        // is itself hidden, for example inside another tab that is not in front. Neither has a
        // viewport to measure against.
        if (!front || !front->isVisibleTo(&window)) continue;
        out.push_back({body, front});
    }
    return out;
}

// A tab's page by its tab, else the window's body.
std::string pageName(const QScrollArea& body) {
    if (!qobject_cast<const QStackedWidget*>(body.parentWidget())) return "the window";
    for (const QWidget* p = body.parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<const QTabWidget*>(p)) {
            // indexOf takes a non-const pointer but only compares it, hence the cast.
            QString t = tabs->tabText(tabs->indexOf(const_cast<QScrollArea*>(&body)));
            return "the page \"" + t.remove(QLatin1Char('&')).toStdString() + "\"";
        }
    return "a page";
}

// A body's parts at their smallest, as the flow takes them: each row of a form, and each item of
// the body's layout, the columns a flow made seen through.
struct Part {
    QSize size;
    bool across = false;
};
// Appends to `parts` in layout order, which columnsOfParts relies on to keep neighbours together.
// Calls itself for columns that an earlier flow made, so the parts are seen as one sequence again.
void partsOf(const QLayout& layout, std::vector<Part>& parts) {
    const auto* box = qobject_cast<const QBoxLayout*>(&layout);
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        // Hidden widgets make an item empty, and they take no room in the flow.
        if (item->isEmpty() || item->spacerItem()) continue;
        if (auto* form = qobject_cast<QFormLayout*>(item->layout())) {
            for (int r = 0; r < form->rowCount(); ++r) {
                QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
                QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
                if (!field || field->isEmpty()) continue;
                const QSize l = label && !label->isEmpty() ? label->minimumSize() : QSize();
                const QSize f = field->minimumSize();
                // A row is as wide as prompt, gap and field together and as high as the taller of
                // the two. A prompt of 80 x 20 and a field of 200 x 24, with spacings of 6, make a
                // part of 286 x 30.
                parts.push_back({{l.width() + f.width() + form->horizontalSpacing(), std::max(l.height(), f.height()) + form->verticalSpacing()}});
            }
            continue;
        }
        // The property rvColumns marks a line whose items are columns made by a flow. Counting
        // that line as one part would hide that its content can be divided differently.
        if (const QLayout* line = item->layout(); line && line->property("rvColumns").toBool()) {
            for (int c = 0; c < line->count(); ++c)
                if (const QLayout* column = line->itemAt(c)->layout()) partsOf(*column, parts);
            continue;
        }
        parts.push_back({item->minimumSize() + QSize(0, layout.spacing()), standsAcross(*item, box ? box->stretch(i) : 0)});
    }
}

// Whether the content's parts, at their smallest, would stand in `height` in columns no wider
// together than `width`: the least number of columns, 0 when they would not.
int columnsThatFit(const QLayout& layout, int height, int width) {
    std::vector<Part> parts;
    partsOf(layout, parts);
    std::vector<int> heights;
    std::vector<bool> across;
    for (const Part& p : parts) {
        heights.push_back(p.size.height());
        across.push_back(p.across);
    }
    // Counts upwards, so the first number that fits is the least one.
    for (int columns = 1; columns <= kMostColumns; ++columns) {
        // Parts that stand across split the rest into runs. With heights 100, 100, an across part
        // of 30 and then 50, two columns need 100 + 30 + 50 = 180 px, where a single column needs
        // 280.
        const std::vector<int> place = columnsOfParts(heights, across, columns);
        int tall = 0, wide = 0;
        for (size_t i = 0; i < parts.size();) {
            if (place[i] < 0) {
                tall += parts[i].size.height();
                wide = std::max(wide, parts[i].size.width());
                ++i;
                continue;
            }
            std::vector<QSize> run(columns);  // each column's width and height
            for (; i < parts.size() && place[i] >= 0; ++i) {
                QSize& c = run[static_cast<size_t>(place[i])];
                // Within a column the heights add up, while the width is that of its widest part.
                c = {std::max(c.width(), parts[i].size.width()), c.height() + parts[i].size.height()};
            }
            int runTall = 0, runWide = 0;
            for (const QSize& c : run) {
                runTall = std::max(runTall, c.height());
                runWide += c.width();
            }
            // Runs and across parts lie below one another, so their heights are summed and the
            // widest of them decides the width.
            tall += runTall;
            wide = std::max(wide, runWide);
        }
        const QMargins m = layout.contentsMargins();
        if (tall + m.top() + m.bottom() <= height && wide + m.left() + m.right() <= width) return columns;
    }
    return 0;
}

// The state shared by the checks for one window. It holds a reference, so the window must outlive
// it. Only lookForStarved fills `starved`; each other check writes its results to `findings`
// through add.
struct Audit {
    const QWidget& window;
    std::vector<LayoutFinding> findings;
    struct Starved {
        std::string what;
        QRect place;  // in the window
    };
    std::vector<Starved> starved;  // controls with less room than they need

    void add(const char* kind, std::string what) { findings.push_back({kind, std::move(what)}); }

    void lookForStarved() {
        for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
            if (!shown(*list, window) || qobject_cast<const QComboBox*>(list->parentWidget())) continue;
            // Its columns cut: a tree's wider than its view, or a scroll bar across.
            auto* tree = qobject_cast<QTreeView*>(list);
            // Stays 0 for a list that is no tree or has its header hidden; then only a visible
            // horizontal scroll bar marks it as starved.
            const int columns = tree && !tree->header()->isHidden() ? tree->header()->length() : 0;
            if (list->horizontalScrollBar()->isVisible() || columns > list->viewport()->width() + 2)
                starved.push_back({text(*list) + " (" + std::to_string(list->viewport()->width()) + " px for " + std::to_string(columns) + " px of columns)",
                                   placeIn(*list, window)});
        }
        for (QTabBar* bar : window.findChildren<QTabBar*>())
            if (shown(*bar, window) && bar->width() + 4 < bar->sizeHint().width())
                starved.push_back({"tab row " + text(*bar) + " (" + std::to_string(bar->width()) + " of " + std::to_string(bar->sizeHint().width()) + " px)",
                                   placeIn(*bar, window)});
    }

    // Groups and panels much larger than their content along the line they stand in, while a
    // control on that line (which their room would go to) is starved.
    void oversizedGroups() {
        // Spare room in a group is reported only if some other control lacks it, so lookForStarved
        // must have run.
        if (starved.empty()) return;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!shown(*w, window) || !w->layout() || !w->parentWidget() || !w->parentWidget()->layout()) continue;
            if (!qobject_cast<QGroupBox*>(w)) continue;
            auto* line = qobject_cast<QBoxLayout*>(w->parentWidget()->layout());
            // A group inside a nested layout is not an item of its parent's top layout, and the
            // direction of that layout would say nothing about it.
            if (!line || line->indexOf(w) < 0) continue;
            const bool across = line->direction() == QBoxLayout::LeftToRight || line->direction() == QBoxLayout::RightToLeft;
            const int has = across ? w->width() : w->height();
            const int needs = across ? w->sizeHint().width() : w->sizeHint().height();
            // The slack allowed is half the need but at least 80 px: a group needing 100 px passes
            // up to 180, one needing 400 up to 600.
            if (has <= needs + std::max(80, needs / 2)) continue;
            const QRect g = placeIn(*w, window);
            for (const Starved& s : starved) {
                // On a horizontal line the two must overlap in height, on a vertical one in width;
                // otherwise room taken from the group could not reach the starved control.
                const bool onItsLine = across ? s.place.top() < g.bottom() && g.top() < s.place.bottom() : s.place.left() < g.right() && g.left() < s.place.right();
                if (!onItsLine) continue;
                add("group", text(*w) + " is " + std::to_string(has) + " px " + (across ? "wide" : "high") + " for " + std::to_string(needs) +
                                 " px of content, while " + s.what + " is short of room");
                // One starved control is enough, so a group is reported once at most.
                break;
            }
        }
    }

    void labelsOffTheirFields() {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            if (!field || !shown(*label, window)) continue;
            if (!field->isVisibleTo(&window)) {
                add("hidden", "prompt " + text(*label) + " is shown beside a hidden field");
                continue;
            }
            const QRect l = placeIn(*label, window), f = placeIn(*field, window);
            const int middle = l.center().y();
            // The prompt's middle must lie within the field's height. This accepts a prompt at the
            // top of a tall field: with the field from y 100 to 159, a 20 px prompt at y 100 has
            // its middle at 109.
            if (middle < f.top() || middle > f.bottom())
                add("label", "prompt " + text(*label) + " stands at y " + std::to_string(l.top()) + ", its field at " + std::to_string(f.top()) + "–" +
                                 std::to_string(f.bottom()));
        }
    }

    void hiddenThatKeepRoom() {
        for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
            if (!shown(*box, window) || !box->layout() || box->layout()->count() == 0) continue;
            bool any = false;
            // Looks at direct children alone, since a deeper widget cannot be visible when the
            // child holding it is hidden.
            for (QWidget* k : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) any = any || k->isVisibleTo(&window);
            if (!any) add("hidden", "group " + text(*box) + " is shown with nothing in it");
        }
        for (QPushButton* b : window.findChildren<QPushButton*>()) {
            if (!shown(*b, window)) continue;
            const int needs = b->sizeHint().width();
            // Both limits must be passed, so short captions get some leeway: a button needing 40
            // px is reported above 160 px, one needing 100 px above 300.
            if (b->width() > 3 * needs && b->width() > needs + 120)
                add("hidden", "button " + text(*b) + " is " + std::to_string(b->width()) + " px wide for " + std::to_string(needs) + " px of caption");
        }
    }

    void cutDropLists() {
        for (QComboBox* combo : window.findChildren<QComboBox*>()) {
            if (!shown(*combo, window)) continue;
            const QFontMetrics m = combo->fontMetrics();
            int longest = 0;
            QString which;
            for (int i = 0; i < combo->count(); ++i)
                if (const int w = m.horizontalAdvance(combo->itemText(i)); w > longest) {
                    longest = w;
                    which = combo->itemText(i);
                }
            // Without this cap, one very long entry would report a list that is kept narrow on
            // purpose.
            longest = std::min(longest, kWidestDropList * m.averageCharWidth());
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            // The style adds its own frame and arrow to the text's size, so the need follows the
            // style in use.
            const int needs = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(longest, m.height()), combo).width();
            if (combo->width() + 2 < needs)
                add("droplist", "drop list " + text(*combo) + " is " + std::to_string(combo->width()) + " px wide, \"" + which.toStdString() +
                                    "\" needs " + std::to_string(needs));
        }
    }

    void tabsBehindArrows(const QSize& room) {
        for (QTabBar* bar : window.findChildren<QTabBar*>()) {
            if (!shown(*bar, window)) continue;
            const int short_ = bar->sizeHint().width() - bar->width();
            // Hidden tabs are reported only if widening the window by the missing width would
            // still fit the room. Tabs short of 60 px in a window of 800 are reported when the
            // room is 900, but not when it is 850.
            if (short_ > 4 && window.width() + short_ <= room.width())
                add("tabs", "the tabs of " + text(*bar) + " need " + std::to_string(bar->sizeHint().width()) + " px, shown in " +
                                std::to_string(bar->width()) + ", with " + std::to_string(room.width() - window.width()) + " px to spare");
        }
    }

    void avoidableScroll(const QSize& room) {
        for (const Body& b : bodiesOf(window)) {
            const QSize needs = leastOf(*b.area, *b.shownOne), has = b.shownOne->viewport()->size();
            const int moreW = std::max(0, needs.width() - has.width()), moreH = std::max(0, needs.height() - has.height());
            if (moreW == 0 && moreH == 0) continue;
            const std::string page = pageName(*b.area);
            // Both directions must fit together, as the window would have to grow by both at once.
            if (window.width() + moreW <= room.width() && window.height() + moreH <= room.height()) {
                add("scroll", page + " scrolls: it needs " + std::to_string(needs.width()) + " x " + std::to_string(needs.height()) + " px, has " +
                                  std::to_string(has.width()) + " x " + std::to_string(has.height()) + ", and the room would give it");
                continue;
            }
            const QLayout* layout = b.area->widget()->layout();
            // The height this page would get if the window filled the room, everything around the
            // viewport keeping its size: a room of 1000, a window of 700 and a viewport of 600
            // give 900.
            const int height = room.height() - (window.height() - has.height());
            const int width = room.width() - (window.width() - has.width());
            if (moreH > 0 && layout)
                if (const int columns = columnsThatFit(*layout, height, width); columns > 1)
                    add("scroll", page + " scrolls: it needs " + std::to_string(needs.height()) + " px of " + std::to_string(height) +
                                      ", and its parts would fit in " + std::to_string(columns) + " columns");
        }
    }
};

}  // namespace

// Gives each part its column, or -1 if it stands across all of them. Both lists must have the same
// length. Each run between across parts is balanced by itself and starts again at column 0; order
// is kept, and a run of few parts may leave columns unused.
std::vector<int> columnsOfParts(const std::vector<int>& heights, const std::vector<bool>& across, int columns) {
    std::vector<int> place(heights.size(), -1);
    for (size_t i = 0; i < heights.size();) {
        if (across[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        int total = 0;
        for (; end < heights.size() && !across[end]; ++end) total += heights[end];
        // A new column once the one filled would pass its share by more than half the part.
        int used = 0, column = 0;
        for (; i < end; ++i) {
            // `used` counts the whole run, so it is held against the shares of all columns filled
            // so far. For heights 30, 60, 30 in two columns the share is 60: the second part
            // reaches 30 + 30 = 60, which is not above it, and stays; the third reaches 90 + 15 =
            // 105 and moves on. The last column takes whatever is left.
            if (used > 0 && used + heights[i] / 2 > total * (column + 1) / columns && column + 1 < columns) ++column;
            used += heights[i];
            place[i] = column;
        }
    }
    return place;
}

// Anything that is given spare room, a set of tabs or a horizontal row keeps the full width
// instead of being put in a column.
bool standsAcross(QLayoutItem& item, int stretch) {
    return stretch > 0 || qobject_cast<QTabWidget*>(item.widget()) || qobject_cast<QHBoxLayout*>(item.layout());
}

std::vector<LayoutFinding> layoutFindings(const QWidget& window) {
    Audit a{window, {}, {}};
    const QSize room = roomOf(window);
    a.lookForStarved();
    a.oversizedGroups();
    a.labelsOffTheirFields();
    a.hiddenThatKeepRoom();
    a.cutDropLists();
    a.tabsBehindArrows(room);
    a.avoidableScroll(room);
    return a.findings;
}

// Width and height are maximised separately and may come from different pages: one page lacking 40
// px of width and another lacking 100 px of height ask for both. A page with room to spare does
// not lower the result.
Shortfall scrollShortfall(const QWidget& window) {
    Shortfall more;
    for (const Body& b : bodiesOf(window)) {
        const QSize least = leastOf(*b.area, *b.shownOne), room = b.shownOne->viewport()->size();
        more.width = std::max(more.width, least.width() - room.width());
        more.height = std::max(more.height, least.height() - room.height());
    }
    return more;
}

// Describes the first page that does not fit and ignores later ones; an empty string means that
// none has to scroll. The room it quotes is the whole window's, not the viewport of the page.
std::string scrollReason(const QWidget& window) {
    const QSize room = roomOf(window);
    for (const Body& b : bodiesOf(window)) {
        const QSize needs = leastOf(*b.area, *b.shownOne), has = b.shownOne->viewport()->size();
        if (needs.height() <= has.height() && needs.width() <= has.width()) continue;
        return pageName(*b.area) + " needs " + std::to_string(needs.width()) + " x " +
               std::to_string(needs.height()) + " px at its controls' smallest, the room is " + std::to_string(room.width()) + " x " +
               std::to_string(room.height());
    }
    return "";
}

}  // namespace rv::ui
