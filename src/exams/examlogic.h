#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

class QRandomGenerator;

// Exam arithmetic and texts that need no widgets: scoring, the clock and countdown texts,
// the feature line, the shuffle of the answer cells, the start-check and result bodies,
// and which attempts are reported. Pure functions but for the texts, which read the
// installed translation (context "ExamLogic"); any thread.
//
// Values a course description may hold that the exam view cannot use as written:
// - a negative time, mark or wait reads as 0 (no limit, every attempt passes, no wait);
// - an exam without questions scores 100 %: nothing in it was answered wrongly, so it
//   passes whatever its mark and never locks the contents after it for good;
// - time limits of 24 hours or more show their whole hours on the clock ("25:00:00");
// - more than four options get more cells, two to a row, all shuffled; options past the
//   127th are not shown (an option index is one signed byte in the report);
// - more than 127 questions are all asked and scored; the report's count byte saturates
//   at 127, and every answer is still listed, so the service can count them itself.
namespace ExamLogic {

// Options per question that fit the report (indices 0..127).
constexpr int MaxOptions = 128;

// correct × 100 / count in floating point, rounded to the nearest integer, halves away
// from zero. 100 when count is 0 (see above).
int Percent(int correct, int count);
// Whether an attempt with `percent` passes an exam with minimum `mark` (mark ≤ 0: always).
bool Passes(int percent, int mark);

// The exam clock: "hh:mm:ss" with at least two digits of hours; negative counts as 0.
QString ClockText(qint64 seconds);
// The retake countdown: "%1d/" when s ≥ 86400, "%1:" hours when s ≥ 3600, "%1:" minutes
// when s ≥ 60, then the seconds; no zero padding (3725 → "1:2:5", 90061 → "1d/1:1:1").
QString CountdownText(qint64 seconds);
// The countdown label's whole text, in the installed language.
QString CountdownLine(qint64 seconds);
// The retake span of the feature line, in the installed language (context "ExamLogic"):
// "%1 Minutes" up to 60 minutes, "%1 Hours" with the hours rounded up to 1440 minutes,
// "%1 Days" with the days rounded beyond.
QString RetakeSpan(int minutes);
// The mark that starts a paragraph in the interface's direction: LRM or RLM.
QChar DirectionMark(bool leftToRight);
// The feature line's HTML in the installed language, its paragraph in the interface's
// direction; empty when the exam has no feature to show.
QString FeatureLine(bool passed, bool preq, int mark, int time, int wait, bool leftToRight);

// The answer cells of a question with `options` options: at least four cells, one per
// option beyond that (up to MaxOptions). Fisher-Yates from the order 0, 1, 2, …: for
// i = cells−1 … 1 the entry at i is swapped with the one at a uniform j in 0..i. Option j
// goes into cell result[j] (row result[j] / 2, column result[j] % 2).
QVector<int> Shuffle(int options, QRandomGenerator *random);
int Cells(int options);

// The result payload: exam id (12 bytes), the number correct as a signed byte (saturating
// at 127), then for each answered question its id (12 bytes) and the chosen option's index
// as a signed byte. `answers` holds (question id, chosen index) in question order; entries
// with an index below 0 (no answer) are skipped. Ids are 12-byte fields (ServiceBody::Field12).
QByteArray ResultPayload(const QByteArray &examId, int correct, const QVector<QPair<QByteArray, int>> &answers);

// What the end of an attempt does besides showing its result.
struct EndPlan
{
    bool report = false;     // a result report is stored and sent
    bool recordPass = false; // the exam is added to the user record's "exams"
    bool writeWait = false;  // the retake time is stored in `metas` and the countdown runs
};
// passedBefore: the exam was passed before this attempt; wait in minutes.
EndPlan Plan(bool passedBefore, bool attemptPassed, bool online, int wait);
// Whether a start asks the course service first.
bool NeedsCheck(bool passed, bool online);

// Seconds left before a retake: wait × 60 − now + stored (stored 0 when there is no row),
// kept within 0 … wait × 60. A stored time in the future (the clock was set back, or the
// row is damaged) never makes the wait longer than the exam grants; a negative wait is 0.
qint64 Remaining(int waitMinutes, qint64 now, qint64 stored);
// The `metas` time that makes Remaining() give `waitSeconds` at `now`, as far as the exam's
// own wait reaches: a longer wait of the course service is counted down from its answer,
// and after that only the service itself enforces the rest (it is asked at every start).
qint64 ServerWaitStamp(qint64 now, int waitSeconds, int waitMinutes);

// The exam view's message lines, in the installed language (context "ExamLogic").
QString ServerErrorLine();
QString TimeUpLine();
QString ResultLine(bool passed, int correct, int questions);

} // namespace ExamLogic
