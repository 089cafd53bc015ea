// List boxes and drop-down lists.
#include "platform/controls.h"

#include "platform/controls_choice.h"
#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "platform/pacing.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace platform {

namespace {

// The view lays every line out at the size of one of them (so that a long
// list costs the same per line); that size is made the widest line's, so
// that no line is cut and the list scrolls sideways as far as it reaches.
class WidestLineDelegate : public QStyledItemDelegate {
public:
    WidestLineDelegate(QObject* parent, std::shared_ptr<ListBox::Widest> widest)
        : QStyledItemDelegate(parent), widest_(std::move(widest)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize own = QStyledItemDelegate::sizeHint(option, index);
        ListBox::Widest& w = *widest_;
        const QFontMetrics fm(option.font);
        if (w.stale || w.font != option.font) {
            w.pixels = 0;
            const QAbstractItemModel* m = index.model();
            for (int r = 0, n = m->rowCount(index.parent()); r < n; ++r)
                w.pixels = std::max(w.pixels,
                                    fm.horizontalAdvance(m->index(r, 0, index.parent()).data().toString()));
            w.font = option.font;
            w.stale = false;
        }
        const int text = fm.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return QSize(std::max(own.width(), own.width() - text + w.pixels), own.height());
    }

private:
    std::shared_ptr<ListBox::Widest> widest_;
};

// One sideways step: an eighth of the visible width (the view's own step is
// a whole line's width, which crosses a wide list in two).
int sidewaysStep(const QListWidget* list) {
    return std::max(1, list->viewport()->width() / 8);
}

// The lines stand in one column, so the arrow keys left and right have no
// line to move to: they scroll the list sideways, a step each, as in the old
// platform's list boxes.
class SidewaysList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool left = event->key() == Qt::Key_Left;
        if ((left || event->key() == Qt::Key_Right) && !(event->modifiers() & ~Qt::KeypadModifier)) {
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value() + (left ? -sidewaysStep(this) : sidewaysStep(this)));
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

// The view's horizontal scroll bar is none of the list's accessible children
// (those are its lines), so accessibility never reaches it. A twin in the
// list's parent, laid exactly over it, stands in for it there and on the
// screen: it shows while the list reaches past its width, has the same range
// and page, the keys' step, and scrolling either scrolls both.
class SidewaysBar : public QObject {
public:
    explicit SidewaysBar(QListWidget* list)
        : QObject(list), list_(list), own_(list->horizontalScrollBar()),
          bar_(new QScrollBar(Qt::Horizontal, list->parentWidget())) {
        bar_->setAccessibleName(QStringLiteral("Scroll sideways"));
        bar_->setFocusPolicy(Qt::NoFocus);
        bar_->hide();
        connect(own_, &QScrollBar::rangeChanged, bar_, [this](int min, int max) {
            bar_->setSingleStep(sidewaysStep(list_));
            bar_->setPageStep(own_->pageStep());
            bar_->setRange(min, max);
        });
        connect(own_, &QScrollBar::valueChanged, bar_, &QScrollBar::setValue);
        connect(bar_, &QScrollBar::valueChanged, own_, &QScrollBar::setValue);
        list_->installEventFilter(this);
        own_->parentWidget()->installEventFilter(this);
    }
    ~SidewaysBar() override { delete bar_.data(); }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place() {
        if (!bar_) return;
        QWidget* holder = own_->parentWidget(); // the view's place for its bar
        QWidget* parent = bar_->parentWidget();
        bar_->setEnabled(list_->isEnabled());
        bar_->setSingleStep(sidewaysStep(list_));
        bar_->setPageStep(own_->pageStep());
        if (!holder->isVisibleTo(parent)) {
            bar_->hide();
            return;
        }
        bar_->setGeometry(QRect(holder->mapTo(parent, QPoint(0, 0)), holder->size()));
        bar_->show();
        bar_->raise();
    }

    QListWidget* list_;
    QScrollBar* own_;
    QPointer<QScrollBar> bar_;
};

} // namespace

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget* parent, bool sorted, bool multiSelect)
    : Control(new SidewaysList(parent)), sorted_(sorted) {
    list_ = static_cast<QListWidget*>(widget());
    if (parent) new SidewaysBar(list_);
    // Every line is one line of text in the list's font, so all are as tall as
    // the first: a new line then costs the same however many the list holds
    // (measuring every line again at each insertion made a long list ever slower).
    list_->setUniformItemSizes(true);
    // A line is never cut short: the list scrolls sideways instead.
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    widest_->font = list_->font();
    list_->setItemDelegate(new WidestLineDelegate(list_, widest_));
    shown_->setSingleShot(true);
    QObject::connect(shown_.get(), &QTimer::timeout, list_, [this] { showWaiting(); });
    list_->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    keep(QObject::connect(list_, &QListWidget::itemClicked, list_, guarded([this] {
                              if (Click) Click();
                          })));
    keep(QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, guarded([this] {
                              if (DblClick) DblClick();
                          })));
}

ListBox::~ListBox() = default;

void ListBox::measure(const QString& line) const {
    Widest& w = *widest_;
    if (w.stale) return;
    if (w.font != list_->font()) { // measured again in the new font when laid out
        w.stale = true;
        return;
    }
    const QFontMetrics fm(w.font);
    // A line that cannot be wider (even with glyphs from a wider fallback face) is not measured.
    if (static_cast<qint64>(line.size()) * fm.maxWidth() * 2 <= w.pixels) return;
    w.pixels = std::max(w.pixels, fm.horizontalAdvance(line));
}

void ListBox::showWaiting() const {
    if (waiting_.empty()) return;
    shown_->stop();
    sinceShown_.restart();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(waiting_.size()));
    for (const std::string& line : waiting_) {
        lines.push_back(q(line));
        measure(lines.back());
    }
    waiting_.clear();
    list_->addItems(lines);
}

void ListBox::AddItem(const std::string& item, int index) {
    if (!sorted_ && index < 0 && DisplayPacing::pacing()) {
        waiting_.push_back(item);
        if (!shown_->isActive()) {
            const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : kListFrameMs;
            shown_->start(static_cast<int>(std::max<qint64>(0, kListFrameMs - since)));
        }
        return;
    }
    showWaiting();
    QString t = q(item);
    measure(t);
    if (sorted_) {
        int i = 0;
        while (i < list_->count() && QString::compare(list_->item(i)->text(), t, Qt::CaseInsensitive) <= 0)
            ++i;
        list_->insertItem(i, t);
    } else if (index < 0 || index >= list_->count()) {
        if (index > list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
        list_->addItem(t);
    } else {
        list_->insertItem(index, t);
    }
}

void ListBox::RemoveItem(int index) {
    showWaiting();
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    delete list_->takeItem(index);
    widest_->stale = true;
}

void ListBox::Clear() {
    waiting_.clear();
    shown_->stop();
    list_->clear();
    widest_->pixels = 0;
    widest_->stale = false;
}
int ListBox::ListCount() const {
    return list_->count() + static_cast<int>(waiting_.size());
}
std::string ListBox::List(int index) const {
    const int shown = list_->count();
    if (index >= shown && index < ListCount()) return waiting_[static_cast<std::size_t>(index - shown)];
    if (index < 0 || index >= shown) return {};
    return s(list_->item(index)->text());
}
int ListBox::ListIndex() const {
    return list_->currentRow();
}
void ListBox::setListIndex(int index) {
    showWaiting();
    if (index < -1 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid property value");
    list_->setCurrentRow(index);
    if (index >= 0) list_->item(index)->setSelected(true);
    if (Click) Click();
}
bool ListBox::Selected(int index) const {
    showWaiting();
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    return list_->item(index)->isSelected();
}
void ListBox::setSelected(int index, bool on) {
    showWaiting();
    if (index < 0 || index >= list_->count()) throw Failure(FailureKind::Range, "Invalid argument");
    list_->item(index)->setSelected(on);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent, bool sorted) : Control(newDropDown(parent)), sorted_(sorted) {
    combo_ = static_cast<QComboBox*>(widget());
    combo_->setEditable(false);
    // Its drop-down list, too, takes every entry at the size of the first.
    if (auto* view = qobject_cast<QListView*>(combo_->view())) view->setUniformItemSizes(true);
    keep(QObject::connect(combo_, qOverload<int>(&QComboBox::activated), combo_, guarded([this] {
                              if (Click) Click();
                          })));
}

void ComboBox::AddItem(const std::string& item) {
    QSignalBlocker block(combo_);
    QString t = q(item);
    int keepIndex = combo_->currentIndex();
    if (sorted_) {
        int i = 0;
        while (i < combo_->count() && QString::compare(combo_->itemText(i), t, Qt::CaseInsensitive) <= 0)
            ++i;
        combo_->insertItem(i, t);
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
    int i = combo_->findText(q(text), Qt::MatchFixedString);
    if (i < 0) throw Failure(FailureKind::Range, "'Text' property is read-only");
    setListIndex(i);
}

} // namespace platform
