#pragma once

#include "courseservice.h"

class Win;

// The main window's update check: one request per start, no retry. Interface thread.
namespace UpdateCheck {

// Sends the request through the window's course service (called once, at the end of the
// window's construction); the answer goes to Answer.
void Start(Win *win, CourseService *service);

// Network failures and replies of any other form are silent. A newer build shows
// "App UpNew." in the error overlay; a build that may no longer be used shows
// "App UpReq." and hides the side bar, leaving the download link as the only way on.
void Answer(Win *win, const CourseService::Answer &answer);

} // namespace UpdateCheck
