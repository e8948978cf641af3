#pragma once

#include <QDir>
#include <QFrame>
#include <QPixmap>

class QPaintEvent;

// The image view of the main area: one image of the course, centred over a blurred,
// enlarged copy of itself. Interface thread only.
class MImage : public QFrame
{
    Q_OBJECT

public:
    explicit MImage(QWidget *parent);

    // Shows folder/name, or hides the view when the name is empty or the file cannot be
    // loaded. Keeps the last image until the next call.
    void Show(const QString &name);

    QDir folder; // the open course's image folder; set when a course opens

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap image;
    QPixmap background; // the image blurred, same size
};
