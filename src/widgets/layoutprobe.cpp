#include "layoutprobe.h"

#include "core/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>

namespace {

// The text a widget shows, or an empty string for one that shows none.
QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->pixmap(Qt::ReturnByValue).isNull() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *box = qobject_cast<const QComboBox *>(w))
        return box->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    return QString();
}

// The plain text of a label's text (rich text is laid out as the label would).
QString plain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// The size a label or button needs to show its whole text, or an invalid size for other widgets.
QSize needed(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap())
            return QSize(0, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const QFontMetrics fm = button->fontMetrics();
        int width = fm.horizontalAdvance(text);
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        const QStyle *style = button->style();
        if (qobject_cast<const QCheckBox *>(button))
            width += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                     style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        else if (qobject_cast<const QRadioButton *>(button))
            width += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                     style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        return QSize(width, fm.height());
    }
    // Boxes and fields are only checked for being clipped off.
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w))
        return QSize(0, 0);
    return QSize();
}

QString describe(const QWidget *w)
{
    QString text = plain(shownText(w)).simplified();
    // Without the direction marks that texts carry (the joiners of Farsi words stay).
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    if (text.size() > 200)
        text = text.left(200) + QStringLiteral("...");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

bool visibleIn(const QWidget *w, const QWidget *window) { return w->isVisible() && w->isVisibleTo(window); }

// The part of the widget's rectangle (its own coordinates) that its ancestors up to the window
// leave showing: what a parent clips off is not seen.
QRect shownPart(const QWidget *w)
{
    QRect shown = w->rect();
    QPoint offset;  // from w to the widget being looked at
    for (const QWidget *child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        offset += child->pos();
        const QWidget *parent = child->parentWidget();
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

} // namespace

void LayoutProbe::InstallIfAsked()
{
    if (qEnvironmentVariableIsEmpty("LUMORA_LAYOUT_PROBE"))
        return;
    qApp->installEventFilter(new LayoutProbe);
}

QStringList LayoutProbe::Probe()
{
    QStringList lines;
    int checked = 0, cut = 0, overlapping = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> controls;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // A dialog is a child of the window it belongs to, but a window of its own.
            if (w->window() != window || !visibleIn(w, window) || w->width() <= 0 || w->height() <= 0)
                continue;
            const bool control = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                                 qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w);
            if (!control || plain(shownText(w)).trimmed().isEmpty())
                continue;
            controls << w;
            const QSize need = needed(w);
            if (!need.isValid())
                continue;
            // Cut: narrower or lower than its text needs, or reaching out of what its ancestors
            // show sideways (a page scrolled up or down hides whole rows, which is no cut; what
            // has scrolled out of sight entirely is not looked at).
            const QRect shown = shownPart(w);
            if (shown.isEmpty())
                continue;
            ++checked;
            const bool tooSmall = w->width() < need.width() || w->height() < need.height();
            const bool outside = shown.width() < w->width();
            const bool isCut = tooSmall || outside;
            cut += isCut;
            const QPoint at = w->mapTo(window, QPoint(0, 0));
            lines << QStringLiteral("layout %1 %2 at %3,%4 %5x%6 needs %7x%8%9")
                         .arg(isCut ? QStringLiteral("cut") : QStringLiteral("ok"), describe(w))
                         .arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height())
                         .arg(need.width()).arg(need.height())
                         .arg(outside ? QStringLiteral(" shown %1 wide").arg(shown.width()) : QString());
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                const QWidget *a = controls[i], *b = controls[j];
                if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry()))
                    continue;
                ++overlapping;
                lines << QStringLiteral("layout overlap %1 %2").arg(describe(a), describe(b));
            }
    }
    lines << QStringLiteral("layout summary: %1 checked, %2 cut, %3 overlapping").arg(checked).arg(cut).arg(overlapping);
    return lines;
}

bool LayoutProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        for (const QString &line : Probe())
            qCInfo(lcApp).noquote() << line;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
