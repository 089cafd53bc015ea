/*
 * Turns drawing calls in user coordinates into QPainter work on an in-memory image shown by a
 * widget, or on a printer or PDF document. Each call converts its shape to device units, hands
 * draw() a closure that paints it, moves the current position and reports the touched area to
 * changed(). A picture paints the closure into its image, or queues it while live and pacing, and
 * gathers the areas for the next frame. The image may be read only after finishPainting(). A
 * printer page opens its painter at the first drawing, and printer, title and copies are then
 * fixed until EndDoc or KillDoc.
 */
#include "platform/drawing.h"

#include "platform/failure.h"
#include "platform/pacing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <functional>

namespace platform {
namespace {

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor qcolor(Color c) {
    return QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
                  static_cast<int>((c >> 16) & 255));
}

// The widget of a picture box: shows the box's image.
class ImageView : public QWidget {
public:
    // Only the address is stored: PictureBox passes its image_ before that member is constructed,
    // and later replaces the image in place, so the pointer stays good.
    ImageView(QWidget* parent, const QImage* image, std::function<void()> beforePaint)
        : QWidget(parent), image_(image), beforePaint_(std::move(beforePaint)) {
        // Qt no longer erases the background first, so paintEvent must cover every pixel it is
        // asked for.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        beforePaint_();
        QPainter p(this);
        // Area by area: the box around a new segment and a line across the
        // chart would be most of the chart.
        for (const QRect& r : event->region()) {
            // With an image 100 wide, an area from x 90 to 110 is first filled with the window
            // colour, then its left 10 columns are drawn from the image.
            const QRect inImage = r & image_->rect();
            if (inImage != r) p.fillRect(r, palette().window());
            if (!inImage.isEmpty()) p.drawImage(inImage.topLeft(), *image_, inImage);
        }
    }

private:
    const QImage* image_;
    std::function<void()> beforePaint_;
};

// The device pixels a stroke of this pen width may touch around a shape.
QRectF penArea(const QRectF& shape, int penWidth) {
    // A pen of 1 gives a margin of 2.5, so even a dot, whose rectangle has no size, reports a 5 by
    // 5 area.
    const double m = penWidth / 2.0 + 2;
    return shape.adjusted(-m, -m, m, m);
}

std::string& defaultPdf() {
    static std::string path;
    return path;
}

} // namespace

// ---------------------------------------------------------------- DrawingSurface

DrawingSurface::DrawingSurface() = default;
DrawingSurface::~DrawingSurface() = default;

// The extents keep their sign: Scale(0, 10, 100, 0) stores top 10 and height -10. Zero is refused
// before anything changes, since the conversions divide by them.
void DrawingSurface::Scale(double x1, double y1, double x2, double y2) {
    if (x1 == x2 || y1 == y2) throw Failure(FailureKind::Range, "Invalid procedure call or argument");
    left_ = x1;
    top_ = y1;
    width_ = x2 - x1;
    height_ = y2 - y1;
    userScale_ = true;
}

void DrawingSurface::ScalePixels() {
    left_ = top_ = 0;
    width_ = deviceWidth();
    height_ = deviceHeight();
    userScale_ = false;
}

double DrawingSurface::toDeviceX(double x) const {
    return userScale_ ? (x - left_) * deviceWidth() / width_ : x;
}
// With top 10 and height -10 on a device 50 high, y = 10 lands at 0 and y = 0 at 50.
double DrawingSurface::toDeviceY(double y) const {
    return userScale_ ? (y - top_) * deviceHeight() / height_ : y;
}
double DrawingSurface::fromDeviceW(double w) const {
    return userScale_ ? w * width_ / deviceWidth() : w;
}
// Lengths ignore the origin but keep the sign: with height -10 on a device 50 high, 5 device units
// become -1. Print relies on this to move down the page on any scale.
double DrawingSurface::fromDeviceH(double h) const {
    return userScale_ ? h * height_ / deviceHeight() : h;
}

QFont DrawingSurface::font() const {
    QFont f(QString::fromStdString(fontName_));
    f.setPointSizeF(fontSize_ > 0 ? fontSize_ : 8.25);
    f.setBold(bold_);
    return f;
}

void DrawingSurface::draw(std::function<void(QPainter&)> paint) {
    paint(painter());
}

void DrawingSurface::Line(double x1, double y1, double x2, double y2, Color color) {
    const QPen pen(qcolor(color), drawWidth_, Qt::SolidLine, Qt::SquareCap);
    const QPointF a(toDeviceX(x1), toDeviceY(y1)), b(toDeviceX(x2), toDeviceY(y2));
    // Everything is captured by value in device units, because a queued closure may run after the
    // scale or the draw width has changed.
    draw([pen, a, b](QPainter& p) {
        p.setPen(pen);
        p.drawLine(a, b);
    });
    curX_ = x2;
    curY_ = y2;
    // Reported after draw(), because a picture off the screen may paint its queue from here, and
    // this shape must already be in it.
    changed(penArea(QRectF(a, b).normalized(), drawWidth_));
}

void DrawingSurface::LineTo(double x2, double y2, Color color) {
    Line(curX_, curY_, x2, y2, color);
}

void DrawingSurface::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
    // The corners may come in any order, and an upward scale swaps top and bottom, hence
    // normalized().
    QRectF r =
        QRectF(QPointF(toDeviceX(x1), toDeviceY(y1)), QPointF(toDeviceX(x2), toDeviceY(y2))).normalized();
    if (filled) {
        draw([r, c = qcolor(color)](QPainter& p) { p.fillRect(r, c); });
    } else {
        draw([r, pen = QPen(qcolor(color), drawWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)](
                 QPainter& p) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        });
    }
    curX_ = x2;
    curY_ = y2;
    changed(penArea(r, filled ? 0 : drawWidth_));
}

void DrawingSurface::PSet(double x, double y, Color color) {
    const QPointF at(toDeviceX(x), toDeviceY(y));
    draw([at, pen = QPen(qcolor(color), drawWidth_, Qt::SolidLine, Qt::SquareCap)](QPainter& p) {
        p.setPen(pen);
        p.drawPoint(at);
    });
    curX_ = x;
    curY_ = y;
    changed(penArea(QRectF(at, at), drawWidth_));
}

void DrawingSurface::Print(const std::string& text, bool newLine) {
    const QString t = QString::fromStdString(text);
    const QFont f = font();
    // Measured against the target device, so sizes fit its resolution, and without opening a
    // painter, which on a printer would start the document.
    QFontMetricsF m(f, paintDevice());
    // The text's top-left corner stands at the current position.
    const QPointF at(toDeviceX(curX_), toDeviceY(curY_));
    draw([f, c = qcolor(fore_), base = QPointF(at.x(), at.y() + m.ascent()), t](QPainter& p) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(base, t);
    });
    // A new line returns to the left edge of the scale, not to where the text began.
    if (newLine) {
        curX_ = left_;
        curY_ += fromDeviceH(m.height());
    } else {
        curX_ += fromDeviceW(m.horizontalAdvance(t));
    }
    // The text's box, with room for glyphs that reach beyond their advance.
    changed(penArea(m.boundingRect(t).translated(at.x(), at.y() + m.ascent()) |
                        QRectF(at, QSizeF(m.horizontalAdvance(t), m.height())),
                    static_cast<int>(m.height())));
}

double DrawingSurface::TextWidth(const std::string& text) const {
    QFontMetricsF m(font(), paintDevice());
    return std::abs(fromDeviceW(m.horizontalAdvance(QString::fromStdString(text))));
}

// A trailing newline counts as a further line, and an empty text still has the height of one.
double DrawingSurface::TextHeight(const std::string& text) const {
    QFontMetricsF m(font(), paintDevice());
    // One line per line of the text.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return std::abs(fromDeviceH(m.height() * static_cast<double>(lines)));
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(QWidget* parent, int widthPixels, int heightPixels)
    : Control(new ImageView(parent, &image_,
                            [this] {
                                // Runs at the start of each widget paint: the image is completed
                                // before it is shown, the frame clock restarts, and later changes
                                // must ask for a new update.
                                finishPainting();
                                lastFrame_.start();
                                updateAsked_ = false;
                            })),
      frame_(std::make_unique<QTimer>()) {
    frame_->setSingleShot(true);
    QObject::connect(frame_.get(), &QTimer::timeout, [this] { showFrame(); });
    setSizePixels(widthPixels, heightPixels);
}

// The deferred frame and the timer both call back into this object, so they are dealt with before
// its members go.
PictureBox::~PictureBox() {
    DisplayPacing::forget(this);
    frame_->stop();
    painter_.reset();
}

void PictureBox::setSizePixels(int width, int height) {
    // The painter must let go of the image before it is replaced. Sizes below 1 become 1, as
    // QPainter cannot begin on a null image.
    painter_.reset();
    drawings_.clear();
    image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    widget()->resize(image_.size());
    Cls();
}

void PictureBox::setPicture(const QImage& picture) {
    background_ = picture;
    Cls();
}

void PictureBox::setBackColor(Color c) {
    back_ = c;
    Cls();
}

void PictureBox::Cls() {
    // Closed first, because the background is drawn by a second painter and an image takes one at
    // a time.
    painter_.reset();
    drawings_.clear(); // painted over
    image_.fill(qcolor(back_));
    if (!background_.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, background_);
    }
    setCurrentX(0);
    setCurrentY(0);
    scheduleFrame(image_.rect());
}

Color PictureBox::pointColor(double x, double y) const {
    // Rounding down turns -0.3 into -1, which is refused; a plain cast would read pixel 0.
    const int px = static_cast<int>(std::floor(toDeviceX(x)));
    const int py = static_cast<int>(std::floor(toDeviceY(y)));
    if (!image_.valid(px, py)) throw Failure(FailureKind::Range, "Point outside the picture");
    finishPainting();
    const QRgb p = image_.pixel(px, py);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

const QPaintDevice* PictureBox::paintDevice() const {
    return &image_;
}

double PictureBox::deviceWidth() const {
    return image_.width();
}
double PictureBox::deviceHeight() const {
    return image_.height();
}

void PictureBox::draw(std::function<void(QPainter&)> paint) {
    if (live_ && DisplayPacing::pacing()) {
        drawings_.push_back(std::move(paint));
        return;
    }
    // Calls queued earlier go first, so shapes that overlap keep the order they were drawn in.
    paintWaiting();
    paint(painter());
}

void PictureBox::paintWaiting() const {
    if (drawings_.empty()) return;
    QPainter& p = const_cast<PictureBox*>(this)->painter();
    for (const auto& paint : drawings_)
        paint(p);
    drawings_.clear();
}

void PictureBox::finishPainting() const {
    paintWaiting();
    // Comes last, since painting the queue may itself have opened the painter.
    painter_.reset();
}

const QImage& PictureBox::image() const {
    finishPainting();
    return image_;
}

QPainter& PictureBox::painter() {
    // Pen, brush and font carry over from one call to the next on this shared painter, so each
    // closure must set what it uses.
    if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

void PictureBox::changed(const QRectF& deviceArea) {
    // Rounds outwards to whole pixels, so 2.5 to 7.5 becomes 2 to 8. A shape wholly outside the
    // image asks for no frame.
    scheduleFrame(deviceArea.toAlignedRect() & image_.rect());
}

void PictureBox::scheduleFrame(const QRect& area) {
    if (area.isEmpty()) return;
    // No timer here: the areas add up in pending_ until DisplayPacing runs the frame.
    if (live_ && DisplayPacing::pacing()) {
        pending_ |= area;
        DisplayPacing::defer(this, [this] { showFrame(); });
        return;
    }
    if (updateAsked_) {
        widget()->update(area); // painted in the frame already asked for
        return;
    }
    pending_ |= area;
    if (frame_->isActive()) return;
    // Shown now when the last frame is older than a frame of the display, else
    // when that frame has passed.
    const QScreen* screen = widget()->screen();
    // At 60 Hz a frame is 16 ms: if the widget painted 5 ms ago, the timer waits 11. A widget that
    // has never painted counts as due.
    const double rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    const qint64 frameMs = static_cast<qint64>(1000 / rate);
    const qint64 since = lastFrame_.isValid() ? lastFrame_.elapsed() : frameMs;
    if (since >= frameMs)
        showFrame(); // painted with whatever else the window repaints after this handler
    else
        frame_->start(static_cast<int>(frameMs - since));
}

void PictureBox::showFrame() {
    // A picture that is not on the screen (hidden, its window minimised)
    // paints nothing: its calls are painted now, else they would pile up. On
    // the screen they are painted as the widget paints, just before the
    // pixels they drew are shown.
    const QWindow* window = widget()->window()->windowHandle();
    if (!widget()->isVisible() || !window || !window->isExposed()) paintWaiting();
    const QRegion area = pending_;
    pending_ = QRegion();
    // Until the widget next paints, further changes outside paced handlers go straight to update()
    // and skip both pending_ and the timer.
    updateAsked_ = true;
    widget()->update(area);
}

// ---------------------------------------------------------------- PrinterPage

PrinterPage::PrinterPage() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setResolution(72); // device units are points
    // The default PDF wins over the system's default printer, and that over the first in the list.
    // Finding none is no failure here; painter() and DeviceName() report it.
    if (!defaultPdf().empty()) {
        setPdfOutput(defaultPdf());
    } else if (printer_->printerName().isEmpty()) {
        // Printers but none marked as the default: the first one serves.
        const auto printers = QPrinterInfo::availablePrinters();
        if (!printers.isEmpty()) {
            printer_->setPrinterName(printers.front().printerName());
            printer_->setResolution(72);
        }
    }
}

PrinterPage::~PrinterPage() {
    if (painter_) painter_->end();
}

std::vector<PrinterInfo> PrinterPage::Printers() {
    std::vector<PrinterInfo> out;
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        out.push_back({info.printerName().toStdString(), info.printerName() == def});
    // Marked as the default only when the system names none.
    if (!defaultPdf().empty()) out.push_back({kPdfFile, def.isEmpty()});
    return out;
}

std::string PrinterPage::DeviceName() const {
    if (!pdfPath_.empty()) return kPdfFile;
    const QString name = printer_->printerName();
    if (name.isEmpty()) throw Failure(FailureKind::NotFound, "No printers are available");
    return name.toStdString();
}

void PrinterPage::setPrinter(const std::string& deviceName) {
    if (painter_) throw Failure(FailureKind::Argument, "A document is being printed");
    // This page's own path goes before the process-wide one. With neither set, the name is looked
    // up like any printer's.
    if (deviceName == kPdfFile && !(pdfPath_.empty() && defaultPdf().empty())) {
        setPdfOutput(pdfPath_.empty() ? defaultPdf() : pdfPath_);
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(deviceName));
    if (info.isNull()) throw Failure(FailureKind::Argument, "No printer named '" + deviceName + "'");
    // Cleared only once the printer is found, so a failed choice leaves the old output in place.
    // DeviceName(), painter() and KillDoc() all test this path.
    pdfPath_.clear();
    printer_->setOutputFileName(QString()); // a file name would keep the job in the file
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(info.printerName());
    printer_->setResolution(72);
}

void PrinterPage::setPdfOutput(const std::string& path) {
    // An open painter means a job has begun, and its output can no longer be changed.
    if (painter_) throw Failure(FailureKind::Argument, "A document is being printed");
    pdfPath_ = path;
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(path));
    printer_->setResolution(72);
}

void PrinterPage::setDefaultPdfOutput(const std::string& path) {
    defaultPdf() = path;
}

int PrinterPage::Copies() const {
    return printer_->copyCount();
}

void PrinterPage::setTitle(const std::string& title) {
    if (painter_) throw Failure(FailureKind::Argument, "A document is being printed");
    printer_->setDocName(QString::fromStdString(title));
}

void PrinterPage::setCopies(int copies) {
    if (painter_) throw Failure(FailureKind::Argument, "A document is being printed");
    if (copies < 1) throw Failure(FailureKind::Range, "Invalid procedure call or argument");
    printer_->setCopyCount(copies);
}

void PrinterPage::NewPage() {
    // Called before any drawing, this opens the document on its first page, so no blank page comes
    // ahead of it.
    if (!painter_) {
        (void)painter(); // the first page starts with the document
    } else if (!printer_->newPage()) {
        throw Failure(FailureKind::Io, "Cannot start a new page");
    }
    setCurrentX(0);
    setCurrentY(0);
}

void PrinterPage::EndDoc() {
    if (!painter_) return; // nothing printed
    const bool ok = painter_->end();
    // Reset before the failure is thrown, so the next drawing can start a new document.
    painter_.reset();
    setCurrentX(0);
    setCurrentY(0);
    if (!ok) throw Failure(FailureKind::Io, "The document could not be printed");
}

void PrinterPage::KillDoc() {
    if (!painter_) return;
    // Aborted before the painter ends, since ending it normally completes the job.
    printer_->abort();
    painter_->end();
    painter_.reset();
    // A file printer has already written part of the job: it goes too.
    if (!pdfPath_.empty()) std::remove(pdfPath_.c_str());
    setCurrentX(0);
    setCurrentY(0);
}

const QPaintDevice* PrinterPage::paintDevice() const {
    return printer_.get();
}

// The printable width without the margins, in points. It comes from the page layout, so it is
// known before a document starts.
double PrinterPage::deviceWidth() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).width();
}
double PrinterPage::deviceHeight() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).height();
}

QPainter& PrinterPage::painter() {
    if (!painter_) {
        if (pdfPath_.empty() && printer_->printerName().isEmpty())
            throw Failure(FailureKind::NotFound, "No printers are available");
        auto p = std::make_unique<QPainter>();
        if (!p->begin(printer_.get())) throw Failure(FailureKind::Io, "The printer cannot be used");
        // Kept only after begin() succeeds: a failed start leaves no document open, so the
        // settings can still be changed and the next drawing tries again.
        painter_ = std::move(p);
    }
    return *painter_;
}

} // namespace platform
