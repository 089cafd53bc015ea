// Text boxes, labels and frames.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace platform {

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent, bool multiLine)
    : Control(multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent)) {
    if (multiLine) {
        multi_ = static_cast<QPlainTextEdit*>(widget());
        keep(QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, guarded([this] {
                                  if (multi_->signalsBlocked()) return;
                                  if (Change) Change();
                              })));
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        line_->setMaxLength(65535);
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
        if (line_->text() == t) return;
        line_->setText(t);
    } else {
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
std::string Label::Caption() const {
    return s(label_->text());
}
void Label::setCaption(const std::string& caption) {
    label_->setText(q(caption));
    label_->setAccessibleName(plainCaption(caption));
}
void Label::setAccessibleName(const std::string& role) {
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
