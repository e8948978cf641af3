#pragma once

#include <QLabel>

class QResizeEvent;

// A label whose height follows its width in the proportions of the image it shows.
// The owner sets the natural size; 0 × 0 leaves the height to the layout.
class LImage : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    int naturalWidth = 0;  // pixels
    int naturalHeight = 0; // pixels

protected:
    void resizeEvent(QResizeEvent *e) override;
};
