/*
 * Runs exams inside a complete main window built on a temporary data home, a real database and a
 * small made-up course. Tests open contents through the window's Start, press the exam view's own
 * buttons, and then look at three places: the widgets returned by Shown(), the flags on the course
 * item, and the rows stored in the database. The window, settings and database are set up anew for
 * each test and taken down in reverse order, while one folder with a question image is shared by
 * all. Clocks and countdowns run on real time, so tests skip to the last seconds before waiting.
 */
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/language.h"
#include "exams/examlogic.h"
#include "exams/mexam.h"
#include "exams/wquestion.h"
#include "library/coursesession.h"
#include "library/scourse.h"
#include "library/userrecord.h"
#include "library/wcontent.h"
#include "library/wexam.h"
#include "library/wmedia.h"
#include "library/wside.h"
#include "stage/mimage.h"
#include "stage/mtext.h"
#include "stage/stage.h"
#include "stage/wlogo.h"
#include "stage/wmain.h"
#include "testutil.h"
#include "widgets/bload.h"
#include "widgets/merror.h"
#include "widgets/wdialog.h"
#include "widgets/wload.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

// The contents the tests rely on, looked up by _id. b1 needs full marks and has a 90 minute wait,
// b2 has no questions and a limit of 1500 minutes, and b3 has a one minute limit and no mark. e1
// is the gate: the text after it stays shut until e1 is passed with 50 percent. Option 0 is the
// right answer to each question. The first question id of e1 is only 11 bytes long, which shows up
// in the upload checked below.
const char *const Course = R"([
  {"type":"seg","stat":1,"name":"Exams"},
  {"type":"exm","stat":1,"_id":"b1b1b1b1b1b1b1b1b1b1b1b1","name":"Retake Wait","exam":{"mark":100,"wait":90},
   "items":[{"_id":"0a0a0a0a0a0a0a0a0a0a0a0a","desc":"q","opts":["a","b"]}]},
  {"type":"exm","stat":1,"_id":"b2b2b2b2b2b2b2b2b2b2b2b2","name":"Long","exam":{"time":1500,"mark":100},"items":[]},
  {"type":"exm","stat":1,"_id":"b3b3b3b3b3b3b3b3b3b3b3b3","name":"Short","exam":{"time":1},
   "items":[{"_id":"0b0b0b0b0b0b0b0b0b0b0b0b","desc":"q","opts":["a","b","c","d"]}]},
  {"type":"exm","stat":1,"_id":"e1e1e1e1e1e1e1e1e1e1e1e1","name":"Gate Exam","exam":{"preq":1,"mark":50,"wait":10},
   "items":[{"_id":"0101010101010101010101","desc":"<b>Two and two?</b>","img":"q1.png","opts":["4","3","5","22"]},
            {"_id":"020202020202020202020202","desc":"Pick","img":"missing.png",
             "opts":["r","w1","w2","w3","w4","w5"]}]},
  {"type":"txt","stat":1,"_id":"7f7f7f7f7f7f7f7f7f7f7f7f","name":"After","text":"<p>x</p>"}
])";

// Finds a dialog among the top-level windows, skipping those that are hidden or of another kind.
// It returns null when none is open, which is what ends the loop in cleanup().
QWidget *visibleDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<WDialog *>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestExamView : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Deleted explicitly in cleanup(), while the settings and the database still exist.
    std::unique_ptr<Win> win;
    // Made once for the whole run and holds data/q1.png. Tests must leave its contents alone; the
    // one that deletes a file uses a folder of its own.
    QTemporaryDir folder;

    MExam *view() { return win->Main()->Exam(); }
    // Searches the contents the course page holds at the moment of the call, so it also follows a
    // test that loads another course. An unknown id gives null.
    WContent *content(const char *idText)
    {
        for (WContent *c : win->Side()->CoursePage()->Contents())
            if (c->item.idText == QLatin1String(idText))
                return c;
        return nullptr;
    }
    // Gives null both for an unknown id and for a content that is not an exam, since qobject_cast
    // passes null through.
    WExam *exam(const char *idText) { return qobject_cast<WExam *>(content(idText)); }
    // Reads the number stored for an exam, or -1 when there is no row. A query that fails gives -1
    // as well. After a failed attempt with a wait it is the time the attempt ended, in seconds
    // since the epoch.
    qint64 metas(const QByteArray &id)
    {
        QSqlQuery q;
        q.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }
    // Requires a dialog to be open and gets rid of it. Closing hides it, so visibleDialog() passes
    // over it from then on. The QVERIFY in here records a failure but returns only from this
    // helper, not from the test that called it.
    void closeDialog()
    {
        QWidget *dialog = visibleDialog();
        QVERIFY(dialog);
        dialog->close();
        dialog->deleteLater();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        qputenv("LUMORA_CDN_PATTERN", "127.0.0.1:9/%1");  // a fetch would end at once, on loopback
        QDir(folder.path()).mkpath("data");
        // The unusual size of 64 × 48 is what page() looks for, to show that the image reached its
        // question without scaling.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(folder.filePath("data/q1.png")));
    }

    // Runs before each test function, and before each row of those with data. The data home comes
    // before the database, and the settings are loaded before the window is created. ltr is forced
    // to true after loading, so that the layout does not depend on what Load() found.
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->ltr = true;
        win = std::make_unique<Win>();
        // Two ids of 12 equal bytes, a1 for the first and c0 for the second, so that they are easy
        // to recognise in the uploaded record.
        win->OpenCourse()->Adopt(QByteArray(12, '\xa1'), QByteArray(12, '\xc0'), QDir(folder.path()));
        win->show();
        view()->SetFolder(QDir(folder.filePath("data")));
        win->Side()->CoursePage()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject{{"name", "Course"}},
                                  QJsonDocument::fromJson(Course).array(), QJsonObject());
        // Stops here if the course did not load, for instance because its JSON no longer parses.
        // The tests use the result of exam() mostly without checking it.
        QVERIFY(exam("e1e1e1e1e1e1e1e1e1e1e1e1"));
    }

    // Also runs after a failed test, which may have left a dialog open; that dialog would be found
    // by the next test's visibleDialog(). The window goes before the settings, and the database
    // connection is removed last but for the data home, after the queries local to the test have
    // ended.
    void cleanup()
    {
        while (QWidget *dialog = visibleDialog()) {
            dialog->close();
            delete dialog;
        }
        win.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // Looks at the gate exam before it is started: Start is offered, while End, the questions and
    // the clock are still hidden.
    void page()
    {
        WExam *gate = exam("e1e1e1e1e1e1e1e1e1e1e1e1");
        win->Start(gate);
        MExam *v = view();
        QVERIFY(v->isVisible());
        QCOMPARE(v->Exam(), gate);
        QCOMPARE(v->layoutDirection(), Qt::LeftToRight);  // CONFS->ltr, as set in init()
        QVERIFY(v->Shown().startButton->isVisible());
        QVERIFY(!v->Shown().endButton->isVisible());
        QVERIFY(!v->Shown().questionBox->isVisible());
        QVERIFY(!v->Shown().clock->isVisible());
        auto *feature = v->Shown().page->findChild<QLabel *>("feature");
        QVERIFY(feature);
        QVERIFY(feature->text().contains(QChar(0xE001)));  // prerequisite
        // No translator is installed here, so translate() returns the key itself and the expected
        // text is that key with the span for the exam's 10 minute wait put in.
        QVERIFY(feature->text().contains(QChar(0xE003) + QStringLiteral(" ") +
                                         QCoreApplication::translate("ExamLogic", "Exam Retake %1")
                                             .arg(ExamLogic::RetakeSpan(10))));
        QVERIFY(!feature->text().contains(QChar(0xE000)));  // no time limit
        // The course calls it "Gate Exam"; the heading is expected in lower case.
        QVERIFY(v->Shown().page->findChild<QWidget *>("head")->findChild<QLabel *>()->text().contains(">gate exam</div>"));

        QCOMPARE(v->Shown().questions.size(), 2);
        // The first question has no object name and the second is called "question", so a style
        // rule for that name leaves the first one out.
        QCOMPARE(v->Shown().questions[0]->objectName(), QString());
        QCOMPARE(v->Shown().questions[1]->objectName(), QString("question"));
        // The question image from the course's image folder, and an empty one for a missing file.
        auto *image = v->Shown().questions[0]->findChild<QLabel *>("image");
        QVERIFY(image);
        QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(64, 48));
        auto *missing = v->Shown().questions[1]->findChild<QLabel *>("image");
        // The label has to exist even though its file does not; only its pixmap is empty.
        QVERIFY(missing && missing->pixmap(Qt::ReturnByValue).isNull());

        // Every option in its own cell; six options get three rows; option 0 is the "answer".
        for (int n = 0; n < 2; ++n) {
            WQuestion *q = v->Shown().questions[n];
            auto *grid = qobject_cast<QGridLayout *>(q->findChild<QWidget *>("answers")->layout());
            const int options = n == 0 ? 4 : 6;
            QCOMPARE(q->group->buttons().size(), options);
            QSet<QPair<int, int>> cells;
            for (int j = 0; j < options; ++j) {
                QAbstractButton *radio = q->group->button(j);
                QVERIFY(radio);
                int row, column, rows, columns;
                // The radio button sits in a small widget with its label, and it is this widget
                // that the grid holds, so its position is looked up through the button's parent.
                grid->getItemPosition(grid->indexOf(radio->parentWidget()), &row, &column, &rows, &columns);
                QVERIFY(row >= 0 && row < options / 2 && column >= 0 && column < 2);
                cells.insert({row, column});
                const QLabel *label = radio->parentWidget()->findChild<QLabel *>();
                QCOMPARE(label->objectName(), j == 0 ? QString("answer") : QString());
            }
            // The set keeps each position once. Having as many positions as options proves that no
            // two share a cell: 4 options fill 2 rows of 2, and 6 fill 3.
            QCOMPARE(cells.size(), options);
            // -1 stands for a question without an answer, as the button ids start at 0.
            QCOMPARE(q->Chosen(), -1);
        }
    }

    // The page speaks the interface language: the feature line's texts come from the
    // language's translation, and the page, its question numbers and its answer cells run
    // in the language's direction.
    void pageFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QStringList>("gateTexts");   // prerequisite, mark, retake
        QTest::addColumn<QString>("timeText");        // the "Short" exam's time limit
        QTest::addColumn<QString>("resultText");      // the gate exam failed without answers
        QTest::addColumn<QString>("countdownText");   // and its retake wait of 10 minutes
        QTest::newRow("English") << "English" << true
                                 << QStringList{"Prerequisite of the next contents", "Minimum correct answers: 50%",
                                                "Retake after: 10 min"}
                                 << "Exam time: 1 min"
                                 << "0 of 2 questions answered correctly; the minimum mark was not reached."
                                 << "You can retake the exam in: 10:0";
        QTest::newRow("Farsi") << "Farsi" << false
                               << QStringList{QStringLiteral("پیش نیاز مطالب بعدی"), QStringLiteral("حداقل درصد صحیح: 50"),
                                              QStringLiteral("شرکت مجدد: 10 دقیقه")}
                               << QStringLiteral("مدت آزمون: 1 دقیقه")
                               << QStringLiteral("پاسخ صحیح به 0 از 2 سوال، حداقل نمره کسب نشد.")
                               << QStringLiteral("شرکت مجدد در آزمون پس از: 10:0");
        QTest::newRow("Arabic") << "Arabic" << false
                                << QStringList{QStringLiteral("متطلب سابق للمحتويات التالية"),
                                               QStringLiteral("إعادة الاختبار بعد: 10 دقيقة")}
                                << QStringLiteral("مدة الاختبار: 1 دقيقة")
                                << QStringLiteral("إجابات صحيحة عن 0 من 2 سؤال، ولم يتم بلوغ الحد الأدنى للدرجة.")
                                << QStringLiteral("يمكنك إعادة الاختبار بعد: 10:0");
    }
    // Loads the language and takes the direction from the translation itself, then walks one exam
    // from its front page to its result. The window was already built in init(), so only what is
    // created from here on is sure to use the new language, and the translator has to be in place
    // before Start.
    void pageFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, ltr);
        QFETCH(QStringList, gateTexts);
        QFETCH(QString, timeText);
        QFETCH(QString, resultText);
        QFETCH(QString, countdownText);
        QTranslator translator;
        QVERIFY(translator.load(Language::TranslationFile(language)));
        QCoreApplication::installTranslator(&translator);
        CONFS->ltr = Language::IsLeftToRight(QCoreApplication::translate("QObject", "direction"));
        QCOMPARE(CONFS->ltr, ltr);
        const Qt::LayoutDirection direction = ltr ? Qt::LeftToRight : Qt::RightToLeft;
        // The invisible left-to-right or right-to-left mark that the texts should begin with. It
        // keeps lines that start with digits or punctuation in the direction of the page.
        const QChar mark(ltr ? 0x200E : 0x200F);

        // Only this exam is used for the time limit line, as the gate exam has none.
        win->Start(exam("b3b3b3b3b3b3b3b3b3b3b3b3"));
        MExam *v = view();
        auto *feature = v->Shown().page->findChild<QLabel *>("feature");
        QVERIFY(feature);
        QVERIFY2(feature->text().contains(timeText), qPrintable(feature->text()));

        win->Start(exam("e1e1e1e1e1e1e1e1e1e1e1e1"));
        // Looked up again because another exam is on show now and the earlier label belongs to the
        // previous page.
        feature = v->Shown().page->findChild<QLabel *>("feature");
        QVERIFY(feature);
        // Checks as many texts as the row lists; the Arabic row lists two, the others three.
        for (const QString &text : gateTexts)
            QVERIFY2(feature->text().contains(text), qPrintable(feature->text() + " lacks " + text));
        // No Persian is left in a page of another language.
        if (language != "Farsi")
            for (const char *persian : {"پیش نیاز", "حداقل درصد", "مدت آزمون", "شرکت مجدد", "دقیقه"})
                QVERIFY2(!feature->text().contains(QString::fromUtf8(persian)), persian);
        QVERIFY(feature->text().contains(QStringLiteral("text-align: center'>") + mark));

        QCOMPARE(v->layoutDirection(), direction);
        QCOMPARE(v->Shown().page->layoutDirection(), direction);
        // Emits the button's signal directly, which takes focus and mouse handling out of the
        // test. examByKeys() covers real key presses.
        emit v->Shown().startButton->Clicked();
        QVERIFY(v->Shown().questionBox->isVisible());
        QCoreApplication::processEvents();  // the layouts place the questions
        WQuestion *q = v->Shown().questions[0];
        QCOMPARE(q->layoutDirection(), direction);
        const QLabel *number = q->findChild<QLabel *>();
        QVERIFY(number->text().startsWith(QStringLiteral("<div>") + mark + QStringLiteral("1. ")));

        // Column 0 of the answers on the leading side, and in each cell the radio button
        // before its text.
        auto *grid = qobject_cast<QGridLayout *>(q->findChild<QWidget *>("answers")->layout());
        const int first = grid->itemAtPosition(0, 0)->widget()->geometry().center().x();
        const int second = grid->itemAtPosition(0, 1)->widget()->geometry().center().x();
        // In a left-to-right page column 0 lies left of column 1; in a right-to-left page it lies
        // right of it. Comparing the outcome with ltr covers both cases in one line.
        QCOMPARE(first < second, ltr);
        for (int j = 0; j < 4; ++j) {
            QAbstractButton *radio = q->group->button(j);
            const QLabel *text = radio->parentWidget()->findChild<QLabel *>();
            QVERIFY(text->text().startsWith(QStringLiteral("<div>") + mark));
            QCOMPARE(radio->geometry().center().x() < text->geometry().center().x(), ltr);
        }
        // Ends the exam with nothing chosen: 0 of 2 is below the mark of 50 percent, so the
        // attempt fails and the 10 minute wait begins.
        emit v->Shown().endButton->Clicked();
        QVERIFY2(v->Shown().result->text().contains(QStringLiteral("› ") + resultText), qPrintable(v->Shown().result->text()));
        // Read straight after the end, before a tick can change it. The seconds are not padded,
        // hence "10:0" for ten minutes.
        QCOMPARE(v->Shown().countdown->text(), QStringLiteral("› ") + countdownText);
        // If a check above fails, this line is skipped, and the translator's destructor removes it
        // instead. The changed ltr value goes with the settings object in cleanup().
        QCoreApplication::removeTranslator(&translator);
    }

    // The text after the gate exam is refused until a pass; then it opens, the pass is in the
    // user record, and showing the exam again clears only the choices.
    void passOpensWhatFollows()
    {
        QTranslator farsi;  // the result line is checked in Farsi
        QVERIFY(farsi.load(Language::TranslationFile("Farsi")));
        QCoreApplication::installTranslator(&farsi);
        WExam *gate = exam("e1e1e1e1e1e1e1e1e1e1e1e1");
        WContent *after = content("7f7f7f7f7f7f7f7f7f7f7f7f");
        QCOMPARE(after->prerequisite, gate);
        win->Start(after);
        // The refusal shows in three ways: the text does not become current, the window remembers
        // which exam is needed, and the overlay offers a button that leads to it.
        QVERIFY(win->Current() != after);
        QCOMPARE(win->ExamToGo(), gate);
        QVERIFY(win->Main()->Overlay()->isVisible());
        QVERIFY(win->Main()->Overlay()->exam->isVisible());

        QVERIFY(gate->accessibleDescription() != WContent::tr("Done"));
        win->Main()->Overlay()->exam->click();
        MExam *v = view();
        QCOMPARE(win->Current(), gate);
        emit v->Shown().startButton->Clicked();
        QVERIFY(gate->running);
        QVERIFY(v->Shown().questionBox->isVisible() && v->Shown().endButton->isVisible() && !v->Shown().startButton->isVisible());

        // While it runs nothing leaves it.
        QVERIFY(win->ExamActive());
        // Asking ExamActive() during a run does more than answer: it also puts up a dialog. That
        // one has to be closed first, or it could be mistaken for the one that Start(after) brings
        // up.
        QVERIFY(visibleDialog());
        closeDialog();
        win->Start(after);
        QCOMPARE(win->Current(), gate);
        closeDialog();

        // The first answer is right and the second wrong, so 1 of 2 gives exactly 50 percent. That
        // meets the mark, which shows that the limit itself counts as a pass.
        v->Shown().questions[0]->group->button(0)->click();
        v->Shown().questions[1]->group->button(3)->click();
        emit v->Shown().endButton->Clicked();
        QVERIFY(!gate->running);
        QVERIFY(!win->ExamActive());
        QVERIFY(gate->passed);
        // Its row shows it done at once (the course page's rows are not rebuilt).
        QVERIFY(gate->Done());
        QCOMPARE(gate->accessibleDescription(), WContent::tr("Done"));
        QVERIFY(v->Shown().result->isVisible());
        QCOMPARE(v->Shown().result->text(), QStringLiteral("<div style='color:#098'>› پاسخ صحیح به 1 از 2 سوال، حداقل نمره کسب شد.</div>"));
        QVERIFY(v->Shown().questionBox->isVisible());
        // After a pass the questions stay open and this rule colours the labels named "answer",
        // which are the right options. After a failure the question box is hidden instead.
        QCOMPARE(v->Shown().questionBox->styleSheet(), QString("#answer {color: #098}"));
        QVERIFY(!v->Shown().startButton->isVisible());
        // A pass must not store a time for a retake.
        QCOMPARE(metas(gate->id), qint64(-1));
        QCOMPARE(UserRecord::Load(win->OpenCourse()->Lid())->value("exams").toArray(), QJsonArray{"e1e1e1e1e1e1e1e1e1e1e1e1"});
        QSqlQuery uploads("SELECT body FROM uploads");
        QVERIFY(uploads.next());
        // The whole record is compared byte by byte. After the two leading bytes come the two ids
        // given to Adopt(), 12 bytes each, then the exam's id and a 01. Each question follows as a
        // 12 byte id and the chosen option: the short first id is filled up with a 00 and followed
        // by 00 for option 0, and the second ends in 03 for option 3.
        QCOMPARE(uploads.value(0).toByteArray().toHex(),
                 QByteArray("6f02") + QByteArray(12, '\xa1').toHex() + QByteArray(12, '\xc0').toHex() +
                     "e1e1e1e1e1e1e1e1e1e1e1e1" + "01" + "010101010101010101010100" + "00" +
                     "020202020202020202020202" + "03");

        win->Start(after);
        QCOMPARE(win->Current(), after);
        QVERIFY(!view()->isVisible());

        // A QPointer turns null when its widget is deleted. The comparison after the second Start
        // therefore proves that the same page was kept, which a plain pointer could not if a new
        // page landed at the old address.
        QPointer<QWidget> page = v->Shown().page;
        win->Start(gate);
        QVERIFY(v->Shown().page == page);
        QVERIFY(v->isVisible());
        QCOMPARE(v->Shown().questions[0]->Chosen(), -1);
        QCOMPARE(v->Shown().questions[1]->Chosen(), -1);
        QVERIFY(v->Shown().result->isVisible());
    }

    // The exam by keys alone: Return on Start, Space on the answers, Tab round to End and
    // Space on it. To a screen reader Start and End are buttons named by their text.
    void examByKeys()
    {
        // Key focus works only in an active window, so the test waits for the window system to
        // activate this one before sending keys.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
        WExam *gate = exam("e1e1e1e1e1e1e1e1e1e1e1e1");
        win->Start(gate);
        MExam *v = view();
        QAccessibleInterface *start = QAccessible::queryAccessibleInterface(v->Shown().startButton);
        QVERIFY(start);
        QCOMPARE(start->role(), QAccessible::Button);
        // The accessible name has to follow the label, so that a reader hears what is on the
        // screen.
        QCOMPARE(start->text(QAccessible::Name), v->Shown().startButton->label->text());
        QVERIFY(v->Shown().startButton->focusPolicy() & Qt::TabFocus);
        v->Shown().startButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(v->Shown().startButton, Qt::Key_Return);
        QVERIFY(gate->running);

        // Pairs of question and option: the right answer to the first and a wrong one to the
        // second, again exactly the 50 percent needed to pass.
        for (const auto &[question, answer] : {std::pair{0, 0}, std::pair{1, 3}}) {
            QAbstractButton *radio = v->Shown().questions[question]->group->button(answer);
            radio->setFocus(Qt::TabFocusReason);
            QTest::keyClick(radio, Qt::Key_Space);
            QVERIFY(radio->isChecked());
        }
        // The limit of 30 presses makes a broken tab order end in a failed comparison below rather
        // than in an endless loop.
        for (int i = 0; i < 30 && QApplication::focusWidget() != v->Shown().endButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->Shown().endButton));
        QTest::keyClick(v->Shown().endButton, Qt::Key_Space);
        QVERIFY(!gate->running);
        QVERIFY(gate->passed);
    }

    // A failed attempt with a wait stores the retake time and counts down; showing the exam
    // again after another one rebuilds the page with the countdown still running.
    void failedAttemptWaits()
    {
        QTranslator farsi;  // the result and countdown lines are checked in Farsi
        QVERIFY(farsi.load(Language::TranslationFile("Farsi")));
        QCoreApplication::installTranslator(&farsi);
        WExam *retake = exam("b1b1b1b1b1b1b1b1b1b1b1b1");
        win->Start(retake);
        MExam *v = view();
        emit v->Shown().startButton->Clicked();
        v->Shown().questions[0]->group->button(1)->click();
        // Taken just before the exam ends, so the stored time may differ from it by a second at
        // most. This also shows that the end of the attempt is stored, not the moment the wait is
        // over, which would be 5400 seconds later.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        emit v->Shown().endButton->Clicked();
        QVERIFY(!retake->passed);
        QVERIFY(v->Shown().result->text().contains(QStringLiteral("کسب نشد")));
        // A failed attempt hides the questions, so the right answers are not shown before the
        // retake.
        QVERIFY(!v->Shown().questionBox->isVisible());
        QVERIFY(qAbs(metas(retake->id) - before) <= 1);
        QVERIFY(v->Shown().countdown->isVisible());
        QVERIFY(!v->Shown().startButton->isVisible());
        // 90 minutes written as hours, minutes and seconds without padding: 1:30:0.
        QCOMPARE(v->Shown().countdown->text(), QStringLiteral("› شرکت مجدد در آزمون پس از: 1:30:0"));
        QSqlQuery uploads("SELECT count(*) FROM uploads");
        QVERIFY(uploads.next());
        QCOMPARE(uploads.value(0).toInt(), 0);  // offline failure: no report

        // Showing a different exam in between makes the view give up the page of the first, so its
        // result and countdown have to be restored on the way back.
        win->Start(exam("b3b3b3b3b3b3b3b3b3b3b3b3"));
        QCOMPARE(v->Exam(), exam("b3b3b3b3b3b3b3b3b3b3b3b3"));
        win->Start(retake);
        QCOMPARE(v->Exam(), retake);
        QVERIFY(v->Shown().countdown->isVisible());
        QVERIFY(!v->Shown().startButton->isVisible());
        // The countdown may or may not have ticked by now, so both the full wait and a time within
        // the minute below it are accepted.
        QVERIFY(v->Shown().countdown->text().startsWith(QStringLiteral("› شرکت مجدد در آزمون پس از: 1:29:")) ||
                v->Shown().countdown->text().endsWith(QStringLiteral("1:30:0")));

        // The countdown's last ticks hide it and bring Start back.
        v->Countdown(2);
        // With less than a minute left only the seconds are shown, so the text ends in ": 2" with
        // no minutes before it.
        QVERIFY(v->Shown().countdown->text().endsWith(QStringLiteral(": 2")));
        // Two ticks of a second each are needed; the 3 seconds leave some room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(v->Shown().startButton->isVisible(), 3000);
        QVERIFY(!v->Shown().countdown->isVisible());
        QVERIFY(!v->Shown().result->isVisible());
    }

    // The clock shows the limit, and its last tick ends the exam with the time-up line.
    void clockRunsOut()
    {
        WExam *timed = exam("b3b3b3b3b3b3b3b3b3b3b3b3");
        win->Start(timed);
        MExam *v = view();
        emit v->Shown().startButton->Clicked();
        QVERIFY(v->Shown().clock->isVisible());
        QCOMPARE(v->Shown().clock->text(), QString("00:01:00"));
        // Placed from the view's lower left corner: 18 pixels in and 48 up from the bottom edge.
        QCOMPARE(v->Shown().clock->pos(), QPoint(18, v->height() - 48));
        v->SetClock(1);  // skip to the last ticks
        // The end has to come from the clock alone, as End is not pressed in this test.
        QTRY_VERIFY_WITH_TIMEOUT(!timed->running, 3500);
        QVERIFY(v->Shown().timeUp->isVisible());
        QVERIFY(v->Shown().result->isVisible());
        QVERIFY(!v->Shown().clock->isVisible());
        QCOMPARE(v->Shown().clock->text(), QString("00:00:00"));
        QVERIFY(timed->passed);  // mark 0 passes an attempt without answers
    }

    // "Delete File" on the video played last, while a text or an untimed exam is open: the
    // files go, and the open content stays shown (a running exam keeps running and can end).
    void deletingTheLastPlayedFileKeepsWhatIsShown_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << "d2d2d2d2d2d2d2d2d2d2d2d2";
        QTest::newRow("untimed exam running") << "d3d3d3d3d3d3d3d3d3d3d3d3";
    }

    void deletingTheLastPlayedFileKeepsWhatIsShown()
    {
        QFETCH(QString, shown);
        // A folder of its own, because this test deletes a file from the course folder.
        QTemporaryDir courseFolder;
        const QString video = courseFolder.filePath("d1d1d1d1d1d1d1d1d1d1d1d1.tarn");
        {
            // The inner block closes the file, so its 1000 bytes are written out before the window
            // looks at it. That length matches the first number of the video's size in the JSON.
            QFile file(video);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000, 'x'));  // complete, and no packed file: the run fails by itself
        }
        const char *json = R"([
          {"type":"vid","stat":1,"_id":"d1d1d1d1d1d1d1d1d1d1d1d1","name":"Video","time":40000,
           "size":[1000,0],"cdn":[1,0]},
          {"type":"txt","stat":1,"_id":"d2d2d2d2d2d2d2d2d2d2d2d2","name":"Notes","text":"<p>notes</p>"},
          {"type":"exm","stat":1,"_id":"d3d3d3d3d3d3d3d3d3d3d3d3","name":"Quiz","exam":{"mark":50},
           "items":[{"_id":"0c0c0c0c0c0c0c0c0c0c0c0c","desc":"q","opts":["a","b"]}]}
        ])";
        win->Side()->CoursePage()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(courseFolder.path()), QJsonObject{{"name", "Course"}},
                                    QJsonDocument::fromJson(json).array(), QJsonObject());
        // Both are looked up after the new course has been loaded, since the contents set up in
        // init() no longer apply.
        auto *media = qobject_cast<WMedia *>(content("d1d1d1d1d1d1d1d1d1d1d1d1"));
        WContent *open = content(shown.toLatin1().constData());
        QVERIFY(media && open);

        // The video is started first and the other content second, so the video is the last one
        // played but not the one on show when it is deleted.
        win->Start(media);
        win->Start(open);
        // Null in the text row, so this pointer also selects the steps that apply only to an exam.
        auto *quiz = qobject_cast<WExam *>(open);
        if (quiz) {
            emit view()->Shown().startButton->Clicked();
            QVERIFY(quiz->running);
        }
        QWidget *openView = quiz ? static_cast<QWidget *>(view()) : static_cast<QWidget *>(win->Main()->Text());
        QVERIFY(openView->isVisible());

        win->Remove(media);
        QVERIFY(!QFile::exists(video));
        QCOMPARE(win->Current(), open);
        QVERIFY(openView->isVisible());
        if (quiz) {
            QVERIFY(quiz->running);
            emit view()->Shown().endButton->Clicked();
            QVERIFY(!quiz->running);
            // Ending must also clear the window's own idea of a running exam, not just the flag on
            // the item.
            QVERIFY(!win->ExamActive());
        }
    }

    // While an exam runs (untimed or timed) nothing covers its view: an update notice, a
    // notice that this build may no longer be used, an error pair, the course image or the
    // logo arriving meanwhile leave it shown. Once it has ended, a notice or an error pair
    // that waited is shown; the image and the logo are not raised over the result.
    void coversWaitForTheRunningExam_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("after");  // what the overlay says after the end ("": none, "*": any)
        // Builds ten rows, two exams by five kinds of cover. They also differ in how they end:
        // without answers b1 fails, as it needs full marks, while b3 has no mark and passes. No
        // translator is installed, so the notices show their keys, such as "App UpNew.".
        for (const char *id : {"b1b1b1b1b1b1b1b1b1b1b1b1", "b3b3b3b3b3b3b3b3b3b3b3b3"}) {
            const QString timing = id[1] == '1' ? "untimed" : "timed";
            QTest::newRow(qPrintable(timing + ", update notice")) << id << "update" << "App UpNew.";
            QTest::newRow(qPrintable(timing + ", update required")) << id << "required" << "App UpReq.";
            QTest::newRow(qPrintable(timing + ", error pair")) << id << "error" << "*";
            QTest::newRow(qPrintable(timing + ", course image")) << id << "image" << "";
            QTest::newRow(qPrintable(timing + ", logo")) << id << "logo" << "";
        }
    }

    void coversWaitForTheRunningExam()
    {
        QFETCH(QString, exam);
        QFETCH(QString, cover);
        QFETCH(QString, after);
        // The local string called exam hides the method of that name, hence the explicit this.
        WExam *item = this->exam(exam.toLatin1().constData());
        win->Start(item);
        MExam *v = view();
        emit v->Shown().startButton->Clicked();
        QVERIFY(item->running);
        Stage *stage = win->MainArea();
        if (cover == "update")
            stage->ShowUpdate(UpdateReply::Outcome::Available);
        else if (cover == "required")
            stage->ShowUpdate(UpdateReply::Outcome::Required);
        else if (cover == "error")
            stage->ShowError(404, 0, QString());
        else if (cover == "image")
            stage->SetCourseImage(QDir(folder.filePath("data")), "q1.png");
        else
            stage->ShowLogo();
        // Lets anything the stage may have posted take effect before the view is checked, so that
        // a cover arriving late is still noticed.
        QCoreApplication::processEvents();
        QVERIFY(v->isVisible());
        QVERIFY(v->Shown().questionBox->isVisible() && v->Shown().endButton->isVisible());
        QVERIFY(!win->Main()->Overlay()->isVisible());
        QVERIFY(!win->Main()->Logo()->isVisible());
        auto *image = win->Main()->findChild<MImage *>();
        QVERIFY(image && !image->isVisible());
        // Holds for the "required" row too: the side panel is taken away only once the exam has
        // ended.
        QVERIFY(win->Side()->isVisible());
        QVERIFY(item->running);

        emit v->Shown().endButton->Clicked();
        QVERIFY(!item->running);
        QCoreApplication::processEvents();
        MError *overlay = win->Main()->Overlay();
        // An empty "after" expects no overlay at all, while "*" asks only that one is visible,
        // whatever it says.
        QCOMPARE(overlay->isVisible(), !after.isEmpty());
        QCOMPARE(v->isVisible(), after.isEmpty());  // else the notice covers the result
        if (!after.isEmpty() && after != "*")
            QVERIFY2(overlay->message->text().contains(after), qPrintable(overlay->message->text()));
        QCOMPARE(win->Side()->isVisible(), cover != "required");  // no way on but the download link
        QVERIFY(!win->Main()->Logo()->isVisible());
        QVERIFY(!image->isVisible());
    }

    // No questions: it passes whatever its mark; a limit beyond a day shows whole hours.
    void edgeExams()
    {
        QTranslator farsi;  // the result line is checked in Farsi
        QVERIFY(farsi.load(Language::TranslationFile("Farsi")));
        QCoreApplication::installTranslator(&farsi);
        WExam *empty = exam("b2b2b2b2b2b2b2b2b2b2b2b2");
        win->Start(empty);
        MExam *v = view();
        // Nothing can be answered here, so 0 of 0 has to count as passed even with a mark of 100,
        // without a division by zero deciding the result.
        QVERIFY(v->Shown().questions.isEmpty());
        emit v->Shown().startButton->Clicked();
        // 1500 minutes are 25 hours. A time-of-day format would wrap round to 01:00:00.
        QCOMPARE(v->Shown().clock->text(), QString("25:00:00"));
        emit v->Shown().endButton->Clicked();
        QVERIFY(empty->passed);
        QVERIFY(v->Shown().result->text().contains(QStringLiteral("به 0 از 0 سوال")));
    }
};

// Supplies main() with an application object and runs the test functions in the order they are
// declared.
QTEST_MAIN(TestExamView)
#include "tst_exam_view.moc"
