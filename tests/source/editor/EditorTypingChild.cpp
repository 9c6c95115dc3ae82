// Types into a document in the editor screen, in bursts, each followed by
// the pause after which the editor saves, until it is killed. Prints
// "saving N" (N: the length of the text handed to the save) as each save
// takes its text.

#include "ManualClock.h"

#include "editor/TextEditorViewController.h"
#include "platform/UserDefaults.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

class AnnouncingEditor : public TextEditorViewController {
public:
    TextPieces getDataToSave() override
    {
        const TextPieces text = TextEditorViewController::getDataToSave();
        std::printf("saving %lld\n", static_cast<long long>(text.size()));
        std::fflush(stdout);
        return text;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    UserDefaults::setStandardStoreFile(QString::fromLocal8Bit(argv[2]));
    ManualClock clock;
    TextEditorViewController::setDefaultTimerClock(&clock);
    AnnouncingEditor editor;
    editor.show();
    bool opened = false;
    editor.openFileAtURL(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])), [&opened](bool success) {
        opened = success;
        if (!success)
            QCoreApplication::exit(1);
    });
    int line = 0;
    bool atEnd = false;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, &editor, [&] {
        if (!opened)
            return;
        TextView *text = editor.textView();
        // Typed at the end (the open text has the keyboard at its start).
        if (!std::exchange(atEnd, true) || !text->hasFocus()) {
            text->setFocus();
            text->moveCursor(QTextCursor::End);
        }
        for (int burst = 0; burst < 3; ++burst) {
            QTest::keyClicks(text, QStringLiteral("typed %1").arg(line++));
            QTest::keyClick(text, Qt::Key_Return);
        }
        // The pause after which the editor saves.
        clock.advance(TextEditorViewController::autosaveMilliseconds);
    });
    typing.start(5);
    return application.exec();
}
