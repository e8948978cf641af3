#pragma once

#include <QString>

class Configs;

// Process-wide values made at start-up; touched only on the interface thread
// (worker threads read single settings members, see configs.h).
extern Configs *CONFS;  // the settings store; lives until the process ends
extern QString domain;  // web-site host + language folder ("www.example/fa"); empty before the language is known
extern QString API;     // course-service address with its query ("https://host/?p=2&v=33&u=…")
