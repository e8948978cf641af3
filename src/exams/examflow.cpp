// The exam flow: the exam view's start (with the course service's start check), clock, end
// (with its report) and retake countdown. Interface thread only.
#include "core/globals.h"
#include "core/ident.h"
#include "core/log.h"
#include "examlogic.h"
#include "library/coursedesc.h"
#include "library/coursesession.h"
#include "library/metastore.h"
#include "library/userrecord.h"
#include "library/wexam.h"
#include "mexam.h"
#include "reportqueue.h"
#include "service/courseservice.h"
#include "service/servicebody.h"
#include "widgets/bload.h"
#include "widgets/wdialog.h"
#include "widgets/wload.h"
#include "wquestion.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>

namespace {

void storeRetakeTime(const QByteArray &id, qint64 stamp) { MetaStore::SetRetakeStamp(id, stamp); }

} // namespace

// Each pointer may be null. Without the service or the course, StartClicked does nothing for an
// exam that needs a check; End leaves out the report without the queue or the course, and the pass
// record without the course.
void MExam::Attach(CourseService *courseService, ReportQueue *reportQueue, CourseSession *openCourse)
{
    service = courseService;
    reports = reportQueue;
    course = openCourse;
}

bool MExam::Running() const { return exam && exam->running; }

// Starts at once when no check is needed. Otherwise the service's answer decides between an error
// line, a countdown and Begin.
void MExam::StartClicked()
{
    WExam *item = exam;
    if (!item || item->running || !parts.page)
        return;
    if (!ExamLogic::NeedsCheck(item->passed, item->online)) {
        Begin();
        return;
    }
    if (!service || !course)
        return;
    parts.startButton->busy = true;
    parts.startButton->ring->Show(0);
    parts.serverError->hide();
    // Weak pointers, since the page or the exam can be deleted before the answer comes; they then
    // read as null.
    const QPointer<QWidget> checkedPage = parts.page;
    const QPointer<WExam> checked = item;
    service->ExamCheck(course->Lid(), item->id, this, [this, checkedPage, checked](int error, int wait) {
        // A page replaced meanwhile (another exam shown) takes no answer.
        if (!checkedPage || checkedPage != parts.page || !checked)
            return;
        parts.startButton->busy = false;
        parts.startButton->ring->Show(1);
        if (error != 0) {
            qCInfo(lcApp) << "exam check refused: server error";
            parts.serverError->show();
            return;
        }
        if (wait != 0) {
            qCInfo(lcApp) << "exam check refused: wait" << wait;
            // The service's wait is already in seconds and goes to Countdown unchanged, while End
            // multiplies the exam's own wait by 60.
            storeRetakeTime(checked->id, ExamLogic::ServerWaitStamp(QDateTime::currentSecsSinceEpoch(), wait,
                                                                    qMax(0, checked->wait)));
            Countdown(wait);
            return;
        }
        // The user may have opened another content while the service answered; the exam
        // starts only while it is the open one, else Start stays for another try.
        if (isHidden() || exam != checked.data()) {
            qCInfo(lcApp) << "exam check allowed after the exam was left; not started";
            return;
        }
        Begin();
    });
}

void MExam::Begin()
{
    WExam *item = exam;
    if (!item || !parts.page)
        return;
    ClearChoices();
    item->running = true;
    parts.questionBox->show();
    parts.result->hide();
    parts.timeUp->hide();
    parts.endButton->show();
    parts.startButton->hide();
    const int minutes = qMax(0, item->time);
    qCInfo(lcApp).noquote() << "exam started" << item->item.idText << "time" << minutes << "questions"
                            << parts.questions.size();
    // A time of 0 or below means no limit: the clock is neither shown nor started.
    if (minutes == 0)
        return;
    clockSeconds = qint64(minutes) * 60;
    parts.clock->setText(ExamLogic::ClockText(clockSeconds));
    parts.clock->adjustSize();
    parts.clock->show();
    parts.clock->raise();
    // Drops the connection of an earlier run; a second one would make each timeout count down
    // twice.
    clockTimer->disconnect();
    connect(clockTimer, &QTimer::timeout, this, &MExam::ClockTick);
    clockTimer->start();
}

// The text is set before the count drops, so the tick that shows 0 also reaches -1 and ends the
// exam: one minute runs from 60 to 0 in 61 ticks. Comparing with exactly -1 lets the time run out
// once, even if another tick followed.
void MExam::ClockTick()
{
    parts.clock->setText(ExamLogic::ClockText(clockSeconds));
    parts.clock->adjustSize();
    --clockSeconds;
    if (clockSeconds == -1) {
        qCInfo(lcApp) << "exam time up";
        parts.timeUp->show();
        // Goes through the button's signal, so running out of time takes the same route as a click
        // on it.
        emit parts.endButton->Clicked();
    }
}

void MExam::TimeUpNow()
{
    if (!Running())
        return;
    qCInfo(lcApp) << "exam time up: the application ends";
    // Must be set before ClockTick, because End passes it on with the report. With the clock at 0,
    // that single tick runs the time out.
    ending = true;
    clockSeconds = 0;
    ClockTick();
}

void MExam::End()
{
    WExam *item = exam;
    if (!item || !item->running || !parts.page)
        return;
    // Cleared first, so a second call returns at the guard above and one attempt is not counted or
    // reported twice.
    item->running = false;
    clockTimer->stop();
    parts.clock->hide();
    parts.questionBox->hide();
    parts.result->show();
    parts.endButton->hide();

    int correct = 0;
    QVector<QPair<QByteArray, int>> answers;
    for (WQuestion *question : qAsConst(parts.questions)) {
        const int chosen = question->Chosen();
        // Choice 0 is the correct one; each choice goes into the report, right or wrong.
        if (chosen == 0)
            ++correct;
        answers.append({question->id, chosen});
    }
    const int percent = ExamLogic::Percent(correct, item->count);
    const bool attemptPassed = ExamLogic::Passes(percent, qMax(0, item->mark));
    // Read before the pass is recorded below, because the plan depends on the state before this
    // attempt.
    const bool passedBefore = item->passed;
    const int wait = qMax(0, item->wait);
    const ExamLogic::EndPlan plan = ExamLogic::Plan(passedBefore, attemptPassed, item->online, wait);
    qCInfo(lcApp).noquote() << "exam ended" << item->item.idText << "correct" << correct << "of" << parts.questions.size()
                            << "percent" << percent << (attemptPassed ? "passed" : "failed") << "report"
                            << plan.report;

    parts.result->setText(ExamLogic::ResultLine(attemptPassed, correct, parts.questions.size()));
    // After a pass the questions come back with the answers coloured and Start stays hidden. After
    // a failure Start returns, either at once or when the countdown ends.
    if (attemptPassed) {
        parts.questionBox->setStyleSheet(QStringLiteral("#answer {color: #098}"));
        parts.questionBox->show();
    } else if (plan.writeWait) {
        // The stamp is the moment the attempt ended, not the moment the wait is over. A wait of 30
        // minutes counts down from 1800 seconds.
        storeRetakeTime(item->id, QDateTime::currentSecsSinceEpoch());
        qCInfo(lcApp) << "exam retake wait" << wait * 60;
        Countdown(qint64(wait) * 60);
    } else {
        parts.startButton->show();
    }

    if (plan.report && reports && course)
        reports->Add(ServiceBody::ExamResult, course->Lid(), course->Cid(),
                     ExamLogic::ResultPayload(item->id, correct, answers), ending);
    if (plan.recordPass && course) {
        // The pass is shown as the exam's only once it is stored; a record that could not be
        // read is not replaced (its other passes would be lost).
        const QString hex = Ident::ToHex(item->id);
        std::optional<QJsonObject> record = UserRecord::Load(course->Lid());
        if (record) {
            QJsonArray passed = CourseDesc::Arr(*record, QStringLiteral("exams"));
            // Passing the same exam again must not list it twice.
            if (!passed.contains(hex))
                passed.append(hex);
            record->insert(QStringLiteral("exams"), passed);
        }
        if (record && UserRecord::Store(course->Lid(), *record)) {
            item->passed = true;
            item->ShowProgress();
            qCInfo(lcApp).noquote() << "exam pass recorded" << hex;
        } else {
            qCWarning(lcApp).noquote() << "exam pass not recorded" << hex;
        }
    }
    // Sent last, so that a listener finds the retake stamp and the pass already stored.
    emit Ended();
}

void MExam::Countdown(qint64 seconds)
{
    if (!parts.page)
        return;
    countTimer->stop();
    // The timer is shared by all countdowns, so one still running is replaced and not doubled.
    countTimer->disconnect();
    connect(countTimer, &QTimer::timeout, this, &MExam::CountTick);
    countSeconds = seconds;
    parts.startButton->hide();
    parts.countdown->show();
    countTimer->start();
    // Called directly so that the line appears without waiting for the first timeout. It has to
    // come after start, because with 1 second or less it stops the timer again.
    CountTick();
}

void MExam::CountTick()
{
    parts.countdown->setText(ExamLogic::CountdownLine(countSeconds));
    // From 3, the direct call shows 3, the first timeout shows 2, and the second shows 1 and goes
    // on to reopen Start. A count of 0 or below ends at once.
    if (countSeconds > 1) {
        --countSeconds;
        return;
    }
    countTimer->stop();
    countTimer->disconnect();
    parts.result->hide();
    parts.timeUp->hide();
    parts.countdown->hide();
    parts.startButton->show();
    qCInfo(lcApp) << "exam retake open";
}
