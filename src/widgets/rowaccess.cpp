#include "rowaccess.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

const char *const rowProperty = "row";

QAccessibleInterface *rowFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(rowProperty).toBool())
        return new RowAccess(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

RowAccess::RowAccess(QWidget *row) : QAccessibleWidget(row, QAccessible::ListItem) {}

void RowAccess::Mark(QWidget *row)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(rowFactory);
    }
    row->setProperty(rowProperty, true);
    // While assistive technology listens, the making of the row's children may have asked
    // for the row's interface already and got a plain one: that one goes, the next is ours.
    if (QAccessible::isActive()) {
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(row);
        if (made && !dynamic_cast<RowAccess *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

bool RowAccess::IsRow(const QWidget *widget) { return widget && widget->property(rowProperty).toBool(); }

QAccessible::State RowAccess::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.selectable = true;
    s.focused = widget()->hasFocus();
    s.selected = s.focused;
    const QVariant expanded = widget()->property("expanded");
    if (expanded.isValid()) {
        s.expandable = true;
        s.expanded = expanded.toBool();
        s.collapsed = !expanded.toBool();
    }
    return s;
}

QStringList RowAccess::actionNames() const
{
    return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
}

void RowAccess::doAction(const QString &actionName)
{
    // The same as the keys, so that the row does what it does for them; posted, so that the
    // caller (a menu runs its own loop) is answered first.
    const int key = actionName == QAccessibleActionInterface::showMenuAction() ? Qt::Key_Menu : Qt::Key_Return;
    QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}
