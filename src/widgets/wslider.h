#pragma once

#include <QProxyStyle>
#include <QSlider>

// Makes a left click move a slider's handle straight to the clicked position.
class SClickable : public QProxyStyle
{
    Q_OBJECT

public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// A thin horizontal slider that shows how much is fetched and leaves a two-pixel gap
// at each chapter start. Presses and drags stop at the fetched edge.
class WSlider : public QSlider
{
    Q_OBJECT

public:
    struct Chapter
    {
        QString name;
        int start;  // slider units
    };

    WSlider(int minimum, int maximum, int value, QWidget *parent = nullptr);

    double fetched = 1.0;                 // fraction 0..1
    const QList<Chapter> *chapters = nullptr;  // owned by the caller

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVector<int> chapterStarts() const;
};
