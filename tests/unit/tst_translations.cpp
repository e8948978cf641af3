/*
 * Compares the translation sources with each other, taking English as the reference for which keys
 * must exist. Each file is read from the source tree into a map, and the maps are checked in both
 * directions for missing and surplus keys, empty texts and differing placeholders. Read failures
 * travel inside the map, so the checks on its content also have to catch them.
 */
#include "testutil.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// (context + '\x1f' + key) -> translation, as the .ts source holds it.
QMap<QString, QString> readTs(const QString &language)
{
    QMap<QString, QString> entries;
    QFile file(testutil::sourceDir() + "/resources/translations/" + language + ".ts");
    // A file that cannot be opened gives an empty map, which the caller's size or key checks then
    // reject.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Relies on document order: a context's name comes before its messages, and each source
        // before its translation.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            entries.insert(context + QChar(0x1f) + source, xml.readElementText());
    }
    // A parse error replaces whatever was read with one entry, which is why the caller wants more
    // than one.
    return xml.hasError() ? QMap<QString, QString>{{"parse error", xml.errorString()}} : entries;
}

QStringList placeholders(const QString &text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression("%\\d").globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    // Sorted because a translation may reorder its arguments: "%2 of %1" matches "%1: %2". Repeats
    // stay, so their number must agree too.
    found.sort();
    return found;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Farsi") << "Farsi";
        QTest::newRow("Kurdi") << "Kurdi";
        QTest::newRow("Arabic") << "Arabic";
    }
    void everyKeyInEveryLanguage()
    {
        QFETCH(QString, language);
        const QMap<QString, QString> english = readTs("English");
        const QMap<QString, QString> other = readTs(language);
        QVERIFY2(english.size() > 1, qPrintable(english.value("parse error")));
        QVERIFY(!other.contains("parse error"));
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString where = QString(it.key()).replace(QChar(0x1f), " / ");
            QVERIFY2(!it.value().isEmpty(), qPrintable("English text missing: " + where));
            // Arabic gets its right-to-left layout from the missing entry, so having one is the
            // failure here.
            if (it.key().endsWith(QChar(0x1f) + QString("direction")) && language == "Arabic") {
                QVERIFY2(!other.contains(it.key()), "Arabic must carry no direction entry");
                continue;
            }
            QVERIFY2(other.contains(it.key()), qPrintable(language + " lacks " + where));
            QVERIFY2(!other.value(it.key()).isEmpty(), qPrintable(language + " has an empty " + where));
            QCOMPARE(placeholders(other.value(it.key())), placeholders(it.value()));
        }
        // The reverse pass finds keys that were removed or renamed in English only.
        for (auto it = other.cbegin(); it != other.cend(); ++it)
            QVERIFY2(english.contains(it.key()), qPrintable("not in English: " + it.key()));
    }

    void directions()
    {
        const QString key = QString("QObject") + QChar(0x1f) + "direction";
        QCOMPARE(readTs("English").value(key), QString("ltr"));
        QCOMPARE(readTs("Farsi").value(key), QString("rtl"));
        QCOMPARE(readTs("Kurdi").value(key), QString("rtl"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
