#pragma once
// Drawing surfaces in user coordinates: the picture box on a window and the
// printer page share one set of drawing calls.
#include "platform/controls.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTimer;

namespace platform {

class DrawingSurface {
public:
    virtual ~DrawingSurface();

    // User scale: (x1, y1) is the top-left corner, (x2, y2) the bottom-right;
    // y grows downwards when y2 > y1 and upwards when y2 < y1.
    void Scale(double x1, double y1, double x2, double y2);
    // Back to device units (pixels for a picture, printer points for a page).
    void ScalePixels();
    double ScaleLeft() const { return left_; }
    double ScaleTop() const { return top_; }
    double ScaleWidth() const { return width_; }
    double ScaleHeight() const { return height_; }

    Color ForeColor() const { return fore_; }
    void setForeColor(Color c) { fore_ = c; }
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }

    // Scale fails (Range) for an empty width or height.
    // A line; afterwards the current position is (x2, y2).
    void Line(double x1, double y1, double x2, double y2, Color color);
    // A line from the current position.
    void LineTo(double x2, double y2, Color color);
    // A rectangle outline, or filled.
    void Box(double x1, double y1, double x2, double y2, Color color, bool filled = false);
    void PSet(double x, double y, Color color);

    double CurrentX() const { return curX_; }
    double CurrentY() const { return curY_; }
    void setCurrentX(double x) { curX_ = x; }
    void setCurrentY(double y) { curY_ = y; }
    // Text at the current position in the fore colour; then the position
    // moves to the start of the next line (newLine) or to the end of the text.
    void Print(const std::string& text, bool newLine = true);
    // The text's size in user units with the current font (never negative,
    // also on a scale whose y grows upwards).
    double TextWidth(const std::string& text) const;
    double TextHeight(const std::string& text = "Ag") const;

    std::string FontName() const { return fontName_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    double FontSize() const { return fontSize_; }
    void setFontSize(double points) { fontSize_ = points; }
    bool FontBold() const { return bold_; }
    void setFontBold(bool on) { bold_ = on; }

    // Device size in device units.
    virtual double deviceWidth() const = 0;
    virtual double deviceHeight() const = 0;

protected:
    DrawingSurface();
    // The painter on the current page or image; valid until the next call.
    virtual QPainter& painter() = 0;
    // Paints a drawing call's shape with that painter (at once here).
    virtual void draw(std::function<void(QPainter&)> paint);
    // The device whose font metrics measure text (no painting starts).
    virtual const QPaintDevice* paintDevice() const { return nullptr; }
    // A drawing call painted inside this rectangle (device units).
    virtual void changed(const QRectF& /*deviceArea*/) {}
    QFont font() const;
    double toDeviceX(double x) const;
    double toDeviceY(double y) const;
    double fromDeviceW(double w) const;
    double fromDeviceH(double h) const;

private:
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    bool userScale_ = false;
    double curX_ = 0, curY_ = 0;
    Color fore_ = 0;
    int drawWidth_ = 1;
    std::string fontName_ = "Arial";
    double fontSize_ = 8.25;
    bool bold_ = false;
};

// A picture box: drawing goes into a persistent image, which the widget shows.
// The image changes at once for whoever reads it; the screen shows the
// changes at most once a frame of the display (about 60 times a second),
// repainting only the rectangles that were drawn in since the last frame (a
// new segment of a trace and a line across the chart are two small areas, not
// the box around both).
class PictureBox : public Control, public DrawingSurface {
public:
    explicit PictureBox(QWidget* parent, int widthPixels = 100, int heightPixels = 100);
    ~PictureBox() override;

    // Resizes the image (keeps the background picture; clears the drawing).
    void setSizePixels(int width, int height);
    // The background picture that Cls keeps (setting it clears the drawing).
    void setPicture(const QImage& picture);
    const QImage& picture() const { return background_; }
    Color BackColor() const { return back_; }
    void setBackColor(Color c);
    // Clears what was drawn; the background picture stays.
    void Cls();
    // The image as shown.
    const QImage& image() const;
    // The colour of the pixel at user coordinates (tests).
    Color pointColor(double x, double y) const;

    double deviceWidth() const override;
    double deviceHeight() const override;

    // What waits to be shown at the next frame (empty when nothing does).
    QRegion pendingArea() const { return pending_; }
    // Drawing calls not yet painted into the image (tests).
    std::size_t drawingsWaiting() const { return drawings_.size(); }
    // A picture that shows a live stream: what a serial or timer handler
    // draws reaches the screen at the display's pace (pacing.h): as the
    // handler ends, in frames at least 40 ms apart.
    void setLive(bool on) { live_ = on; }

protected:
    QPainter& painter() override;
    void draw(std::function<void(QPainter&)> paint) override;
    const QPaintDevice* paintDevice() const override;
    void changed(const QRectF& deviceArea) override;

private:
    void scheduleFrame(const QRect& area);
    void showFrame();
    // Ends the painting of the drawing calls so far, before the image is read.
    void finishPainting() const;
    void paintWaiting() const;
    QImage image_;
    QImage background_;
    Color back_ = 0xFFFFFF;
    // One painting lasts over the drawing calls until the image is read
    // (shown, copied or asked for a pixel): beginning one per call cost more
    // than the line it drew.
    mutable std::unique_ptr<QPainter> painter_;
    // A live picture's drawing calls of a handler are painted together at the
    // next frame, or before the image is read: what a call costs is mostly
    // the painter's code coming back into the caches, once per frame so.
    mutable std::vector<std::function<void(QPainter&)>> drawings_;
    QRegion pending_;
    bool updateAsked_ = false; // the widget has an update waiting for its next paint
    bool live_ = false;
    std::unique_ptr<QTimer> frame_;
    QElapsedTimer lastFrame_; // since the widget last painted
};

struct PrinterInfo {
    std::string deviceName;
    bool isDefault = false;
};

// The printer: pages are drawn in printer points until EndDoc.
class PrinterPage : public DrawingSurface {
public:
    PrinterPage();
    ~PrinterPage() override;

    // The name of the printer that prints into a PDF file. It holds a space,
    // which no print queue's name may hold, so it never stands for one.
    static constexpr const char* kPdfFile = "PDF file";

    // The system's printers in its order, then kPdfFile while a default PDF output is set.
    static std::vector<PrinterInfo> Printers();
    // The current printer's device name (kPdfFile when printing to a file);
    // Failure(NotFound) when the system has no printer.
    std::string DeviceName() const;
    // Chooses a printer of the list by device name; Failure(Argument) when there is none of that name.
    void setPrinter(const std::string& deviceName);
    // Prints into a PDF file instead (tests, and systems without a printer).
    void setPdfOutput(const std::string& path);
    // Process-wide: every PrinterPage made from now on prints into this PDF
    // file (tests). Empty: the system's default printer.
    static void setDefaultPdfOutput(const std::string& path);

    // The title of the next document (set before its first drawing): the
    // print job's name in the system's queue, and the title of a PDF file.
    void setTitle(const std::string& title);

    // The number of copies of the next document (set before its first drawing).
    int Copies() const;
    void setCopies(int copies);

    void NewPage();
    // Ends the document: the job goes to the printer (or the file is written).
    void EndDoc();
    // Abandons the job.
    void KillDoc();

    double deviceWidth() const override;
    double deviceHeight() const override;

protected:
    QPainter& painter() override;
    const QPaintDevice* paintDevice() const override;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::string pdfPath_;
};

} // namespace platform
