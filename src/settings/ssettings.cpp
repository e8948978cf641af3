#include "ssettings.h"

SSettings::SSettings(SDownloads *downloads, QWidget *parent) : WPane(tr("Settings"), parent), downloads(downloads) {}
