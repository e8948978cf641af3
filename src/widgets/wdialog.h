#pragma once

#include <QDialog>
#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The small frameless modal dialog behind every question and notice: an optional
// header, a message and a row of buttons, each with its own action. A button click
// closes the dialog, schedules its deletion and then runs the action.
class WDialog : public QDialog
{
    Q_OBJECT

public:
    // With a parent, the dialog centres its 330 × 100 box on the parent's top-level
    // window and later grows to the right and downward.
    explicit WDialog(QWidget *parent);

    WDialog *Button(const QString &text, const std::function<void()> &action = {});
    // Shows the text in place of the message area; opens the dialog without waiting
    // when `open` is true; then fixes the height to the label's height + 40.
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

private:
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
    QHBoxLayout *buttons;
};
