#pragma once

#include <QFrame>

class QGridLayout;
class QSqlError;

// The application's only top-level window and its controller. Frameless; closing
// hides it, stores speed and volume and quits the application (start-up destroys it).
class Win : public QFrame
{
    Q_OBJECT

public:
    Win();
    ~Win() override;

    // False for an error of the no-error type; otherwise shows the database-error
    // dialog over the window (without waiting) and returns true.
    bool DbError(const QSqlError &error);

protected:
    bool event(QEvent *event) override;

private:
    QGridLayout *grid;
};
