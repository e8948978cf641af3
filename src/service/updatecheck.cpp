/*
 * Sends the update request through the course service and turns its answer into an outcome, which
 * reaches the caller's callback only when it is not None.
 */
#include "updatecheck.h"

#include "core/edition.h"
#include "core/globals.h"
#include "links.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdate, "lumora.update")

namespace UpdateCheck {

void Start(CourseService *service, QObject *context, std::function<void(UpdateReply::Outcome)> shown)
{
    // The path alone is logged, which leaves the query out.
    qCInfo(lcUpdate) << "request" << Links::Update(API).path();
    service->UpdateCheck(context, [shown](const CourseService::Answer &answer) {
        const UpdateReply::Outcome outcome = Judge(answer);
        if (outcome != UpdateReply::Outcome::None)
            shown(outcome);
    });
}

UpdateReply::Outcome Judge(const CourseService::Answer &answer)
{
    if (answer.error != QNetworkReply::NoError) {
        qCInfo(lcUpdate) << "failed:" << answer.error;
        return UpdateReply::Outcome::None;
    }
    const QByteArray &body = answer.body;
    const UpdateReply::Outcome outcome = UpdateReply::Judge(body, Edition::Build);
    // At most 40 bytes of the body go to the log, however long the reply is.
    qCInfo(lcUpdate) << "reply" << body.left(40) << "outcome" << int(outcome);
    return outcome;
}

} // namespace UpdateCheck
