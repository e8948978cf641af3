#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// A check of the laid-out interface for the end-to-end tests: every visible label and button
// of every visible window against the room its text needs, and the visible controls that
// share a parent against each other. It is only installed when LUMORA_LAYOUT_PROBE is set
// (tests); then F12, in any window, writes one "layout" line per widget and a summary to the
// log. Interface thread only.
class LayoutProbe : public QObject
{
    Q_OBJECT

public:
    // Installs the probe on the application when LUMORA_LAYOUT_PROBE is set.
    static void InstallIfAsked();

    // The lines for the visible windows: "layout ok|cut CLASS 'TEXT' at X,Y WxH needs WxH"
    // for each label and button with a text (cut: smaller than its text needs, or partly
    // clipped off sideways by an ancestor), "layout overlap 'A' 'B'" for each two visible
    // sibling controls whose rectangles intersect, and last "layout summary: N checked, C cut,
    // O overlapping".
    static QStringList Probe();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
