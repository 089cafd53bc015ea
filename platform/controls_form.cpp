// Windows, what every control has, and the colour palette.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QVBoxLayout>

namespace platform {
namespace {

// Gives windows their layout, their modal wait and their close handling, and passes the properties
// of every control through to its Qt widget. A form stacks top bars, a client area and bottom bars
// in one vertical layout. ShowModal blocks, either in a runner installed for the whole process or
// in its own event loop, which hideEvent ends. Sizes come in as twips and are set in pixels.
std::function<void(Form&)>& modalRunner() {
    static std::function<void(Form&)> runner;
    return runner;
}

} // namespace

// The caption without its access-key marker, for accessible names.
QString plainCaption(const std::string& caption) {
    std::string plain;
    plain.reserve(caption.size());
    // "&Save && E&xit" becomes "Save & Exit"; a lone "&" at the end is dropped too.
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

// Takes codes 0 to 15 and throws a Range failure for others; 12, for example, gives rgb(255, 0,
// 0).
Color qbColor(int code) {
    static const Color palette[16] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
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
    // Stretch 1 gives the client area the height that the bars leave.
    layout_->addWidget(client_, 1);
}

Form::~Form() = default;

// Made on first use, so a form that never asks for a menu has no bar. The layout holds it apart
// from its items, so the positions counted by topBars_ do not shift.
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

int Form::WidthTwips() const {
    return width() * kTwipsPerPixel;
}
int Form::HeightTwips() const {
    return height() * kTwipsPerPixel;
}
void Form::setSizeTwips(int w, int h) {
    resize(pixels(w), pixels(h));
}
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
    // Tested first: a window minimized while maximized carries both states.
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
    // A hint of 300 x 80 gives 300 x 120. The resize sets WA_Resized, so the next showing keeps
    // the size.
    if (!w.testAttribute(Qt::WA_Resized)) w.resize(w.sizeHint().expandedTo(QSize(160, 120)));
}
} // namespace

void Form::Show() {
    giveSomeSize(*this);
    show();
    raise();
}

void Form::Hide() {
    hide();
}

void Form::ShowModal() {
    modal_ = true;
    // Set before show(), since a change of modality does not take effect on a window already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    giveSomeSize(*this);
    show();
    if (modalRunner()) {
        modalRunner()(*this);
        // The runner may return with the window still open.
        if (isVisible()) hide();
    } else {
        QEventLoop loop;
        modalLoop_ = &loop;
        // If the window was already hidden during show(), hideEvent found no loop to quit, and
        // exec() would wait on.
        if (isVisible()) loop.exec(QEventLoop::DialogExec);
        modalLoop_ = nullptr;
    }
    setWindowModality(Qt::NonModal);
    modal_ = false;
}

// An empty function brings back the form's own event loop.
void Form::setModalRunner(std::function<void(Form&)> runner) {
    modalRunner() = std::move(runner);
}

void Form::addTopBar(QWidget* bar) {
    // The first bar goes in at 0, the second at 1, each pushing the client area down, so bars
    // stand in the order added.
    layout_->insertWidget(topBars_++, bar);
}
void Form::addBottomBar(QWidget* bar) {
    layout_->addWidget(bar);
}

// QueryUnload can keep the window open by setting its argument; Unload runs only once the close is
// accepted and can no longer stop it.
void Form::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    if (QueryUnload) EventGate::runGuarded([&] { QueryUnload(cancel); });
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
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
    // The handlers capture the control, and the widget is not deleted here, so a signal arriving
    // later must not reach them.
    for (auto& c : connections_)
        QObject::disconnect(c);
}

bool Control::Enabled() const {
    // Reads the control's own setting: a disabled parent does not make it false.
    return !w_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::setEnabled(bool on) {
    w_->setEnabled(on);
}
bool Control::Visible() const {
    // True also while the parent window is not shown yet, as only the control's own hiding counts.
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
    w_->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}
void Control::movePixels(int left, int top, int width, int height) {
    w_->setGeometry(left, top, width, height);
}
void Control::setFocus() {
    w_->setFocus();
}

} // namespace platform
