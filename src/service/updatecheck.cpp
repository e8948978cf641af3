#include "updatecheck.h"

#include "app/edition.h"
#include "app/globals.h"
#include "app/win.h"
#include "library/wside.h"
#include "links.h"
#include "playback/wmain.h"
#include "updatereply.h"
#include "widgets/merror.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcUpdate, "lumora.update")

namespace UpdateCheck {

void Start(Win *win)
{
    const QUrl url = Links::Update(API);
    qCInfo(lcUpdate) << "request" << url.path();
    QNetworkReply *reply = win->network->get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, win, [win, reply] { Answer(win, reply); });
}

void Answer(Win *win, QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcUpdate) << "failed:" << reply->error();
        return;
    }
    const QByteArray body = reply->readAll();
    const UpdateReply::Outcome outcome = UpdateReply::Judge(body, Edition::Build);
    qCInfo(lcUpdate) << "reply" << body.left(40) << "outcome" << int(outcome);
    if (outcome == UpdateReply::Outcome::None)
        return;
    if (outcome == UpdateReply::Outcome::Required) {
        win->Main()->ShowError(550, 0, QString());
        win->Side()->hide();
        win->Main()->SetSideShown(false);
    } else {
        win->Main()->ShowError(1, 0, QString());
    }
}

} // namespace UpdateCheck
