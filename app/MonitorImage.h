// The signal monitor's image: a fixed-size picture that the decoder draws on
// through MonitorCanvas (fill with the brush colour, lines with the pen
// colour, single pixels) and that the widget shows unscaled.
#pragma once

#include "CommandWindow.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class MonitorImage : public QWidget {
    Q_OBJECT
public:
    MonitorImage(QWidget* parent, int width, int height);

    void setBrushColor(const QColor& colour) { canvas_.brush = colour; }
    void setPenColor(const QColor& colour) { canvas_.pen = colour; }
    MonitorCanvas& canvas() { return canvas_; }
    const QImage& image() const { return canvas_.image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Canvas : public MonitorCanvas {
    public:
        Canvas(MonitorImage& owner, int width, int height);
        int width() const override { return image.width(); }
        int height() const override { return image.height(); }
        void fillAll() override;
        void drawLine(int x0, int y0, int x1, int y1) override;
        // Points outside the picture are left out, as a canvas does.
        void setPixel(int x, int y, std::uint32_t rgb) override;
        void repaint() override;

        MonitorImage& owner;
        QImage image;
        QColor brush = Qt::white; // a fresh canvas's colours; the window sets its own
        QColor pen = Qt::black;
    };
    Canvas canvas_;
};
