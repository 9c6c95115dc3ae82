// Saves a document over and over, alternating between the two large texts,
// until it is killed. Prints "saving" once the first save is under way.
// Given a data folder, it keeps versions there as the app does, so a file
// with other names is written in place, journaled.
//
//   document_save_child DOCUMENT [DATA_FOLDER]

#include "LargeDocument.h"

#include "documents/TextDocument.h"
#include "platform/AppDataFolder.h"
#include "platform/FileVersions.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

namespace {

class AlternatingDelegate : public QObject, public TextDocumentDelegate {
public:
    QString texts[2] = {largeDocument('A'), largeDocument('B')};
    int next = 1;

    TextPieces getDataToSave() override
    {
        const QString &text = texts[next];
        next = 1 - next;
        return text;
    }
    void didRevertDocumentWith(bool) override {}
    void documentURLDidChange(const QUrl &) override {}
    void editingEnabled() override {}
};

void saveForever(TextDocument &document)
{
    document.saveToURL(document.fileURL(), Document::SaveOperation::forOverwriting, [&document](bool success) {
        if (!success) {
            std::fprintf(stderr, "save failed\n");
            QCoreApplication::exit(1);
            return;
        }
        saveForever(document);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    if (argc == 3) {
        qputenv(AppDataFolder::environmentVariable, argv[2]);
        FileVersions::setKeepsVersions(true);
    }
    TextDocument document(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    AlternatingDelegate delegate;
    document.setDelegate(&delegate);
    saveForever(document);
    std::printf("saving\n");
    std::fflush(stdout);
    return application.exec();
}
