#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QUrl;
class QWidget;

// The error overlay of the main area: a dark layer with an icon, a message, the action
// buttons and a help link. Created hidden; stays shown until Show(0, …) or a caller
// hides it. Interface thread only; errors of other threads arrive by queued signals.
class MError : public QFrame
{
    Q_OBJECT

public:
    explicit MError(QWidget *parent);

    // Message, help link and buttons of an error pair (see errortable.h); code 0 hides.
    void Show(int code, int detail, const QString &text);
    // A message with a help link to `anchor` and the buttons flagged in `buttons`
    // (ErrorTable::Retry, Redownload, Exam).
    void Show(const QString &message, const QString &anchor, int buttons, const QString &linkText);
    // A message whose help link leads to the download page of the edition web site.
    void ShowUp(const QString &message);
    // Opens "https://" + domain + "/player/help/" + anchor.
    void Link();

    // Opens help pages; QDesktopServices::openUrl unless a test replaces it.
    static std::function<void(const QUrl &)> opener;

    // The window connects these three to its current item.
    QPushButton *retry;
    QPushButton *redownload;
    QPushButton *exam;
    QPushButton *link;
    QLabel *message;
    QLabel *icon;
    QString anchor;
    QPixmap errorIcon;   // 80 × 80
    QPixmap warningIcon; // 80 × 80

private:
    QWidget *foot; // the button bar
};
