/*
 * Sets up the Qt application, runs the delegate's launch step, then shows the main window and
 * enters the event loop.
 */
#include "DiduduvAppDelegate.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Diduduv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Diduduv"));
    QApplication::setDesktopFileName(QStringLiteral("diduduv"));
    QApplication application(argc, argv);

    // Built after the application object and so destroyed before it, once the window is gone.
    DiduduvAppDelegate delegate;
    delegate.applicationWillFinishLaunching();

    // The window the document browser will fill.
    QMainWindow window;
    window.resize(1024, 720);
    window.show();

    return application.exec();
}
