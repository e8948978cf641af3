#pragma once

#include <QAccessibleWidget>

// What assistive technology sees of a row of a side-bar list (a course, a content, a
// segment head): a list item, focusable, named by the widget's accessible name. A row with
// the dynamic property "expanded" is expandable and says whether it is open. Its default
// action opens the row like a click (the key Return), "ShowMenu" opens its context menu.
class RowAccess : public QAccessibleWidget
{
public:
    explicit RowAccess(QWidget *row);

    // Marks `row` as a row (property "row") and makes the accessibility layer use this
    // class for it (the factory is installed once).
    static void Mark(QWidget *row);
    // Whether `widget` was marked as a row.
    static bool IsRow(const QWidget *widget);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
