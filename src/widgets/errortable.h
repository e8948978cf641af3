#pragma once

#include <QString>
#include <QUrl>

// The error overlay's table: what an error pair (code, detail) and the caller's text
// turn into. No widgets; MError applies the result.
namespace ErrorTable {

// Button flags of the overlay.
enum Button
{
    Retry = 4,
    Redownload = 8,
    Exam = 16,
};

// Codes raised by name outside this table.
enum Code
{
    FileMismatch = 16,  // every server offers another file than the one the course describes
};

// Help anchor of the edition's download page ("../#p" + platform number).
QString DownloadAnchor();

struct Entry
{
    bool hide = false;    // code 0: hide the overlay, nothing else applies
    bool warning = false; // warning icon instead of the error icon
    QString message;      // translated and filled, or the caller's text
    // Key of the help link's text in context "MError"; empty when the message has no
    // help link, and then `anchor` is empty and stays unused.
    QString linkKey;
    QString anchor;
    int buttons = 0;  // Button flags
    bool bar = false; // button bar shown
};

// Translation keys are looked up with QCoreApplication::translate("MError", key).
Entry Lookup(int code, int detail, const QString &text);

// "https://" + domain + "/player/help/" + anchor; the browser resolves "..".
QUrl HelpUrl(const QString &domain, const QString &anchor);

} // namespace ErrorTable
