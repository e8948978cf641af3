/*
 * Each non-empty line of a cue becomes one QTextLayout, wrapped and centred over the full width;
 * the constructor then measures the resulting boxes and shrinks the block to the widest. Render
 * repaints that stored layout with the same origin and padding, so it lays out nothing anew.
 */
#include "captiontext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

// At 720 pixels and size 1 the text is 0.050 * 720 = 36 pixels high; at 200 and size 0 the share
// gives 8, raised to 13. A size outside 0 to 2 takes the nearest one.
int CaptionText::PixelSize(int pictureHeight, int size)
{
    static const double share[] = {0.040, 0.050, 0.064};  // of the picture's height
    const double s = share[std::clamp(size, 0, 2)] * std::max(pictureHeight, 0);
    return std::clamp(int(std::lround(s)), 13, 96);
}

CaptionText::CaptionText(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    padding = std::ceil(metrics.height() * 0.25);
    // Four average characters at least, so that a width smaller than the padding still leaves a
    // usable line.
    const qreal lineWidth = std::max<qreal>(width - 2 * padding, metrics.averageCharWidth() * 4);
    qreal y = 0;
    for (const QString &part : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        auto layout = std::make_unique<QTextLayout>(part, font);
        QTextOption option(Qt::AlignHCenter);
        option.setTextDirection(part.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(padding, y));
            y += line.height();
        }
        layout->endLayout();
        paragraphs.push_back(std::move(layout));
    }
    // The block is as wide as its widest box: the lines were centred on the full width, so
    // they move left by what is left free on both sides.
    qreal left = lineWidth, right = 0;
    // With padding 10 and width 400, lines are 380 wide. Text 100 wide runs from 150 to 250 and
    // its box from 140 to 260, so the origin's x is -140 and the block is 120 wide.
    for (const auto &layout : paragraphs)
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QRectF r = layout->lineAt(i).naturalTextRect();
            left = std::min(left, r.left() - padding);
            right = std::max(right, r.right() + padding);
        }
    // The size stays invalid here, which makes Render return a null image.
    if (paragraphs.empty() || right <= left)
        return;
    origin = QPointF(-std::floor(left), padding * 0.5);
    size = QSizeF(std::ceil(right) - std::floor(left), y + padding);
}

QImage CaptionText::Render(qreal dpr, QByteArray *store) const
{
    if (size.isEmpty())
        return QImage();
    const QSize pixels = (size * dpr).toSize();
    QImage image;
    if (store) {
        const int bytesPerLine = pixels.width() * 4;
        const int bytes = bytesPerLine * pixels.height();
        if (store->size() < bytes)
            store->resize(bytes);
        // This image only borrows the store's bytes; it neither copies nor frees them.
        image = QImage(reinterpret_cast<uchar *>(store->data()), pixels.width(), pixels.height(), bytesPerLine,
                       QImage::Format_ARGB32_Premultiplied);
    } else {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    image.setDevicePixelRatio(dpr);
    // A reused store still holds the previous caption's pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF shift = origin;
    // Every box goes down before any text, so that no box covers glyphs reaching over from a
    // neighbouring line.
    for (const auto &layout : paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF text = line.naturalTextRect().translated(shift);
            p.fillRect(text.adjusted(-padding, 0, padding, 0), QColor(0, 0, 0, 190));
        }
    }
    p.setPen(Qt::white);
    for (const auto &layout : paragraphs)
        layout->draw(&p, shift);
    return image;
}
