// A stand-in for the signed installer in the updater's tests: a small real program that, when
// started, appends to "installer-ran.txt" beside itself one line with its tag, its working folder
// and its arguments, so a test sees that it ran, from where and how. The tag is a fixed text in
// the program's bytes, so a test can alter a copy of the program and still have it run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const char Tag[] = "tag:genuine-installer";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList line{QString::fromLatin1(Tag), QDir::currentPath()};
    line += QCoreApplication::arguments().mid(1);
    QFile marker(QCoreApplication::applicationDirPath() + QStringLiteral("/installer-ran.txt"));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return 1;
    marker.write((line.join(u'|') + u'\n').toUtf8());
    return marker.flush() ? 0 : 1;
}
