#pragma once

#include <QColor>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>

// A spinning progress ring with an optional percentage in its middle. Hidden until
// Show() is given a progress below 1; repaints only its own square on every step.
class WLoad : public QWidget
{
    Q_OBJECT

public:
    // `colour` is owned by the caller and must outlive the ring.
    WLoad(QWidget *parent, int diameter, int penWidth, int textPixelSize, QColor *colour,
          QColor *background = nullptr);

    void Show(double progress);
    void Animate(const QVariant &phase);
    void Stop() { animation.stop(); }

    double progress = 0;
    QVariantAnimation animation;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void centreDirty();

    int diameter;
    int penWidth;
    int textPixelSize;
    double phase = 0;
    QColor *colour;
    QRect dirty;
};
