#pragma once

#include <QList>
#include <QTextBrowser>
#include <QTextFragment>

class QResizeEvent;

// The text view of the main area: a text content as a rich-text page with a centred
// title; its images stand in centred paragraphs and shrink with the view, never
// growing past their natural width. Interface thread only.
class MText : public QTextBrowser
{
    Q_OBJECT

public:
    explicit MText(QWidget *parent);

    // Shows the page of a text content: the lower-cased name as the title, then the
    // text (HTML; image sources are absolute file paths). Shows the view.
    void Show(const QString &name, const QString &text);

    // Refits the images to the width; `e` may be nullptr (no resize to pass on).
    void resizeEvent(QResizeEvent *e) override;

    // The image fragments of the current document, in document order; their positions
    // follow the edits made to the document.
    QList<QTextFragment> images;
};
