/*
 * Gives Qt widgets, menus and a timer a property-and-event surface: plain getters and setters,
 * sizes in twips, and std::function handlers such as Click and Change. A user's action arrives as
 * a Qt signal and passes through a guarded lambda to the handler. Where a program's change counts
 * as an event too, the setter calls the handler itself, with Qt's signals blocked or with a signal
 * chosen that Qt sends for the user alone. Connections handed to keep are cut when the wrapper is
 * destroyed, so a widget that lives on cannot call into it. Timer ticks go through EventGate, and
 * a modal form runs a nested event loop unless a runner is installed.
 */
#include "platform/controls.h"

#include "platform/events.h"
#include "platform/failure.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <type_traits>

namespace platform {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& t) {
    return t.toStdString();
}

// The caption without its access-key marker, for accessible names.
QString plainCaption(const std::string& caption) {
    // For example, "&Save && Exit" gives "Save & Exit". A single "&" at the very end is dropped.
    std::string plain;
    plain.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            plain.push_back(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            plain.push_back('&'); // "&&" stands for one "&"
            ++i;
        }
    }
    return q(plain);
}

std::function<void(Form&)>& modalRunner() {
    // Built on first use, so a runner can be installed at any point of start-up. The reference
    // lets setModalRunner replace it; an empty one makes ShowModal use its own event loop.
    static std::function<void(Form&)> runner;
    return runner;
}

// A check box whose user click only toggles checked / unchecked; the greyed
// state comes from the program alone.
class TwoWayCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this for a click. CheckBox turns three states on, and Qt's own cycle would then
    // pass through the greyed one. A greyed box is not Checked, so a click on it gives Checked.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

Color qbColor(int code) {
    static const Color palette[16] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
    // Checked before the table is read, as the code is used directly as the index: 12 gives
    // rgb(255, 0, 0), while -1 and 16 fail.
    if (code < 0 || code > 15) throw Failure(FailureKind::Range, "Invalid procedure call or argument");
    return palette[code];
}

// ---------------------------------------------------------------- Form

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    // The stretch of 1 gives the client area all the height that the bars above and below leave
    // over.
    layout_->addWidget(client_, 1);
}

Form::~Form() = default;

// The bar is made on the first call, so a form that never asks for one gives no room to it. Later
// calls return the same bar.
QMenuBar* Form::menuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false);
        layout_->setMenuBar(menuBar_);
    }
    return menuBar_;
}

std::string Form::Caption() const {
    return s(windowTitle());
}
void Form::setCaption(const std::string& caption) {
    setWindowTitle(q(caption));
    setAccessibleName(q(caption));
}

// The result is a multiple of kTwipsPerPixel, so a size that was set in between two pixels does
// not read back exactly as given.
int Form::WidthTwips() const {
    return width() * kTwipsPerPixel;
}
int Form::HeightTwips() const {
    return height() * kTwipsPerPixel;
}
void Form::setSizeTwips(int w, int h) {
    resize(pixels(w), pixels(h));
}
// The height is passed on in pixels as it stands; sending it through twips is not needed to keep
// it.
void Form::setWidthTwips(int w) {
    resize(pixels(w), height());
}
void Form::setHeightTwips(int h) {
    resize(width(), pixels(h));
}
void Form::setFixedSizeTwips(int w, int h) {
    setFixedSize(pixels(w), pixels(h));
}

Form::WindowState Form::State() const {
    // Minimized is tested first because Qt can hold both states at once: a maximized window that
    // was then minimized reports Minimized.
    if (isMinimized()) return WindowState::Minimized;
    if (isMaximized()) return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::setHourglass(bool on) {
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

namespace {
// A window that was given no size takes its layout's, which is empty when
// its controls are placed by position; such a window is never mapped by
// the window system. It gets a small size of its own instead.
void giveSomeSize(QWidget& w) {
    // WA_Resized is set once a size was given explicitly, and that size is kept. Otherwise each
    // dimension is raised on its own: a hint of 300 by 100 becomes 300 by 120.
    if (!w.testAttribute(Qt::WA_Resized)) w.resize(w.sizeHint().expandedTo(QSize(160, 120)));
}
} // namespace

void Form::Show() {
    // The size has to be settled before show(), which is when the window system first maps the
    // window.
    giveSomeSize(*this);
    show();
    raise();
}

void Form::Hide() {
    hide();
}

// Returns once the form is hidden, by Hide or by an accepted close, since both reach hideEvent,
// which quits the loop. With a runner installed, the runner decides when to return instead, and
// the form is hidden afterwards if it is still visible.
void Form::ShowModal() {
    modal_ = true;
    // Set before show(), because a change of modality on a window that is already visible takes
    // effect only after it is hidden and shown again.
    setWindowModality(Qt::ApplicationModal);
    giveSomeSize(*this);
    show();
    if (modalRunner()) {
        modalRunner()(*this);
        if (isVisible()) hide();
    } else {
        QEventLoop loop;
        modalLoop_ = &loop;
        // A handler that ran during show() may already have hidden the form. hideEvent found no
        // loop to quit then, so entering the loop now would wait for a hide that has already
        // happened.
        if (isVisible()) loop.exec(QEventLoop::DialogExec);
        // The loop lives on this stack frame, so the pointer is cleared before the frame ends;
        // hideEvent uses it whenever it is set.
        modalLoop_ = nullptr;
    }
    setWindowModality(Qt::NonModal);
    modal_ = false;
}

void Form::setModalRunner(std::function<void(Form&)> runner) {
    modalRunner() = std::move(runner);
}

void Form::addTopBar(QWidget* bar) {
    // topBars_ is both the count and the next position: the first bar goes to 0, the second to 1,
    // and the client area moves down behind them.
    layout_->insertWidget(topBars_++, bar);
}
void Form::addBottomBar(QWidget* bar) {
    // Appended after the client area, so of several bottom bars the one added last lies lowest.
    layout_->addWidget(bar);
}

void Form::closeEvent(QCloseEvent* event) {
    // Stays false when there is no QueryUnload, so the form then closes. The handler vetoes the
    // close by setting it to true through the reference.
    bool cancel = false;
    if (QueryUnload) EventGate::runGuarded([&] { QueryUnload(cancel); });
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    // Runs only after the close is accepted, and before Qt hides the window, so the form is still
    // on screen while Unload works. The hide that follows is what ends a modal loop.
    if (Unload) EventGate::runGuarded([&] { Unload(); });
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (modalLoop_) modalLoop_->quit();
}

// ---------------------------------------------------------------- Control

Control::Control(QWidget* widget) : w_(widget) {
    // Visible unless the program hides it, also when made on a window that
    // is already shown (Qt would leave such a child hidden).
    if (w_->parentWidget()) w_->setVisible(true);
}

Control::~Control() {
    // The lambdas capture the wrapper, while the widget itself is not deleted here and may live
    // longer. Without this, a later signal would call into a destroyed object.
    for (auto& c : connections_)
        QObject::disconnect(c);
}

bool Control::Enabled() const {
    // Reads the control's own switch. isEnabled() would also be false when just the parent is
    // disabled, although the program never disabled this control.
    return !w_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool on) {
    w_->setEnabled(on);
}
bool Control::Visible() const {
    // isHidden() tells whether the control itself was hidden. isVisible() would be false for every
    // control on a form that is not shown yet.
    return !w_->isHidden();
}
void Control::setVisible(bool on) {
    w_->setVisible(on);
}
std::string Control::ToolTipText() const {
    return s(w_->toolTip());
}
void Control::setToolTipText(const std::string& tip) {
    w_->setToolTip(q(tip));
}
void Control::setAccessibleName(const std::string& name) {
    w_->setAccessibleName(plainCaption(name));
}
std::string Control::accessibleName() const {
    return s(w_->accessibleName());
}
void Control::move(int left, int top, int width, int height) {
    // Takes twips and converts each of the four values on its own; movePixels takes the same
    // values without conversion.
    w_->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}
void Control::movePixels(int left, int top, int width, int height) {
    w_->setGeometry(left, top, width, height);
}
void Control::setFocus() {
    w_->setFocus();
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent, bool multiLine)
    : Control(multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent)) {
    // Exactly one of multi_ and line_ is set here, and the other methods choose their branch by
    // testing line_.
    if (multiLine) {
        multi_ = static_cast<QPlainTextEdit*>(widget());
        // textChanged also fires for changes made by the program, which is why setText blocks it
        // and raises Change itself.
        keep(QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, guarded([this] {
                                  if (multi_->signalsBlocked()) return;
                                  if (Change) Change();
                              })));
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        line_->setMaxLength(65535);
        // textEdited fires for the user's typing and not for QLineEdit::setText, so setText can
        // raise Change once without blocking anything.
        keep(QObject::connect(line_, &QLineEdit::textEdited, line_, guarded([this] {
                                  if (Change) Change();
                              })));
    }
}

std::string TextBox::Text() const {
    return s(line_ ? line_->text() : multi_->toPlainText());
}

void TextBox::setText(const std::string& text) {
    QString t = q(text);
    if (line_) {
        // The same text raises no Change. This also ends the recursion when a Change handler
        // writes to its own box and the text has settled.
        if (line_->text() == t) return;
        line_->setText(t);
    } else {
        if (multi_->toPlainText() == t) return;
        // The block ends with this branch, so the widget's signals work again by the time Change
        // runs below.
        QSignalBlocker block(multi_);
        multi_->setPlainText(t);
    }
    if (Change) Change();
}

bool TextBox::ReadOnly() const {
    return line_ ? line_->isReadOnly() : multi_->isReadOnly();
}
void TextBox::setReadOnly(bool on) {
    if (line_)
        line_->setReadOnly(on);
    else
        multi_->setReadOnly(on);
}

// ---------------------------------------------------------------- Label, Frame

Label::Label(QWidget* parent, const std::string& caption) : Control(new QLabel(parent)) {
    label_ = static_cast<QLabel*>(widget());
    label_->setWordWrap(true);
    setCaption(caption);
}
std::string Label::Caption() const {
    return s(label_->text());
}
void Label::setCaption(const std::string& caption) {
    label_->setText(q(caption));
    // The accessible name is written anew with each caption, so a name set through
    // setAccessibleName lasts only until the next setCaption. The other captioned controls here do
    // the same.
    label_->setAccessibleName(plainCaption(caption));
}
void Label::setAlignment(Qt::Alignment alignment) {
    label_->setAlignment(alignment);
}

Frame::Frame(QWidget* parent, const std::string& caption) : Control(new QGroupBox(parent)) {
    box_ = static_cast<QGroupBox*>(widget());
    setCaption(caption);
}
QWidget* Frame::inner() const {
    // This is the group box itself, so positions of controls placed on it count from the box's
    // outer corner, title included.
    return box_;
}
std::string Frame::Caption() const {
    return s(box_->title());
}
void Frame::setCaption(const std::string& caption) {
    box_->setTitle(q(caption));
    box_->setAccessibleName(plainCaption(caption));
}

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(QWidget* parent, Qt::Orientation orientation)
    : Control(new QScrollBar(orientation, parent)) {
    bar_ = static_cast<QScrollBar*>(widget());
    // Done before the signal is connected, so the starting values cannot reach userMoved.
    syncWidget();
    keep(QObject::connect(bar_, &QScrollBar::valueChanged, bar_, guarded([this](int v) {
                              if (!bar_->signalsBlocked()) userMoved(v);
                          })));
}

// Brings the widget in line with the stored fields, which are the master copy. Signals are blocked
// because setRange may move the widget's value, and userMoved would store that intermediate value.
void ScrollBar::syncWidget() {
    QSignalBlocker block(bar_);
    // QScrollBar needs its lower limit first, so min 100 and max 0 become the range 0 to 100 drawn
    // in reverse. Values are the same numbers on both sides and need no mapping.
    bool reversed = min_ > max_;
    bar_->setInvertedAppearance(reversed);
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setSingleStep(small_);
    bar_->setPageStep(large_);
    // Set after the range, since Qt clamps a value to the range in force: going from 0..10 to
    // 0..100 with value 50, the other order would leave 10.
    bar_->setValue(value_);
}

void ScrollBar::userMoved(int widgetValue) {
    if (widgetValue == value_) return;
    // Stored before Change runs, so the handler reads the new value.
    value_ = widgetValue;
    if (Change) Change();
}

void ScrollBar::setValue(int value) {
    // The limits may be in either order, so the lower and upper bounds are worked out for each
    // test.
    if (value < std::min(min_, max_) || value > std::max(min_, max_))
        throw Failure(FailureKind::Range, "Invalid property value");
    if (value == value_) return;
    value_ = value;
    syncWidget();
    if (Change) Change();
}

// Pulls the value into the new range and raises Change only if that moved it. Moving both limits
// takes two steps: from 0..10 with value 5 to 20..30, setMin(20) gives 10..20 and value 10, then
// setMax(30) gives value 20, so Change runs twice.
void ScrollBar::setMin(int min) {
    min_ = min;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    syncWidget();
    if (value_ != old && Change) Change();
}

void ScrollBar::setMax(int max) {
    max_ = max;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    syncWidget();
    if (value_ != old && Change) Change();
}

void ScrollBar::setSmallChange(int step) {
    // Refused before the field is written, so a failed call keeps the old step.
    if (step < 1) throw Failure(FailureKind::Range, "Invalid property value");
    small_ = step;
    syncWidget();
}

void ScrollBar::setLargeChange(int step) {
    if (step < 1) throw Failure(FailureKind::Range, "Invalid property value");
    large_ = step;
    syncWidget();
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget* parent, const std::string& caption) : Control(new QRadioButton(parent)) {
    radio_ = static_cast<QRadioButton*>(widget());
    // Qt would refuse to uncheck the chosen button of an exclusive group, and setValue(false) has
    // to be able to do that. select() clears the siblings instead.
    radio_->setAutoExclusive(false);
    setCaption(caption);
    // Without Qt's exclusivity, a click on a chosen button unchecks it; select() checks it again,
    // and Click runs for that click too.
    keep(QObject::connect(radio_, &QRadioButton::clicked, radio_, guarded([this] { select(); })));
}

bool OptionButton::Value() const {
    return radio_->isChecked();
}

// Setting true takes the same path as a click and raises Click even if the button was already on.
// Setting false raises nothing and may leave the group with no choice.
void OptionButton::setValue(bool on) {
    if (on) {
        select();
    } else {
        QSignalBlocker block(radio_);
        radio_->setChecked(false);
    }
}

void OptionButton::select() {
    {
        QSignalBlocker block(radio_);
        radio_->setChecked(true);
    }
    if (QWidget* p = radio_->parentWidget()) {
        // A group is made of the radio buttons directly on the same parent, so buttons in two
        // frames keep separate choices. The siblings are cleared without a Click of their own.
        for (QRadioButton* other : p->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (other == radio_) continue;
            QSignalBlocker block(other);
            other->setChecked(false);
        }
    }
    // Runs last, when the whole group is consistent, so a handler that reads the siblings finds
    // one button on.
    if (Click) Click();
}

std::string OptionButton::Caption() const {
    return s(radio_->text());
}
void OptionButton::setCaption(const std::string& caption) {
    radio_->setText(q(caption));
    radio_->setAccessibleName(plainCaption(caption));
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(QWidget* parent, const std::string& caption) : Control(new TwoWayCheckBox(parent)) {
    box_ = static_cast<QCheckBox*>(widget());
    box_->setTristate(true);
    setCaption(caption);
    keep(QObject::connect(box_, &QCheckBox::clicked, box_, guarded([this] {
                              if (Click) Click();
                          })));
}

int CheckBox::Value() const {
    switch (box_->checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

void CheckBox::setValue(int value) {
    if (value < 0 || value > 2) throw Failure(FailureKind::Range, "Invalid property value");
    // Unlike OptionButton, writing the current value raises no Click.
    if (value == Value()) return;
    {
        QSignalBlocker block(box_);
        box_->setCheckState(value == Checked  ? Qt::Checked
                            : value == Grayed ? Qt::PartiallyChecked
                                              : Qt::Unchecked);
    }
    // clicked comes from clicks and not from setCheckState, so a change by the program has to
    // raise the event here.
    if (Click) Click();
}

std::string CheckBox::Caption() const {
    return s(box_->text());
}
void CheckBox::setCaption(const std::string& caption) {
    box_->setText(q(caption));
    box_->setAccessibleName(plainCaption(caption));
}

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(QWidget* parent, const std::string& caption)
    : Control(new QPushButton(parent)), back_(rgb(240, 240, 240)) {
    button_ = static_cast<QPushButton*>(widget());
    setCaption(caption);
    keep(QObject::connect(button_, &QPushButton::clicked, button_, guarded([this] {
                              if (Click) Click();
                          })));
}

std::string CommandButton::Caption() const {
    return s(button_->text());
}
void CommandButton::setCaption(const std::string& caption) {
    button_->setText(q(caption));
    button_->setAccessibleName(plainCaption(caption));
}

void CommandButton::setBackColor(Color color) {
    back_ = color;
    // Red is in the lowest byte, green in the next, blue in the third: 0x0000FF gives rgb(255, 0,
    // 0). Until the first call there is no style sheet, and the colour in back_ is only recorded.
    button_->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); }")
                               .arg(color & 255)
                               .arg((color >> 8) & 255)
                               .arg((color >> 16) & 255));
}

void CommandButton::press() {
    // Goes through the same clicked signal as the user's click. isEnabled() also counts disabled
    // parents here, unlike Control::Enabled.
    if (button_->isEnabled()) button_->click();
}

// ---------------------------------------------------------------- Menus

Menu::Menu(QMenuBar* bar, const std::string& caption) : menu_(bar->addMenu(q(caption))) {}
// addMenu makes the submenu a child of the parent's QMenu, which therefore owns it.
Menu::Menu(Menu& parent, const std::string& caption) : menu_(parent.menu_->addMenu(q(caption))) {}
void Menu::addSeparator() {
    menu_->addSeparator();
}
bool Menu::Enabled() const {
    return menu_->menuAction()->isEnabled();
}
void Menu::setEnabled(bool on) {
    // Acts on the entry that opens the menu; the items inside keep their own enabled flags.
    menu_->menuAction()->setEnabled(on);
}

MenuItem::MenuItem(Menu& menu, const std::string& caption) : action_(menu.menu()->addAction(q(caption))) {
    // Only a checked item shows a check mark (no empty box beside the others).
    action_->setCheckable(false);
    QObject::connect(action_, &QAction::triggered, action_, guarded([this] {
                         // The check mark is the program's to set, never the click's.
                         if (action_->isCheckable()) {
                             QSignalBlocker block(action_);
                             // Qt flips a checkable action before it sends triggered. setChecked
                             // keeps checkable and checked equal, so an item that is checkable
                             // here was checked, and true restores it.
                             action_->setChecked(true);
                         }
                         if (Click) Click();
                     }));
}
std::string MenuItem::Caption() const {
    return s(action_->text());
}
void MenuItem::setCaption(const std::string& caption) {
    action_->setText(q(caption));
}
bool MenuItem::Checked() const {
    return action_->isCheckable() && action_->isChecked();
}
void MenuItem::setChecked(bool on) {
    QSignalBlocker block(action_);
    // Comes first, because a check state has no effect on an action that is not checkable.
    action_->setCheckable(on);
    action_->setChecked(on);
}
bool MenuItem::Enabled() const {
    return action_->isEnabled();
}
void MenuItem::setEnabled(bool on) {
    action_->setEnabled(on);
}
bool MenuItem::Visible() const {
    return action_->isVisible();
}
void MenuItem::setVisible(bool on) {
    action_->setVisible(on);
}
void MenuItem::trigger() {
    if (action_->isEnabled()) action_->trigger();
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget* parent, bool sorted, bool multiSelect)
    : Control(new QListWidget(parent)), sorted_(sorted) {
    list_ = static_cast<QListWidget*>(widget());
    list_->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    keep(QObject::connect(list_, &QListWidget::itemClicked, list_, guarded([this] {
                              if (Click) Click();
                          })));
    keep(QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, guarded([this] {
                              if (DblClick) DblClick();
                          })));
}

void ListBox::AddItem(const std::string& item, int index) {
    QString t = q(item);
    if (sorted_) {
        int i = 0;
        // Counts past all items that sort before or equal to the new one, ignoring case, so equals
        // stay in order of arrival: "beta" added to "alpha", "Beta" lands at 2. A sorted list
        // ignores the index argument.
        while (i < list_->count() && QString::compare(list_->item(i)->text(), t, Qt::CaseInsensitive) <= 0)
            ++i;
        list_->insertItem(i, t);
    } else if (index < 0 || index >= list_->count()) {
        // With three items, -1 and 3 both append, 0 to 2 insert, and 4 fails.
        if (index > list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
        list_->addItem(t);
    } else {
        list_->insertItem(index, t);
    }
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list_->takeItem(index);
}

void ListBox::Clear() {
    list_->clear();
}
int ListBox::ListCount() const {
    return list_->count();
}
std::string ListBox::List(int index) const {
    // Reading outside the list gives an empty text, whereas Selected fails for the same index.
    if (index < 0 || index >= list_->count()) return {};
    return s(list_->item(index)->text());
}
int ListBox::ListIndex() const {
    return list_->currentRow();
}
void ListBox::setListIndex(int index) {
    if (index < -1 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid property value");
    list_->setCurrentRow(index);
    if (index >= 0) list_->item(index)->setSelected(true);
    // Raised on each successful call, also for -1 or the row that is already current; ComboBox
    // skips the event in the latter case.
    if (Click) Click();
}
bool ListBox::Selected(int index) const {
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    return list_->item(index)->isSelected();
}
void ListBox::setSelected(int index, bool on) {
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    // Raises no Click, as itemClicked comes from the mouse.
    list_->item(index)->setSelected(on);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent, bool sorted) : Control(new QComboBox(parent)), sorted_(sorted) {
    combo_ = static_cast<QComboBox*>(widget());
    combo_->setEditable(false);
    // activated is sent for the user's choice, also when the same item is picked again, and not
    // for setCurrentIndex.
    keep(QObject::connect(combo_, qOverload<int>(&QComboBox::activated), combo_, guarded([this] {
                              if (Click) Click();
                          })));
}

void ComboBox::AddItem(const std::string& item) {
    QSignalBlocker block(combo_);
    QString t = q(item);
    // Qt selects the first item added to an empty list on its own, so the old index is remembered
    // and put back; from -1 it stays -1.
    int keepIndex = combo_->currentIndex();
    if (sorted_) {
        int i = 0;
        while (i < combo_->count() && QString::compare(combo_->itemText(i), t, Qt::CaseInsensitive) <= 0)
            ++i;
        combo_->insertItem(i, t);
        // Keeps the same item selected: with "b", "d" and "d" current at 1, adding "c" at 1 moves
        // the selection to 2.
        if (keepIndex >= i) ++keepIndex;
    } else {
        combo_->addItem(t);
    }
    combo_->setCurrentIndex(keepIndex);
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= combo_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    QSignalBlocker block(combo_);
    int cur = combo_->currentIndex();
    combo_->removeItem(index);
    // With 3 current, removing 1 gives 2, removing 5 leaves 3, and removing 3 itself leaves
    // nothing selected, where Qt would pick a neighbour. No Click is raised.
    combo_->setCurrentIndex(cur == index ? -1 : (cur > index ? cur - 1 : cur));
}

void ComboBox::Clear() {
    QSignalBlocker block(combo_);
    combo_->clear();
}
int ComboBox::ListCount() const {
    return combo_->count();
}
std::string ComboBox::List(int index) const {
    if (index < 0 || index >= combo_->count()) return {};
    return s(combo_->itemText(index));
}
int ComboBox::ListIndex() const {
    return combo_->currentIndex();
}
void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= combo_->count()) throw Failure(FailureKind::Range, "Invalid property value");
    if (index == combo_->currentIndex()) return;
    {
        QSignalBlocker block(combo_);
        combo_->setCurrentIndex(index);
    }
    if (Click) Click();
}
std::string ComboBox::Text() const {
    return combo_->currentIndex() < 0 ? std::string() : s(combo_->currentText());
}
void ComboBox::setText(const std::string& text) {
    if (text.empty()) {
        setListIndex(-1);
        return;
    }
    // MatchFixedString compares whole texts without regard to case, so "beta" selects "Beta".
    // setListIndex then raises Click only if the selection changes.
    int i = combo_->findText(q(text), Qt::MatchFixedString);
    if (i < 0) throw Failure(FailureKind::Range, "'Text' property is read-only");
    setListIndex(i);
}

// ---------------------------------------------------------------- TabControl

TabControl::TabControl(QWidget* parent, const std::vector<std::string>& captions)
    : Control(new QTabWidget(parent)) {
    tabs_ = static_cast<QTabWidget*>(widget());
    // The pages are added before the signal is connected, so Qt's own selection of the first one
    // raises no Click. addTab takes over each page.
    for (const auto& c : captions) {
        auto* page = new QWidget;
        page->setAccessibleName(plainCaption(c));
        tabs_->addTab(page, q(c));
    }
    keep(QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, guarded([this](int index) {
                              if (tabs_->signalsBlocked()) return;
                              // By now the widget has already switched, so current_ is the only
                              // record of the tab that was left, and Click is told about it.
                              int previous = current_;
                              current_ = index;
                              if (previous != index && Click) Click(previous);
                          })));
}

QWidget* TabControl::page(int index) const {
    return tabs_->widget(index);
}
int TabControl::Tab() const {
    return current_;
}
void TabControl::setTab(int index) {
    if (index < 0 || index >= tabs_->count() || !tabs_->isTabEnabled(index))
        throw Failure(FailureKind::Range, "Invalid property value");
    if (index == current_) return;
    int previous = current_;
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    // Updated by hand because the blocked signal did not do it, and before Click, so the handler
    // reads the new tab from Tab().
    current_ = index;
    if (Click) Click(previous);
}
bool TabControl::TabEnabled(int index) const {
    return tabs_->isTabEnabled(index);
}
void TabControl::setTabEnabled(int index, bool on) {
    QSignalBlocker block(tabs_);
    tabs_->setTabEnabled(index, on);
    // Qt may move to another tab when the current one is disabled. The index is put back while
    // signals are blocked, so current_ still holds and no Click runs.
    tabs_->setCurrentIndex(current_);
}
std::string TabControl::TabCaption(int index) const {
    return s(tabs_->tabText(index));
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(Form& form, int panels) : Control(new QWidget(&form)) {
    QWidget* bar = widget();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAccessibleName(QStringLiteral("Status bar"));
    bar->setFixedHeight(kPanelHeight);
    bar->setMinimumWidth(0);
    // With the minimum width of 0, this keeps the bar from forcing a width on the form; its height
    // is fixed.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int i = 0; i < panels; ++i) {
        auto* label = new QLabel(bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAccessibleName(QStringLiteral("Status panel %1").arg(i + 1));
        // Text that looks like markup is shown as it stands.
        label->setTextFormat(Qt::PlainText);
        // Control's constructor has already shown the bar, and Qt leaves a child added to a
        // visible parent hidden.
        label->show();
        panels_.push_back(label);
        widths_.push_back(kDefaultPanelWidth);
    }
    layoutPanels();
    form.addBottomBar(bar);
}

// The panels lie end to end from the left edge, each at its own width; what
// does not fit in the bar is cut off at its right edge, and a panel never
// grows with its text.
void StatusBar::layoutPanels() {
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        // Each width is converted on its own and the positions are summed in pixels, so no gaps or
        // overlaps arise from rounding. A width of 0 takes no room.
        int w = pixels(widths_[i]);
        panels_[i]->setGeometry(x, 1, w, kPanelHeight - 2);
        x += w;
    }
}

std::string StatusBar::PanelText(int panel) const {
    // Panels count from 1 and the vectors from 0: panel 1 is element 0, and 0 or PanelCount() + 1
    // fails before the subtraction.
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    return s(panels_[static_cast<std::size_t>(panel - 1)]->text());
}
void StatusBar::setPanelText(int panel, const std::string& text) {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    panels_[static_cast<std::size_t>(panel - 1)]->setText(q(text));
}
int StatusBar::PanelWidthTwips(int panel) const {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    return widths_[static_cast<std::size_t>(panel - 1)];
}
void StatusBar::setPanelWidthTwips(int panel, int width) {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    if (width < 0) throw Failure(FailureKind::Range, "Invalid property value");
    widths_[static_cast<std::size_t>(panel - 1)] = width;
    // No layout manager places the panels, so a new width shifts those to its right only through
    // this call.
    layoutPanels();
}

// ---------------------------------------------------------------- Toolbar

Toolbar::Toolbar(Form& form) : Control(new QToolBar(&form)) {
    bar_ = static_cast<QToolBar*>(widget());
    bar_->setMovable(false);
    bar_->setIconSize(QSize(16, 16));
    bar_->setAccessibleName(QStringLiteral("Toolbar"));
    form.addTopBar(bar_);
}

void Toolbar::addButton(const std::string& key, const QIcon& icon, const std::string& toolTip) {
    QAction* a = bar_->addAction(icon, q(toolTip));
    a->setToolTip(q(toolTip));
    a->setObjectName(q(key));
    // Keys need to be unique: adding one again leaves both buttons on the bar, but find then
    // returns the newer.
    buttons_[key] = a;
    // The key is captured by value, because the lambda outlives the caller's argument.
    keep(QObject::connect(a, &QAction::triggered, bar_, guarded([this, key] {
                              if (ButtonClick) ButtonClick(key);
                          })));
}

void Toolbar::addSeparator() {
    bar_->addSeparator();
}

QAction* Toolbar::find(const std::string& key) const {
    auto it = buttons_.find(key);
    // Thrown rather than returning null, so the callers use the result directly. press thus fails
    // for an unknown key but does nothing for a disabled button.
    if (it == buttons_.end()) throw Failure(FailureKind::Range, "Element not found: " + key);
    return it->second;
}
bool Toolbar::ButtonEnabled(const std::string& key) const {
    return find(key)->isEnabled();
}
void Toolbar::setButtonEnabled(const std::string& key, bool on) {
    find(key)->setEnabled(on);
}
void Toolbar::press(const std::string& key) {
    QAction* a = find(key);
    if (a->isEnabled()) a->trigger();
}

// ---------------------------------------------------------------- Timer

Timer::Timer() : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        // pending_ is set from here until the tick is delivered, so a slow handler or a held gate
        // does not pile up ticks.
        if (pending_) return; // one tick waits at most
        pending_ = true;
        // The gate may run the function after this Timer is gone, so the weak pointer is tested
        // before any member is touched.
        auto alive = std::weak_ptr<bool>(alive_);
        const unsigned generation = generation_;
        EventGate::deliver([this, alive, generation] {
            if (alive.expired()) return;
            // A tick that waited while the timer was stopped or restarted
            // belongs to an interval that no longer runs.
            if (generation != generation_) return;
            // Cleared before Tick, so a timeout that comes while the handler runs can queue the
            // next tick.
            pending_ = false;
            if (enabled_ && interval_ > 0 && Tick) Tick();
        });
    });
}

Timer::~Timer() {
    // Expires the weak pointers held by ticks that still wait in the gate.
    alive_.reset();
    delete timer_;
}

void Timer::setInterval(int ms) {
    if (ms < 0) throw Failure(FailureKind::Range, "Invalid property value");
    // An interval of 0 is accepted and stops the ticks even while the timer is enabled.
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    restart();
}

// Each write to the interval or the enabled flag comes here, also with an unchanged value, so the
// wait starts again from zero and a waiting tick is discarded.
void Timer::restart() {
    timer_->stop();
    pending_ = false;
    ++generation_;
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

} // namespace platform
