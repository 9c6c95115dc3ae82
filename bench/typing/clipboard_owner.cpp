// Holds a file's text on the X clipboard until it is ended, for
// bench/typing-x.sh's paste: Qt hands a large text over in pieces (INCR), as
// any desktop program does. Prints "ready" once it owns the clipboard.
//
//     clipboard_owner FILE
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_owner FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
