// The exam operations of the main window.
#include "app/win.h"

bool Win::ExamActive() { return false; }
