// Picture1: the drawing area of the cell sketch. The drawing lives in an image, so it survives covering
// and minimising until the next clear; coordinates arrive in the area's units (twips, origin top left).
#pragma once

#include "window/WindowInterface.h"

#include <QImage>
#include <QWidget>

namespace hte::ui {

class CellSketchWidget : public QWidget {
    Q_OBJECT

public:
    explicit CellSketchWidget(QWidget* parent = nullptr);

    // The whole area to its yellow background.
    void Clear();
    // A one-pixel circle outline, not filled, cut off at the edges. Centre and radius in units.
    void DrawCircle(double centreX, double centreY, double radius, window::Rgb colour);
    // One pixel at (x, y) in units; nothing when that lies outside the area.
    void SetPoint(double x, double y, window::Rgb colour);

    // The drawing as it stands, one image pixel per logical pixel.
    const QImage& Image() const { return image_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace hte::ui
