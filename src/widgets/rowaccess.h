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

    // Makes the accessibility layer use this class for the widgets of class `className` and
    // of the classes derived from it (the factory is installed with the first). Row classes
    // register at static initialisation, before any is made; returns true.
    static bool Register(const char *className);
    // Whether `widget` is of a row class (or of one derived from it).
    static bool IsRow(const QWidget *widget);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
