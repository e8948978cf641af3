#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class WLoad;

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
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
