/*
 * Turns attempt numbers and server lists into hosts, waits and URLs; no state is kept here, so the
 * caller holds the attempt number and the Mismatch between calls.
 */
#include "fetchmath.h"

namespace FetchMath {

int ServerIndex(int attempt, int serverCount)
{
    return serverCount > 0 ? attempt % serverCount : -1;
}

int HostNumber(const QVector<int> &servers, int attempt)
{
    const int s = servers.size();
    if (s == 0)
        return -1;
    // Servers {3, 7} give hosts 6, 14, 7, 15 for attempts 0 to 3, and 6 again for attempt 4.
    return 2 * servers[attempt % s] + (attempt / s) % 2;
}

int TimeoutMs(int attempt, int serverCount)
{
    // With 2 servers, attempts 0 to 3 get 1000 ms and attempt 4 gets 2000 ms; the limit is reached
    // at attempt 76.
    return qMin(1000 * (attempt / (2 * qMax(serverCount, 1)) + 1), 20000);
}

int BackoffRound(int attempts, int serverCount)
{
    return qMin(attempts / (2 * qMax(serverCount, 1)), 9);
}

Mismatch CountMismatch(Mismatch m, qint64 offered, qint64 size)
{
    if (offered < 0 || size <= 0)
        return m;
    if (offered == size)
        return Mismatch();
    // An unused count has end -1 and offered is at least 0 here, so the first mismatch falls
    // through and starts at 1.
    if (offered == m.end)
        return Mismatch{m.end, m.count + 1};
    return Mismatch{offered, 1};
}

QString FetchUrl(const QString &hostPattern, int host, const QString &path, qint64 bytes, int attempt,
                 int revision)
{
    return QStringLiteral("http://") + hostPattern.arg(host) + path +
           QStringLiteral("?bytes=%1&r=%2&f=%3&v=%4").arg(bytes).arg(attempt).arg(revision).arg(Version);
}

QString DownloadBase(const QString &hostName, const QString &path)
{
    return QStringLiteral("http%1://dl%2.") + hostName + path;
}

QString DownloadUrl(const QString &base, int host, int attempt, int format, qint64 bytes)
{
    QString url = base;
    url.replace(QLatin1String("%1"), attempt % 2 ? QStringLiteral("s") : QString());
    url.replace(QLatin1String("%2"), QString::number(host));
    return url + QStringLiteral("?r=%1&f=%2&v=%3&bytes=%4").arg(attempt).arg(format).arg(Version).arg(bytes);
}

int SteeredHost(int status)
{
    // A status of 307 gives host 7.
    return status >= 300 && status <= 399 ? status - 300 : -1;
}

} // namespace FetchMath
