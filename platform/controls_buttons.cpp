// Option buttons, check boxes and command buttons.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace platform {
namespace {

// A check box whose user click only toggles checked / unchecked; the greyed
// state comes from the program alone.
class TwoWayCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget* parent, const std::string& caption) : Control(new QRadioButton(parent)) {
    radio_ = static_cast<QRadioButton*>(widget());
    radio_->setAutoExclusive(false);
    setCaption(caption);
    keep(QObject::connect(radio_, &QRadioButton::clicked, radio_, guarded([this] { select(); })));
}

bool OptionButton::Value() const {
    return radio_->isChecked();
}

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
        for (QRadioButton* other : p->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (other == radio_) continue;
            QSignalBlocker block(other);
            other->setChecked(false);
        }
    }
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
    if (value == Value()) return;
    {
        QSignalBlocker block(box_);
        box_->setCheckState(value == Checked  ? Qt::Checked
                            : value == Grayed ? Qt::PartiallyChecked
                                              : Qt::Unchecked);
    }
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
    button_->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); }")
                               .arg(color & 255)
                               .arg((color >> 8) & 255)
                               .arg((color >> 16) & 255));
}

void CommandButton::press() {
    if (button_->isEnabled()) button_->click();
}

} // namespace platform
