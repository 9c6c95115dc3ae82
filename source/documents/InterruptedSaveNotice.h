#pragma once

#include "platform/InterruptedWrites.h"

#include <QObject>
#include <QString>

#include <optional>

class NoticeBar;
class QPushButton;
class QWidget;

// What the user is told, in the window of a document opening, of a save of
// its file that a run of the app left half done and of what the launch did
// about it (InterruptedWrites): a bar under the title, until the user closes
// it or another document opens. The text keeps the keyboard. A file left
// half written is not saved over until the user chooses to (Save Over It);
// the whole text of that save, where it is kept, can be opened as a new
// document (Open Kept Text).
class InterruptedSaveNotice : public QObject {
    Q_OBJECT

public:
    explicit InterruptedSaveNotice(QWidget *host);

    // The host lays it out where it shows.
    NoticeBar *noticeBar() const { return bar_; }

    // Shows what was done to the file of that name; none hides the bar.
    void show(const std::optional<InterruptedWrites::Finished> &finished, const QString &fileName);

    // The bar's words for what was done.
    static QString title(const InterruptedWrites::Finished &finished);
    static QString message(const InterruptedWrites::Finished &finished, const QString &fileName);

signals:
    // The user chose to write the document's text over the half-written file.
    void writingOverRequested();
    // The user asked for the whole text of that save, kept at the path.
    void keptTextRequested(const QString &keptTextPath);

private:
    // What became of the save, before what the user can do about it.
    static QString whatWasDone(const InterruptedWrites::Finished &finished, const QString &fileName);

    NoticeBar *bar_;
    QPushButton *openKeptText_;
    QPushButton *saveOver_;
    QString keptTextPath_;
};
