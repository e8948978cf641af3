/*
 * Builds small windows with known layout faults, or none, and compares what LayoutProbe::Probe()
 * reports with the expected result. Each data row holds a function that fills an empty window, the
 * counts expected in the summary and, optionally, the start of one expected output line. The
 * shared test body sizes the window, lets the function fill it, shows it and only then probes. A
 * separate test leaves its window unshown and expects zero counts.
 */
#include "core/theme.h"
#include "widgets/layoutprobe.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

// Makes the children of a test window.
using Build = std::function<void(QWidget *)>;
// QVariant must know this type, because the data table stores each row's function in one and
// QFETCH takes it out again.
Q_DECLARE_METATYPE(Build)

// The layout check the end-to-end tests run at large interface sizes: it must tell a cut or
// overlapping control from one laid out with the room its text needs.
class TestLayoutProbe : public QObject
{
    Q_OBJECT

private slots:
    // Set on the whole application before any row runs, so that widgets are measured with the font
    // the style sheet gives them.
    void initTestCase() { qApp->setStyleSheet(Theme::StyleSheet()); }

    void verdicts_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("summary");  // the counts of the summary line
        QTest::addColumn<QString>("line");     // a line that must be among the output ("" for none)
        const QString text = "A rather long text for a label";
        QTest::newRow("laid out") << Build([text](QWidget *w) {
            auto *column = new QVBoxLayout(w);
            column->addWidget(new QLabel(text, w));
            column->addWidget(new QPushButton("Reset Database", w));
            column->addWidget(new QCheckBox("Render Video Using GPU", w));
            auto *wrapped = new QLabel(text + " " + text + " " + text, w);
            wrapped->setWordWrap(true);
            column->addWidget(wrapped);
        }) << "4 checked, 0 cut, 0 overlapping" << "layout ok QLabel '" + text + "'";
        QTest::newRow("label narrower than its text") << Build([text](QWidget *w) {
            auto *label = new QLabel(text, w);
            // Polishing applies the style sheet now. Without it the metrics below could come from
            // the font in use before the style, and the width would not be half of the displayed
            // text.
            label->ensurePolished();
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(text) / 2);
        }) << "1 checked, 1 cut, 0 overlapping" << "layout cut QLabel '" + text + "'";
        QTest::newRow("label lower than its font") << Build([](QWidget *w) {
            auto *label = new QLabel("Low", w);
            label->ensurePolished();
            label->setFixedSize(200, label->fontMetrics().height() / 2);
        }) << "1 checked, 1 cut, 0 overlapping" << "layout cut QLabel 'Low'";
        QTest::newRow("wrapped label too low for its lines") << Build([text](QWidget *w) {
            auto *label = new QLabel(text + " " + text + " " + text, w);
            label->setWordWrap(true);
            label->ensurePolished();
            // One line's height plus 2 pixels, while the tripled text needs several lines at a
            // width of 120.
            label->setFixedSize(120, label->fontMetrics().height() + 2);
        }) << "1 checked, 1 cut, 0 overlapping" << "";
        QTest::newRow("button narrower than its text") << Build([](QWidget *w) {
            auto *button = new QPushButton("Reset Database", w);
            button->ensurePolished();
            button->setFixedWidth(button->fontMetrics().horizontalAdvance("Reset") );
        }) << "1 checked, 1 cut, 0 overlapping" << "layout cut QPushButton 'Reset Database'";
        QTest::newRow("check box without room for its text") << Build([](QWidget *w) {
            auto *box = new QCheckBox("Render Video Using GPU", w);
            box->ensurePolished();  // the style sheet's font
            // The width covers the text alone, so the indicator beside it takes room that the text
            // needs.
            box->setFixedWidth(box->fontMetrics().horizontalAdvance("Render Video Using GPU"));
        }) << "1 checked, 1 cut, 0 overlapping" << "layout cut QCheckBox 'Render Video Using GPU'";
        QTest::newRow("label reaching out of its parent") << Build([](QWidget *w) {
            auto *label = new QLabel("Out", w);
            label->ensurePolished();
            label->adjustSize();
            // Half of the label lies past the parent's right edge: in a window 400 wide, a label
            // 60 wide starts at 370 and ends at 430. The label itself has its full size, so only
            // its position makes it cut.
            label->move(w->width() - label->width() / 2, 0);
        }) << "1 checked, 1 cut, 0 overlapping" << "";
        QTest::newRow("siblings overlapping") << Build([](QWidget *w) {
            auto *a = new QLabel("First", w);
            auto *b = new QPushButton("Second", w);
            a->ensurePolished();
            b->ensurePolished();
            a->adjustSize();
            b->adjustSize();
            a->move(10, 10);
            // The button starts halfway across the label: a label 40 wide covers 10 to 50 and the
            // button begins at 30. Both keep their full size, so neither counts as cut.
            b->move(10 + a->width() / 2, 10);
        }) << "2 checked, 0 cut, 1 overlapping" << "layout overlap QLabel 'First' QPushButton 'Second'";
        QTest::newRow("hidden and empty widgets are left out") << Build([](QWidget *w) {
            auto *hidden = new QLabel("Hidden", w);
            // Far too narrow for its text, so it would add to the counts if hidden widgets were
            // checked.
            hidden->setFixedWidth(3);
            hidden->hide();
            auto *empty = new QLabel(w);
            empty->setFixedWidth(1);
        }) << "0 checked, 0 cut, 0 overlapping" << "";
    }
    void verdicts()
    {
        QFETCH(Build, build);
        QFETCH(QString, summary);
        QFETCH(QString, line);
        // Owns the window and its children, and destroys them even when a check returns early, so
        // no row leaves a window behind for the next probe.
        auto window = std::make_unique<QWidget>();
        // Must precede build(), since a row may place a child by the window's width.
        window->resize(400, 300);
        build(window.get());
        // Comes after build(), because children added to a window already shown would stay hidden.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList lines = LayoutProbe::Probe();
        QVERIFY2(lines.last() == "layout summary: " + summary, qPrintable(lines.join('\n')));
        // Compared by prefix, so the probe may add details after the quoted text.
        if (!line.isEmpty())
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); }),
                     qPrintable(lines.join('\n')));
    }

    // A window that is not shown is not looked at.
    void hiddenWindowsAreLeftOut()
    {
        // Never shown, so the label 2 pixels wide inside it must not be counted either.
        QWidget window;
        auto *label = new QLabel("Cut", &window);
        label->setFixedWidth(2);
        QCOMPARE(LayoutProbe::Probe().last(), QString("layout summary: 0 checked, 0 cut, 0 overlapping"));
    }
};

QTEST_MAIN(TestLayoutProbe)
#include "tst_layout_probe.moc"
