#include "interfacesize.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace InterfaceSize {

int Valid(int percent)
{
    for (int choice : Choices)
        if (percent == choice)
            return percent;
    return Choices[0];
}

QByteArray ScaleFactor(const QByteArray &desktop, int percent)
{
    percent = Valid(percent);
    if (percent == 100)
        return desktop;
    bool ok = false;
    double base = desktop.trimmed().toDouble(&ok);
    if (!ok || !(base > 0) || base > 100)
        base = 1;
    return QByteArray::number(base * percent / 100.0, 'g', 6);
}

int Stored(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Choices[0];
    const QString name = QStringLiteral("interface-size");
    int percent = Choices[0];
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT val FROM configs WHERE key = 'psize'")) && query.next())
                percent = Valid(QString::fromLocal8Bit(query.value(0).toByteArray()).trimmed().toInt());
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return percent;
}

} // namespace InterfaceSize
