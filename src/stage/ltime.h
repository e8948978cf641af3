#pragma once

#include <QLabel>
#include <QString>

// The time label under the seek bar: "position/duration" or, after a click,
// "-remaining/duration".
class LTime : public QLabel
{
    Q_OBJECT

public:
    explicit LTime(QWidget *parent);
    void Playing(int seconds);

    int duration = 0;
    int position = 0;
    bool remaining = false;
    QString format = QStringLiteral("mm:ss");

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
