/*
 * Paints the toolbar pictures and the instrument picture in memory, so no image files have to be
 * loaded. Both public functions draw on a transparent pixmap from blank. The draw helpers use
 * fixed coordinates for a 16 by 16 picture, while instrumentPicture takes its size from the
 * caller.
 */
#include "paramwin/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace paramwin {

namespace {

QPixmap blank(int w, int h) {
    QPixmap p(w, h);
    // A new QPixmap has undefined contents; without the fill, spots that no shape covers could
    // show garbage.
    p.fill(Qt::transparent);
    return p;
}

void drawOpen(QPainter& p) {
    // A folder with its lid open.
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 12, 9);
    p.drawRect(1, 3, 5, 2);
    p.setBrush(QColor(250, 225, 120));
    QPolygon lid;
    lid << QPoint(3, 7) << QPoint(15, 7) << QPoint(13, 13) << QPoint(1, 13);
    p.drawPolygon(lid);
}

void drawSave(QPainter& p) {
    // A diskette.
    p.setPen(QColor(20, 30, 90));
    p.setBrush(QColor(50, 80, 170));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(4, 2, 7, 5);
    p.setBrush(QColor(180, 180, 190));
    p.drawRect(4, 9, 7, 5);
    // fillRect does not use the pen, so this slot gets no dark outline.
    p.fillRect(8, 3, 2, 3, QColor(50, 80, 170));
}

void drawPrint(QPainter& p) {
    // A printer with a sheet.
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    // With a one-pixel pen drawRect reaches one pixel past its size: height 5 from row 10 ends on
    // row 15, the picture's last.
    p.drawRect(4, 10, 7, 5);
    p.setPen(QColor(0, 160, 0));
    p.drawPoint(12, 8);
}

void drawMode(QPainter& p) {
    // The instrument's front with its display and a dial.
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(200, 200, 190));
    p.drawRect(1, 2, 13, 11);
    p.setBrush(QColor(40, 120, 60));
    p.drawRect(3, 4, 6, 3);
    p.setBrush(QColor(220, 60, 40));
    p.drawEllipse(QPoint(11, 10), 2, 2);
    p.setPen(QColor(40, 40, 40));
    p.drawLine(3, 10, 7, 10);
}

} // namespace

// A key other than the first three, even a misspelled one, gives the mode picture.
QIcon toolbarIcon(const std::string& key) {
    QPixmap pix = blank(16, 16);
    QPainter p(&pix);
    if (key == "open")
        drawOpen(p);
    else if (key == "save")
        drawSave(p);
    else if (key == "print")
        drawPrint(p);
    else
        drawMode(p);
    // The painter must finish before the pixmap is copied into the icon.
    p.end();
    return QIcon(pix);
}

QPixmap instrumentPicture(int width, int height) {
    QPixmap pix = blank(width, height);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of 2 leaves room for the outline, which is 2 wide and centred on the edge.
    const QRectF body(2, 2, width - 4, height - 4);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(205, 205, 195));
    p.drawRoundedRect(body, 6, 6);
    // Display.
    p.setBrush(QColor(30, 90, 50));
    p.drawRect(QRectF(body.left() + 8, body.top() + 8, body.width() * 0.55, body.height() * 0.3));
    p.setPen(QColor(150, 255, 170));
    p.setFont(QFont(QStringLiteral("Courier New"), 8));
    p.drawText(QRectF(body.left() + 10, body.top() + 8, body.width() * 0.55, body.height() * 0.3),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("QM5275"));
    // Keys and a test port.
    p.setPen(QColor(60, 60, 60));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? QColor(200, 50, 40) : QColor(90, 90, 100));
        p.drawRect(QRectF(body.left() + 8 + i * 14, body.bottom() - 18, 10, 8));
    }
    p.setBrush(QColor(160, 160, 160));
    // Taken from the shorter side: a 48 by 36 picture has a 44 by 32 body, so r is 4.8.
    const double r = std::min(body.width(), body.height()) * 0.15;
    p.drawEllipse(QPointF(body.right() - r - 8, body.center().y()), r, r);
    p.end();
    return pix;
}

} // namespace paramwin
