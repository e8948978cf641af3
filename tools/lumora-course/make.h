#pragma once

#include <QString>

// Builds a course package from a publisher's manifest (see docs/course-manifest.md).
// Prints progress to standard error; returns an exit status (0 done, 1 bad input).
int MakeCourse(const QString &manifest, const QString &output);
