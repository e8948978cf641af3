#pragma once

#include "courseservice.h"
#include "updatereply.h"

#include <functional>

// The update check: one request per start, no retry. Interface thread.
namespace UpdateCheck {

// Sends the request through the course service (called once, at the end of the window's
// construction); `shown` gets the outcome unless it is None, while `context` lives.
void Start(CourseService *service, QObject *context, std::function<void(UpdateReply::Outcome)> shown);

// The outcome of an answer: network failures and replies of any other form are None. A newer
// build is shown as "App UpNew."; a build that may no longer be used as "App UpReq." with the
// side bar hidden, leaving the download link as the only way on.
UpdateReply::Outcome Judge(const CourseService::Answer &answer);

} // namespace UpdateCheck
