/*
 * Builds an exam question's widget and takes back its answer when asked.
 */
#include "wquestion.h"

#include <QAbstractButton>

WQuestion::WQuestion(const QByteArray &id, QWidget *parent) : QWidget(parent), id(id), group(new QButtonGroup(this)) {}

void WQuestion::Clear()
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for that
    // one step.
    group->setExclusive(false);
    if (QAbstractButton *checked = group->checkedButton())
        checked->setChecked(false);
    group->setExclusive(true);
}
