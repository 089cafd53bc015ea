// Option buttons, check boxes and command buttons.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <map>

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

// Option buttons are radio buttons to assistive technology. Their widgets
// are not auto-exclusive (the layer keeps the group), which Qt would
// announce as check boxes; choosing one through accessibility clicks it, so
// its Click runs as for the mouse.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        st.checked = radio()->isChecked();
        return st;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled()) radio()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QRadioButton* radio() const { return static_cast<QRadioButton*>(widget()); }
};

// The widget of an option button.
class OptionRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
};

QAccessibleInterface* optionButtonAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QRadioButton"))
        if (auto* radio = dynamic_cast<OptionRadio*>(object)) return new OptionButtonAccessible(radio);
    return nullptr;
}

// Made with the interface's factory in place: Qt asks for the interface as
// soon as the widget is shown, and keeps the first one it made.
QRadioButton* newOptionRadio(QWidget* parent) {
    QAccessible::installFactory(optionButtonAccessible); // once: Qt keeps each factory once
    return new OptionRadio(parent);
}

// A push button drawn in its back colour: the style's frame, the colour
// itself inside it, the caption on top. The frame is drawn with a look (a
// palette) prepared once for each colour and shared by every button, so a
// button whose colour changes at each start and stop draws from the same few
// looks and the style keeps one cached picture per look and size (a style
// sheet would make and cache new ones at every change).
class ColouredButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    void setBack(Color color) {
        back_ = QColor(static_cast<int>(color & 255), static_cast<int>((color >> 8) & 255),
                       static_cast<int>((color >> 16) & 255));
        look_ = &lookFor(color, back_);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!look_) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.palette = *look_;
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.fillRect(inside, back_);
        option.rect = inside;
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }

private:
    const QPalette& lookFor(Color color, const QColor& back) const {
        static std::map<Color, QPalette> looks;
        auto it = looks.find(color);
        if (it == looks.end()) {
            QPalette look = QApplication::palette(this);
            look.setColor(QPalette::Button, back);
            it = looks.emplace(color, look).first;
        }
        return it->second;
    }
    QColor back_;
    const QPalette* look_ = nullptr;
};

} // namespace

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget* parent, const std::string& caption) : Control(newOptionRadio(parent)) {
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
    : Control(new ColouredButton(parent)), back_(rgb(240, 240, 240)) {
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
    static_cast<ColouredButton*>(button_)->setBack(color);
}

void CommandButton::press() {
    if (button_->isEnabled()) button_->click();
}

} // namespace platform
