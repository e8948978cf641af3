#pragma once

#include "widgets/wpane.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class DownloadQueue;
class WSlider;

// The settings page: one scrolling form. Every control writes its setting to the
// settings store the moment it changes; the other subsystems read the store when they
// next need a value. The download window goes to the download queue at once, a
// language change offers a restart, and the interface size applies at the next start. Interface thread only.
class SSettings : public WPane
{
    Q_OBJECT

public:
    // `downloads` is not owned; it must outlive the page.
    SSettings(DownloadQueue *downloads, QWidget *parent);

    // Deletes the application database, starts a new copy of the program and quits this
    // one (Configs::Reset). Tests replace it.
    static std::function<void()> reset;

    DownloadQueue *downloads;
    int start = -1;  // the hour chosen in "From", -1 for off

    BButton *help;
    QFormLayout *form;
    QComboBox *language;
    QComboBox *size;      // the interface size, InterfaceSize::Choices in order ("psize")
    QLabel *sizeNote;     // says that a new size applies at the next start
    QCheckBox *pcont;
    QCheckBox *ppause;
    QComboBox *from;
    QComboBox *till;
    QLabel *bufferLabel;
    WSlider *buffer;
    QCheckBox *vlow;
    QCheckBox *vgpu;
    QRadioButton *quality[3];  // High, Medium, Low: "vquality" 1, 2, 3
    QRadioButton *captionSize[3];  // Small, Normal, Large: "csize" 0, 1, 2
    QComboBox *device;
    QComboBox *sample;
    QComboBox *rate;
    QCheckBox *amono;
    QCheckBox *aamp;
    QPushButton *resetButton;

signals:
    // The user asked for a restart after a language change: the window ends what it runs
    // through its close path and starts a new copy.
    void RestartAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LanguageChanged(const QString &name);
    void FromChanged(const QString &text);
    void TillChanged(const QString &text);
    void ApplyOff();
    void ResetClicked();
};
