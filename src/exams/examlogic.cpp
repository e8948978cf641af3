/*
 * Turns exam numbers into scores, times, HTML lines and report bytes, and decides what follows an
 * attempt. Nothing is kept between calls: the current time, the stored stamp and the random source
 * come from the caller. Remaining and ServerWaitStamp share one formula, so a change to either
 * must be matched in the other.
 */
#include "examlogic.h"

#include "service/servicebody.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <climits>
#include <cmath>

namespace ExamLogic {

namespace {

QString span(const char *style, ushort glyph, const QString &text)
{
    // The style text lands inside the open style attribute, so it must be empty or begin with a
    // semicolon.
    return QStringLiteral("<span style='white-space: nowrap") + QString::fromLatin1(style) + QStringLiteral("'>") +
           QChar(glyph) + QLatin1Char(' ') + text + QStringLiteral("</span>");
}

QString tr(const char *key) { return QCoreApplication::translate("ExamLogic", key); }

} // namespace

int Percent(int correct, int count)
{
    if (count <= 0)
        return 100;
    // Rounding can lift an attempt to its mark: 2 of 3 is 66.67, becomes 67 and passes a mark of
    // 67.
    return int(std::round(double(correct) * 100.0 / double(count)));
}

bool Passes(int percent, int mark) { return percent >= mark; }

QString ClockText(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CountdownText(qint64 s)
{
    QString text;
    // Each test looks at the whole of s, not at a remainder, so zero fields after the first stay:
    // 86400 gives 1d/0:0:0.
    if (s >= 86400)
        text += QString::number(s / 86400) + QStringLiteral("d/");
    if (s >= 3600)
        text += QString::number((s % 86400) / 3600) + QLatin1Char(':');
    if (s >= 60)
        text += QString::number((s % 3600) / 60) + QLatin1Char(':');
    return text + QString::number(s % 60);
}

QString CountdownLine(qint64 seconds)
{
    return QStringLiteral("› ") + tr("Exam Retake In %1").arg(CountdownText(seconds));
}

QString RetakeSpan(int minutes)
{
    if (minutes <= 60)
        return tr("%1 Minutes").arg(minutes);
    if (minutes <= 1440)
        return tr("%1 Hours").arg(qRound(minutes / 60.0));
    return tr("%1 Days").arg(qRound(minutes / 1440.0));
}

QChar DirectionMark(bool leftToRight) { return QChar(leftToRight ? 0x200E : 0x200F); }

QString FeatureLine(bool passed, bool preq, int mark, int time, int wait, bool leftToRight)
{
    QStringList spans;
    if (passed)
        spans << span("; color: #098;", 0xE004, tr("Exam Passed"));
    if (preq)
        spans << span("; color: #B05;", 0xE001, tr("Exam Prerequisite"));
    if (mark > 0)
        spans << span("", 0xE002, tr("Exam Mark %1").arg(mark));
    if (time > 0)
        spans << span("", 0xE000, tr("Exam Time %1").arg(time));
    if (wait > 0)
        spans << span("", 0xE003, tr("Exam Retake %1").arg(RetakeSpan(wait)));
    if (spans.isEmpty())
        return QString();
    // pre-wrap keeps the five spaces of the separator, which HTML would otherwise collapse into
    // one.
    return QStringLiteral("<div style='white-space: pre-wrap; line-height: 1.3; text-align: center'>") +
           DirectionMark(leftToRight) + spans.join(QStringLiteral("     ")) + QStringLiteral("</div>");
}

int Cells(int options) { return qBound(4, options, MaxOptions); }

QVector<int> Shuffle(int options, QRandomGenerator *random)
{
    const int cells = Cells(options);
    QVector<int> order(cells);
    for (int i = 0; i < cells; ++i)
        order[i] = i;
    // bounded() excludes its upper limit, so i + 1 lets an entry stay where it is, which a uniform
    // shuffle needs.
    for (int i = cells - 1; i >= 1; --i)
        std::swap(order[i], order[int(random->bounded(i + 1))]);
    return order;
}

QByteArray ResultPayload(const QByteArray &examId, int correct, const QVector<QPair<QByteArray, int>> &answers)
{
    QByteArray payload = ServiceBody::Field12(examId);
    // Clamped before the cast, which would wrap: 200 would read as -56 in a signed byte.
    payload.append(char(qBound(-128, correct, 127)));
    for (const auto &answer : answers) {
        if (answer.second < 0)
            continue;
        payload.append(ServiceBody::Field12(answer.first));
        payload.append(char(qMin(answer.second, 127)));
    }
    return payload;
}

EndPlan Plan(bool passedBefore, bool attemptPassed, bool online, int wait)
{
    EndPlan plan;
    // Once an exam is passed, later attempts change nothing: the default plan has all three flags
    // off.
    if (passedBefore)
        return plan;
    // A failed attempt offline is not reported, yet its wait is still written.
    plan.report = attemptPassed || online;
    plan.recordPass = attemptPassed;
    plan.writeWait = !attemptPassed && wait > 0;
    return plan;
}

bool NeedsCheck(bool passed, bool online) { return online && !passed; }

qint64 Remaining(int waitMinutes, qint64 now, qint64 stored)
{
    const qint64 granted = qMax<qint64>(0, waitMinutes) * 60;
    // Both comparisons come before the subtraction, so a stored value far out of range cannot
    // overflow it. With a wait of 10 minutes, now 1000 and stored 700, 600 - 300 leaves 300
    // seconds.
    if (stored >= now)
        return granted;
    if (stored <= now - granted)
        return 0;
    return granted - (now - stored);
}

qint64 ServerWaitStamp(qint64 now, int waitSeconds, int waitMinutes)
{
    // With now 1000, 300 seconds to wait and an exam wait of 10 minutes the stamp is 700, which
    // Remaining turns back into 300.
    return now + waitSeconds - qint64(waitMinutes) * 60;
}

QString ServerErrorLine() { return QStringLiteral("› ") + tr("Exam Server Error."); }

QString TimeUpLine() { return QStringLiteral("› ") + tr("Exam Time Up."); }

QString ResultLine(bool passed, int correct, int questions)
{
    return (passed ? QStringLiteral("<div style='color:#098'>› ") + tr("Exam Mark Reached %1 %2")
                   : QStringLiteral("<div style='color:#B05'>› ") + tr("Exam Mark Missed %1 %2"))
               .arg(correct)
               .arg(questions) +
           QStringLiteral("</div>");
}

} // namespace ExamLogic
