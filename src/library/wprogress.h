#pragma once

#include <QPixmap>
#include <QWidget>

// A thin progress bar in the skin's colours: the track across the whole width, the done
// share in the accent colour from the leading edge (the right one when the layout runs right
// to left). Interface thread only.
class WProgress : public QWidget
{
    Q_OBJECT

public:
    explicit WProgress(QWidget *parent = nullptr);
    // 0…100; values outside are clamped.
    void SetPercent(int percent);
    int Percent() const { return percent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int percent = 0;
};

// The done mark of rows: a tick on a disc in the accent colour, `size` pixels square.
QPixmap DoneMark(int size);
