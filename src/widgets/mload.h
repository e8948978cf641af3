#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class WLoad;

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
