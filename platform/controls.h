#pragma once
// Windows and controls with the old forms platform's event rules, on Qt
// widgets. A control is a member object of its window; its widget belongs to
// the window's widget tree. Event handlers are std::function members named
// after the event (Change, Click, ...), set by the window.
//
// Sizes and positions are in twips (15 twips a pixel).
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QRadioButton;
class QCheckBox;
class QPushButton;
class QLabel;
class QGroupBox;
class QMenu;
class QMenuBar;
class QAction;
class QListWidget;
class QComboBox;
class QTabWidget;
class QToolBar;
class QTimer;
class QVBoxLayout;
class QIcon;
class QEventLoop;

namespace platform {

constexpr int kTwipsPerPixel = 15;
constexpr int pixels(int twips) {
    return twips / kTwipsPerPixel;
}

// Colours as the old platform numbers them: red + 256 * green + 65536 * blue.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r & 255) | (static_cast<Color>(g & 255) << 8) |
           (static_cast<Color>(b & 255) << 16);
}
// The 16-colour palette, 0 black .. 15 bright white; Failure(Range) outside 0..15.
Color qbColor(int code);

// A top-level window. Controls are placed on client(); menu bar, toolbar and
// status bar stand around it.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class WindowState { Normal, Minimized, Maximized };

    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    QWidget* client() const { return client_; }
    QMenuBar* menuBar();

    std::string Caption() const;
    void setCaption(const std::string& caption);
    // The window's outer size in twips.
    int WidthTwips() const;
    int HeightTwips() const;
    void setSizeTwips(int width, int height);
    void setWidthTwips(int width);
    void setHeightTwips(int height);
    void setFixedSizeTwips(int width, int height);
    WindowState State() const;
    // The hourglass mouse pointer while true.
    void setHourglass(bool on);

    void Show();
    void Hide();
    // Shows the window modal and returns when it is hidden or closed. Tests
    // may replace the wait with setModalRunner (the runner is called with the
    // shown window and must hide it before it returns).
    void ShowModal();
    bool isModalShowing() const { return modal_; }
    static void setModalRunner(std::function<void(Form&)> runner);

    // Runs when the user or the program closes the window; set `cancel` to keep it.
    std::function<void(bool& cancel)> QueryUnload;
    // Runs after the window has been closed.
    std::function<void()> Unload;

    // Places a toolbar or status bar widget in the window's frame.
    void addTopBar(QWidget* bar);
    void addBottomBar(QWidget* bar);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVBoxLayout* layout_ = nullptr;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    int topBars_ = 0;
    bool modal_ = false;
    QEventLoop* modalLoop_ = nullptr;
};

// What every control has.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    QWidget* widget() const { return w_; }
    bool Enabled() const;
    void setEnabled(bool on);
    // The control's own visibility flag (true even while its window is hidden).
    bool Visible() const;
    void setVisible(bool on);
    std::string ToolTipText() const;
    void setToolTipText(const std::string& tip);
    void setAccessibleName(const std::string& name);
    std::string accessibleName() const;
    // Position and size in twips within its parent.
    void move(int left, int top, int width, int height);
    // The same in pixels, for windows laid out on the screen's grid.
    void movePixels(int left, int top, int width, int height);
    void setFocus();

protected:
    explicit Control(QWidget* widget);
    void keep(QMetaObject::Connection c) { connections_.push_back(c); }

private:
    QWidget* w_;
    std::vector<QMetaObject::Connection> connections_;
};

class TextBox : public Control {
public:
    explicit TextBox(QWidget* parent, bool multiLine = false);
    ~TextBox() override;
    std::string Text() const;
    // Writing a different text runs Change once; writing the same text runs nothing.
    // A one-line box that is not on the screen (its window hidden) takes a new
    // text into its widget when it is shown: laying out a text nobody sees
    // costs more than the rest of a packet. Text() is always the new text.
    void setText(const std::string& text);
    bool ReadOnly() const;
    void setReadOnly(bool on);
    // A one-line box that shows a value of a live stream: a text a serial or
    // timer handler writes reaches the screen at the display's pace
    // (pacing.h); Text() is the new text at once, and a key, a click or the
    // focus takes it in at once.
    void setLive(bool on);
    // Runs after the text changed, by the program or by typing.
    std::function<void()> Change;
    // Whether a text waits to go into the widget (hidden, or waiting for the pace; for tests).
    bool textWaiting() const { return waiting_.has_value(); }

private:
    void takeWaiting();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    std::optional<QString> waiting_;
    std::string text_; // of a one-line box: what Text() answers, also while it waits
    QPointer<QObject> beforeUse_;
    bool live_ = false;
};

// A label's accessible name is always its caption, also as it changes (a
// label that shows a value reads as that value).
class Label : public Control {
public:
    explicit Label(QWidget* parent, const std::string& caption = {});
    std::string Caption() const;
    void setCaption(const std::string& caption);
    // What the label is ("Plot footer"): its accessible description; the
    // accessible name stays the caption.
    void setAccessibleName(const std::string& role);
    void setAlignment(Qt::Alignment alignment);
    // A label that shows a value of a live stream: a caption a serial or timer
    // handler writes reaches the screen (and its accessible name) at the
    // display's pace (pacing.h); Caption() is the new caption at once.
    void setLive(bool on);
    ~Label() override;

private:
    // Shows the caption that waits (if one does).
    void takeWaiting();

    QLabel* label_;
    std::optional<QString> waiting_;
    bool live_ = false;
};

// A frame with a caption; controls placed on inner() belong to it, and option
// buttons placed on one frame form one group.
class Frame : public Control {
public:
    explicit Frame(QWidget* parent, const std::string& caption = {});
    QWidget* inner() const;
    std::string Caption() const;
    void setCaption(const std::string& caption);

private:
    QGroupBox* box_;
};

class ScrollBar : public Control {
public:
    explicit ScrollBar(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    int SmallChange() const { return small_; }
    int LargeChange() const { return large_; }
    // A value outside Min..Max throws Failure(Range) and the value stays.
    // Change runs only when the value changes.
    void setValue(int value);
    // Moving a bound past the value moves the value with it (and runs Change).
    void setMin(int min);
    void setMax(int max);
    void setSmallChange(int step);
    void setLargeChange(int step);
    std::function<void()> Change;

private:
    void syncWidget();
    void userMoved(int widgetValue);
    QScrollBar* bar_;
    int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
};

class OptionButton : public Control {
public:
    OptionButton(QWidget* parent, const std::string& caption = {});
    bool Value() const;
    // true selects the button: its Click runs (also when it was selected
    // already) and the other buttons of its group are deselected. false only
    // deselects it.
    void setValue(bool on);
    std::string Caption() const;
    void setCaption(const std::string& caption);
    std::function<void()> Click;

private:
    void select();
    QRadioButton* radio_;
};

class CheckBox : public Control {
public:
    enum State { Unchecked = 0, Checked = 1, Grayed = 2 };
    CheckBox(QWidget* parent, const std::string& caption = {});
    int Value() const;
    // 0, 1 or 2; another value throws Failure(Range). Click runs when the value changes.
    void setValue(int value);
    std::string Caption() const;
    void setCaption(const std::string& caption);
    std::function<void()> Click;

private:
    QCheckBox* box_;
};

class CommandButton : public Control {
public:
    CommandButton(QWidget* parent, const std::string& caption = {});
    std::string Caption() const;
    void setCaption(const std::string& caption);
    Color BackColor() const { return back_; }
    void setBackColor(Color color);
    // Presses the button as the user would (runs Click when enabled).
    void press();
    std::function<void()> Click;

private:
    QPushButton* button_;
    Color back_;
};

// A menu of the menu bar, or a submenu.
class Menu {
public:
    Menu(QMenuBar* bar, const std::string& caption);
    Menu(Menu& parent, const std::string& caption);
    QMenu* menu() const { return menu_; }
    void addSeparator();
    bool Enabled() const;
    void setEnabled(bool on);

private:
    QMenu* menu_;
};

class MenuItem {
public:
    MenuItem(Menu& menu, const std::string& caption);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    std::string Caption() const;
    void setCaption(const std::string& caption);
    bool Checked() const;
    void setChecked(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    // Chooses the item as the user would (runs Click when enabled), at once.
    // A choice in the menu, by a key or through accessibility runs Click once
    // it has returned to the event loop.
    void trigger();
    QAction* action() const { return action_; }
    std::function<void()> Click;

private:
    QAction* action_;
    std::function<void()> run_;
};

// A list box. Lines that a serial or timer handler adds at the end reach the
// screen together, at most kListFrameMs after the first of them and at least
// that long after the lines shown before: a list lays out all its lines
// whenever it changes, so a long list that took its lines one by one would
// fall behind the line. ListCount and List answer at once; every other call
// first shows what waits. A list wider than its box scrolls sideways by its
// horizontal scroll bar ("Scroll sideways" to accessibility) and by the arrow
// keys left and right.
class ListBox : public Control {
public:
    // The longest a line added by a handler waits for the screen.
    static constexpr int kListFrameMs = 100;

    explicit ListBox(QWidget* parent, bool sorted = false, bool multiSelect = false);
    ~ListBox() override;
    void AddItem(const std::string& item, int index = -1);
    // Failure(Range) for an index outside the list.
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    std::string List(int index) const;
    int ListIndex() const;
    void setListIndex(int index); // -1 selects nothing; runs Click
    bool Selected(int index) const;
    void setSelected(int index, bool on);
    std::function<void()> Click;
    std::function<void()> DblClick;

    // How wide the widest line is, in pixels of the list's font: every line
    // is laid out that wide, so none is cut, and the list scrolls sideways
    // as far as it reaches.
    struct Widest {
        int pixels = 0;
        QFont font;         // the font it was measured in
        bool stale = false; // a line was removed: measure all again
    };

private:
    // Puts the waiting lines into the widget.
    void showWaiting() const;
    // Widens the reach for lines about to be shown.
    void measure(const QString& line) const;

    QListWidget* list_;
    std::shared_ptr<Widest> widest_ = std::make_shared<Widest>();
    bool sorted_;
    mutable std::vector<std::string> waiting_; // lines added at the end, not yet in the widget
    std::unique_ptr<QTimer> shown_ = std::make_unique<QTimer>(); // shows what waits
    mutable QElapsedTimer sinceShown_;                           // since lines were last shown
};

// A sorted drop-down list: its text is always one of its entries (or empty).
class ComboBox : public Control {
public:
    explicit ComboBox(QWidget* parent, bool sorted = true);
    void AddItem(const std::string& item);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    std::string List(int index) const;
    int ListIndex() const;
    void setListIndex(int index); // runs Click when it changes
    std::string Text() const;
    // Selects the entry with that text; a text that is no entry throws Failure(Range).
    void setText(const std::string& text);
    std::function<void()> Click;

private:
    QComboBox* combo_;
    bool sorted_;
};

class TabControl : public Control {
public:
    TabControl(QWidget* parent, const std::vector<std::string>& captions);
    QWidget* page(int index) const;
    int Tab() const;
    // Runs Click(previous tab) when the tab changes; an unavailable tab throws Failure(Range).
    // An unavailable tab cannot be chosen by the user either (mouse, keyboard or
    // an accessibility action).
    void setTab(int index);
    bool TabEnabled(int index) const;
    void setTabEnabled(int index, bool on);
    std::string TabCaption(int index) const;
    std::function<void(int previousTab)> Click;

private:
    QTabWidget* tabs_;
    int current_ = 0;
};

// Text panels numbered from 1. A panel's accessible name is its text; its
// description says which panel it is ("Status panel 1").
class StatusBar : public Control {
public:
    StatusBar(Form& form, int panels);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    std::string PanelText(int panel) const;
    void setPanelText(int panel, const std::string& text);
    // Panels lie end to end from the left at their widths (1440 twips unless
    // set); the bar cuts off what does not fit, and a panel never grows with its text.
    int PanelWidthTwips(int panel) const;
    void setPanelWidthTwips(int panel, int width);

private:
    static constexpr int kPanelHeight = 22;
    static constexpr int kDefaultPanelWidth = 1440;
    void layoutPanels();
    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
};

// Buttons found by key.
class Toolbar : public Control {
public:
    explicit Toolbar(Form& form);
    void addButton(const std::string& key, const QIcon& icon, const std::string& toolTip);
    void addSeparator();
    bool ButtonEnabled(const std::string& key) const;
    void setButtonEnabled(const std::string& key, bool on);
    // Presses the button as the user would.
    void press(const std::string& key);
    std::function<void(const std::string& key)> ButtonClick;

private:
    QAction* find(const std::string& key) const;
    QToolBar* bar_;
    std::map<std::string, QAction*> buttons_;
};

// A timer whose ticks are delivered one at a time through the event gate: a
// tick that falls due while a handler runs waits; at most one tick waits.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    int Interval() const { return interval_; }
    // Milliseconds; 0 stops the ticks.
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    // Enabling (again) starts a fresh interval.
    void setEnabled(bool on);
    std::function<void()> Tick;

private:
    void restart();
    QTimer* timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int interval_ = 0;
    bool enabled_ = true;
    bool pending_ = false;
    unsigned generation_ = 0;
};

} // namespace platform
