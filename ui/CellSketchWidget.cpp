#include "ui/CellSketchWidget.h"

#include "window/CellSketch.h"
#include "window/Form1Layout.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace hte::ui {

using namespace hte::window;

namespace {

QColor ToQColor(Rgb colour) {
    return QColor(colour.R, colour.G, colour.B);
}

QSize AreaPixels() {
    return {TwipsToPixels(static_cast<int>(SketchWidth)), TwipsToPixels(static_cast<int>(SketchHeight))};
}

} // namespace

CellSketchWidget::CellSketchWidget(QWidget* parent)
    : QWidget(parent), image_(AreaPixels(), QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Clear();
}

QSize CellSketchWidget::sizeHint() const {
    return image_.size();
}

void CellSketchWidget::Clear() {
    image_.fill(ToQColor(SketchBackground));
    update();
}

void CellSketchWidget::DrawCircle(double centreX, double centreY, double radius, Rgb colour) {
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(radius) || radius < 0.0) {
        return;
    }
    const double cx = centreX / TwipsPerPixel;
    const double cy = centreY / TwipsPerPixel;
    const double r = radius / TwipsPerPixel;
    // A circle wholly beyond the edges leaves no trace; skipping it also keeps huge coordinates away
    // from the rasteriser.
    if (cx + r < 0.0 || cy + r < 0.0 || cx - r > image_.width() || cy - r > image_.height()) {
        return;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(colour), 0)); // cosmetic: one pixel wide
    painter.setBrush(Qt::NoBrush);
    // Pixel (i, j) covers units [15 i, 15 i + 15); the outline is centred on the pixel that SetPoint marks.
    painter.drawEllipse(QPointF(std::floor(cx) + 0.5, std::floor(cy) + 0.5), r, r);
    painter.end();
    update();
}

void CellSketchWidget::SetPoint(double x, double y, Rgb colour) {
    const double px = std::floor(x / TwipsPerPixel);
    const double py = std::floor(y / TwipsPerPixel);
    // The comparisons are false for NaN as well, so no value outside the image reaches the casts.
    if (!(px >= 0.0 && px < image_.width() && py >= 0.0 && py < image_.height())) {
        return;
    }
    image_.setPixelColor(static_cast<int>(px), static_cast<int>(py), ToQColor(colour));
    update();
}

void CellSketchWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

} // namespace hte::ui
