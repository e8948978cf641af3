#pragma once

#include <QFrame>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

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

// A button that can show a small ring while its owner works; clicks are ignored while busy.
class BLoad : public QFrame
{
    Q_OBJECT

public:
    explicit BLoad(const QString &text, QWidget *parent = nullptr);

    bool busy = false;
    WLoad *ring;
    QLabel *label;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Lays out an overlay of the main area: one centred panel of at most 350 × 210 pixels;
// returns the panel's column (spacing 15, margins 8), whose parent widget is the panel.
QVBoxLayout *OverlayColumn(QFrame *overlay);

// The loading overlay of the main area: a ring, a status text and a network-help button.
class MLoad : public QFrame
{
    Q_OBJECT

public:
    explicit MLoad(QWidget *parent);

    // Shows the ring at `progress` with `text`; the text and the help button are visible
    // exactly when the text is not empty.
    void Show(double progress, const QString &text);
    // Stops and hides, once: a second Hide does not stop a ring that Show restarted.
    void Hide();

    bool hidden = true;
    WLoad *ring;
    QLabel *status;
    QPushButton *help;
};
