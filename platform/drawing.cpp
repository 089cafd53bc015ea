#include "platform/drawing.h"

#include "platform/failure.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace platform {

DrawingSurface::DrawingSurface() = default;
DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::Scale(double x1, double y1, double x2, double y2) {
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
double DrawingSurface::toDeviceY(double y) const {
    return userScale_ ? (y - top_) * deviceHeight() / height_ : y;
}
double DrawingSurface::fromDeviceW(double w) const { return userScale_ ? w * width_ / deviceWidth() : w; }
double DrawingSurface::fromDeviceH(double h) const { return userScale_ ? h * height_ / deviceHeight() : h; }
void DrawingSurface::applyFont(QPainter& p) const {
    QFont f(QString::fromStdString(fontName_));
    f.setPointSizeF(fontSize_);
    f.setBold(bold_);
    p.setFont(f);
}
void DrawingSurface::Line(double x1, double y1, double x2, double y2, Color color) {
    (void)x1, (void)y1, (void)color;
    curX_ = x2;
    curY_ = y2;
}
void DrawingSurface::LineTo(double x2, double y2, Color color) { Line(curX_, curY_, x2, y2, color); }
void DrawingSurface::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
    (void)x1, (void)y1, (void)color, (void)filled;
    curX_ = x2;
    curY_ = y2;
}
void DrawingSurface::PSet(double x, double y, Color color) {
    (void)color;
    curX_ = x;
    curY_ = y;
}
void DrawingSurface::Print(const std::string& text, bool newLine) { (void)text, (void)newLine; }
double DrawingSurface::TextWidth(const std::string& text) const { return static_cast<double>(text.size()); }
double DrawingSurface::TextHeight(const std::string& text) const { return text.empty() ? 0 : 1; }

PictureBox::PictureBox(QWidget* parent, int widthPixels, int heightPixels) : Control(new QWidget(parent)) {
    setSizePixels(widthPixels, heightPixels);
}
PictureBox::~PictureBox() = default;
void PictureBox::setSizePixels(int width, int height) {
    painter_.reset();
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
}
void PictureBox::setPicture(const QImage& picture) { background_ = picture; }
void PictureBox::setBackColor(Color c) { back_ = c; }
void PictureBox::Cls() {}
Color PictureBox::pointColor(double x, double y) const {
    QRgb p = image_.pixel(static_cast<int>(toDeviceX(x)), static_cast<int>(toDeviceY(y)));
    return rgb(qRed(p), qGreen(p), qBlue(p));
}
double PictureBox::deviceWidth() const { return image_.width(); }
double PictureBox::deviceHeight() const { return image_.height(); }
QPainter& PictureBox::painter() {
    if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}
void PictureBox::changed() {}

PrinterPage::PrinterPage() : printer_(std::make_unique<QPrinter>()) {}
PrinterPage::~PrinterPage() = default;
std::vector<PrinterInfo> PrinterPage::Printers() { return {}; }
std::string PrinterPage::DeviceName() const { return printer_->printerName().toStdString(); }
void PrinterPage::setPrinter(const std::string& deviceName) {
    throw Failure(FailureKind::Argument, "No printer named '" + deviceName + "'");
}
void PrinterPage::setPdfOutput(const std::string& path) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(path));
}
void PrinterPage::setDefaultPdfOutput(const std::string& path) { (void)path; }
void PrinterPage::NewPage() {}
void PrinterPage::EndDoc() { painter_.reset(); }
void PrinterPage::KillDoc() { painter_.reset(); }
double PrinterPage::deviceWidth() const { return 1; }
double PrinterPage::deviceHeight() const { return 1; }
QPainter& PrinterPage::painter() {
    if (!painter_) painter_ = std::make_unique<QPainter>(printer_.get());
    return *painter_;
}

} // namespace platform
