// Text boxes, labels and frames.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "platform/pacing.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- TextBox

namespace {

// The style of the one-line boxes: the application's, with a box's panel (its
// frame of antialiased curves, which cost more to draw than the text in it)
// kept as a picture per size, state and palette and copied in at each repaint.
class PanelPictureStyle : public QProxyStyle {
public:
    explicit PanelPictureStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const QRect r = option->rect;
        // Anything but a line edit's panel goes straight to the base style, as do empty
        // rectangles, which give no picture to keep, and those over 4096 by 512, whose pictures
        // would take much memory.
        if (element != PE_PanelLineEdit || !frame || r.isEmpty() || r.width() > 4096 || r.height() > 512) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // These inputs select the picture. Anything new that changes how the panel looks must join
        // both this key and same(), or a stale picture is drawn.
        const Kept key{r.size(),
                       painter->device() ? painter->device()->devicePixelRatio() : 1.0,
                       static_cast<uint>(option->state),
                       static_cast<int>(option->direction),
                       frame->lineWidth,
                       static_cast<uint>(frame->features),
                       option->palette.cacheKey(),
                       {}};
        for (const Kept& k : kept_)
            if (k.same(key)) {
                painter->drawPixmap(r.topLeft(), k.picture);
                return;
            }
        Kept made = key;
        // The picture is made in device pixels: a 100 by 20 box at ratio 1.5 gets 150 by 30, and
        // setting the ratio lets the painter work in logical units.
        made.picture = QPixmap(r.size() * key.ratio);
        made.picture.setDevicePixelRatio(key.ratio);
        made.picture.fill(Qt::transparent);
        QPainter p(&made.picture);
        // The option's copy is moved to the origin, since the picture holds only the panel while
        // option->rect may start elsewhere.
        QStyleOptionFrame at(*frame);
        at.rect = QRect(QPoint(0, 0), r.size());
        QProxyStyle::drawPrimitive(element, &at, &p, widget);
        // Painting must end before the pixmap is copied into kept_ and drawn.
        p.end();
        if (kept_.size() >= 64) kept_.clear(); // the program has a few sizes and states; a bound all the same
        kept_.push_back(made);
        painter->drawPixmap(r.topLeft(), made.picture);
    }

private:
    struct Kept {
        QSize size;
        qreal ratio;
        uint state;
        int direction;
        int lineWidth;
        uint features;
        qint64 palette;
        QPixmap picture;
        bool same(const Kept& o) const {
            return size == o.size && ratio == o.ratio && state == o.state && direction == o.direction &&
                   lineWidth == o.lineWidth && features == o.features && palette == o.palette;
        }
    };
    mutable std::vector<Kept> kept_;
};

// One for every box, made with the first; it lasts as long as the program.
QStyle* panelPictureStyle() {
    // A fresh style is created by name because the proxy owns its base and must not take over the
    // application's own style object.
    static QStyle* style = new PanelPictureStyle(QStyleFactory::create(QApplication::style()->name()));
    return style;
}

// Runs a call before the widget is shown or used (a key, a click, the focus).
class BeforeUse : public QObject {
public:
    BeforeUse(QWidget* w, std::function<void()> call) : QObject(w), call_(std::move(call)) {
        w->installEventFilter(this);
    }
    // The filter runs before the widget handles the event, so the call's effect is in place for
    // the first paint or key. Returning false lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            call_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> call_;
};
} // namespace

TextBox::TextBox(QWidget* parent, bool multiLine)
    : Control(multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent)) {
    if (multiLine) {
        multi_ = static_cast<QPlainTextEdit*>(widget());
        // setText blocks this signal and fires Change itself, so one new text is reported once.
        keep(QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, guarded([this] {
                                  if (multi_->signalsBlocked()) return;
                                  if (Change) Change();
                              })));
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        line_->setMaxLength(65535);
        line_->setStyle(panelPictureStyle());
        beforeUse_ = new BeforeUse(line_, [this] { takeWaiting(); });
        // Typing, pasting, undoing: the box's text follows the widget's (read
        // afresh: a handler may have written another text before this signal comes).
        keep(QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { text_ = s(line_->text()); }));
        // textEdited comes for the user's edits, not for setText, and before textChanged, so text_
        // is refreshed here too for the handler to read.
        keep(QObject::connect(line_, &QLineEdit::textEdited, line_, guarded([this] {
                                  text_ = s(line_->text());
                                  if (Change) Change();
                              })));
    }
}

// A deferred call and the event filter both hold this, so both must go before the box does.
TextBox::~TextBox() {
    DisplayPacing::forget(this);
    delete beforeUse_.data(); // the widget may outlive the box
}

// For a one-line box text_ is the current text, even while the widget still shows an older one.
std::string TextBox::Text() const {
    if (line_) return text_;
    return s(multi_->toPlainText());
}

void TextBox::takeWaiting() {
    if (!waiting_) return;
    if (live_) DisplayPacing::forget(this);
    // waiting_ is emptied before the widget is written, since setText emits signals that may lead
    // back here.
    QString t = std::move(*waiting_);
    waiting_.reset();
    line_->setText(t);
}

void TextBox::setLive(bool on) {
    // Flushed while live_ is still set, or takeWaiting would leave the deferred call behind.
    if (!on) takeWaiting();
    live_ = on && line_;
}

// A one-line box takes the text into text_ at once. The widget is written now if visible, through
// DisplayPacing if visible and live during pacing, or on first use if hidden. Change fires in each
// case without waiting for the screen.
void TextBox::setText(const std::string& text) {
    if (line_) {
        // The same text again (most fields of a packet) costs one comparison.
        if (text == text_) return;
        QString t = q(text);
        std::string held = s(t); // as the box holds it
        if (held == text_) return;
        text_ = std::move(held);
        const bool onScreen = line_->isVisible();
        if (onScreen && !(live_ && DisplayPacing::pacing())) {
            // An older waiting text must be dropped, or it would later overwrite this one.
            waiting_.reset();
            if (live_) DisplayPacing::forget(this);
            line_->setText(t);
        } else {
            // Only the newest text is kept: three texts set while hidden cost one widget write.
            waiting_ = std::move(t);
            if (onScreen) DisplayPacing::defer(this, [this] { takeWaiting(); });
        }
    } else {
        const QString t = q(text);
        if (multi_->toPlainText() == t) return;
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
Label::~Label() {
    DisplayPacing::forget(this);
}
// A waiting caption counts as the current one, so callers read back what they set.
std::string Label::Caption() const {
    return s(waiting_ ? *waiting_ : label_->text());
}
void Label::setCaption(const std::string& caption) {
    QString c = q(caption);
    // The same caption again repaints nothing (and tells accessibility nothing).
    if (c == (waiting_ ? *waiting_ : label_->text())) return;
    if (live_ && DisplayPacing::pacing() && label_->isVisible()) {
        waiting_ = std::move(c);
        DisplayPacing::defer(this, [this] { takeWaiting(); });
        return;
    }
    // The direct path also goes through waiting_, so that takeWaiting cancels an older deferred
    // write of a live label.
    waiting_ = std::move(c);
    takeWaiting();
}
void Label::takeWaiting() {
    if (!waiting_) return;
    if (live_) DisplayPacing::forget(this);
    const QString caption = std::move(*waiting_);
    waiting_.reset();
    label_->setText(caption);
    label_->setAccessibleName(plainCaption(s(caption)));
}
void Label::setLive(bool on) {
    // Written out under the old live_ value, which decides whether takeWaiting cancels the
    // deferred call.
    takeWaiting();
    live_ = on;
}
void Label::setAccessibleName(const std::string& role) {
    // The role goes in the description because takeWaiting overwrites the accessible name with
    // each new caption.
    label_->setAccessibleDescription(plainCaption(role));
}
void Label::setAlignment(Qt::Alignment alignment) {
    label_->setAlignment(alignment);
}

Frame::Frame(QWidget* parent, const std::string& caption) : Control(new QGroupBox(parent)) {
    box_ = static_cast<QGroupBox*>(widget());
    setCaption(caption);
}
QWidget* Frame::inner() const {
    return box_;
}
std::string Frame::Caption() const {
    return s(box_->title());
}
void Frame::setCaption(const std::string& caption) {
    box_->setTitle(q(caption));
    box_->setAccessibleName(plainCaption(caption));
}

} // namespace platform
