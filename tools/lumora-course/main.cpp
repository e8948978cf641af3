// lumora-course: manages the course library from the command line.
//
//   lumora-course import PACKAGE [--to FOLDER]   copy a course package into the library
//   lumora-course list                          one line per course: lid cid name path
//   lumora-course make MANIFEST OUTPUT          build a course package from a manifest
//
// Exit status: 0 success, 1 bad input or a failed import, 2 wrong usage.
#include "core/database.h"
#include "core/edition.h"
#include "core/ident.h"
#include "library/coursedesc.h"
#include "library/courseimport.h"
#include "make.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

namespace {

const char *const Usage = "usage: lumora-course import PACKAGE [--to FOLDER]\n"
                          "       lumora-course list\n"
                          "       lumora-course make MANIFEST OUTPUT\n"
                          "\n"
                          "import  copies the course package folder PACKAGE (course.json, *.tarn, data/)\n"
                          "        into a course folder under FOLDER (default: the library's own\n"
                          "        'courses' folder) and adds the course to the library\n"
                          "list    prints every course of the library: lid, cid, name and folder\n"
                          "make    builds the course package OUTPUT from the publisher's manifest\n"
                          "        (docs/course-manifest.md), packing its MP4/M4A media\n";

int usage()
{
    std::fputs(Usage, stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "lumora-course: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before its arguments can be read, and the tool lookup
    // behind the make command needs it too. The mid(1) drops the program's own name, so args[0] is
    // the command.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(Edition::Name));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // A help flag wins wherever it stands, so "import X --help" imports nothing. Asked-for help
    // goes to stdout with status 0, while usage() writes the same text to stderr with status 2.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const QString command = args.first();
    if (command == QLatin1String("import")) {
        QString package, to;
        for (int i = 1; i < args.size(); ++i) {
            // A "--to" in last place has no value, fails both tests and ends in usage(), as does a
            // second package or an unknown option. If "--to" is repeated, the last folder wins.
            if (args[i] == QLatin1String("--to") && i + 1 < args.size())
                to = args[++i];
            else if (package.isEmpty() && !args[i].startsWith(QLatin1String("--")))
                package = args[i];
            else
                return usage();
        }
        if (package.isEmpty())
            return usage();
        // The import needs the library database ready; make never opens it, so packages can be
        // built without a library.
        if (!Database::Prepare())
            return fail(QStringLiteral("cannot open the library database %1").arg(Database::Path()));
        const CourseImport::Result result = CourseImport::Import(package, to);
        if (!result.ok)
            return fail(result.error);
        QTextStream(stdout) << "imported " << Ident::ToHex(result.lid) << ' ' << Ident::ToHex(result.cid) << ' '
                            << result.folder << " (" << result.files << " files)\n";
        return 0;
    }
    if (command == QLatin1String("make")) {
        // The count includes the command itself: "make MANIFEST OUTPUT" is 3.
        if (args.size() != 3)
            return usage();
        return MakeCourse(args[1], args[2]);
    }
    // Extra words after "list" make this test fail and fall through to the usage text at the end.
    if (command == QLatin1String("list") && args.size() == 1) {
        if (!Database::Prepare())
            return fail(QStringLiteral("cannot open the library database %1").arg(Database::Path()));
        // A query built without a connection uses Qt's default one, so it has to come after
        // Prepare().
        QSqlQuery query;
        if (!query.exec(QStringLiteral("SELECT lid, cid, info, path FROM courses ORDER BY last DESC")))
            return fail(QStringLiteral("cannot read the library"));
        // Both identifiers are read as raw bytes and printed as hexadecimal, and the name is taken
        // out of the JSON in the info column. An empty library prints nothing and still returns 0.
        QTextStream out(stdout);
        while (query.next())
            out << Ident::ToHex(query.value(0).toByteArray()) << '\t' << Ident::ToHex(query.value(1).toByteArray())
                << '\t' << CourseDesc::Str(CourseDesc::ObjectOf(query.value(2).toByteArray()), QStringLiteral("name"))
                << '\t' << query.value(3).toString() << '\n';
        return 0;
    }
    return usage();
}
