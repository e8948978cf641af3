/*
 * Defines the shared settings pointer and address strings, null and empty until assigned.
 */
#include "globals.h"

Configs *CONFS = nullptr;
QString domain;
QString API;
