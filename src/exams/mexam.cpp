/*
 * Builds the exam view, a scroll area whose page is made anew when another exam is shown. Show
 * does the work: it lays out all questions in advance in a hidden box, fills parts for the other
 * methods and ends by choosing between the Start button and the retake countdown. The clock label
 * belongs to the scroll area instead of the page, so it outlives page changes and stays put while
 * the page scrolls.
 */
#include "mexam.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/log.h"
#include "examlogic.h"
#include "library/limage.h"
#include "library/metastore.h"
#include "library/wexam.h"
#include "widgets/bload.h"
#include "wquestion.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScroller>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set on the page, so it reaches the page's widgets but not the clock. The # selectors match
// object names given in Show; a renamed object loses its look without an error.
const char *const PageStyle =
    "QLabel {color: #333; font-size: 15px;}"
    "QRadioButton {color: #555; font-size: 13px;}"
    "QRadioButton::indicator::unchecked {border: 2px solid #AAA}"
    "QRadioButton::indicator::checked {border: 2px solid #AAA}"
    "QGroupBox {border: 0}"
    "BLoad {background: #409; border-radius: 5px}"
    "BLoad QLabel {color: #FFF; font-weight: bold}"
    "#question {border-top: 1px dotted #666}"
    "#image {border: 1px solid #999}"
    "#feature {color: #555; font-weight: bold; padding-top: 10px; font-size: 14px;}"
    "#result {font-size: 14px; font-weight: bold}"
    "#error {color: #B05; font-size: 14px; font-weight: bold}"
    "#head {background: #EEE; border-radius: 3px}";

QLabel *wrapped(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

MExam::MExam(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("exam"));
    setStyleSheet(QStringLiteral("QScrollArea {background: #FFF}QScrollBar::handle {background: #61D}"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page follows the viewport's width, which makes the wrapped labels break their lines
    // instead of running out of sight.
    setWidgetResizable(true);
    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);

    parts.clock = new QLabel(QStringLiteral("00:00:00"), this);
    parts.clock->setObjectName(QStringLiteral("timer"));
    parts.clock->setStyleSheet(QStringLiteral(
        "background: rgba(0,0,0,0.4); color: #FFF; font-size: 15px; font-weight: bold; border-radius: 3px"));
    parts.clock->setFixedHeight(34);
    parts.clock->setContentsMargins(15, 0, 15, 0);
    parts.clock->hide();
    hide();
}

void MExam::resizeEvent(QResizeEvent *event)
{
    // Keeps the clock at the lower left: 48 less its fixed height of 34 leaves 14 pixels below it.
    parts.clock->move(18, height() - 48);
    QScrollArea::resizeEvent(event);
}

void MExam::ClearChoices()
{
    for (WQuestion *question : qAsConst(parts.questions))
        question->Clear();
}

void MExam::Show(WExam *item)
{
    if (!item)
        return;
    // Both members are QPointers, so a deleted exam or page reads as null and leads to a new page.
    // A page that is kept also keeps its answer order; nothing is shuffled again.
    if (item == exam && parts.page) {
        ClearChoices();
        show();
        return;
    }

    parts.clock->hide();
    if (parts.page)
        parts.page->deleteLater();
    // The page reads in the interface's direction: the head, the question numbers and the
    // answer cells (column 0 on the leading side).
    const bool ltr = CONFS && CONFS->ltr;
    setLayoutDirection(ltr ? Qt::LeftToRight : Qt::RightToLeft);
    const QChar mark = ExamLogic::DirectionMark(ltr);
    exam = item;
    parts.questions.clear();
    parts.page = new QWidget;
    parts.page->setStyleSheet(QString::fromLatin1(PageStyle));
    auto *layout = new QVBoxLayout(parts.page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);

    auto *head = new QWidget(parts.page);
    head->setObjectName(QStringLiteral("head"));
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(20, 20, 20, 20);
    headLayout->setSpacing(0);
    headLayout->addWidget(wrapped(QStringLiteral("<div style='font-size: 18px; font-weight: bold; text-align: center'>") +
                                      item->name + QStringLiteral("</div>"),
                                  QString(), head));
    const QString features =
        ExamLogic::FeatureLine(item->passed, item->preq, qMax(0, item->mark), qMax(0, item->time), qMax(0, item->wait), ltr);
    if (!features.isEmpty())
        headLayout->addWidget(wrapped(features, QStringLiteral("feature"), head));
    layout->addWidget(head);

    parts.questionBox = new QWidget(parts.page);
    auto *questionLayout = new QVBoxLayout(parts.questionBox);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    questionLayout->setSpacing(0);
    parts.questionBox->hide();
    layout->addWidget(parts.questionBox);

    const QVector<CourseDesc::Question> &items = item->item.questions;
    for (int n = 0; n < items.size(); ++n) {
        const CourseDesc::Question &q = items[n];
        auto *question = new WQuestion(q.id, parts.questionBox);
        // The dotted line above a question hangs on this name, so the first question goes without
        // one.
        question->setObjectName(n == 0 ? QString() : QStringLiteral("question"));
        auto *box = new QVBoxLayout(question);
        box->setContentsMargins(0, 20, 0, 20);
        box->setSpacing(15);
        // The mark is the paragraph's first strong character, so a question in another script
        // cannot turn the number and the text round.
        box->addWidget(wrapped(QStringLiteral("<div>") + mark + QString::number(n + 1) + QStringLiteral(". ") +
                                   q.desc + QStringLiteral("</div>"),
                               QString(), question));
        if (!q.img.isEmpty()) {
            auto *image = new LImage(question);
            image->setObjectName(QStringLiteral("image"));
            const QPixmap pixmap(folder.absoluteFilePath(q.img));
            image->setPixmap(pixmap);
            image->setScaledContents(true);
            // Lets the layout shrink the image below its pixmap size, so a wide picture can fit a
            // narrow view.
            image->setMinimumSize(1, 1);
            image->naturalWidth = pixmap.width();
            image->naturalHeight = pixmap.height();
            box->addWidget(image, 0, Qt::AlignHCenter);
        }
        auto *answers = new QWidget(question);
        answers->setObjectName(QStringLiteral("answers"));
        auto *grid = new QGridLayout(answers);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(10);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        const int options = qMin(q.opts.size(), ExamLogic::MaxOptions);
        // There are at least four cells even for fewer options: with two options, cells[0] and
        // cells[1] are used and two places stay empty.
        const QVector<int> cells = ExamLogic::Shuffle(options, QRandomGenerator::global());
        for (int j = 0; j < options; ++j) {
            auto *option = new QWidget(answers);
            auto *row = new QHBoxLayout(option);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            auto *radio = new QRadioButton(option);
            radio->setFixedWidth(20);
            // The id is the option's index in the course description, not its cell, so the shuffle
            // does not change what a choice means. Each radio button has a parent widget of its
            // own, so Qt's exclusivity among siblings does not join them; the group has to.
            question->group->addButton(radio, j);
            row->addWidget(radio);
            row->addWidget(wrapped(QStringLiteral("<div>") + mark + q.opts[j] + QStringLiteral("</div>"),
                                   j == 0 ? QStringLiteral("answer") : QString(), option));
            // Cells fill two to a row: cell 3 is row 1, column 1, and cell 4 opens row 2.
            grid->addWidget(option, cells[j] / 2, cells[j] % 2);
        }
        box->addWidget(answers);
        parts.questions.append(question);
        questionLayout->addWidget(question);
    }

    parts.endButton = new BLoad(tr("End Exam"), parts.page);
    parts.endButton->hide();
    layout->addWidget(parts.endButton);
    parts.startButton = new BLoad(tr("Start Exam"), parts.page);
    parts.startButton->hide();
    layout->addWidget(parts.startButton);
    layout->addSpacing(5);
    parts.serverError = wrapped(ExamLogic::ServerErrorLine(), QStringLiteral("error"), parts.page);
    parts.serverError->hide();
    layout->addWidget(parts.serverError);
    parts.timeUp = wrapped(ExamLogic::TimeUpLine(), QStringLiteral("error"), parts.page);
    parts.timeUp->hide();
    layout->addWidget(parts.timeUp);
    parts.result = wrapped(QString(), QStringLiteral("result"), parts.page);
    parts.result->hide();
    layout->addWidget(parts.result);
    parts.countdown = wrapped(QString(), QStringLiteral("error"), parts.page);
    parts.countdown->hide();
    layout->addWidget(parts.countdown);
    layout->addStretch();

    // Both timers are children of the page, so replacing the page also stops a clock or countdown
    // still running on it. They are set up here but not started.
    clockTimer = new QTimer(parts.page);
    clockTimer->setTimerType(Qt::VeryCoarseTimer);
    clockTimer->setInterval(1000);
    countTimer = new QTimer(parts.page);
    countTimer->setTimerType(Qt::VeryCoarseTimer);
    countTimer->setInterval(1000);
    connect(parts.endButton, &BLoad::Clicked, this, &MExam::End);
    connect(parts.startButton, &BLoad::Clicked, this, &MExam::StartClicked);
    // The scroll area takes ownership of the page and deletes the widget it held before. By now
    // parts and both timer pointers refer to the new page, so they do not point into the old one.
    // The page's layout has to be in place before this call.
    setWidget(parts.page);
    show();

    // A stamp that cannot be read sets no wait here; the course service's start check still
    // asks for its own.
    const qint64 stored = MetaStore::RetakeStamp(item->id).value_or(0);
    // A missing stamp, read as 0, lies so far back that an ordinary wait has long run out and the
    // result is 0.
    const qint64 remaining =
        ExamLogic::Remaining(qMax(0, item->wait), QDateTime::currentSecsSinceEpoch(), stored);
    qCInfo(lcApp).noquote() << "exam shown" << item->item.idText << "questions" << parts.questions.size() << "retake in"
                            << qMax<qint64>(0, remaining);
    // The Start button was hidden above, so while a wait is left the page offers no way to start.
    if (remaining > 0)
        Countdown(remaining);
    else
        parts.startButton->show();
}
