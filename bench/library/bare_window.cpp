// The floor of the start-up figure: a bare Qt Widgets window, built the plain way, with what
// the player's first screen shows in the same place: a main window of 900 × 600 with a title
// label, a list of 1,000 course names and a button. It writes "window shown", with a time stamp
// in the player's log format, to the file named by LUMORA_LOG once the list has been painted
// (after the paint pass that the list's first paint event starts, as the player notes its
// "course list shown").
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                QFile log(qEnvironmentVariable("LUMORA_LOG"));
                if (log.open(QIODevice::Append)) {
                    log.write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() +
                              " info bench: window shown\n");
                }
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("Courses"), central));
    auto *list = new QListWidget(central);
    for (int i = 1; i <= 1000; ++i)
        list->addItem(QStringLiteral("Library course %1").arg(i));
    layout->addWidget(list);
    layout->addWidget(new QPushButton(QStringLiteral("Import Course"), central));
    window.setCentralWidget(central);
    window.resize(900, 600);
    new FirstPaint(list->viewport());
    window.show();
    return QApplication::exec();
}
