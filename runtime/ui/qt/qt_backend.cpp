#include "runtime/ui/qt/qt_backend.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QMessageBox>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QImage>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextFrame>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QGuiApplication>
#include <QStyledItemDelegate>
#include <QShortcut>
#include <QTreeView>
#include <QTreeWidget>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/html_editor.h"
#include "runtime/ui/html_viewer.h"
#include "runtime/ui/images.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/qt/layout_audit.h"
#include "runtime/ui/ui_state.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kImageIconSize = 32;  // an image control naming an icon shows the theme's at the old icons' size

// Without the '&' that marks a hot key.
QString plainText(const std::string& s) { return q(withoutHotKey(s)); }

QString objectNameOf(const Control& c) { return QStringLiteral("control-%1").arg(c.id()); }

bool isField(ControlKind k) { return k == ControlKind::Entry || k == ControlKind::Password || k == ControlKind::Spin; }

// An answer that a procedure thread waits for while the GUI thread shows a dialog.
template <class T>
class Answer {
public:
    void set(T value) {
        std::lock_guard lk(m_);
        if (value_) return;  // the first answer counts
        value_ = std::move(value);
        cv_.notify_all();
    }
    T wait() {
        std::unique_lock lk(m_);
        cv_.wait(lk, [&] { return value_.has_value(); });
        return *value_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<T> value_;
};

// Widgets whose user actions the backend hears about by overriding handlers (so no moc is needed).

// A window's widget whose close box only tells the procedure, which decides whether it closes; it
// also tells when the window system activates or deactivates it, and when it was resized.
template <class Base>
class ClosedByProcedure : public Base {
public:
    std::function<void()> onClose, onResize;
    std::function<void(bool)> onActivation;
    std::function<bool(QKeyEvent*)> onKey;              // Enter and Escape that no control took
    std::function<void(const QString&)> onStatusTip;  // a menu item's or control's message

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::StatusTip && onStatusTip) {
            onStatusTip(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        }
        return Base::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (onKey && onKey(e)) return;
        Base::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (onClose) onClose();
    }
    void changeEvent(QEvent* e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && onActivation) onActivation(this->isActiveWindow());
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (onResize) onResize();
    }
};

using TopWidget = ClosedByProcedure<QWidget>;
// The application frame: a main window around an MDI area.
using FrameWindow = ClosedByProcedure<QMainWindow>;

// A push button that hands the program the keys a window takes itself (the calendar's arrows,
// pages and Escape) and the right mouse button.
class KeyButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    std::function<void(int)> onKey;  // Escape comes here too: the window presses Avbryt, else tells the program

protected:
    void keyPressEvent(QKeyEvent* e) override {
        static const std::map<int, int> keys{{Qt::Key_Left, key::Left},     {Qt::Key_Up, key::Up},
                                             {Qt::Key_Right, key::Right},   {Qt::Key_Down, key::Down},
                                             {Qt::Key_PageUp, key::PageUp}, {Qt::Key_PageDown, key::PageDown},
                                             {Qt::Key_Escape, key::Escape}};
        auto it = keys.find(e->key());
        if (it != keys.end() && onKey) {
            onKey(it->second);
            return;
        }
        QPushButton::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && onKey) {
            onKey(key::RightClick);
            return;
        }
        QPushButton::mousePressEvent(e);
    }
};

// The keys of a field that the program hears of: Ctrl+' and Ctrl+H (the forms' ditto keys); 0 for
// any other.
int dittoKeyOf(const QKeyEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) return 0;
    return e->key() == Qt::Key_Apostrophe ? key::CtrlQuote : e->key() == Qt::Key_H ? key::CtrlH : 0;
}

// A window's moves and sizes by the user, told to the window model (its place()).
class PlaceWatch : public QObject {
public:
    PlaceWatch(QWidget* watched, std::function<void(QRect)> onPlace) : QObject(watched), onPlace_(std::move(onPlace)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) onPlace_(static_cast<QWidget*>(watched)->geometry());
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(QRect)> onPlace_;
};

// The same keys on a check box or an option group's radio buttons, for the control they belong to.
class DittoKeys : public QObject {
public:
    DittoKeys(QObject* parent, std::function<void(int)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            if (const int code = dittoKeyOf(static_cast<QKeyEvent*>(e))) {
                onKey_(code);
                return true;
            }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(int)> onKey_;
};

class FieldEdit : public QLineEdit {
public:
    std::function<void()> onUserFocus;
    std::function<void(int)> onKey;  // dittoKeyOf's keys

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (const int code = dittoKeyOf(e); code && onKey) {
            onKey(code);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        if (onUserFocus && (e->reason() == Qt::MouseFocusReason || e->reason() == Qt::TabFocusReason ||
                            e->reason() == Qt::BacktabFocusReason))
            onUserFocus();
    }
};

// A spin field (QSpinBox or QDoubleSpinBox): stepping or typing marks it modified; leaving it (or
// Enter) reads its text back like an entry's.
class SpinField {
public:
    virtual ~SpinField() = default;
    virtual QAbstractSpinBox* box() = 0;
    std::function<void()> onUserFocus;
    bool modified = false;
};

// Its text is the value through the field's picture, and what is typed is read back through it,
// as an entry's is: no locale of Qt's chooses the separators.
template <class Base>
class Spin : public Base, public SpinField {
public:
    using Value = decltype(std::declval<Base>().value());
    explicit Spin(std::string picture) : picture_(std::move(picture)) {}
    QAbstractSpinBox* box() override { return this; }

protected:
    QString textFromValue(Value value) const override {
        const std::string shown = rv::format(Dec::fromReal(static_cast<double>(value)), picture_);
        return QString::fromStdString(shown).trimmed();
    }
    Value valueFromText(const QString& text) const override {
        const rv::Deformatted d = rv::deformat(text.toStdString(), picture_);
        return d.ok ? static_cast<Value>(d.number.toDouble()) : Base::value();
    }
    QValidator::State validate(QString& input, int&) const override {
        const rv::Deformatted d = rv::deformat(input.toStdString(), picture_);
        if (!d.ok || input.trimmed().isEmpty()) return QValidator::Intermediate;
        const double v = d.number.toDouble();
        return v >= Base::minimum() && v <= Base::maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        if (onUserFocus && (e->reason() == Qt::MouseFocusReason || e->reason() == Qt::TabFocusReason ||
                            e->reason() == Qt::BacktabFocusReason))
            onUserFocus();
    }

private:
    std::string picture_;
};

class TextBox : public QPlainTextEdit {
public:
    std::function<void()> onLeave;
    bool modified = false;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        if (onLeave) onLeave();
    }
};

// An HTML editor's command on its document, as the model's editor gives it (html_editor.h).
void applyHtmlCommand(QTextEdit& t, const HtmlCommand& c) {
    namespace e = htmledit;
    QTextCharFormat f;
    QTextCursor cursor = t.textCursor();
    switch (c.code) {
        case e::Load: t.setHtml(QString::fromStdString(c.value)); break;
        case e::NewDocument: t.clear(); break;
        case e::Background: {
            QTextFrameFormat frame = t.document()->rootFrame()->frameFormat();
            frame.setBackground(QColor(QString::fromStdString(c.value)));
            t.document()->rootFrame()->setFrameFormat(frame);
            break;
        }
        case e::Bold:
            f.setFontWeight(t.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
            t.mergeCurrentCharFormat(f);
            break;
        case e::Italic:
            f.setFontItalic(!t.fontItalic());
            t.mergeCurrentCharFormat(f);
            break;
        case e::Underline:
            f.setFontUnderline(!t.fontUnderline());
            t.mergeCurrentCharFormat(f);
            break;
        case e::Copy: t.copy(); break;
        case e::Cut: t.cut(); break;
        case e::Paste: t.paste(); break;
        case e::Delete:
            cursor.removeSelectedText();
            t.setTextCursor(cursor);
            break;
        case e::Find:
            if (!t.find(QString::fromStdString(c.value))) {
                t.moveCursor(QTextCursor::Start);
                if (!t.find(QString::fromStdString(c.value))) QApplication::beep();
            }
            break;
        case e::Font: {
            const size_t bar = c.value.find('|');
            f.setFontFamilies({QString::fromStdString(c.value.substr(0, bar))});
            if (bar != std::string::npos) f.setFontPointSize(std::atoi(c.value.c_str() + bar + 1));
            t.mergeCurrentCharFormat(f);
            break;
        }
        case e::Hyperlink:
            if (!cursor.hasSelection()) {
                cursor.insertHtml("<a href=\"" + QString::fromStdString(c.value).toHtmlEscaped() + "\">" +
                                  QString::fromStdString(c.value).toHtmlEscaped() + "</a>");
            } else {
                f.setAnchor(true);
                f.setAnchorHref(QString::fromStdString(c.value));
                f.setFontUnderline(true);
                f.setForeground(QColor(Qt::blue));
                cursor.mergeCharFormat(f);
            }
            t.setTextCursor(cursor);
            break;
        case e::Image: cursor.insertImage(QString::fromStdString(c.value)); break;
        case e::Indent: {
            QTextBlockFormat b = cursor.blockFormat();
            b.setIndent(b.indent() + 1);
            cursor.setBlockFormat(b);
            break;
        }
        case e::Centre: t.setAlignment(Qt::AlignHCenter); break;
        case e::AlignLeft: t.setAlignment(Qt::AlignLeft); break;
        case e::AlignRight: t.setAlignment(Qt::AlignRight); break;
        case e::SelectAll: t.selectAll(); break;
        case e::Undo: t.undo(); break;
        case e::Redo: t.redo(); break;
        default: break;
    }
}

// The body of a window or a tab page, scrolling when the window is made smaller than it: it asks
// for the room its content wants (a plain scroll area asks for a fixed size), and at least the
// content's width, so that only a body taller than the screen scrolls.
class FitScroll : public QScrollArea {
public:
    explicit FitScroll(QWidget* content) {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);  // a wallpaper behind it stays visible
        content->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return widget()->sizeHint() + QSize(extent(), 0); }
    QSize minimumSizeHint() const override {
        const QSize least = widget()->minimumSizeHint();
        return {least.width() + extent(), std::min(least.height(), 6 * fontMetrics().height())};
    }
    // What the content asks for changes what the body asks for (a plain scroll area only moves
    // its scroll bars), so that the window's layout hears of it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }

private:
    int extent() const { return verticalScrollBar()->sizeHint().width(); }
};

// A picture that scrolls (the preview's page): it asks for the whole picture, so that its window
// opens as large as the picture within the screen, and scrolls what the room leaves out.
class PictureScroll : public QScrollArea {
public:
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        const QSize picture = widget() ? widget()->sizeHint() : QSize();
        return picture + QSize(frame + verticalScrollBar()->sizeHint().width(), frame + horizontalScrollBar()->sizeHint().height());
    }
};

// A drop list as wide as its longest entry, up to kWidestDropList average characters (a longer
// entry is cut rather than the window made wider than the screen).
constexpr int kWidestDropList = 50;
class DropBox : public QComboBox {
public:
    DropBox() { setSizeAdjustPolicy(QComboBox::AdjustToContents); }
    QSize sizeHint() const override { return bounded(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return bounded(QComboBox::minimumSizeHint()); }

private:
    QSize bounded(QSize s) const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QFontMetrics m = fontMetrics();
        const int widest = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(kWidestDropList * m.averageCharWidth(), m.height()), this).width();
        return {std::min(s.width(), widest), s.height()};
    }
};

// The pages of a sheet. A wizard's turn only when the program chooses (Sheet::wizard): its tab bar
// is hidden, and Ctrl+Tab does not turn the page. It asks for the width of its whole tab row, so
// that a window with room shows every tab.
class SheetTabs : public QTabWidget {
public:
    QSize sizeHint() const override {
        QSize s = QTabWidget::sizeHint();
        if (!tabBar()->isHidden()) s.setWidth(std::max(s.width(), tabBar()->sizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4));
        return s;
    }
    void setWizard(bool on) {
        wizard_ = on;
        tabBar()->setVisible(!on);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool turn = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (wizard_ && turn && (e->modifiers() & Qt::ControlModifier)) {
            e->ignore();
            return;
        }
        QTabWidget::keyPressEvent(e);
    }

private:
    bool wizard_ = false;
};

// A cell's background while its row is selected, where the program gives one: its text keeps its
// own colour there.
constexpr int kSelectedBackground = Qt::UserRole + 1;
constexpr int kSelectedForeground = Qt::UserRole + 2;  // and its text there, where it is another
class SelectedColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant bg = index.data(kSelectedBackground);
        const QVariant selectedFg = index.data(kSelectedForeground);
        if (!bg.isValid()) {
            // Its own text colour on the usual highlight (a red row stays red when selected).
            if (selectedFg.isValid()) option->palette.setColor(QPalette::HighlightedText, selectedFg.value<QColor>());
            return;
        }
        option->palette.setColor(QPalette::Highlight, bg.value<QColor>());
        const QVariant fg = selectedFg.isValid() ? selectedFg : index.data(Qt::ForegroundRole);
        if (selectedFg.isValid()) option->palette.setColor(QPalette::HighlightedText, selectedFg.value<QColor>());
        else if (fg.isValid()) option->palette.setColor(QPalette::HighlightedText, fg.value<QBrush>().color());
    }
};

// A list whose rows the program supplies: it never scrolls by itself; scrolling keys, the wheel and
// its scroll bar become requests to the program, and the bar's thumb stands where the program puts
// it (0..100).
class PagedList : public QTreeWidget {
public:
    std::function<void(EventKind, int)> onEvent;  // an event for the list, with its number
    bool tree = false;  // a tree list: Right and Left ask to open and close the current row
    // Dragging rows between lists of one window: a source's row leaves as "<serial> <id> <row>"; a
    // target takes the drags whose source `takesFrom` names and tells them to `onDrop`.
    QByteArray dragTag;  // "<serial> <id>" of a list whose rows may be dragged, else empty
    std::function<bool(uint64_t serial, int id)> takesFrom;
    std::function<void(int sourceId, int row)> onDrop;
    static constexpr const char* kRowMime = "application/x-revikon-list-row";

    PagedList() : thumb_(new QScrollBar(Qt::Vertical, this)) {
        setItemDelegate(new SelectedColours(this));
        thumb_->setObjectName(QStringLiteral("thumb"));
        thumb_->setRange(0, 100);
        thumb_->setPageStep(10);
        setViewportMargins(0, 0, thumb_->sizeHint().width(), 0);
        // It asks for the width of its columns: the layout hears when they change.
        QObject::connect(header(), &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
        QObject::connect(header(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
        QObject::connect(thumb_, &QAbstractSlider::actionTriggered, thumb_, [this](int action) {
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: emitEvent(EventKind::ScrollDown, 0); break;
                case QAbstractSlider::SliderSingleStepSub: emitEvent(EventKind::ScrollUp, 0); break;
                case QAbstractSlider::SliderPageStepAdd: emitEvent(EventKind::PageDown, 0); break;
                case QAbstractSlider::SliderPageStepSub: emitEvent(EventKind::PageUp, 0); break;
                case QAbstractSlider::SliderToMinimum: emitEvent(EventKind::ScrollTop, 0); break;
                case QAbstractSlider::SliderToMaximum: emitEvent(EventKind::ScrollBottom, 0); break;
                default: return;  // a drag is told when the thumb is let go
            }
        });
        QObject::connect(thumb_, &QAbstractSlider::sliderReleased, thumb_,
                         [this] { emitEvent(EventKind::ScrollDrag, thumb_->sliderPosition()); });
    }
    // Where the program puts the thumb; the bar shows it without telling anyone.
    void setThumb(int position) {
        if (thumb_->isSliderDown()) return;
        QSignalBlocker quiet(thumb_);
        thumb_->setValue(position);
    }
    QScrollBar* thumb() const { return thumb_; }
    // The first n columns stay when the list scrolls sideways: a view of their own over the list's
    // left edge, on the list's rows and selection, which never scrolls sideways. It lets the mouse
    // through to the list under it, so that clicks are the list's own.
    void setFixedColumns(int n) {
        if (n <= 0 || fixed_ || n >= columnCount()) return;
        fixedCount_ = n;
        fixed_ = new QTreeView(this);
        fixed_->setObjectName(QStringLiteral("fixed"));
        fixed_->setModel(model());
        fixed_->setSelectionModel(selectionModel());
        fixed_->setItemDelegate(new SelectedColours(fixed_));
        fixed_->setRootIsDecorated(false);
        fixed_->setUniformRowHeights(true);
        fixed_->setFocusPolicy(Qt::NoFocus);
        fixed_->setFrameShape(QFrame::NoFrame);
        fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fixed_->setAttribute(Qt::WA_TransparentForMouseEvents);
        fixed_->header()->setSectionsMovable(false);
        for (int c = n; c < columnCount(); ++c) fixed_->setColumnHidden(c, true);
        QObject::connect(header(), &QHeaderView::sectionResized, fixed_, [this](int column, int, int size) {
            if (column < fixedCount_) fixed_->setColumnWidth(column, size);
            placeFixed();
        });
        QObject::connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixed_->verticalScrollBar(), &QAbstractSlider::setValue);
        for (int c = 0; c < n; ++c) fixed_->setColumnWidth(c, columnWidth(c));
        placeFixed();
        fixed_->show();
    }
    QTreeView* fixedView() const { return fixed_; }
    // The width the column's cells on the page need (with their margins and icons).
    int cellsWidth(int column) const { return sizeHintForColumn(column); }
    // As wide as its columns, as high as the page the program declares (or the layout's default).
    QSize sizeHint() const override {
        const QSize base = QTreeWidget::sizeHint();
        const int width = header()->length() + 2 * frameWidth() + thumb_->sizeHint().width();
        return {std::max(base.width(), width), std::max(base.height(), minimumHeight())};
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int rows = topLevelItemCount();
        const int row = currentItem() ? indexOfTopLevelItem(currentItem()) + 1 : 0;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        switch (e->key()) {
            case Qt::Key_PageUp: emitEvent(EventKind::PageUp, 0); return;
            case Qt::Key_PageDown: emitEvent(EventKind::PageDown, 0); return;
            case Qt::Key_Home:
                if (ctrl) emitEvent(EventKind::ScrollTop, 0);
                else if (rows > 0) moveTo(1);
                return;
            case Qt::Key_End:
                if (ctrl) emitEvent(EventKind::ScrollBottom, 0);
                else if (rows > 0) moveTo(rows);
                return;
            case Qt::Key_Up:
                if (row <= 1) emitEvent(EventKind::ScrollUp, 0);
                else moveTo(row - 1);
                return;
            case Qt::Key_Down:
                if (row >= rows) emitEvent(EventKind::ScrollDown, 0);
                else moveTo(row + 1);
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter: emitEvent(EventKind::AlertKey, ctrl ? key::CtrlEnter : key::Enter); return;
            case Qt::Key_Insert: emitEvent(EventKind::AlertKey, key::Insert); return;
            case Qt::Key_Delete: emitEvent(EventKind::AlertKey, key::Delete); return;
            case Qt::Key_Backspace: emitEvent(EventKind::AlertKey, key::Backspace); return;
            case Qt::Key_Space: emitEvent(EventKind::AlertKey, key::Space); return;
            case Qt::Key_Right:
            case Qt::Key_Left: {
                const bool open = e->key() == Qt::Key_Right;
                if (ctrl) emitEvent(EventKind::AlertKey, open ? key::CtrlRight : key::CtrlLeft);
                else if (tree && row > 0) emitEvent(open ? EventKind::Expand : EventKind::Contract, row);
                else break;
                return;
            }
            default: break;
        }
        // A printable character is the program's (the list's locator), as its code point.
        const QString text = e->text();
        if (text.size() == 1 && text[0].isPrint() && !ctrl) {
            emitEvent(EventKind::AlertKey, static_cast<int>(text[0].unicode()));
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        emitEvent(EventKind::AlertKey, key::RightClick);
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override {
        const int dy = e->angleDelta().y();
        if (dy > 0) emitEvent(EventKind::ScrollUp, 0);
        else if (dy < 0) emitEvent(EventKind::ScrollDown, 0);
        e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        QTreeWidget::resizeEvent(e);
        const QRect area = viewport()->geometry();
        const int w = thumb_->sizeHint().width();
        thumb_->setGeometry(area.right() + 1, area.top(), w, area.height());
        placeFixed();
    }
    // A click selects the row and is the list's Accepted (a choice, for lists that take one click).
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        pressRow_ = 0;
        if (QTreeWidgetItem* it = itemAt(e->position().toPoint())) {
            const int row = indexOfTopLevelItem(it) + 1;
            moveTo(row);
            if (e->button() == Qt::LeftButton) {
                emitEvent(EventKind::Accepted, row);
                pressRow_ = row;
                pressAt_ = e->position().toPoint();
            }
        }
        e->accept();
    }
    // A row pressed and moved far enough is dragged (a list whose rows another list takes).
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragTag.isEmpty() || pressRow_ == 0 || !(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
            QTreeWidget::mouseMoveEvent(e);
            return;
        }
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kRowMime), dragTag + ' ' + QByteArray::number(pressRow_));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        pressRow_ = 0;
        drag->exec(Qt::CopyAction);
        e->accept();
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (dropFrom(e->mimeData())) e->acceptProposedAction();
        else e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (dropFrom(e->mimeData())) e->acceptProposedAction();
        else e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        const auto from = dropFrom(e->mimeData());
        if (!from) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        if (onDrop) onDrop(from->first, from->second);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (itemAt(e->position().toPoint())) emitEvent(EventKind::AlertKey, key::DoubleClick);
        e->accept();
    }

private:
    QScrollBar* thumb_;
    QTreeView* fixed_ = nullptr;
    int fixedCount_ = 0;
    int pressRow_ = 0;
    QPoint pressAt_;
    // The source list's id and the row of a drag this list takes.
    std::optional<std::pair<int, int>> dropFrom(const QMimeData* data) const {
        if (!data || !takesFrom || !data->hasFormat(QString::fromLatin1(kRowMime))) return std::nullopt;
        const QList<QByteArray> parts = data->data(QString::fromLatin1(kRowMime)).split(' ');
        if (parts.size() != 3) return std::nullopt;
        bool ok1 = false, ok2 = false, ok3 = false;
        const uint64_t serial = parts[0].toULongLong(&ok1);
        const int id = parts[1].toInt(&ok2), row = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || row < 1 || !takesFrom(serial, id)) return std::nullopt;
        return std::pair{id, row};
    }
    // Over the fixed columns of the header and the rows, as wide as they are now.
    void placeFixed() {
        if (!fixed_) return;
        int width = 0;
        for (int c = 0; c < fixedCount_; ++c) width += header()->sectionSize(c);
        const QRect area = viewport()->geometry();
        fixed_->header()->setFixedHeight(header()->height());
        fixed_->setGeometry(frameWidth(), frameWidth(), std::min(width, area.width()), area.bottom() + 1 - frameWidth());
    }
    // The row moves at once (the program's next display confirms it), and the program hears of it.
    void moveTo(int row) {
        {
            QSignalBlocker quiet(this);
            setCurrentItem(topLevelItem(row - 1));
        }
        emitEvent(EventKind::NewSelection, row);
    }
    void emitEvent(EventKind k, int n) {
        if (onEvent) onEvent(k, n);
    }
};

// The widgets of one window.
struct View {
    uint64_t serial = 0;
    int thread = 0;                     // the procedure thread the window belongs to
    bool active = true;                 // the window takes input (no later window of its thread covers it)
    QString statusTip;                  // the message pointed at now, shown in the first status zone
    QString firstZone;                  // what the program put in the first status zone
    QPointer<QWidget> top;              // a TopWidget, or the frame's FrameWindow
    QPointer<QMdiSubWindow> sub;        // an MDI child's subwindow in the frame
    QMdiArea* area = nullptr;           // the frame's MDI area
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;
    std::vector<QLabel*> statusLabels;
    std::map<int, QWidget*> widgets;   // control id -> its widget
    std::map<int, QAction*> actions;   // menu and menu item ids -> their actions
    std::map<int, QLabel*> captions;   // a prompt's id -> its label
    // The rows of forms, hidden whole with their field.
    struct FormRow {
        QFormLayout* form;
        QWidget* row;    // what stands in the form: the field, or the field with its look-up
        int prompt = 0;  // the prompt beside it, 0 none
    };
    std::map<int, FormRow> formRows;   // a field's id -> its row
    std::map<int, int> rowFieldOf;     // a prompt's id -> the field of its row
    std::map<int, std::vector<ListRow>> listRows;  // what each list shows
    QTimer* timer = nullptr;           // the window's timer, while Window::timer() > 0
    int timerHundredths = 0;           // the interval it runs with
    int appliedFocus = 0;
    uint64_t opener = 0;               // the window in front when this one opened, 0 none
    bool shown = false;
    // The room the window opened in and the size it asked for when the backend sized it: just
    // after it is first shown it grows by what it asks for beyond that (within the room), as when
    // the first sync filled a drop list.
    QSize room, fitted;
    bool tellsSize = false;            // resizes become Sized events (from just after the first show)
    bool sizePending = false;          // a Sized event is on its way
    std::string wallpaper;             // what is painted behind the controls now ("file|mode")
    std::string icon;                  // the window icon shown now
    std::map<int, std::string> looks;  // control id -> the font and colours applied to it
    std::map<int, std::string> icons;  // control id -> the icon (or list icons) shown on it
};

// The picture for an icon name: its file (findImageFile), else the theme's icon the name is mapped
// to (themeIconName), else none.
QIcon iconFor(const std::string& name) {
    if (name.empty()) return {};
    if (std::string file = findImageFile(name); !file.empty()) return QIcon(q(file));
    const std::string themed = themeIconName(name);
    return themed.empty() ? QIcon() : QIcon::fromTheme(q(themed));
}

// The icons come from the desktop's icon theme, what it lacks from the shipped one, which is also
// the theme where the platform names none (the offscreen platform, a bare X server). Those
// platforms search no icon folders either: the system's data folders' are added.
void useIconTheme() {
    QStringList folders = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (const QString icons = data + QStringLiteral("/icons"); !folders.contains(icons)) folders << icons;
    QIcon::setThemeSearchPaths(folders);
    QIcon::setFallbackThemeName(QLatin1String(kIconTheme));
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QLatin1String(kIconTheme));
}

// The control's declared font and colours over the widget's own; only what the control sets.
void applyLook(View& v, QWidget& widget, const Control& c) {
    const Font& f = c.font();
    const std::string look = f.name + "|" + std::to_string(f.size) + (f.bold ? "b" : "") + (f.italic ? "i" : "") + "|" +
                             std::to_string(c.foreground()) + "|" + std::to_string(c.background());
    auto it = v.looks.find(c.id());
    if (it == v.looks.end() && f.name.empty() && f.size == 0 && !f.bold && !f.italic && c.foreground() == kNoColor && c.background() == kNoColor)
        return;  // never set: the widget keeps the window's look
    if (it != v.looks.end() && it->second == look) return;
    v.looks[c.id()] = look;
    QFont font = widget.parentWidget() ? widget.parentWidget()->font() : QApplication::font(&widget);
    if (!f.name.empty()) font.setFamily(q(f.name));
    if (f.size > 0) font.setPointSize(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    widget.setFont(font);
    QPalette p = QApplication::palette(&widget);
    if (c.foreground() != kNoColor) {
        const QColor fg{QRgb(c.foreground())};
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, fg);
    }
    if (c.background() != kNoColor) {
        const QColor bg{QRgb(c.background())};
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, bg);
    }
    widget.setAutoFillBackground(c.background() != kNoColor);
    widget.setPalette(p);
}

// The kind letter of a picture ('n', 'd', 't', 'p', 's'), 0 for none.
char pictureKind(const std::string& picture) {
    const size_t i = !picture.empty() && picture[0] == '@' ? 1 : 0;
    return i < picture.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(picture[i]))) : 0;
}
// A number, date or time is padded to its picture's width: the blanks are not shown.
bool padsWithBlanks(const std::string& picture) {
    const char k = pictureKind(picture);
    return k == 'n' || k == 'd' || k == 't';
}

// The width of a list column: a number, date or time as wide as its picture's widest value, a text
// as its declared width (else its picture's, up to 40 characters), never less than its heading.
int columnWidth(const QFontMetrics& m, const ListColumn& col) {
    const int pad = 2 * m.horizontalAdvance(QLatin1Char(' ')) + 8;
    const int chars = col.picture.empty() ? 0 : rv::pictureWidth(col.picture);
    int text = 0;
    if (padsWithBlanks(col.picture) || pictureKind(col.picture) == 'p') text = m.horizontalAdvance(QString(chars, QLatin1Char('0')));
    else if (col.width > 0) text = (col.width * m.averageCharWidth() + 3) / 4;
    else text = std::min(chars, 40) * m.averageCharWidth();
    return std::max(text, m.horizontalAdvance(plainText(col.heading))) + pad;
}
Qt::Alignment columnAlignment(const ListColumn& col) {
    Align a = col.align;
    if (a == Align::Left && pictureKind(col.picture) == 'n') a = Align::Right;  // numbers stand right
    return (a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The HTML viewer's page: every resource it names is answered from the parts the model gave
// (HtmlViewer::resource's rule) and from nothing else: QTextDocument's own loading (a local file,
// a data: address, a relative name under the page's folder) is never reached.
class PageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;
    std::map<std::string, HtmlPart> parts;

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        const HtmlPart* part = htmlResource(parts, name.toString().toStdString());
        if (!part) return {};
        const QByteArray bytes(part->bytes.data(), static_cast<qsizetype>(part->bytes.size()));
        if (type != QTextDocument::ImageResource) return bytes;
        QImage image;
        if (!image.loadFromData(bytes)) return {};
        return image;
    }
};

// The viewer's widget: the page above; links are not followed by the widget itself.
class PageBrowser : public QTextBrowser {
public:
    PageBrowser() : page(new PageDocument(this)) {
        setDocument(page);
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setReadOnly(true);
    }
    PageDocument* page;
    unsigned version = 0;
};

// Whether a sheet, tab or group holds a control of which `is` holds.
bool holdsOne(const Control& c, bool (*is)(const Control&)) {
    const auto& kids = static_cast<const Container&>(c).children();
    return std::any_of(kids.begin(), kids.end(), [is](const Control* k) { return is(*k); });
}

// Whether a control takes the room its window grows by: a list, a text box, a scrolling picture, or
// a container holding one.
bool grows(const Control& c) {
    switch (c.kind()) {
        case ControlKind::List:
        case ControlKind::HtmlEditor:
        case ControlKind::HtmlViewer:
        case ControlKind::Text: return true;
        case ControlKind::Image: return c.scrollable();
        case ControlKind::Sheet:
        case ControlKind::Tab:
        case ControlKind::Group: return holdsOne(c, grows);
        default: return false;
    }
}

// Whether a control can use room across beyond its own size: what grows, an entry, a drop list,
// or a container holding one. The others (buttons, check boxes, option groups) keep their size.
bool usesWidth(const Control& c) {
    switch (c.kind()) {
        case ControlKind::Entry:
        case ControlKind::Password:
        case ControlKind::DropList:
        case ControlKind::Combo: return true;
        case ControlKind::Sheet:
        case ControlKind::Tab:
        case ControlKind::Group: return holdsOne(c, usesWidth);
        default: return grows(c);
    }
}

// Whether the container's control `i` is a prompt that stands in the row of the control after it
// (a form's label): the next one is neither a prompt nor a button, nor a group of lines.
bool promptsNext(const std::vector<Control*>& kids, size_t i) {
    if (kids[i]->kind() != ControlKind::Prompt || i + 1 >= kids.size()) return false;
    const Control& next = *kids[i + 1];
    // A group one below the other is a panel, which a prompt before it stands above.
    if (next.kind() == ControlKind::Group) return static_cast<const Container&>(next).isSideBySide();
    return next.kind() != ControlKind::Prompt && next.kind() != ControlKind::Button;
}

// How many prompts from `i` on stand one after the other right before a side-by-side group (the
// lines of a range under them): two or more, else 0.
size_t headsBefore(const std::vector<Control*>& kids, size_t i) {
    size_t j = i;
    while (j < kids.size() && kids[j]->kind() == ControlKind::Prompt) ++j;
    if (j - i < 2 || j >= kids.size() || kids[j]->kind() != ControlKind::Group) return 0;
    return static_cast<const Container*>(kids[j])->isSideBySide() ? j - i : 0;
}

// Whether a control shows anything: not hidden, and a group or option that holds controls holds
// one that shows something (an emptied group takes no room; one declared empty is a frame).
bool showsSomething(const Control& c) {
    if (c.hidden()) return false;
    if (c.kind() != ControlKind::Group && c.kind() != ControlKind::Option) return true;
    const auto& kids = static_cast<const Container&>(c).children();
    if (kids.empty()) return true;
    for (size_t i = 0; i < kids.size(); ++i) {
        if (!showsSomething(*kids[i])) continue;
        // A prompt goes with the control of its row.
        if (!promptsNext(kids, i) || showsSomething(*kids[i + 1])) return true;
    }
    return false;
}

// The "..." button of a look-up, which stands at the end of the field before it.
bool isLookupButton(const Control* c) { return c && c->kind() == ControlKind::Button && plainText(c->text()) == QStringLiteral("..."); }

// A read-only field looks grey and Tab passes it by; a click still reaches it (to copy its text).
void markReadOnly(QWidget& w, const Control& c) {
    const bool ro = c.readOnly();
    if (!w.property("rvFocusPolicy").isValid()) w.setProperty("rvFocusPolicy", static_cast<int>(w.focusPolicy()));
    const auto policy = ro ? Qt::ClickFocus : static_cast<Qt::FocusPolicy>(w.property("rvFocusPolicy").toInt());
    if (w.focusPolicy() != policy) w.setFocusPolicy(policy);
    if (c.background() != kNoColor) return;  // a colour of its own stays
    const QColor base = QApplication::palette(&w).color(ro ? QPalette::Window : QPalette::Base);
    if (w.palette().color(QPalette::Base) == base) return;
    QPalette p = w.palette();
    p.setColor(QPalette::Base, base);
    w.setPalette(p);
}

// Where the frame's size and place are kept between runs: the workstation's settings folder.
std::string windowsIni() { return rv::joinPath(rv::windowsFolder(), "RVVindu.ini"); }

// The buttons of message boxes, in Norwegian whether or not Qt's translation is at hand.
QString buttonText(int value) {
    switch (value) {
        case button::Ok: return QStringLiteral("OK");
        case button::Yes: return QStringLiteral("Ja");
        case button::No: return QStringLiteral("Nei");
        case button::Abort: return QStringLiteral("Avbryt");
        case button::Retry: return QStringLiteral("Prøv igjen");
        case button::Ignore: return QStringLiteral("Ignorer");
        case button::Cancel: return QStringLiteral("Avbryt");
        default: return {};
    }
}

// ---- lines of ranges as a grid ----

// A line of a range ("Kunder: [1] [999999]", "Dato: [..] ... [..] ...", the "Fra"/"Til" heads
// over them): its row's prompt, then cells of an optional prompt, a field and its look-up.
struct RangeLine {
    QGroupBox* box = nullptr;  // captionless
    QLabel* lead = nullptr;
    struct Cell {
        QLabel* prompt = nullptr;  // "Fra" before a field, or a head alone
        std::vector<QWidget*> field;  // the field with its look-up, or a check box
    };
    std::vector<Cell> cells;
};

bool isFieldWidget(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QCheckBox*>(w);
}

// A captionless side-by-side group of prompts, fields and look-ups read as a range line, else
// nothing. An empty prompt after a head fills the head's cell (the room of its look-up).
std::optional<RangeLine> rangeLine(QWidget* widget) {
    auto* group = qobject_cast<QGroupBox*>(widget);
    if (!group || !group->title().isEmpty()) return std::nullopt;
    auto* line = qobject_cast<QHBoxLayout*>(widget->layout());
    if (!line) return std::nullopt;
    std::vector<QWidget*> items;
    for (int i = 0; i < line->count(); ++i) {
        QLayoutItem* item = line->itemAt(i);
        if (item->spacerItem()) continue;
        QWidget* w = item->widget();
        auto* button = qobject_cast<QPushButton*>(w);
        if (!w || !(qobject_cast<QLabel*>(w) || isFieldWidget(w) || (button && button->text() == QStringLiteral("...")))) return std::nullopt;
        items.push_back(w);
    }
    // A check box alone stands in the grid as a line of one cell.
    if (items.empty() || (items.size() == 1 && !qobject_cast<QCheckBox*>(items[0]))) return std::nullopt;
    RangeLine r{group, nullptr, {}};
    // The row's prompt comes first; a line of heads has none, or an empty one.
    const bool heads = std::all_of(items.begin(), items.end(), [](QWidget* w) { return qobject_cast<QLabel*>(w) != nullptr; });
    size_t i = 0;
    if (auto* first = qobject_cast<QLabel*>(items[0]); first && (!heads || first->text().isEmpty())) {
        r.lead = first;
        i = 1;
    }
    for (; i < items.size(); ++i) {
        QWidget* w = items[i];
        auto* label = qobject_cast<QLabel*>(w);
        const bool open = !r.cells.empty() && r.cells.back().field.empty();  // a cell with a prompt alone
        if (label && label->text().isEmpty() && !r.cells.empty()) continue;
        if (label) {
            r.cells.push_back({label, {}});
        } else if (qobject_cast<QPushButton*>(w)) {
            if (r.cells.empty() || r.cells.back().field.empty()) return std::nullopt;
            r.cells.back().field.push_back(w);
        } else if (open) {
            r.cells.back().field.push_back(w);
        } else {
            r.cells.push_back({nullptr, {w}});
        }
    }
    return r;
}

// Lays a run of range lines out as a grid: their row prompts in one column as wide as the widest,
// and the n-th cells of the lines one below the other, of one width, their own prompts too.
void lineUpRanges(std::vector<RangeLine>& run) {
    int leadWidth = 0;
    size_t cells = 0;
    for (const RangeLine& r : run) {
        if (r.lead) leadWidth = std::max(leadWidth, r.lead->sizeHint().width());
        cells = std::max(cells, r.cells.size());
    }
    std::vector<int> promptWidth(cells, 0);
    for (const RangeLine& r : run)
        for (size_t c = 0; c < r.cells.size(); ++c)
            if (r.cells[c].prompt && !r.cells[c].field.empty()) promptWidth[c] = std::max(promptWidth[c], r.cells[c].prompt->sizeHint().width());
    for (RangeLine& r : run) {
        auto* line = static_cast<QHBoxLayout*>(r.box->layout());
        line->setProperty("rvShares", false);  // its cells stay of one width
        while (QLayoutItem* item = line->takeAt(0)) delete item;  // the widgets stay, laid out anew
        if (r.lead) {
            r.lead->setMinimumWidth(leadWidth);
            line->addWidget(r.lead);
        } else {
            line->addSpacing(leadWidth + line->spacing());  // a spacer takes no spacing after it
        }
        for (size_t c = 0; c < cells; ++c) {
            auto* cell = new QHBoxLayout;
            cell->setContentsMargins(0, 0, 0, 0);
            if (c < r.cells.size()) {
                const RangeLine::Cell& k = r.cells[c];
                if (k.prompt) {
                    if (!k.field.empty()) k.prompt->setMinimumWidth(promptWidth[c]);
                    cell->addWidget(k.prompt, k.field.empty() ? 1 : 0);
                }
                for (size_t f = 0; f < k.field.size(); ++f) cell->addWidget(k.field[f], f == 0 ? 1 : 0);
            }
            line->addLayout(cell, 1);
        }
    }
}

// The range lines of a vertical layout that stand one below the other, each run of two or more
// lined up as a grid: of ranges (two with two cells or more), or of lines that each have a prompt.
void lineUpRangesIn(QBoxLayout& layout) {
    std::vector<RangeLine> run;
    const auto endRun = [&] {
        const auto pairs = std::count_if(run.begin(), run.end(), [](const RangeLine& r) { return r.cells.size() >= 2; });
        const bool prompted = std::all_of(run.begin(), run.end(), [](const RangeLine& r) { return r.lead != nullptr; });
        if (run.size() >= 2 && (pairs >= 2 || prompted)) lineUpRanges(run);
        run.clear();
    };
    for (int i = 0; i < layout.count(); ++i) {
        if (std::optional<RangeLine> r = rangeLine(layout.itemAt(i)->widget())) run.push_back(std::move(*r));
        else endRun();
    }
    endRun();
}

}  // namespace

// Grows a window of its own, just after it was first shown, by what it asks for beyond what it
// asked when it was sized (a frame's child is left where the frame's tiling and cascading put it).
void regrow(View& v);

struct QtBackend::Impl {
    QObject* context = nullptr;  // lives on the GUI thread; queued work runs there

    // Open windows: filled on windowOpened, emptied synchronously on windowClosed.
    std::mutex m;
    std::map<uint64_t, Window*> registry;
    uint64_t frameSerial = 0;  // the window shown as the application frame, 0 none
    std::set<uint64_t> children;  // the windows that open inside the frame
    std::set<uint64_t> syncQueued;
    std::map<uint64_t, std::function<void()>> cancels;  // answers waiting procedures get if the backend goes
    uint64_t nextRequest = 1;

    // Registers what a waiting procedure gets if the backend goes first; returns its key.
    uint64_t waiting(std::function<void()> cancel) {
        std::lock_guard lk(m);
        cancels[nextRequest] = std::move(cancel);
        return nextRequest++;
    }
    void answered(uint64_t key) {
        std::lock_guard lk(m);
        cancels.erase(key);
    }

    // GUI thread only.
    std::map<uint64_t, std::unique_ptr<View>> views;
    std::map<int, int> dialogs;  // thread -> the message boxes and file dialogs it waits for now
    QTranslator translator;      // Qt's own texts in Norwegian

    // The thread's window that takes input (its last), 0 none. The thread waits in a dialog.
    static uint64_t activeWindowOf(int thread) {
        std::lock_guard lk(detail::mutex());
        detail::UiThread* t = detail::find(thread);
        return t && !t->windows.empty() ? t->windows.back()->serial() : 0;
    }
    // Input to a window: a window covered by a later one of its thread takes none, and neither do
    // the thread's windows inside the frame while it waits in a dialog (a window of its own is
    // blocked by the dialog's window modality instead). The frame's menus, toolbar and controls
    // are its own; the windows in its MDI area belong to other threads and stay usable.
    void applyInput(View& v) {
        if (!v.top) return;
        const bool on = v.active && !dialogs.count(v.thread);
        if (v.area) {
            if (v.menuBar) v.menuBar->setEnabled(on);
            for (QToolBar* t : v.top->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
                t->setEnabled(on || t->objectName() == QLatin1String("record-toolbar"));
            if (QWidget* central = static_cast<QMainWindow*>(v.top.data())->centralWidget())
                for (QWidget* c : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (c != v.area) c->setEnabled(on);
            return;
        }
        v.top->setEnabled(v.sub ? on : v.active);
    }
    void blockThread(int thread, int delta) {
        if ((dialogs[thread] += delta) <= 0) dialogs.erase(thread);
        for (auto& [serial, v] : views)
            if (v->thread == thread) applyInput(*v);
    }
    // A dialog of a thread stands over its thread's window: modal to a window of its own, over the
    // frame for a window inside it (the frame's other windows stay usable).
    struct DialogPlace {
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::ApplicationModal;
    };
    DialogPlace placeDialog(uint64_t over) {
        auto it = views.find(over);
        if (it == views.end() || !it->second->top) return {QApplication::activeWindow(), Qt::ApplicationModal};
        View& v = *it->second;
        if (v.sub) return {v.sub->mdiArea()->window(), Qt::NonModal};
        if (v.area) return {v.top, Qt::NonModal};
        return {v.top, Qt::WindowModal};
    }
    void showDialog(QDialog* dialog, const DialogPlace& place, int thread) {
        dialog->setWindowModality(place.modality);
        if (place.modality == Qt::NonModal) {
            blockThread(thread, 1);
            QObject::connect(dialog, &QDialog::finished, context, [this, thread] { blockThread(thread, -1); });
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }

    bool onGuiThread() const { return QThread::currentThread() == context->thread(); }

    // Runs `f` on the GUI thread and waits for it.
    void runBlocking(const std::function<void()>& f) {
        if (onGuiThread()) f();
        else QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }
    void runLater(std::function<void()> f) { QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection); }

    // Calls `f` with the window, holding the runtime lock, if it is still registered.
    template <class F>
    bool withWindow(uint64_t serial, F&& f) {
        RuntimeLock::Hold model;
        Window* w = nullptr;
        {
            std::lock_guard lk(m);
            auto it = registry.find(serial);
            if (it != registry.end()) w = it->second;
        }
        if (!w) return false;
        f(*w);
        return true;
    }

    // ---- the window in front ----

    // The window in front now: inside the active frame its current child (else the frame), else
    // the active window; 0 none of ours.
    uint64_t frontWindow() const {
        QWidget* active = QApplication::activeWindow();
        uint64_t own = 0;
        for (const auto& [serial, v] : views) {
            if (!v->top) continue;
            if (v->sub) {
                if (v->sub->window() == active && v->sub->mdiArea()->currentSubWindow() == v->sub) return serial;
            } else if (v->top == active) {
                own = serial;
            }
        }
        return own;
    }
    // A window comes to the front and takes the input: inside the frame as its current child, the
    // frame active; a window of its own raised and active.
    static void bringToFront(View& v) {
        if (v.sub) {
            v.sub->mdiArea()->setActiveSubWindow(v.sub);
            v.sub->window()->activateWindow();
        } else if (v.top) {
            v.top->raise();
            v.top->activateWindow();
        }
    }
    // The window in front closed: the window the user returns to is its thread's that takes input
    // now, else the window it was opened from (or what covers that one on its thread).
    void returnFrom(int thread, uint64_t opener) {
        uint64_t back = activeWindowOf(thread);
        if (!views.count(back)) {
            auto o = views.find(opener);
            back = o == views.end() ? 0 : activeWindowOf(o->second->thread);
            if (!views.count(back)) back = opener;
        }
        auto it = views.find(back);
        if (it == views.end() || !it->second->shown) return;
        View& v = *it->second;
        bringToFront(v);
        withWindow(back, [&](Window& w) { applyFocus(v, w, true); });
    }
    // The model's focus moves the keyboard focus (`again`: also when it is where it was put last).
    // A child of the frame behind another gets it when it comes to the front: a focus moved inside
    // it would bring it in front of the window the user is in.
    void applyFocus(View& v, Window& w, bool again = false) {
        Control* focus = w.focus();
        const int id = focus ? focus->id() : 0;
        if (id == v.appliedFocus && !again) return;
        if (v.sub && v.sub->mdiArea()->currentSubWindow() != v.sub) return;
        v.appliedFocus = id;
        auto f = v.widgets.find(id);
        if (f == v.widgets.end()) return;
        if (!QApplication::activeWindow() && w.active()) v.top->activateWindow();
        f->second->setFocus(Qt::OtherFocusReason);
    }

    // ---- building ----

    void build(Window& w);
    void buildFrame(View& v, Window& w);
    void buildTools(View& v, Window& w, const std::function<void(QWidget*, const Control&)>& add);
    QMdiArea* frameArea();
    void detachChildren(View& frame);
    // The outermost widget of a window: its subwindow in the frame, or its top widget.
    static QWidget* outer(const View& v) { return v.sub ? static_cast<QWidget*>(v.sub.data()) : v.top.data(); }
    QWidget* buildControl(View& v, Window& w, Control& c);
    QHBoxLayout* buildContainer(View& v, Window& w, Container& box, QVBoxLayout* layout, bool keepButtons = false);
    void buildMenu(View& v, Window& w, Menu& menu, QMenu* into, QMenuBar* bar);
    void sync(Window& w);
    void syncControl(View& v, Control& c);
    void syncAllOfThread(int thread);
    void syncTimer(View& v, int hundredths);

    // ---- user actions (GUI thread) ----

    void post(uint64_t serial, int controlId, EventKind kind, int number) {
        withWindow(serial, [&](Window& w) {
            Control* c = controlId ? w.control(controlId) : nullptr;
            if (controlId && !c) return;
            w.post(kind, c, number);
        });
    }
    void postFocus(uint64_t serial, bool gained) {
        withWindow(serial, [&](Window& w) { w.postFocus(gained); });
    }
    // Resizes of a shown window become one Sized event once the window system is done with them.
    void resized(uint64_t serial) {
        auto it = views.find(serial);
        if (it == views.end() || !it->second->tellsSize || it->second->sizePending) return;
        it->second->sizePending = true;
        runLater([this, serial] {
            auto it = views.find(serial);
            if (it == views.end()) return;
            it->second->sizePending = false;
            post(serial, 0, EventKind::Sized, 0);
        });
    }
    // What a window's own widget tells: its close box, its activation (a child of the frame hears
    // of that from the frame's MDI area instead) and its size.
    template <class W>
    void watch(W* widget, uint64_t serial, bool keys) {
        widget->onClose = [this, serial] { post(serial, 0, EventKind::CloseWindow, 0); };
        widget->onResize = [this, serial] { resized(serial); };
        widget->onActivation = [this, serial](bool active) {
            auto it = views.find(serial);
            if (it != views.end() && !it->second->sub) postFocus(serial, active);
        };
        widget->onStatusTip = [this, serial](const QString& tip) { return statusTip(serial, tip); };
        if (keys) widget->onKey = [this, serial](QKeyEvent* e) { return windowKey(serial, e); };
    }
    // The message of what is pointed at goes in the first status zone (the program's text comes
    // back when nothing is); false for a window without a status bar.
    bool statusTip(uint64_t serial, const QString& tip) {
        auto it = views.find(serial);
        if (it == views.end() || it->second->statusLabels.empty()) return false;
        View& v = *it->second;
        v.statusTip = tip;
        v.statusLabels[0]->setText(tip.isEmpty() ? v.firstZone : tip);
        return true;
    }
    // Enter that no control took presses the default button; Escape presses "Avbryt", or closes a
    // window that has none.
    bool windowKey(uint64_t serial, QKeyEvent* e) {
        if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return pressDefault(serial);
        if (e->key() == Qt::Key_Escape) {
            escape(serial, 0);
            return true;
        }
        return false;
    }
    // Escape: the window's "Avbryt"; without one, a button with the focus hands the key to the
    // program (the calendar's days), and elsewhere the window is asked to close.
    void escape(uint64_t serial, int fromButton) {
        int cancel = 0;
        withWindow(serial, [&](Window& w) {
            for (Control* c : w.allControls())
                if (c->kind() == ControlKind::Button && c->usable() &&
                    plainText(c->text()).compare(QStringLiteral("Avbryt"), Qt::CaseInsensitive) == 0) {
                    cancel = c->id();
                    break;
                }
        });
        if (cancel) press(serial, cancel);
        else if (fromButton) post(serial, fromButton, EventKind::AlertKey, key::Escape);
        else post(serial, 0, EventKind::CloseWindow, 0);
    }
    // A line edit's typed text is read back when the field is left (or before a button is pressed).
    void commitEdit(uint64_t serial, int controlId, QLineEdit* edit) {
        if (!edit->isModified()) return;
        std::string text = edit->text().toStdString();
        edit->setModified(false);
        withWindow(serial, [&](Window& w) {
            Control* c = w.control(controlId);
            if (!c || !isField(c->kind()) || c->readOnly()) return;
            static_cast<Field*>(c)->setEditText(text);
            w.post(EventKind::Accepted, c, 0);
        });
    }
    void commitSpin(uint64_t serial, int controlId, SpinField* spin) {
        if (!spin->modified) return;
        spin->modified = false;
        std::string text = spin->box()->text().trimmed().toStdString();
        withWindow(serial, [&](Window& w) {
            Control* c = w.control(controlId);
            if (!c || c->kind() != ControlKind::Spin || c->readOnly()) return;
            static_cast<Field*>(c)->setEditText(text);
            w.post(EventKind::Accepted, c, 0);
        });
    }
    void commitTextBox(uint64_t serial, int controlId, TextBox* box) {
        if (!box->modified) return;
        box->modified = false;
        std::string text = box->toPlainText().toStdString();
        withWindow(serial, [&](Window& w) {
            Control* c = w.control(controlId);
            if (!c || c->kind() != ControlKind::Text || c->readOnly()) return;
            static_cast<Field*>(c)->setEditText(text);
            w.post(EventKind::Accepted, c, 0);
        });
    }
    // Every field of the window with typed text not yet read back.
    void commitAll(uint64_t serial) {
        auto it = views.find(serial);
        if (it == views.end()) return;
        for (auto& [id, widget] : it->second->widgets) {
            if (auto* e = dynamic_cast<FieldEdit*>(widget)) commitEdit(serial, id, e);
            else if (auto* t = dynamic_cast<TextBox*>(widget)) commitTextBox(serial, id, t);
            else if (auto* sp = dynamic_cast<SpinField*>(widget)) commitSpin(serial, id, sp);
        }
    }
    void press(uint64_t serial, int buttonId) {
        commitAll(serial);
        post(serial, buttonId, EventKind::Accepted, 0);
    }
    // A standard action, done here; false for none.
    bool perform(StandardAction action) {
        QWidget* focus = QApplication::focusWidget();
        auto* line = qobject_cast<QLineEdit*>(focus);
        auto* text = qobject_cast<QPlainTextEdit*>(focus);
        switch (action) {
            case StandardAction::None: return false;
            case StandardAction::Cut:
                if (line) line->cut();
                if (text) text->cut();
                return true;
            case StandardAction::Copy:
                if (line) line->copy();
                if (text) text->copy();
                return true;
            case StandardAction::Paste:
                if (line) line->paste();
                if (text) text->paste();
                return true;
            case StandardAction::Tile:
            case StandardAction::ArrangeIcons:
                if (QMdiArea* area = frameArea()) area->tileSubWindows();
                return true;
            case StandardAction::Cascade:
                if (QMdiArea* area = frameArea()) area->cascadeSubWindows();
                return true;
        }
        return false;
    }
    bool pressDefault(uint64_t serial) {
        int id = 0;
        withWindow(serial, [&](Window& w) {
            if (Button* b = w.defaultButton(); b && b->usable()) id = b->id();
        });
        if (id) press(serial, id);
        return id != 0;
    }
    // The frame's window menu (the one holding the tile and cascade items) ends with the open
    // windows inside the frame; choosing one brings it to the front.
    void listWindows(QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->property("rvWindowList").toBool()) delete a;
        QMdiArea* area = frameArea();
        if (!area || area->subWindowList().isEmpty()) return;
        QAction* line = menu->addSeparator();
        line->setProperty("rvWindowList", true);
        int n = 0;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
            a->setProperty("rvWindowList", true);
            a->setObjectName(QStringLiteral("window-list-%1").arg(n));
            a->setCheckable(true);
            a->setChecked(sub == area->activeSubWindow());
            QPointer<QMdiSubWindow> target = sub;
            QObject::connect(a, &QAction::triggered, context, [area, target] {
                if (!target) return;
                if (target->isMinimized()) target->showNormal();
                area->setActiveSubWindow(target);
            });
        }
    }
};

// ---- building the widgets ----

void QtBackend::Impl::buildMenu(View& v, Window& w, Menu& menu, QMenu* into, QMenuBar* bar) {
    const uint64_t serial = w.serial();
    for (Control* c : menu.children()) {
        if (c->kind() == ControlKind::Menu) {
            QMenu* sub = into ? into->addMenu(q(c->text())) : bar->addMenu(q(c->text()));
            sub->setObjectName(objectNameOf(*c));
            v.actions[c->id()] = sub->menuAction();
            buildMenu(v, w, *static_cast<Menu*>(c), sub, nullptr);
            for (Control* k : static_cast<Menu*>(c)->children())
                if (k->standard() == StandardAction::Tile || k->standard() == StandardAction::Cascade) {
                    QObject::connect(sub, &QMenu::aboutToShow, context, [this, sub] { listWindows(sub); });
                    break;
                }
        } else if (c->kind() == ControlKind::MenuItem) {
            auto* item = static_cast<MenuItem*>(c);
            QAction* a = nullptr;
            if (item->separator()) {
                a = into ? into->addSeparator() : bar->addSeparator();
            } else {
                a = into ? into->addAction(q(c->text())) : bar->addAction(q(c->text()));
                const int id = c->id();
                const StandardAction standard = c->standard();
                QObject::connect(a, &QAction::triggered, context, [this, serial, id, standard] {
                    if (!perform(standard)) post(serial, id, EventKind::Accepted, 0);
                });
            }
            a->setObjectName(objectNameOf(*c));
            v.actions[c->id()] = a;
        }
    }
}

// A declared size in dialog units, through the widget's font: a quarter of the average character
// width across, an eighth of the line height down. It is the least the layout gives the control.
void applySize(QWidget& widget, const Control& c) {
    const QFontMetrics m = widget.fontMetrics();
    if (c.width() > 0) widget.setMinimumWidth((c.width() * m.averageCharWidth() + 3) / 4);
    if (c.height() > 0) widget.setMinimumHeight((c.height() * m.height() + 7) / 8);
}

QWidget* QtBackend::Impl::buildControl(View& v, Window& w, Control& c) {
    const uint64_t serial = w.serial();
    const int id = c.id();
    QWidget* widget = nullptr;
    switch (c.kind()) {
        case ControlKind::Prompt: widget = new QLabel(plainText(c.text())); break;
        case ControlKind::Spin: {
            auto& field = static_cast<Field&>(c);
            const int places = QtBackend::pictureDecimals(field.picture());
            QAbstractSpinBox* box = nullptr;
            SpinField* spin = nullptr;
            if (places > 0) {
                auto* d = new Spin<QDoubleSpinBox>(field.picture());
                d->setDecimals(places);
                QObject::connect(d, &QDoubleSpinBox::valueChanged, context, [d] { d->modified = true; });
                box = d;
                spin = d;
            } else {
                auto* i = new Spin<QSpinBox>(field.picture());
                QObject::connect(i, &QSpinBox::valueChanged, context, [i] { i->modified = true; });
                box = i;
                spin = i;
            }
            box->setKeyboardTracking(true);
            QObject::connect(box, &QAbstractSpinBox::editingFinished, context, [this, serial, id, spin] { commitSpin(serial, id, spin); });
            spin->onUserFocus = [this, serial, id] { post(serial, id, EventKind::Selected, 0); };
            widget = box;
            break;
        }
        case ControlKind::Entry:
        case ControlKind::Password: {
            auto* e = new FieldEdit;
            if (c.kind() == ControlKind::Password) e->setEchoMode(QLineEdit::Password);
            // Enter ends the edit (editingFinished) and goes on to the window, which presses its
            // default button.
            QObject::connect(e, &QLineEdit::editingFinished, context, [this, serial, id, e] { commitEdit(serial, id, e); });
            e->onUserFocus = [this, serial, id] { post(serial, id, EventKind::Selected, 0); };
            e->onKey = [this, serial, id](int code) { post(serial, id, EventKind::AlertKey, code); };
            widget = e;
            break;
        }
        case ControlKind::Text: {
            auto* t = new TextBox;
            QObject::connect(t, &QPlainTextEdit::textChanged, context, [t] {
                if (t->hasFocus()) t->modified = true;
            });
            t->onLeave = [this, serial, id, t] { commitTextBox(serial, id, t); };
            widget = t;
            break;
        }
        case ControlKind::Check: {
            auto* b = new QCheckBox(q(c.text()));
            QObject::connect(b, &QCheckBox::clicked, context, [this, serial, id](bool on) {
                commitAll(serial);
                post(serial, id, EventKind::Accepted, on ? 1 : 0);
            });
            b->installEventFilter(new DittoKeys(b, [this, serial, id](int code) { post(serial, id, EventKind::AlertKey, code); }));
            widget = b;
            break;
        }
        case ControlKind::Option: {
            auto* box = new QGroupBox(q(c.text()));
            auto* layout = new QVBoxLayout(box);
            for (Control* r : static_cast<Option&>(c).children()) {
                if (r->kind() != ControlKind::Radio) continue;
                auto* rb = new QRadioButton(q(r->text()));
                rb->setObjectName(objectNameOf(*r));
                const int radioId = r->id();
                QObject::connect(rb, &QRadioButton::clicked, context, [this, serial, id, radioId] {
                    commitAll(serial);
                    withWindow(serial, [&](Window& win) {
                        Control* option = win.control(id);
                        Control* radio = win.control(radioId);
                        if (!option || !radio) return;
                        static_cast<Option*>(option)->choose(*static_cast<Radio*>(radio));
                        win.post(EventKind::Accepted, option, 0);
                    });
                });
                rb->installEventFilter(new DittoKeys(rb, [this, serial, id](int code) { post(serial, id, EventKind::AlertKey, code); }));
                layout->addWidget(rb);
                v.widgets[radioId] = rb;
            }
            box->setProperty("rvChoices", layout->count());  // where its choices flow, they stand in a row
            widget = box;
            break;
        }
        case ControlKind::DropList:
        case ControlKind::Combo: {
            auto* combo = new DropBox;
            combo->setEditable(c.kind() == ControlKind::Combo);
            QObject::connect(combo, &QComboBox::activated, context, [this, serial, id](int index) {
                commitAll(serial);
                post(serial, id, EventKind::NewSelection, index + 1);
                post(serial, id, EventKind::Accepted, index + 1);
            });
            if (QLineEdit* e = combo->lineEdit()) {
                QObject::connect(e, &QLineEdit::editingFinished, context, [this, serial, id, e] {
                    if (!e->isModified()) return;
                    e->setModified(false);
                    std::string text = e->text().toStdString();
                    withWindow(serial, [&](Window& win) {
                        if (Control* dc = win.control(id)) {
                            static_cast<DropList*>(dc)->type(text);
                            win.post(EventKind::Accepted, dc, -1);
                        }
                    });
                });
            }
            widget = combo;
            break;
        }
        case ControlKind::List: {
            auto& list = static_cast<List&>(c);
            auto* tree = new PagedList;
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setSelectionMode(QAbstractItemView::SingleSelection);
            tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QStringList headings;
            for (const ListColumn& col : list.columns()) headings << q(col.heading);
            tree->setColumnCount(std::max<int>(1, headings.size()));
            tree->setHeaderLabels(headings);
            if (headings.isEmpty()) tree->setHeaderHidden(true);
            for (size_t i = 0; i < list.columns().size(); ++i) {
                tree->setColumnWidth(static_cast<int>(i), columnWidth(tree->fontMetrics(), list.columns()[i]));
                tree->headerItem()->setTextAlignment(static_cast<int>(i), columnAlignment(list.columns()[i]));
            }
            tree->onEvent = [this, serial, id](EventKind k, int n) { post(serial, id, k, n); };
            // Rows dragged between the window's lists, as the lists declared before it opened.
            for (Control* other : w.allControls())
                if (other->kind() == ControlKind::List && static_cast<List*>(other)->acceptsDropsFrom(list)) {
                    tree->dragTag = QByteArray::number(static_cast<qulonglong>(serial)) + ' ' + QByteArray::number(id);
                    break;
                }
            if (!list.dropSources().empty()) {
                const std::vector<int> sources = list.dropSources();
                tree->setAcceptDrops(true);
                tree->viewport()->setAcceptDrops(true);
                tree->takesFrom = [serial, sources](uint64_t s, int source) {
                    return s == serial && std::find(sources.begin(), sources.end(), source) != sources.end();
                };
                tree->onDrop = [this, serial, id](int source, int row) {
                    withWindow(serial, [&](Window& win) {
                        auto* target = dynamic_cast<List*>(win.control(id));
                        auto* from = dynamic_cast<List*>(win.control(source));
                        if (target && from) win.postDrop(*target, *from, row);
                    });
                };
            }
            tree->setFixedColumns(list.fixedColumns());
            if (list.visibleRows() > 0) {  // tall enough for the page the program shows
                const int row = tree->fontMetrics().height() + 6;
                tree->setMinimumHeight(tree->header()->sizeHint().height() + list.visibleRows() * row + 2 * tree->frameWidth());
            }
            widget = tree;
            break;
        }
        case ControlKind::Sheet: {
            auto& sheet = static_cast<Sheet&>(c);
            auto* tabs = new SheetTabs;
            // Each page scrolls when the window is lower than it.
            for (Container* tab : sheet.tabs()) {
                auto* page = new QWidget;
                auto* layout = new QVBoxLayout(page);
                buildContainer(v, w, *tab, layout);
                if (!grows(*tab)) layout->addStretch(1);
                auto* scroll = new FitScroll(page);
                scroll->setObjectName(objectNameOf(*tab));
                tabs->addTab(scroll, q(tab->text()));
                v.widgets[tab->id()] = scroll;
            }
            if (!grows(sheet)) tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
            QObject::connect(tabs, &QTabWidget::tabBarClicked, context, [this, serial, id](int index) {
                if (index < 0) return;
                commitAll(serial);
                post(serial, id, EventKind::NewSelection, index + 1);
            });
            widget = tabs;
            break;
        }
        case ControlKind::Group: {
            auto& group = static_cast<Container&>(c);
            auto* box = new QGroupBox(q(c.text()));
            if (group.isSideBySide()) {
                // Its controls left to right. The room beyond their own sizes goes to what grows
                // (lists, text boxes and what holds them), else to entries and drop lists (and
                // what holds them); the others (buttons, check boxes, option groups) keep their
                // size, and the line stands at the left when none takes more. Without a caption the box is flat and
                // takes no margins of its own.
                auto* line = new QHBoxLayout(box);
                line->setProperty("rvShares", true);  // see shareByNeed
                if (c.text().empty()) {
                    box->setFlat(true);
                    line->setContentsMargins(0, 0, 0, 0);
                }
                const auto& kids = group.children();
                const bool anyGrows = std::any_of(kids.begin(), kids.end(), [](const Control* k) { return grows(*k); });
                const bool anyWide = std::any_of(kids.begin(), kids.end(), [](const Control* k) { return usesWidth(*k); });
                bool stretched = false;
                for (Control* k : kids) {
                    QWidget* built = buildControl(v, w, *k);
                    if (isLookupButton(k)) built->setMaximumWidth(3 * built->fontMetrics().height());
                    // A line of prompts alone is a row of heads: they share its width, as the
                    // columns under them do.
                    const bool takesRoom = anyGrows ? grows(*k)
                                           : anyWide ? usesWidth(*k) && !isLookupButton(k)
                                                     : k->kind() == ControlKind::Prompt;
                    stretched = stretched || takesRoom;
                    line->addWidget(built, takesRoom ? 1 : 0);
                }
                // A line where none takes room stands at the left; so does one whose controls that
                // take it are hidden (the spacer grows only when no shown control has a stretch).
                if (!stretched) line->addStretch(1);
                else line->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
            } else {
                auto* layout = new QVBoxLayout(box);
                buildContainer(v, w, group, layout);
                if (!grows(group)) layout->addStretch(1);  // its controls at their heights, at the top
            }
            widget = box;
            break;
        }
        case ControlKind::Image: {  // the picture comes with the first sync
            auto* label = new QLabel;
            if (c.scrollable()) {
                auto* area = new PictureScroll;
                area->setWidget(label);
                area->setAlignment(Qt::AlignCenter);
                widget = area;
            } else {
                widget = label;
            }
            break;
        }
        case ControlKind::Button: {
            auto* b = new KeyButton(q(c.text()));
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, context, [this, serial, id] { press(serial, id); });
            b->onKey = [this, serial, id](int code) {
                if (code == key::Escape) escape(serial, id);
                else post(serial, id, EventKind::AlertKey, code);
            };
            widget = b;
            break;
        }
        case ControlKind::Progress: widget = new QProgressBar; break;
        case ControlKind::HtmlEditor: {
            // The widget edits the document itself: the model's commands come to it (syncControl),
            // and every change goes back to the model.
            auto& editor = static_cast<HtmlEditor&>(c);
            auto* t = new QTextEdit;
            t->setAcceptRichText(true);
            editor.takeCommands();
            t->setHtml(q(editor.save()));
            editor.setLive(true);
            editor.documentEdited(t->toHtml().toStdString());
            QObject::connect(t, &QTextEdit::textChanged, context, [this, serial, id, t] {
                const std::string html = t->toHtml().toStdString();
                withWindow(serial, [&](Window& w) {
                    if (Control* k = w.control(id); k && k->kind() == ControlKind::HtmlEditor) static_cast<HtmlEditor*>(k)->documentEdited(html);
                });
            });
            widget = t;
            break;
        }
        case ControlKind::HtmlViewer: {
            // A click on a link goes to the model, which keeps only an address it may open.
            auto* page = new PageBrowser;
            QObject::connect(page, &QTextBrowser::anchorClicked, context, [this, serial, id](const QUrl& url) {
                bool kept = false;
                withWindow(serial, [&](Window& w) {
                    if (Control* k = w.control(id); k && k->kind() == ControlKind::HtmlViewer)
                        kept = static_cast<HtmlViewer*>(k)->click(url.toString().toStdString());
                });
                if (kept) post(serial, id, EventKind::Accepted, 0);
            });
            widget = page;
            break;
        }
        case ControlKind::Region:
        case ControlKind::Divider: {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            widget = line;
            break;
        }
        default: widget = new QWidget; break;
    }
    widget->setObjectName(objectNameOf(c));
    applySize(*widget, c);
    v.widgets[id] = widget;
    return widget;
}

// Prompts and the control after them become rows, a look-up's "..." button at the end of its
// field; the other buttons go in a row at the bottom, which is handed back instead when
// `keepButtons` (a window's buttons stay below its scrolling body). Lists, text boxes and the
// containers holding them take the room the window grows by.
QHBoxLayout* QtBackend::Impl::buildContainer(View& v, Window& w, Container& box, QVBoxLayout* layout, bool keepButtons) {
    QFormLayout* form = nullptr;
    QHBoxLayout* buttons = nullptr;
    const auto& kids = box.children();
    auto addForm = [&] {
        if (!form) {
            form = new QFormLayout;
            layout->addLayout(form);
        }
    };
    // A prompt's label, beside its field.
    auto promptLabel = [&](Control& prompt, QWidget* field) {
        auto* label = new QLabel(q(prompt.text()));
        label->setObjectName(objectNameOf(prompt));
        v.widgets[prompt.id()] = label;
        v.captions[prompt.id()] = label;
        label->setBuddy(field);
        return label;
    };
    // The field's widget, with the look-up button after it beside it.
    auto fieldRow = [&](size_t& i) -> std::pair<QWidget*, QWidget*> {
        QWidget* field = buildControl(v, w, *kids[i]);
        if (i + 1 >= kids.size() || !isLookupButton(kids[i + 1])) return {field, field};
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(field, 1);
        line->addWidget(buildControl(v, w, *kids[++i]));
        return {row, field};
    };
    for (size_t i = 0; i < kids.size(); ++i) {
        Control* c = kids[i];
        if (c->kind() == ControlKind::Button) {
            if (!buttons) buttons = new QHBoxLayout;
            buttons->addWidget(buildControl(v, w, *c));
            continue;
        }
        if (const size_t heads = headsBefore(kids, i); heads > 0) {
            // Prompts one after the other over the lines of a range: a line of heads.
            form = nullptr;
            auto* line = new QGroupBox;  // flat and captionless, as the lines under it
            line->setFlat(true);
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            for (size_t k = 0; k < heads; ++k) row->addWidget(buildControl(v, w, *kids[i + k]), 1);
            layout->addWidget(line);
            i += heads - 1;
            continue;
        }
        if (promptsNext(kids, i)) {
            addForm();
            const int fieldId = kids[i + 1]->id();
            auto [row, field] = fieldRow(++i);
            form->addRow(promptLabel(*c, field), row);
            v.formRows[fieldId] = {form, row, c->id()};
            v.rowFieldOf[c->id()] = fieldId;
            continue;
        }
        if (isField(c->kind()) || c->kind() == ControlKind::DropList || c->kind() == ControlKind::Combo) {
            // A field without a prompt still lines up with the rows.
            addForm();
            const int fieldId = c->id();
            QWidget* row = fieldRow(i).first;
            form->addRow(QString(), row);
            v.formRows[fieldId] = {form, row, 0};
            continue;
        }
        form = nullptr;
        layout->addWidget(buildControl(v, w, *c), grows(*c) ? 1 : 0);
    }
    lineUpRangesIn(*layout);
    if (buttons) buttons->insertStretch(0, 1);
    if (buttons && !keepButtons) layout->addLayout(buttons);
    return keepButtons ? buttons : nullptr;
}

void QtBackend::Impl::buildTools(View& v, Window& w, const std::function<void(QWidget*, const Control&)>& add) {
    const uint64_t serial = w.serial();
    for (Control* c : w.toolbar().children()) {
        if (c->kind() == ControlKind::Button) {
            auto* b = new QToolButton;
            b->setText(q(c->text()));
            b->setObjectName(objectNameOf(*c));
            const int id = c->id();
            const StandardAction standard = c->standard();
            QObject::connect(b, &QToolButton::clicked, context, [this, serial, id, standard] {
                if (!perform(standard)) press(serial, id);
            });
            v.widgets[id] = b;
            add(b, *c);
        } else {
            add(buildControl(v, w, *c), *c);
        }
    }
}

QMdiArea* QtBackend::Impl::frameArea() {
    uint64_t frame = 0;
    {
        std::lock_guard lk(m);
        frame = frameSerial;
    }
    auto it = views.find(frame);
    return frame && it != views.end() && it->second->top ? it->second->area : nullptr;
}

// The frame goes: its subwindows' widgets become windows of their own.
void QtBackend::Impl::detachChildren(View& frame) {
    for (auto& [serial, v] : views) {
        if (!v->sub || v->sub->mdiArea() != frame.area) continue;
        QPointer<QMdiSubWindow> sub = v->sub;
        v->sub = nullptr;
        if (QWidget* top = v->top) {
            sub->setWidget(nullptr);
            top->setParent(nullptr, Qt::Window);
            top->show();
        }
        delete sub.data();
    }
}

void QtBackend::Impl::buildFrame(View& v, Window& w) {
    const uint64_t serial = w.serial();
    auto* frame = new FrameWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setObjectName(QStringLiteral("window-%1").arg(serial));
    watch(frame, serial, false);  // Escape never closes the frame
    v.top = frame;
    if (!w.menuBar().children().empty()) {
        v.menuBar = new QMenuBar(frame);
        v.menuBar->setObjectName(objectNameOf(w.menuBar()));
        buildMenu(v, w, w.menuBar(), nullptr, v.menuBar);
        frame->setMenuBar(v.menuBar);
    }
    if (!w.toolbar().children().empty()) {
        QToolBar* tools = frame->addToolBar(QString());
        tools->setObjectName(objectNameOf(w.toolbar()));
        tools->setMovable(false);
        if (const std::string picture = findImageFile(w.toolbarPicture()); !picture.empty())
            tools->setStyleSheet(QStringLiteral("QToolBar#%1 { background-image: url(\"%2\"); }")
                                     .arg(tools->objectName(), q(picture)));
        // The record buttons on a toolbar of their own, which stays usable while a window of the
        // frame's thread covers the frame: they work that window's list.
        QToolBar* records = nullptr;
        buildTools(v, w, [&](QWidget* widget, const Control& c) {
            if (recordActionOf(c) < 0) {
                tools->addWidget(widget);
                return;
            }
            if (!records) {
                records = frame->addToolBar(QString());
                records->setObjectName(QStringLiteral("record-toolbar"));
                records->setMovable(false);
            }
            records->addWidget(widget);
        });
    }
    // The frame's own controls, if any, above the MDI area.
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    buildContainer(v, w, w, layout);
    v.area = new QMdiArea;
    v.area->setObjectName(QStringLiteral("mdi-area"));
    // The child the user activates gains the focus, and the model's focus held back while it was
    // behind (applyFocus); the others lose it.
    QObject::connect(v.area, &QMdiArea::subWindowActivated, context, [this](QMdiSubWindow* active) {
        std::vector<std::pair<uint64_t, bool>> told;
        for (auto& [s, view] : views)
            if (view->sub) told.emplace_back(s, view->sub == active);
        for (auto [s, gained] : told) {
            postFocus(s, gained);
            auto it = views.find(s);
            if (gained && it != views.end()) withWindow(s, [&](Window& w) { applyFocus(*it->second, w); });
        }
    });
    layout->addWidget(v.area, 1);
    frame->setCentralWidget(central);
    if (!w.status().empty()) {
        v.statusBar = frame->statusBar();
        v.statusBar->setSizeGripEnabled(false);
    }
    applySize(*frame, w);  // the least size the frame may be made
    frame->resize(std::max(800, frame->minimumWidth()), std::max(600, frame->minimumHeight()));
}

// The frame opens where the user left it (size, place, maximised), the first time over the
// whole screen.
void showFrame(QWidget& frame) {
    const QByteArray kept = QByteArray::fromBase64(QByteArray::fromStdString(rv::getIni("Frame", "Geometry", "", windowsIni())));
    if (!kept.isEmpty() && frame.restoreGeometry(kept)) {
        frame.show();
        return;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
}
void keepFrameGeometry(const QWidget& frame) {
    rv::putIni("Frame", "Geometry", frame.saveGeometry().toBase64().toStdString(), windowsIni());
}

// ---- columns for a body taller than its room ----

// One part of a body that stands whole in a column: a form's row (its prompt, or none, and what
// stands beside it) or one item of the body's layout, which stands across the body when it grows
// or holds a sheet.
struct BodyPart {
    QWidget* label = nullptr;
    QWidget* field = nullptr;  // a form's row when set
    QLayoutItem* item = nullptr;
    int stretch = 0;
    bool across = false;
    int least = 0;  // its height at its smallest with the gap after it, as the layout audit measures it
};

// Takes the parts out of a body's layout (a column of them, or the columns a flow made), leaving it
// empty; the trailing stretch is dropped.
void takeParts(QBoxLayout& layout, std::vector<BodyPart>& parts) {
    while (layout.count() > 0) {
        const int stretch = layout.stretch(0);
        QLayoutItem* item = layout.takeAt(0);
        if (item->spacerItem()) {
            delete item;
            continue;
        }
        if (auto* form = qobject_cast<QFormLayout*>(item->layout())) {
            while (form->rowCount() > 0) {
                const QFormLayout::TakeRowResult row = form->takeRow(0);
                QWidget* label = row.labelItem ? row.labelItem->widget() : nullptr;
                QWidget* field = row.fieldItem ? row.fieldItem->widget() : nullptr;
                int least = 0;
                if (row.fieldItem && !row.fieldItem->isEmpty())
                    least = std::max(row.fieldItem->minimumSize().height(), row.labelItem && !row.labelItem->isEmpty() ? row.labelItem->minimumSize().height() : 0) +
                            form->verticalSpacing();
                delete row.labelItem;
                delete row.fieldItem;
                if (field) parts.push_back({label, field, nullptr, 0, false, least});
            }
            delete form;
            continue;
        }
        if (auto* line = qobject_cast<QBoxLayout*>(item->layout()); line && line->property("rvColumns").toBool()) {
            for (int c = 0; c < line->count(); ++c)
                if (auto* column = qobject_cast<QBoxLayout*>(line->itemAt(c)->layout())) takeParts(*column, parts);
            delete line;
            continue;
        }
        parts.push_back({nullptr, nullptr, item, stretch, standsAcross(*item, stretch), item->isEmpty() ? 0 : item->minimumSize().height() + layout.spacing()});
    }
}

// Lays the body's parts out: what stands across in its place, each run between in `columns`
// columns (`columnsOfParts`); a run of form rows in a column becomes a form of its own. The
// forms' rows are told to the view (a hidden field hides its row in its new form).
void flowParts(View& v, QBoxLayout& layout, std::vector<BodyPart>& parts, int columns) {
    std::vector<int> heights;
    std::vector<bool> across;
    for (const BodyPart& p : parts) {
        heights.push_back(p.least);
        across.push_back(p.across);
    }
    const std::vector<int> place = columnsOfParts(heights, across, columns);
    bool grows = false;
    QHBoxLayout* line = nullptr;
    QVBoxLayout* column = nullptr;
    QFormLayout* form = nullptr;
    int placed = -1;  // the column taking parts
    const auto endLine = [&] {
        if (!line) return;
        for (int c = 0; c < line->count(); ++c)
            if (auto* col = qobject_cast<QVBoxLayout*>(line->itemAt(c)->layout())) col->addStretch(1);
        line = nullptr;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        BodyPart& p = parts[i];
        if (place[i] < 0) {
            endLine();
            grows = grows || p.stretch > 0;
            if (QWidget* w = p.item->widget()) {
                delete p.item;
                layout.addWidget(w, p.stretch);
            } else {
                layout.addItem(p.item);
                layout.setStretch(layout.count() - 1, p.stretch);
            }
            continue;
        }
        if (!line) {
            line = new QHBoxLayout;
            line->setProperty("rvColumns", true);
            layout.addLayout(line);
            placed = -1;
        }
        if (place[i] != placed) {
            column = new QVBoxLayout;
            line->addLayout(column, 1);
            form = nullptr;
            placed = place[i];
        }
        if (!p.field) {
            form = nullptr;
            if (QWidget* w = p.item->widget()) {
                delete p.item;
                column->addWidget(w);
            } else {
                column->addItem(p.item);
            }
            continue;
        }
        if (!form) {
            form = new QFormLayout;
            column->addLayout(form);
        }
        if (p.label) form->addRow(p.label, p.field);
        else form->addRow(QString(), p.field);
        for (auto& [id, row] : v.formRows)
            if (row.row == p.field) row.form = form;
    }
    endLine();
    if (!grows) layout.addStretch(1);
}

// Flows the body into `columns` columns (1: one below the other, as built).
void flowBody(View& v, QWidget& content, int columns) {
    auto* layout = qobject_cast<QBoxLayout*>(content.layout());
    if (!layout) return;
    std::vector<BodyPart> parts;
    takeParts(*layout, parts);
    flowParts(v, *layout, parts, columns);
}

// What may flow into columns: a window's body (unless it holds a sheet, whose pages flow instead),
// a tab's page, and a group or option in them with its controls one below the other.
std::vector<QWidget*> flowable(QWidget& window) {
    std::vector<QWidget*> out;
    std::set<QWidget*> seen;
    for (QScrollArea* body : window.findChildren<QScrollArea*>()) {
        QWidget* content = body->widget();
        if (!content || !body->widgetResizable() || !qobject_cast<QBoxLayout*>(content->layout())) continue;
        const bool page = qobject_cast<QStackedWidget*>(body->parentWidget()) != nullptr;
        if (page || !content->findChild<QTabWidget*>()) out.push_back(content);
        for (QGroupBox* group : content->findChildren<QGroupBox*>())
            if (qobject_cast<QVBoxLayout*>(group->layout()) && seen.insert(group).second) out.push_back(group);
    }
    return out;
}

// What a flow changed reaches the sizes asked for up to the window at once, not at the next layout
// request: every layout on the way, those nested in a widget's layout among them, asks again.
void forgetSizes(QLayout& layout) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QLayout* inner = item->layout()) forgetSizes(*inner);
        else item->invalidate();
    }
    layout.invalidate();
}
void retellSizes(QWidget& changed, QWidget& window) {
    for (QWidget* w = &changed; w; w = w == &window ? nullptr : w->parentWidget()) {
        if (w->layout()) forgetSizes(*w->layout());
        w->updateGeometry();
    }
}

// How much taller the window would have to be than the room for a body's content to be seen whole
// at its smallest, with everything around it at its smallest too (a page's room is its sheet's).
// A body around it that scrolls would show it whole: there the window asks for its content.
int shortfallOf(QScrollArea& body, QWidget& window, const QSize& room) {
    QWidget* slot = qobject_cast<QStackedWidget*>(body.parentWidget()) ? body.parentWidget() : &body;
    int around = 0;
    for (QWidget* w = slot; w != &window && w->parentWidget();) {
        QWidget* p = w->parentWidget();
        if (auto* area = qobject_cast<QScrollArea*>(p->parentWidget()); area && area->viewport() == p) {
            w = area;  // its content is seen whole
            continue;
        }
        // What the layout above adds to `w`'s least height (or its declared one); beside others, only
        // its margins.
        const int least = std::max(w->minimumSizeHint().height(), w->minimumHeight());
        if (auto* line = qobject_cast<QHBoxLayout*>(p->layout()); line && line->indexOf(w) >= 0) {
            const QMargins m = line->contentsMargins();
            around += std::max(0, p->minimumSizeHint().height() - (line->minimumSize().height() - m.top() - m.bottom()));
        } else {
            around += std::max(0, p->minimumSizeHint().height() - least);
        }
        w = p;
    }
    return body.widget()->minimumSizeHint().height() + around - room.height();
}

// A window that would scroll in its room though it need not: the body (or tab page) most short of
// room is made lower, one step at a time, by flowing it or a group in it into one more column (up
// to `kMostColumns`), whichever makes it lowest at its smallest while the window stays within the
// room's width. A body no step makes lower is left as it is.
void flowIntoColumns(View& v, QWidget& window, const QSize& room) {
    const std::vector<QWidget*> candidates = flowable(window);
    std::map<QWidget*, int> columns;
    std::set<QWidget*> done;  // bodies no step makes lower
    const auto flow = [&](QWidget& c, int n) {
        flowBody(v, c, n);
        retellSizes(c, window);
    };
    for (;;) {
        QWidget* shortest = nullptr;
        int most = 0;
        for (QScrollArea* body : window.findChildren<QScrollArea*>()) {
            QWidget* content = body->widget();
            if (!content || !body->widgetResizable() || done.count(content)) continue;
            if (const int short_ = shortfallOf(*body, window, room); short_ > most) {
                shortest = content;
                most = short_;
            }
        }
        if (!shortest) return;
        // The steps within it, one more column each (for an option, its choices in a row).
        std::vector<std::pair<QWidget*, int>> steps;
        for (QWidget* c : candidates) {
            if (c != shortest && !shortest->isAncestorOf(c)) continue;
            const int had = std::max(1, columns[c]);
            const QVariant choices = c->property("rvChoices");
            const int next = choices.isValid() ? choices.toInt() : had + 1;
            if (had < next && (choices.isValid() || next <= kMostColumns)) steps.push_back({c, next});
        }
        // How low the body stands after the steps `taken` (taken back at once), or -1 where the
        // window would be wider than the room.
        const auto lowAfter = [&](std::initializer_list<const std::pair<QWidget*, int>*> taken) {
            for (const auto* t : taken) flow(*t->first, t->second);
            const int height = window.minimumSizeHint().width() <= room.width() ? shortest->minimumSizeHint().height() : -1;
            for (const auto* t : taken) flow(*t->first, std::max(1, columns[t->first]));
            return height;
        };
        // The step that lowers it most; where none does alone (two columns side by side are each
        // as tall), the pair of steps that does.
        std::vector<const std::pair<QWidget*, int>*> best;
        int lowest = shortest->minimumSizeHint().height();
        for (const auto& step : steps)
            if (const int height = lowAfter({&step}); height >= 0 && height < lowest) {
                best = {&step};
                lowest = height;
            }
        for (size_t i = 0; best.empty() && i < steps.size(); ++i)
            for (size_t j = i + 1; j < steps.size(); ++j)  // one step a candidate: two of them
                if (const int height = lowAfter({&steps[i], &steps[j]}); height >= 0 && height < lowest) {
                    best = {&steps[i], &steps[j]};
                    lowest = height;
                }
        if (best.empty()) {
            done.insert(shortest);
            continue;
        }
        for (const auto* step : best) {
            columns[step->first] = step->second;
            flow(*step->first, step->second);
        }
    }
}

// A window no larger than the room it opens in (the screen, or the frame's MDI area), and
// never needing more: its bodies scroll instead.
void fitInto(QWidget& window, const QSize& room) {
    // What the first sync filled in (a list's columns, a drop list's rows) has not reached the
    // layouts above the bodies yet (their requests are posted).
    for (FitScroll* body : window.findChildren<FitScroll*>()) body->updateGeometry();
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(window.sizeHint().expandedTo(window.minimumSizeHint()).boundedTo(room));
}

// In a line of controls, what grows shares the room by what it asks for (a list by its columns),
// not in equal parts: a narrow tree beside a list of many columns leaves the list its columns.
void shareByNeed(QWidget& window) {
    for (QHBoxLayout* line : window.findChildren<QHBoxLayout*>()) {
        if (!line->property("rvShares").toBool()) continue;
        std::vector<int> growing;
        for (int i = 0; i < line->count(); ++i)
            if (line->stretch(i) > 0) growing.push_back(i);
        if (growing.size() < 2) continue;
        for (int i : growing) line->setStretch(i, std::max(1, line->itemAt(i)->sizeHint().width() / 4));
    }
}

void regrow(View& v) {
    QWidget* window = QtBackend::Impl::outer(v);
    if (!window || !v.top || v.area || v.sub || !v.fitted.isValid() || window->isMaximized() || window->isMinimized()) return;
    const QSize wanted = v.top->sizeHint().expandedTo(v.top->minimumSizeHint());
    const QSize more = (wanted - v.fitted).expandedTo(QSize(0, 0));
    v.fitted = v.fitted.expandedTo(wanted);
    if (more.width() == 0 && more.height() == 0) return;
    window->resize((window->size() + more).boundedTo(v.room).expandedTo(window->size()));
}

void QtBackend::Impl::build(Window& w) {
    auto v = std::make_unique<View>();
    v->serial = w.serial();
    v->thread = w.thread();
    v->opener = frontWindow();
    const uint64_t serial = w.serial();
    bool isFrame = false;
    {
        std::lock_guard lk(m);
        isFrame = frameSerial != 0 && frameSerial == serial;
    }
    if (isFrame) {
        buildFrame(*v, w);
        views[serial] = std::move(v);
        return;
    }
    auto* top = new TopWidget;
    top->setAttribute(Qt::WA_DeleteOnClose, false);
    top->setObjectName(QStringLiteral("window-%1").arg(w.serial()));
    v->top = top;
    watch(top, serial, true);
    // The function keys the window takes, wherever its focus is inside it.
    for (int code : w.alertKeys()) {
        const int n = (code - key::F1) / 0x100 + 1;
        if (code < key::F1 || n < 1 || n > 12) continue;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + (n - 1)), top);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, context, [this, serial, code] {
            withWindow(serial, [&](Window& win) { win.post(EventKind::AlertKey, &win, code); });
        });
    }

    auto* layout = new QVBoxLayout(top);
    if (!w.menuBar().children().empty()) {
        v->menuBar = new QMenuBar(top);
        v->menuBar->setObjectName(objectNameOf(w.menuBar()));
        buildMenu(*v, w, w.menuBar(), nullptr, v->menuBar);
        layout->setMenuBar(v->menuBar);
    }
    if (!w.toolbar().children().empty()) {
        auto* tools = new QHBoxLayout;
        buildTools(*v, w, [tools](QWidget* widget, const Control&) { tools->addWidget(widget); });
        tools->addStretch(1);
        layout->addLayout(tools);
    }
    // The controls scroll when the window is lower than they are; its buttons stay below them.
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* buttons = buildContainer(*v, w, w, bodyLayout, true);
    layout->addWidget(new FitScroll(body), 1);
    if (buttons) layout->addLayout(buttons);
    applySize(*top, w);
    if (!w.status().empty()) {
        v->statusBar = new QStatusBar;
        v->statusBar->setSizeGripEnabled(false);
        layout->addWidget(v->statusBar);
    }
    bool child = false;
    {
        std::lock_guard lk(m);
        child = children.count(serial) > 0;
    }
    if (child)
        if (QMdiArea* area = frameArea()) {
            // The subwindow's close box asks the widget, which only posts CloseWindow.
            v->sub = area->addSubWindow(top);
            v->sub->setAttribute(Qt::WA_DeleteOnClose, false);
            v->sub->setObjectName(QStringLiteral("subwindow-%1").arg(serial));
        }
    views[serial] = std::move(v);
}

// ---- showing the model ----

void QtBackend::Impl::syncControl(View& v, Control& c) {
    auto it = v.widgets.find(c.id());
    if (it == v.widgets.end()) return;
    QWidget* widget = it->second;
    if (c.kind() == ControlKind::Tab) {
        auto* sheet = static_cast<Sheet*>(c.parent());
        auto sit = v.widgets.find(sheet->id());
        if (sit == v.widgets.end()) return;
        auto* tabs = static_cast<QTabWidget*>(sit->second);
        int index = tabs->indexOf(widget);
        tabs->setTabText(index, q(c.text()));
        tabs->setTabVisible(index, !c.hidden());
        tabs->setTabEnabled(index, c.enabled());
        return;
    }
    // A hidden control takes no room: a group or option left with nothing to show goes too, and a
    // form's row goes with its field, prompt and all.
    bool hide = c.kind() == ControlKind::Group || c.kind() == ControlKind::Option ? !showsSomething(c) : c.hidden();
    if (auto r = v.rowFieldOf.find(c.id()); r != v.rowFieldOf.end())
        if (const Control* field = c.window().control(r->second)) hide = hide || field->hidden();
    widget->setHidden(hide);
    if (auto r = v.formRows.find(c.id()); r != v.formRows.end()) {
        const View::FormRow& row = r->second;
        if (row.form->indexOf(row.row) >= 0) row.form->setRowVisible(row.row, !c.hidden());
        if (row.prompt)
            if (const Control* prompt = c.window().control(row.prompt); prompt && prompt->hidden())
                if (auto l = v.widgets.find(row.prompt); l != v.widgets.end()) l->second->setHidden(true);
    }
    widget->setEnabled(c.enabled());
    const QString tip = tipsOff() ? QString() : q(c.tip());
    if (widget->toolTip() != tip) widget->setToolTip(tip);
    if (widget->statusTip() != q(c.message())) widget->setStatusTip(q(c.message()));
    applyLook(v, *widget, c);

    QSignalBlocker quiet(widget);
    switch (c.kind()) {
        case ControlKind::Prompt:
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                QString text = v.captions.count(c.id()) ? q(c.shown()) : plainText(c.shown());
                if (label->text() != text) label->setText(text);
            }
            break;
        case ControlKind::Spin: {
            auto& field = static_cast<Field&>(c);
            auto* spin = dynamic_cast<SpinField*>(widget);
            if (!spin) break;
            QAbstractSpinBox* box = spin->box();
            box->setReadOnly(c.readOnly());
            markReadOnly(*box, c);
            if (box->hasFocus() && spin->modified) break;  // the user is typing or stepping
            double low = field.low().toDouble(), high = field.high().toDouble();
            if (high < low) std::swap(low, high);
            const Binding& b = c.binding();
            double value = 0;
            if (b.bound()) value = b.numeric ? b.number().toDouble() : Dec::parse(b.text()).value_or(Dec(0)).toDouble();
            if (auto* d = qobject_cast<QDoubleSpinBox*>(box)) {
                d->setRange(low, high);
                d->setSingleStep(field.step().toDouble());
                d->setValue(value);
            } else if (auto* i = qobject_cast<QSpinBox*>(box)) {
                i->setRange(static_cast<int>(field.low().toInt()), static_cast<int>(field.high().toInt()));
                i->setSingleStep(std::max<int>(1, static_cast<int>(field.step().toInt())));
                i->setValue(static_cast<int>(b.bound() && b.numeric ? b.number().toInt() : static_cast<int64_t>(value)));
            }
            spin->modified = false;
            break;
        }
        case ControlKind::Entry:
        case ControlKind::Password: {
            auto* e = static_cast<QLineEdit*>(widget);
            e->setReadOnly(c.readOnly());
            markReadOnly(*e, c);
            // The keyboard stops at what a text picture holds (Qt's own limit otherwise).
            const int limit = static_cast<Field&>(c).typedLimit();
            if (e->maxLength() != (limit > 0 ? limit : 32767)) e->setMaxLength(limit > 0 ? limit : 32767);
            if (e->hasFocus() && e->isModified()) break;  // the user is typing
            QString text = q(c.shown());
            if (!static_cast<Field&>(c).editing() && padsWithBlanks(static_cast<Field&>(c).picture())) text = text.trimmed();
            if (e->text() != text) e->setText(text);
            e->setModified(false);
            break;
        }
        case ControlKind::Text: {
            auto* t = static_cast<TextBox*>(widget);
            t->setReadOnly(c.readOnly());
            markReadOnly(*t, c);
            if (t->hasFocus() && t->modified) break;
            QString text = q(c.shown());
            if (t->toPlainText() != text) t->setPlainText(text);
            t->modified = false;
            break;
        }
        case ControlKind::Check: {
            auto* b = static_cast<QCheckBox*>(widget);
            if (b->text() != q(c.text())) b->setText(q(c.text()));
            b->setChecked(static_cast<Check&>(c).ticked());
            break;
        }
        case ControlKind::Option: {
            auto& option = static_cast<Option&>(c);
            static_cast<QGroupBox*>(widget)->setTitle(q(c.text()));
            Radio* chosen = option.chosen();
            for (Control* r : option.children()) {
                auto rit = v.widgets.find(r->id());
                if (rit == v.widgets.end()) continue;
                auto* rb = static_cast<QRadioButton*>(rit->second);
                QSignalBlocker quietRadio(rb);
                rb->setText(q(r->text()));
                rb->setHidden(r->hidden());
                rb->setEnabled(r->enabled());
                rb->setAutoExclusive(false);
                rb->setChecked(r == chosen);
                rb->setAutoExclusive(true);
            }
            break;
        }
        case ControlKind::DropList:
        case ControlKind::Combo: {
            auto& drop = static_cast<DropList&>(c);
            auto* combo = static_cast<QComboBox*>(widget);
            QStringList items;
            for (const DropRow& r : drop.rows()) {
                QStringList cols;
                for (const std::string& col : r.columns) cols << q(col);
                items << cols.join(QStringLiteral("  "));
            }
            QStringList now;
            for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
            if (now != items) {
                combo->clear();
                combo->addItems(items);
            }
            if (drop.dropRows() > 0 && combo->maxVisibleItems() != drop.dropRows()) combo->setMaxVisibleItems(drop.dropRows());
            // A row's own colour in the list, and on the box while it is the chosen one.
            bool coloured = false;
            for (int i = 0; i < static_cast<int>(drop.rows().size()); ++i) {
                const int fg = drop.rows()[i].fg;
                coloured = coloured || fg != kNoColor;
                combo->setItemData(i, fg == kNoColor ? QVariant() : QVariant(QBrush(QColor(QRgb(fg)))), Qt::ForegroundRole);
            }
            combo->setCurrentIndex(drop.current() - 1);
            if (coloured) {
                const int chosen = drop.current() >= 1 ? drop.rows()[drop.current() - 1].fg : kNoColor;
                const QColor text = chosen != kNoColor         ? QColor(QRgb(chosen))
                                    : c.foreground() != kNoColor ? QColor(QRgb(c.foreground()))
                                                                 : QApplication::palette(combo).color(QPalette::ButtonText);
                QPalette palette = combo->palette();
                if (palette.color(QPalette::ButtonText) != text || palette.color(QPalette::Text) != text) {
                    palette.setColor(QPalette::ButtonText, text);
                    palette.setColor(QPalette::Text, text);
                    combo->setPalette(palette);
                }
            }
            if (c.kind() == ControlKind::Combo && combo->lineEdit() && !(combo->lineEdit()->hasFocus() && combo->lineEdit()->isModified()))
                combo->setEditText(q(drop.shown()));
            break;
        }
        case ControlKind::List: {
            auto& list = static_cast<List&>(c);
            auto* tree = static_cast<PagedList*>(widget);
            tree->tree = list.tree();
            for (size_t i = 0; i < list.columns().size() && static_cast<int>(i) < tree->columnCount(); ++i)
                if (tree->headerItem()->text(static_cast<int>(i)) != q(list.columns()[i].heading))
                    tree->headerItem()->setText(static_cast<int>(i), q(list.columns()[i].heading));
            std::string iconNames;
            for (const std::string& name : list.icons()) iconNames += name + "|";
            auto& shownIcons = v.icons[c.id()];
            auto& cached = v.listRows[c.id()];
            if (cached != list.rows() || shownIcons != iconNames || tree->topLevelItemCount() != static_cast<int>(list.rows().size())) {
                shownIcons = iconNames;
                std::vector<QIcon> pictures;
                for (const std::string& name : list.icons()) pictures.push_back(iconFor(name));
                tree->clear();
                QList<QTreeWidgetItem*> items;
                for (const ListRow& r : list.rows()) {
                    auto* item = new QTreeWidgetItem;
                    for (size_t i = 0; i < r.cells.size(); ++i) {
                        // What a picture pads with is not shown: the column is sized and aligned.
                        item->setText(static_cast<int>(i), q(r.cells[i]).trimmed());
                        // A tree's row: indented by its depth, a closed row with rows below it marked.
                        if (i == 0 && list.tree() && r.level != 0)
                            item->setText(0, QString(2 * (std::abs(r.level) - 1), QLatin1Char(' ')) + (r.level < 0 ? QStringLiteral("+ ") : QStringLiteral("  ")) + item->text(0));
                        if (i < list.columns().size()) item->setTextAlignment(static_cast<int>(i), columnAlignment(list.columns()[i]));
                        const int own = i < r.cellFg.size() ? r.cellFg[i] : kNoColor;
                        if (own != kNoColor) {
                            item->setForeground(static_cast<int>(i), QColor(QRgb(own)));
                            if (r.selectedBg != kNoColor) item->setData(static_cast<int>(i), kSelectedBackground, QColor(QRgb(r.selectedBg)));
                            if (r.selectedFg != kNoColor) item->setData(static_cast<int>(i), kSelectedForeground, QColor(QRgb(r.selectedFg)));
                        } else if (r.fg != kNoColor) {
                            item->setForeground(static_cast<int>(i), QColor(QRgb(r.fg)));
                        }
                        if (r.bg != kNoColor) item->setBackground(static_cast<int>(i), QColor(QRgb(r.bg)));
                        if (const int back = i < r.cellBg.size() ? r.cellBg[i] : kNoColor; back != kNoColor) {
                            item->setBackground(static_cast<int>(i), QColor(QRgb(back)));
                            item->setData(static_cast<int>(i), kSelectedBackground, QColor(QRgb(back)));
                        }
                        const int cellIcon = i < r.cellIcons.size() ? r.cellIcons[i] : 0;
                        if (cellIcon >= 1 && cellIcon <= static_cast<int>(pictures.size())) item->setIcon(static_cast<int>(i), pictures[cellIcon - 1]);
                    }
                    if (r.icon >= 1 && r.icon <= static_cast<int>(pictures.size())) item->setIcon(0, pictures[r.icon - 1]);
                    items << item;
                }
                tree->addTopLevelItems(items);
                cached = list.rows();
                // A column grows to the widest value of the page (and its heading), never less
                // than its picture's width.
                for (int i = 0; i < static_cast<int>(list.columns().size()); ++i) {
                    const int wanted = std::max({columnWidth(tree->fontMetrics(), list.columns()[i]), tree->cellsWidth(i),
                                                 tree->header()->sectionSizeHint(i)});
                    if (tree->columnWidth(i) < wanted) tree->setColumnWidth(i, wanted);
                }
            }
            tree->setThumb(list.thumb());
            tree->thumb()->setVisible(list.scrollBar());
            int sel = list.selected();
            QTreeWidgetItem* current = sel >= 1 && sel <= tree->topLevelItemCount() ? tree->topLevelItem(sel - 1) : nullptr;
            if (tree->currentItem() != current) {
                tree->setCurrentItem(current);
                if (!current) tree->clearSelection();
            }
            break;
        }
        case ControlKind::Sheet: {
            auto& sheet = static_cast<Sheet&>(c);
            auto* tabs = static_cast<SheetTabs*>(widget);
            tabs->setWizard(sheet.isWizard());
            if (sheet.selected() >= 1 && tabs->currentIndex() != sheet.selected() - 1) tabs->setCurrentIndex(sheet.selected() - 1);
            break;
        }
        case ControlKind::Group: static_cast<QGroupBox*>(widget)->setTitle(q(c.text())); break;
        case ControlKind::Image: {
            auto& shown = v.icons[c.id()];
            if (shown == c.text()) break;
            shown = c.text();
            auto* label = qobject_cast<QLabel*>(widget);
            if (auto* area = qobject_cast<QScrollArea*>(widget)) label = qobject_cast<QLabel*>(area->widget());
            if (label) {
                if (QMovie* old = label->movie()) {
                    label->setMovie(nullptr);
                    old->deleteLater();
                }
                const QString file = q(findImageFile(c.text()));
                // An animated picture (the transfer program's clips) plays without end.
                if (file.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
                    auto* movie = new QMovie(file, QByteArray(), label);
                    label->setMovie(movie);
                    movie->start();
                    label->adjustSize();
                    break;
                }
                QPixmap picture(file);
                if (picture.isNull()) picture = iconFor(c.text()).pixmap(kImageIconSize);
                label->setPixmap(picture);
                label->adjustSize();
                // A scrolling picture asks for its new size, through the bodies around it (whose
                // sizes a subwindow in the frame took before the picture came).
                for (QWidget* p = widget; p && p != v.top->parentWidget(); p = p->parentWidget()) p->updateGeometry();
            }
            break;
        }
        case ControlKind::Button: {
            const std::string& iconName = static_cast<Button&>(c).icon();
            auto& shownIcon = v.icons[c.id()];
            const bool newIcon = shownIcon != iconName;
            shownIcon = iconName;
            if (auto* b = qobject_cast<QPushButton*>(widget)) {
                if (newIcon) b->setIcon(iconFor(iconName));
                // So does a push button.
                const QString text = c.text().empty() && b->icon().isNull() ? q(c.tip()) : q(c.text());
                if (b->text() != text) b->setText(text);
                b->setDefault(static_cast<Button&>(c).isTheDefault());
            } else if (auto* t = qobject_cast<QToolButton*>(widget)) {
                if (newIcon) t->setIcon(iconFor(iconName));
                // A tool button without a caption whose picture is missing shows its tip instead.
                const bool pictured = !t->icon().isNull();
                QString text = q(c.text());
                if (text.isEmpty() && !pictured) text = q(c.tip());
                if (t->text() != text) t->setText(text);
                t->setToolButtonStyle(!pictured ? Qt::ToolButtonTextOnly : c.text().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
            }
            break;
        }
        case ControlKind::HtmlEditor: {
            auto& editor = static_cast<HtmlEditor&>(c);
            auto* t = static_cast<QTextEdit*>(widget);
            t->setReadOnly(c.readOnly());
            const std::vector<HtmlCommand> commands = editor.takeCommands();
            for (const HtmlCommand& command : commands) applyHtmlCommand(*t, command);
            if (!commands.empty()) editor.documentEdited(t->toHtml().toStdString());
            break;
        }
        case ControlKind::HtmlViewer: {
            auto& viewer = static_cast<HtmlViewer&>(c);
            auto* page = static_cast<PageBrowser*>(widget);
            if (page->version != viewer.version()) {
                page->version = viewer.version();
                page->page->clear();
                page->page->parts = viewer.parts();
                page->setHtml(q(viewer.html()));
            }
            break;
        }
        case ControlKind::Progress: {
            auto& p = static_cast<Progress&>(c);
            auto* bar = static_cast<QProgressBar*>(widget);
            bar->setRange(p.low(), p.high());
            bar->setValue(p.value());
            break;
        }
        default: break;
    }
}

// The wallpaper as a style of the window's own widget (by its object name, so that the controls
// inside keep theirs); the frame's MDI area gets it as its background brush.
void applyWallpaper(View& v, const Window& w) {
    const std::string wanted = w.wallpaper().empty() ? std::string() : w.wallpaper() + "|" + std::to_string(static_cast<int>(w.wallpaperMode()));
    if (wanted == v.wallpaper) return;
    v.wallpaper = wanted;
    const std::string found = findImageFile(w.wallpaper());  // a picture that is missing shows none
    if (v.area) {
        v.area->setBackground(found.empty() ? QBrush(Qt::darkGray) : QBrush(QPixmap(q(found))));
        return;
    }
    QWidget* body = v.sub ? v.sub->widget() : v.top.data();
    if (!body) return;
    if (body->objectName().isEmpty()) body->setObjectName(QStringLiteral("window-%1").arg(w.serial()));
    QString style;
    if (!found.empty()) {
        const QString file = q(found);
        const QString id = QStringLiteral("#") + body->objectName();
        switch (w.wallpaperMode()) {
            case Window::WallpaperMode::Stretched: style = id + QStringLiteral(" { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }").arg(file); break;
            case Window::WallpaperMode::Tiled: style = id + QStringLiteral(" { background-image: url(\"%1\"); background-repeat: repeat-xy; }").arg(file); break;
            case Window::WallpaperMode::Centered:
                style = id + QStringLiteral(" { background-image: url(\"%1\"); background-repeat: no-repeat; background-position: center; }").arg(file);
                break;
        }
    }
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setStyleSheet(style);
}

void QtBackend::Impl::sync(Window& w) {
    auto it = views.find(w.serial());
    if (it == views.end()) return;
    View& v = *it->second;
    if (!v.top) return;
    if (v.top->windowTitle() != q(w.title())) v.top->setWindowTitle(q(w.title()));
    if (v.icon != w.icon()) {
        v.icon = w.icon();
        outer(v)->setWindowIcon(iconFor(v.icon));
    }
    applyWallpaper(v, w);
    for (Control* c : w.allControls()) {
        auto a = v.actions.find(c->id());
        if (a != v.actions.end()) {
            a->second->setEnabled(c->enabled());
            a->second->setVisible(!c->hidden());
            if (a->second->statusTip() != q(c->message())) a->second->setStatusTip(q(c->message()));
            if (!(c->kind() == ControlKind::MenuItem && static_cast<MenuItem*>(c)->separator()) && a->second->text() != q(c->text()))
                a->second->setText(q(c->text()));
            continue;
        }
        syncControl(v, *c);
    }
    if (v.statusBar) {
        // Each zone as wide as the window declares it (in dialog units; none: the rest of the
        // bar), all of them permanent, so that no message of the toolkit's hides them.
        const auto& status = w.status();
        const auto& zones = w.statusZones();
        while (v.statusLabels.size() < status.size()) {
            const size_t i = v.statusLabels.size();
            auto* label = new QLabel;
            label->setObjectName(QStringLiteral("status-%1").arg(i + 1));
            const int width = i < zones.size() ? zones[i] : 0;
            if (width > 0) label->setFixedWidth((width * label->fontMetrics().averageCharWidth() + 3) / 4);
            v.statusBar->addPermanentWidget(label, width > 0 ? 0 : 1);
            v.statusLabels.push_back(label);
        }
        v.firstZone = status.empty() ? QString() : q(status[0]);
        for (size_t i = 0; i < status.size(); ++i) {
            const QString text = i == 0 && !v.statusTip.isEmpty() ? v.statusTip : q(status[i]);
            if (v.statusLabels[i]->text() != text) v.statusLabels[i]->setText(text);
        }
    }
    syncTimer(v, w.timer());
    // A window covered by a later one of its thread takes no input.
    v.active = w.active();
    applyInput(v);
    if (!v.shown) {
        v.shown = true;
        const uint64_t serial = w.serial();
        // What the first sync filled in (a list's columns, a drop list's rows) reaches the window's
        // layout once its requests are taken: the window grows to it then, before its sizes are
        // told to the program (a later size would have a browse page again under the user).
        runLater([this, serial] {
            auto it = views.find(serial);
            if (it == views.end()) return;
            if (QWidget* window = outer(*it->second)) shareByNeed(*window);
            regrow(*it->second);
        });
        runLater([this, serial] {
            if (auto it = views.find(serial); it != views.end()) it->second->tellsSize = true;
        });
        // A window opens where the program places it (where the user left it), else where the
        // window system puts it; from then on its moves and sizes are told to the model.
        const Window::Place place = w.place();
        const QRect kept(place.x, place.y, place.width, place.height);
        // A window the user opens comes to the front.
        if (v.sub) {
            v.top->show();
            v.room = v.sub->mdiArea()->viewport()->size();
            flowIntoColumns(v, *v.sub, v.room);
            fitInto(*v.sub, v.room);
            if (place.known()) v.sub->setGeometry(kept);
            v.fitted = place.known() ? QSize() : v.top->sizeHint().expandedTo(v.top->minimumSizeHint());  // where the user left it, it stays
            v.sub->show();
            bringToFront(v);
        } else if (v.area) {
            showFrame(*v.top);
        } else {
            if (QScreen* screen = v.top->screen()) {
                // Room for the window system's frame around the window too.
                const QSize frame = v.top->frameGeometry().size() - v.top->geometry().size();
                v.room = screen->availableGeometry().size() - frame.expandedTo(QSize(16, 40));
                flowIntoColumns(v, *v.top, v.room);
                fitInto(*v.top, v.room);
                if (place.known() && screen->availableGeometry().intersects(kept)) v.top->setGeometry(kept);
                v.fitted = place.known() ? QSize() : v.top->sizeHint().expandedTo(v.top->minimumSizeHint());
            }
            v.top->show();
            bringToFront(v);
        }
        if (!v.area)
            runLater([this, serial] {
                auto it = views.find(serial);
                if (it == views.end() || !outer(*it->second)) return;
                QWidget* widget = outer(*it->second);
                auto tell = [this, serial](QRect r) {
                    runLater([this, serial, r] {
                        withWindow(serial, [&](Window& win) { win.placed({r.x(), r.y(), r.width(), r.height()}); });
                    });
                };
                new PlaceWatch(widget, tell);
                tell(widget->geometry());
            });
    }
    applyFocus(v, w);
}

// A timer event every `hundredths` while it is above 0: the timer runs on the GUI thread and posts
// to the window only while the window is registered.
void QtBackend::Impl::syncTimer(View& v, int hundredths) {
    if (hundredths == v.timerHundredths) return;
    v.timerHundredths = hundredths;
    if (hundredths <= 0) {
        if (v.timer) v.timer->stop();
        return;
    }
    if (!v.timer) {
        v.timer = new QTimer(v.top);
        v.timer->setObjectName(QStringLiteral("timer"));
        const uint64_t serial = v.serial;
        QObject::connect(v.timer, &QTimer::timeout, context, [this, serial] { post(serial, 0, EventKind::Timer, 0); });
    }
    v.timer->start(hundredths * 10);
}

void QtBackend::Impl::syncAllOfThread(int thread) {
    std::vector<uint64_t> serials;
    {
        std::lock_guard lk(m);
        for (auto& [serial, w] : registry)
            if (w->thread() == thread) serials.push_back(serial);
    }
    for (uint64_t s : serials) withWindow(s, [&](Window& w) { sync(w); });
}

// ---- the backend ----

QtBackend::QtBackend() : d_(std::make_unique<Impl>()) {
    d_->context = new QObject(qApp);
    useIconTheme();
    // Qt's own texts (the printer dialog's, the standard buttons') and formats (the page setup's
    // units) follow the program's language, Norwegian Bokmål: Qt's translation for it where it is
    // installed (also by its older name "no"), else the nearest, Nynorsk (Debian's Qt 6.4 has no
    // Bokmål file).
    const QLocale bokmal(QLocale::NorwegianBokmal, QLocale::Norway);
    QLocale::setDefault(bokmal);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (d_->translator.load(bokmal, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        d_->translator.load(QStringLiteral("qtbase_no"), folder) || d_->translator.load(QStringLiteral("qtbase_nn"), folder))
        QCoreApplication::installTranslator(&d_->translator);
}

QtBackend::~QtBackend() {
    std::map<uint64_t, std::function<void()>> cancels;
    {
        std::lock_guard lk(d_->m);
        cancels.swap(d_->cancels);
        d_->registry.clear();
    }
    for (auto& [key, cancel] : cancels) cancel();
    QCoreApplication::removeTranslator(&d_->translator);
    for (auto& [serial, v] : d_->views) delete Impl::outer(*v);  // a frame takes its subwindows with it
    d_->views.clear();
    delete d_->context;
}

void QtBackend::windowOpened(Window& w) {
    const uint64_t serial = w.serial();
    const int thread = w.thread();
    {
        std::lock_guard lk(d_->m);
        d_->registry[serial] = &w;
        if (w.isApplicationFrame()) d_->frameSerial = serial;
        // Inside the frame while it is open: what says so, and what does not say otherwise and
        // belongs to another thread than the frame's (whose own windows are its dialogs).
        auto frame = d_->registry.find(d_->frameSerial);
        if (serial != d_->frameSerial && frame != d_->registry.end() &&
            (w.placement() == Window::Placement::Child ||
             (w.placement() == Window::Placement::Auto && frame->second->thread() != w.thread())))
            d_->children.insert(serial);
    }
    d_->runLater([this, serial, thread] {
        if (!d_->withWindow(serial, [&](Window& win) { d_->build(win); })) return;
        d_->syncAllOfThread(thread);  // the thread's other windows are covered now
    });
}

void QtBackend::windowChanged(Window& w) {
    const uint64_t serial = w.serial();
    {
        std::lock_guard lk(d_->m);
        if (!d_->registry.count(serial) || !d_->syncQueued.insert(serial).second) return;
    }
    d_->runLater([this, serial] {
        {
            std::lock_guard lk(d_->m);
            d_->syncQueued.erase(serial);
        }
        d_->withWindow(serial, [&](Window& win) { d_->sync(win); });
    });
}

void QtBackend::windowToFront(Window& w) {
    const uint64_t serial = w.serial();
    d_->runLater([this, serial] {
        auto it = d_->views.find(serial);
        if (it == d_->views.end() || !it->second->shown) return;
        Impl::bringToFront(*it->second);
    });
}

void QtBackend::windowMaximize(Window& w) {
    const uint64_t serial = w.serial();
    d_->runLater([this, serial] {
        auto it = d_->views.find(serial);
        if (it == d_->views.end() || !it->second->shown) return;
        View& v = *it->second;
        if (v.sub) v.sub->showMaximized();
        else if (v.top) v.top->showMaximized();
    });
}

void QtBackend::windowClosed(Window& w) {
    const uint64_t serial = w.serial();
    const int thread = w.thread();
    {
        std::lock_guard lk(d_->m);
        d_->registry.erase(serial);
        d_->syncQueued.erase(serial);
        d_->children.erase(serial);
        // The registers inside the frame close with it: each is asked to close as by its close
        // box (this runs under the runtime lock, which the other windows' threads need to change).
        if (serial == d_->frameSerial)
            for (uint64_t child : d_->children)
                if (auto it = d_->registry.find(child); it != d_->registry.end()) it->second->post(EventKind::CloseWindow);
    }
    d_->runLater([this, serial, thread] {
        auto it = d_->views.find(serial);
        const bool front = it != d_->views.end() && d_->frontWindow() == serial;
        uint64_t opener = 0;
        if (it != d_->views.end()) {
            opener = it->second->opener;
            if (it->second->timer) it->second->timer->stop();
            if (it->second->area && it->second->top) keepFrameGeometry(*it->second->top);
            if (it->second->area) d_->detachChildren(*it->second);
            if (QWidget* outer = Impl::outer(*it->second)) {
                outer->hide();  // gone at once, so that the window system picks no other meanwhile
                outer->deleteLater();
            }
            d_->views.erase(it);
        }
        d_->syncAllOfThread(thread);
        if (front) d_->returnFrom(thread, opener);
    });
}

void QtBackend::setFrame(uint64_t frameWindowSerial) {
    std::lock_guard lk(d_->m);
    d_->frameSerial = frameWindowSerial;
}

int QtBackend::message(const MessageRequest& request) {
    static const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
        {button::Ok, QMessageBox::Ok},         {button::Yes, QMessageBox::Yes},       {button::No, QMessageBox::No},
        {button::Abort, QMessageBox::Abort},   {button::Retry, QMessageBox::Retry},   {button::Ignore, QMessageBox::Ignore},
        {button::Cancel, QMessageBox::Cancel},
    };
    const int buttons = request.buttons ? request.buttons : button::Ok;
    const bool own = !request.texts.empty();
    const int none = own ? 0 : buttons & button::Cancel ? button::Cancel : buttons & button::No ? button::No : button::Ok;
    auto answer = std::make_shared<Answer<int>>();
    const uint64_t key = d_->waiting([answer, none] { answer->set(none); });
    const int thread = thisThread();
    const uint64_t over = Impl::activeWindowOf(thread);
    d_->runBlocking([&] {
        const Impl::DialogPlace place = d_->placeDialog(over);
        auto* box = new QMessageBox(place.parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("message"));
        box->setWindowTitle(q(request.caption));
        box->setText(q(request.text).replace(QLatin1Char('|'), QLatin1Char('\n')));
        switch (request.icon) {
            case Icon::Stop: box->setIcon(QMessageBox::Critical); break;
            case Icon::Question: box->setIcon(QMessageBox::Question); break;
            case Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
            case Icon::Information: box->setIcon(QMessageBox::Information); break;
            case Icon::None: break;
        }
        std::vector<std::pair<QAbstractButton*, int>> made;
        QAbstractButton* first = nullptr;
        QAbstractButton* preferred = nullptr;
        for (size_t i = 0; own && i < request.texts.size(); ++i) {
            QAbstractButton* b = box->addButton(q(request.texts[i]), QMessageBox::AcceptRole);
            const int value = static_cast<int>(i) + 1;
            made.emplace_back(b, value);
            if (!first) first = b;
            if (value == request.defaultButton) preferred = b;
        }
        for (const auto& [value, standard] : kButtons) {
            if (own || !(buttons & value)) continue;
            QAbstractButton* b = box->addButton(standard);
            b->setText(buttonText(value));
            made.emplace_back(b, value);
            if (!first) first = b;
            if (value == request.defaultButton) preferred = b;
        }
        if (auto* b = qobject_cast<QPushButton*>(preferred ? preferred : first)) box->setDefaultButton(b);
        QObject::connect(box, &QMessageBox::buttonClicked, box, [answer, made](QAbstractButton* clicked) {
            for (const auto& [b, value] : made)
                if (b == clicked) answer->set(value);
        });
        QObject::connect(box, &QDialog::finished, box, [answer, none] { answer->set(none); });
        d_->showDialog(box, place, thread);
    });
    auto result = answer->wait();
    d_->answered(key);
    return result;
}

int QtBackend::popup(const std::vector<PopupItem>& items) {
    auto answer = std::make_shared<Answer<int>>();
    const uint64_t key = d_->waiting([answer] { answer->set(0); });
    d_->runBlocking([&] {
        auto* menu = new QMenu;
        menu->setObjectName(QStringLiteral("popup"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        int number = 0;
        for (const PopupItem& item : items) {
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            const int n = ++number;  // items count, separators do not
            QAction* a = menu->addAction(q(item.text));
            a->setEnabled(item.enabled);
            QObject::connect(a, &QAction::triggered, menu, [answer, n] { answer->set(n); });
        }
        // Closed without a choice: none (after any triggered action has answered).
        QObject::connect(menu, &QMenu::aboutToHide, d_->context, [this, answer] { d_->runLater([answer] { answer->set(0); }); });
        menu->popup(QCursor::pos());
    });
    auto result = answer->wait();
    d_->answered(key);
    return result;
}

std::string QtBackend::qtFilters(const std::string& filters) {
    QStringList parts = q(filters).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;")).toStdString();
}

int QtBackend::pictureDecimals(const std::string& picture) {
    size_t i = picture.empty() || picture[0] != '@' ? 0 : 1;
    if (i >= picture.size() || (picture[i] | 0x20) != 'n') return 0;
    // A '.' or '`' followed by a digit starts the decimals; a '.' elsewhere is the grouping.
    for (size_t k = i + 1; k + 1 < picture.size(); ++k) {
        if ((picture[k] == '.' || picture[k] == '`') && std::isdigit(static_cast<unsigned char>(picture[k + 1]))) {
            int places = 0;
            for (size_t j = k + 1; j < picture.size() && std::isdigit(static_cast<unsigned char>(picture[j])); ++j)
                places = places * 10 + (picture[j] - '0');
            return places;
        }
    }
    return 0;
}

std::optional<std::string> QtBackend::chooseFile(const FileRequest& request) {
    FileRequest one = request;
    one.several = false;
    std::optional<std::vector<std::string>> files = chooseFiles(one);
    if (!files || files->empty()) return std::nullopt;
    return files->front();
}

// The one dialog of both: a file, a folder, a name to save under, or several existing files.
std::optional<std::vector<std::string>> QtBackend::chooseFiles(const FileRequest& request) {
    using Result = std::optional<std::vector<std::string>>;
    auto answer = std::make_shared<Answer<Result>>();
    const uint64_t key = d_->waiting([answer] { answer->set(std::nullopt); });
    const int thread = thisThread();
    const uint64_t over = Impl::activeWindowOf(thread);
    d_->runBlocking([&] {
        const Impl::DialogPlace place = d_->placeDialog(over);
        auto* dialog = new QFileDialog(place.parent, q(request.title), q(request.folder));
        dialog->setObjectName(QStringLiteral("file-dialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (request.folderOnly) {
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
        } else if (request.several && !request.save) {
            dialog->setFileMode(QFileDialog::ExistingFiles);
        } else {
            dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        }
        dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (!request.filters.empty()) dialog->setNameFilter(q(qtFilters(request.filters)));
        // The patterns match without regard to case, as matchesFilter does ("*.PDF" shows brev.pdf).
        dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
        if (!request.file.empty()) dialog->selectFile(q(request.file));
        QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) {
                answer->set(std::nullopt);
                return;
            }
            std::vector<std::string> out;
            for (const QString& f : files) out.push_back(f.toStdString());
            answer->set(std::move(out));
        });
        d_->showDialog(dialog, place, thread);
    });
    auto result = answer->wait();
    d_->answered(key);
    return result;
}

// rv::ui::setClipboard and clipboard() may come with the runtime lock held; the GUI thread may be
// waiting for it, so it is given up while the GUI thread does the work.
void QtBackend::setClipboard(const std::string& text) {
    RuntimeLock::Yield gui;
    d_->runBlocking([&] { QGuiApplication::clipboard()->setText(q(text)); });
}

std::string QtBackend::clipboard() {
    RuntimeLock::Yield gui;
    std::string out;
    d_->runBlocking([&] { out = QGuiApplication::clipboard()->text().toStdString(); });
    return out;
}

// Queued, so that it never waits for the GUI thread: the wait cursor is only a sign.
void QtBackend::setBusy(bool busy) {
    d_->runLater([busy] {
        if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    });
}

void QtBackend::beep() {
    d_->runLater([] { QApplication::beep(); });
}

bool QtBackend::screenshot(uint64_t windowSerial, const std::string& pngPath) {
    RuntimeLock::Yield gui;
    bool ok = false;
    d_->runBlocking([&] {
        QWidget* w = widgetOf(windowSerial);
        if (!w || !w->isVisible()) return;
        ok = w->grab().save(q(pngPath), "PNG");
    });
    return ok;
}

void QtBackend::setProgramIcon(const std::string& name) { QApplication::setWindowIcon(iconFor(name)); }

QWidget* QtBackend::widgetOf(uint64_t windowSerial) const {
    auto it = d_->views.find(windowSerial);
    return it == d_->views.end() ? nullptr : it->second->top.data();
}

}  // namespace rv::ui
