#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSqlError;
class QVBoxLayout;

// The small frameless modal dialog behind every question and notice: an optional
// header, a message and a row of buttons, each with its own action. A button click
// closes the dialog, schedules its deletion and then runs the action.
//
// Keys: Tab and Shift+Tab move between the controls, the focus starts on the first
// button, and Return or Space clicks the focused one. Escape clicks the first button when
// it only closes (added without an action: Cancel, Close, Later); when the first button
// acts, Escape closes the dialog without running any action.
class WDialog : public QDialog
{
    Q_OBJECT

public:
    // With a parent, the dialog centres its 330 × 100 box on the parent's top-level
    // window and later grows to the right and downward, moving up only to stay on the screen.
    explicit WDialog(QWidget *parent);

    // False for an error of the no-error type; otherwise shows the database-error dialog over
    // `parent` (its "Reset APP" resets the application) without waiting, and returns true.
    static bool DatabaseError(QWidget *parent, const QSqlError &error);

    WDialog *Button(const QString &text, const std::function<void()> &action = {});
    // Shows the text in place of the message area, word-wrapped at the dialog's width, and
    // fixes the height to what the whole text needs (head, text and buttons), at most the
    // screen's height; opens the dialog without waiting when `open` is true.
    WDialog *Message(const QString &text, bool open);
    // Shows `text` in the header.
    void SetHead(const QString &text);
    // Puts `widget` in place of the message area (the dialog takes it over).
    void SetBody(QWidget *widget);

    QLabel *head;       // object name "head"; hidden until a caller shows it
    QWidget *message;   // the message area: an empty widget, later the message label
    QVBoxLayout *layout;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Fixes the height to what the head, the laid-out message and the buttons need, at
    // most the screen's height, and keeps the dialog on the screen.
    void Fit();
    // Keeps the dialog inside the available area of the screen it is on.
    void KeepOnScreen();
    bool fitted = false;  // Message() has sized the dialog
    QPointer<QPushButton> escapeButton;  // the first button, when it has no action
    int buttonCount = 0;
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
    QHBoxLayout *buttons;
};
