/*
 * Shows a page of HTML and fits its images to the view. Show loads the page, collects the image
 * fragments, sets the line spacing and gives the images centred blocks of their own; resizeEvent
 * then sets their widths, and does so again whenever the view changes size. Both work on the same
 * fragment list, which is valid only for the page now loaded.
 */
#include "mtext.h"

#include "library/viewlayout.h"

#include <QImageReader>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Holds an image's natural width in pixels once measured; 0 = not yet measured.
constexpr int NaturalWidth = QTextFormat::UserProperty;

} // namespace

MText::MText(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Right to left also puts the vertical scroll bar on the left side.
    setLayoutDirection(Qt::RightToLeft);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setOpenExternalLinks(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);

    // Applies only to HTML set afterwards, so it has to come before the first Show. Preformatted
    // text wraps, as there is no horizontal scroll bar.
    document()->setDefaultStyleSheet(QStringLiteral("pre {white-space: normal}"));
    document()->setDocumentMargin(20);
}

void MText::Show(const QString &name, const QString &text)
{
    // The fragments point into the content that setHtml is about to replace.
    images.clear();
    setHtml(ViewLayout::TextPage(name, text));

    QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) images.append(it.fragment());

    QTextBlockFormat lines;
    lines.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(lines);

    QTextBlockFormat centred;
    centred.setTopMargin(5);
    centred.setBottomMargin(10);
    centred.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Positions are read afresh because each inserted block shifts what follows. An image at 5
    // moves to 6 when its block is inserted, so the text after it starts at 7. If the next image
    // is at 7, its own turn opens the block there, and a second one would leave an empty
    // paragraph.
    for (int i = 0; i < images.size(); ++i) {
        cursor.setPosition(images[i].position());
        cursor.insertBlock(centred);
        const int after = images[i].position() + 1;
        if (i + 1 < images.size() && images[i + 1].position() == after) continue;
        cursor.setPosition(after);
        cursor.insertBlock(lines);
    }

    show();
    // Sets the image widths now, without a real resize; the null event skips the base class.
    resizeEvent(nullptr);
}

void MText::resizeEvent(QResizeEvent *e)
{
    const int space = ViewLayout::ImageSpace(width(), !images.isEmpty());
    QTextCursor cursor(document());
    for (const QTextFragment &image : qAsConst(images)) {
        QTextImageFormat format = image.charFormat().toImageFormat();
        // A property that was never set reads as 0. The measured width is kept in the image's
        // format, so later resizes do not open the file again.
        int natural = format.intProperty(NaturalWidth);
        if (natural == 0) {
            natural = QImageReader(format.name()).size().width();
            format.setProperty(NaturalWidth, natural);
        }
        format.setQuality(100);
        format.setWidth(ViewLayout::ImageWidth(natural, space));
        cursor.setPosition(image.position());
        // An image takes up one character in the document, so selecting that one applies the
        // format to it alone.
        cursor.setPosition(image.position() + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    if (e) QTextBrowser::resizeEvent(e);
}
