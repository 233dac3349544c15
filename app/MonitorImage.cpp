// The monitor's picture and its canvas: fill, line and pixel operations on a
// QImage with the brush and pen colours, and the widget that shows it.

#include "MonitorImage.h"

#include <QPainter>

MonitorImage::MonitorImage(QWidget* parent, int width, int height)
    : QWidget(parent), canvas_(*this, width, height) {
    setFixedSize(width, height);
}

void MonitorImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image);
}

MonitorImage::Canvas::Canvas(MonitorImage& owner, int width, int height)
    : owner(owner), image(width, height, QImage::Format_RGB32) {
    image.fill(owner.palette().window().color());
}

void MonitorImage::Canvas::fillAll() { image.fill(brush); }

void MonitorImage::Canvas::drawLine(int x0, int y0, int x1, int y1) {
    QPainter painter(&image);
    painter.setPen(pen);
    painter.drawLine(x0, y0, x1, y1);
}

void MonitorImage::Canvas::setPixel(int x, int y, std::uint32_t rgb) {
    if (image.valid(x, y)) image.setPixel(x, y, 0xFF000000u | rgb);
}

void MonitorImage::Canvas::repaint() { owner.repaint(); }
