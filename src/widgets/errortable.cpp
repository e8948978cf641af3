/*
 * Maps an error code, its detail and the caller's text to what the overlay displays. Lookup
 * chooses the case and fills the Entry through the helpers: linked for messages with a help link,
 * update for those that point to the download page, custom for those without a link. HelpUrl later
 * turns an entry's anchor into a full address.
 */
#include "errortable.h"

#include "core/edition.h"

#include <QCoreApplication>

namespace ErrorTable {

namespace {

// Uses the context "MError" explicitly, as there is no class here to supply one; a key without a
// translation comes back unchanged.
QString tr(const char *key)
{
    return QCoreApplication::translate("MError", key);
}

// A message with a help link; the button bar is shown.
Entry linked(const QString &message, const QString &anchor, const char *linkKey, int buttons)
{
    Entry e;
    e.message = message;
    e.anchor = anchor;
    // Stays an untranslated key, unlike the message, which arrives here already translated.
    e.linkKey = QString::fromLatin1(linkKey);
    e.buttons = buttons;
    e.bar = true;
    return e;
}

Entry update(const char *key)
{
    return linked(tr(key), DownloadAnchor(), "App DL", 0);
}

// A message without a help link.
Entry custom(const QString &message, bool bar, int buttons)
{
    Entry e;
    e.message = message;
    e.bar = bar;
    // Without the bar the flags are dropped, so an entry never asks for buttons that have no place
    // to appear.
    e.buttons = bar ? buttons : 0;
    return e;
}

} // namespace

QString DownloadAnchor()
{
    return QStringLiteral("../#p%1").arg(Edition::Platform);
}

Entry Lookup(int code, int detail, const QString &text)
{
    const QString d = QString::number(detail);
    Entry e;
    switch (code) {
    case 0:
        // Returns at once, leaving the other fields at their defaults.
        e.hide = true;
        return e;
    case 1:
        e = update("App UpNew.");
        break;
    case 3:
        // The detail goes into both message and anchor: 7 leads to "errors#net7".
        e = linked(tr("App Net %1.").arg(d), QStringLiteral("errors#net%1").arg(d), "Net Help", 0);
        break;
    case 4:
        e = linked(tr("App Aduio %1.").arg(d), QStringLiteral("settings#aud-err"), "Err Help", 0);
        break;
    case 5:
        e = custom(tr("App Exam."), true, Exam);
        break;
    case 11:
        e = linked(tr("File Open %1.").arg(d), QStringLiteral("errors#fopen"), "Err Help", Retry);
        break;
    case 12:
        e = linked(tr("File Read %1.").arg(d), QStringLiteral("errors#fread"), "Err Help", Retry);
        break;
    case 13:
        e = linked(tr("File Write %1.").arg(d), QStringLiteral("errors#fwrite"), "Err Help", Retry);
        break;
    case 14:
        // One multi-arg call: a drive name holding "%2" must stay as it is.
        e = linked(tr("File Space %1 < %2.").arg(text, d), QStringLiteral("errors#fspace"), "Err Help",
                   Retry);
        break;
    case 15:
        e = linked(tr("File Parse."), QStringLiteral("errors#fparse"), "Err Help", Retry | Redownload);
        break;
    case FileMismatch:
        e = linked(tr("File Mismatch."), QStringLiteral("errors#fmatch"), "Err Help", Retry | Redownload);
        break;
    case 550:
        e = update("App UpReq.");
        break;
    case 580:
        e = custom(tr("DL Unknown."), false, 0);
        break;
    case 581:
        e = update("DL UpReq.");
        break;
    case 582:
        e = custom(tr("DL Incomplete."), false, 0);
        break;
    default:
        // Codes from 600 up ignore the caller's text; it is shown only for unlisted codes below
        // that. The detail is widened to 64 bits before it is negated, since negating the smallest
        // int would overflow.
        if (code >= 600) {
            // The detail is a negative library error; shown negated: 601, -22 gives "601-22".
            const QString pair = QStringLiteral("%1-%2").arg(code).arg(-qint64(detail));
            e = custom(tr("App Play %1.").arg(pair), true, Retry | Redownload);
        } else if (!text.isEmpty()) {
            // Shown as it was passed in, without a translation lookup.
            e = custom(text, false, 0);
        } else {
            e = custom(tr("Unknown Error %1-%2.").arg(QString::number(code), d), false, 0);
        }
        break;
    }
    // Set after the switch because the helpers leave it false; code 1 alone gets the warning icon.
    e.warning = code == 1;
    return e;
}

QUrl HelpUrl(const QString &domain, const QString &anchor)
{
    // The anchor may climb out of the help folder: with platform 3, "/player/help/../#p3" resolves
    // to "/player/#p3".
    return QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/help/") + anchor);
}

} // namespace ErrorTable
