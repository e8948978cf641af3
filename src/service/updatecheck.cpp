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

Q_LOGGING_CATEGORY(lcUpdate, "lumora.update")

namespace UpdateCheck {

void Start(Win *win, CourseService *service)
{
    qCInfo(lcUpdate) << "request" << Links::Update(API).path();
    service->UpdateCheck(win, [win](const CourseService::Answer &answer) { Answer(win, answer); });
}

void Answer(Win *win, const CourseService::Answer &answer)
{
    if (answer.error != QNetworkReply::NoError) {
        qCInfo(lcUpdate) << "failed:" << answer.error;
        return;
    }
    const QByteArray &body = answer.body;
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
