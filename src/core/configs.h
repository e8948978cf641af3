#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

// Every user setting, typed, in memory; each change is written through to the
// configs table ("REPLACE INTO configs …") by the owner of the setting: set the
// member, then call Update with its key. prate and pgain are the exception: they
// change in memory at once and are stored when the main window closes.
//
// Owned and written by the interface thread. The decoder and audio threads read
// single members (pcache, vlow, vgpu, vquality, aamp, the audio members) while they
// prepare an item; a change is seen by their next read.
class Configs
{
public:
    Configs();

    // Fills the members from "SELECT * FROM configs"; pcache is clamped to 1..100
    // and vquality to 1..3, a psize that is not one of InterfaceSize::Choices becomes 100,
    // unknown keys ("ver" among them) are skipped.
    void Load();

    bool Update(const QString &key, const QByteArray &val);
    bool Update(const QString &key, const QString &val);
    bool Update(const QString &key, int val);

    void Lang(QString lang);
    void Quality(int level);
    void DlTill(int hour);

    // Deletes the database file, starts a new copy of the program and quits.
    static void Reset();

    bool vgpu = false;
    bool vhwd = false;
    bool vlow = false;
    bool ppause = false;
    bool pcont = true;
    bool pratea = false;
    bool ltr = false;  // interface direction, left to right; set at start-up, never stored
    int prate = 5;     // speed = 0.5 + 0.1 × prate
    int pgain = 50;    // volume 0..100
    int vquality = 1;  // 1 high, 2 medium, 3 low
    int pcache = 2;    // read-ahead in megabytes
    int psize = 100;   // interface size in percent (InterfaceSize); takes effect at the next start
    int dlfrom = -1;   // night download start hour; -1 = off
    int dltill = 0;
    int arate = 0;     // Hz; 0 = automatic
    int amono = 0;
    int aamp = 0;
    QString adevice = QStringLiteral("Default Output Device");
    QString asample = QStringLiteral("Auto");
    QString plang;
    // Captions: the language of the track chosen last ("" captions off; a BCP 47 tag), and
    // their size (0 small, 1 normal, 2 large).
    QString ccap;
    int csize = 1;

private:
    QSqlQuery query;
};
