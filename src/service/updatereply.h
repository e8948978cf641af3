#pragma once

#include <QByteArray>

// The course service's answer to the update check: ASCII text "R-N", R the oldest build
// that may still be used, N the newest build available. No widgets.
namespace UpdateReply {

enum class Outcome
{
    None,      // nothing to tell: up to date, or a reply of any other form
    Available, // a newer build exists; this one may still be used
    Required,  // this build may no longer be used
};

// Exactly two pieces around one "-"; a piece that is not a decimal number counts as 0
// (surrounding white space is ignored).
Outcome Judge(const QByteArray &body, int build);

} // namespace UpdateReply
