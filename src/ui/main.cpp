// The program's entry: until the start-up sequence takes over, a window saying it is starting.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terragest"));
    QLabel label(QStringLiteral("Terragest porneste..."));
    label.setWindowTitle(QStringLiteral("Terragest"));
    label.setMinimumSize(399, 193);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    return app.exec();
}
