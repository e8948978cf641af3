#pragma once

#include <QButtonGroup>
#include <QByteArray>
#include <QWidget>

// One question of the exam page: its id and the group of its option buttons, whose ids
// are the options' indices in "opts" (0 is the correct answer).
class WQuestion : public QWidget
{
    Q_OBJECT

public:
    WQuestion(const QByteArray &id, QWidget *parent);

    // The checked option's index, −1 when nothing is chosen.
    int Chosen() const { return group->checkedId(); }
    // Unchecks the chosen option.
    void Clear();

    QByteArray id;  // 12 bytes
    QButtonGroup *group;
};
