#pragma once

#include <QLoggingCategory>

// The application's event log. When LUMORA_LOG names a file, every message of the
// "lumora.*" categories (and warnings of any category) is appended to it with a
// timestamp; tests and benchmarks read it. It never holds secrets.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace Log {
void Install();
}
