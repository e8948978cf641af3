/*
 * Show loads an image and prepares its blurred copy once, so that a repaint or resize only scales
 * two finished pixmaps into the rectangles that ViewLayout gives for the current size.
 */
#include "mimage.h"

#include "library/viewlayout.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

// The toolkit's image blur (exported by QtWidgets): radius in pixels, `quality` false
// for the fast kernel, `alphaOnly` false to blur every channel.
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

MImage::MImage(QWidget *parent) : QFrame(parent) {}

void MImage::Show(const QString &name)
{
    if (name.isEmpty()) {
        hide();
        return;
    }
    QImageReader reader(folder.filePath(name));
    // The format is found from the file's bytes, so a wrong extension does not matter.
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    // A failed read gives a null image of width 0; the pixmaps of the last image stay as they
    // were.
    if (loaded.width() == 0) {
        hide();
        return;
    }
    image = QPixmap::fromImage(loaded);

    background = QPixmap(image.size());
    background.fill(Qt::transparent);
    QImage blurred = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&background);
    qt_blurImage(&painter, blurred, 60, false, false);
    painter.end();

    show();
}

void MImage::paintEvent(QPaintEvent *)
{
    const ViewLayout::ImageRects rects = ViewLayout::ImageGeometry(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The blurred copy is drawn first and slightly faded, the sharp image over it at full
    // strength.
    painter.setOpacity(0.8);
    painter.drawPixmap(rects.background, background);
    painter.setOpacity(1);
    painter.drawPixmap(rects.image, image);
}
