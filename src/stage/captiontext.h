#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

// A caption laid out for the picture: each line of the cue a paragraph of its own, laid out in
// the direction its text takes by the bidirectional rules (a Farsi or Arabic line right to
// left, its mixed-in Latin words as they run), centred and wrapped to the width given, every
// line on a dark translucent box. Pure drawing (QtGui); any thread.
class CaptionText
{
public:
    // Text pixel size for a picture `pictureHeight` pixels high and the size setting
    // (0 small, 1 normal, 2 large).
    static int PixelSize(int pictureHeight, int size);

    CaptionText(const QString &text, const QFont &font, qreal width);

    // The whole block, boxes included; empty when there is no text.
    QSizeF Size() const { return size; }
    // Where the layouts' own coordinates are drawn in the block.
    QPointF Origin() const { return origin; }
    int Paragraphs() const { return int(paragraphs.size()); }
    const QTextLayout &Paragraph(int i) const { return *paragraphs[size_t(i)]; }
    // Drawn at `dpr` device pixels per pixel; transparent around the boxes. With `store`, the
    // image's pixels are kept there (grown when too small) instead of in memory of their own,
    // so that a caption changing every few seconds does not take and fault in fresh pages each
    // time: the image then lives only as long as the store is not drawn into again, and
    // whoever holds it lets go first.
    QImage Render(qreal dpr, QByteArray *store = nullptr) const;

private:
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    QSizeF size;
    QPointF origin;
    qreal padding = 0;
};
