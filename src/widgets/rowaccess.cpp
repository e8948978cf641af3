#include "rowaccess.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>
#include <QWidget>

namespace {

QSet<QString> &rowClasses()
{
    static QSet<QString> classes;
    return classes;
}

// Asked for the object's classes from the most derived one up: a row class (or one derived
// from it) gets a RowAccess. By class, not by the row's property: making a row's children
// may ask for its interface before the row is marked, and the answer is kept.
QAccessibleInterface *rowFactory(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() && rowClasses().contains(className))
        return new RowAccess(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

RowAccess::RowAccess(QWidget *row) : QAccessibleWidget(row, QAccessible::ListItem) {}

bool RowAccess::Register(const char *className)
{
    if (rowClasses().isEmpty())
        QAccessible::installFactory(rowFactory);
    rowClasses().insert(QString::fromLatin1(className));
    return true;
}

bool RowAccess::IsRow(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const QMetaObject *m = widget->metaObject(); m; m = m->superClass())
        if (rowClasses().contains(QLatin1String(m->className())))
            return true;
    return false;
}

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
