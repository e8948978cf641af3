/*
 * Loads the settings from the configs table into typed members and writes single changes back.
 * Load matches each row's key against small tables of member pointers, then forces some numbers
 * into range. The Update overloads turn their value into bytes and end in one REPLACE statement,
 * run on the same query object that Load uses.
 */
#include "configs.h"

#include "database.h"
#include "interfacesize.h"

#include <QCoreApplication>
#include <QProcess>
#include <QVariant>
#include <algorithm>

namespace {

// Values are stored as text, so the number is parsed from the bytes; text that is no number gives
// 0.
int toInt(const QVariant &val)
{
    return QString::fromLocal8Bit(val.toByteArray()).trimmed().toInt();
}

} // namespace

// The query binds to the default connection here, so that connection must be registered before a
// Configs is built.
Configs::Configs() : query(QSqlDatabase::database()) {}

void Configs::Load()
{
    if (!query.exec(QStringLiteral("SELECT * FROM configs")))
        return;
    while (query.next()) {
        const QString key = query.value(0).toString();
        const QVariant val = query.value(1);
        struct Flag { const char *key; bool *member; };
        struct Number { const char *key; int *member; };
        struct Text { const char *key; QString *member; };
        const Flag flags[] = {{"vgpu", &vgpu}, {"vhwd", &vhwd}, {"vlow", &vlow},
                              {"ppause", &ppause}, {"pcont", &pcont}, {"pratea", &pratea}};
        const Number numbers[] = {{"prate", &prate}, {"pgain", &pgain}, {"vquality", &vquality},
                                  {"pcache", &pcache}, {"psize", &psize}, {"dlfrom", &dlfrom}, {"dltill", &dltill},
                                  {"arate", &arate}, {"amono", &amono}, {"aamp", &aamp},
                                  {"csize", &csize}};
        const Text texts[] = {{"adevice", &adevice}, {"asample", &asample}, {"plang", &plang}, {"ccap", &ccap}};
        for (const Flag &f : flags)
            if (key == QLatin1String(f.key))
                *f.member = toInt(val) != 0;
        for (const Number &n : numbers)
            if (key == QLatin1String(n.key))
                *n.member = toInt(val);
        for (const Text &t : texts)
            if (key == QLatin1String(t.key))
                *t.member = QString::fromLocal8Bit(val.toByteArray());
    }
    query.finish();
    // Clamping after the loop also catches text that parsed to 0: a pcache of "abc" becomes 1, a
    // csize of "7" becomes 2.
    pcache = std::clamp(pcache, 1, 100);
    vquality = std::clamp(vquality, 1, 3);
    csize = std::clamp(csize, 0, 2);
    psize = InterfaceSize::Valid(psize);
}

bool Configs::Update(const QString &key, const QByteArray &val)
{
    // key is the table's primary key, so REPLACE overwrites the old row instead of adding a second
    // one.
    query.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(val);
    const bool ok = query.exec();
    query.finish();
    return ok;
}

bool Configs::Update(const QString &key, const QString &val) { return Update(key, val.toLocal8Bit()); }

bool Configs::Update(const QString &key, int val) { return Update(key, QByteArray::number(val)); }

void Configs::Lang(QString lang)
{
    plang = std::move(lang);
    Update(QStringLiteral("plang"), plang);
}

void Configs::Quality(int level)
{
    vquality = level;
    Update(QStringLiteral("vquality"), vquality);
}

void Configs::DlTill(int hour)
{
    dltill = hour;
    Update(QStringLiteral("dltill"), dltill);
}

void Configs::Reset()
{
    // Removal comes first so that the new process does not start on the old database.
    Database::Remove();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    QCoreApplication::quit();
}
