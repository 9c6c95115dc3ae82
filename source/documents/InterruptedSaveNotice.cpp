/*
 * Turns the outcome of an interrupted save into the title, text and buttons of one bar. show()
 * picks what the bar offers, and the static functions derive the words from the outcome and file
 * name alone, so they need no window. message() starts from whatWasDone() and adds what the user
 * can do next. Clicks leave as signals: this class neither opens the kept text nor writes the
 * file.
 */
#include "documents/InterruptedSaveNotice.h"

#include "widgets/NoticeBar.h"

#include <QPushButton>
#include <QWidget>

// The buttons are made through bar_, so it must stay declared before them in the class: members
// are initialized in the order of their declaration, not of this list.
InterruptedSaveNotice::InterruptedSaveNotice(QWidget *host)
    : QObject(host),
      bar_(new NoticeBar(host)),
      openKeptText_(bar_->addButton(tr("Open Kept Text"))),
      saveOver_(bar_->addButton(tr("Save Over It")))
{
    bar_->setObjectName(QStringLiteral("interruptedSaveBar"));
    bar_->hide();
    // The path is read at the click, not now, so this one connection serves whatever show() stored
    // last. The bar stays up, as the user may still want its other button.
    connect(openKeptText_, &QPushButton::clicked, this, [this] { emit keptTextRequested(keptTextPath_); });
    connect(saveOver_, &QPushButton::clicked, this, [this] {
        // The user chose: the bar has nothing more to tell.
        bar_->hide();
        // Emitted after the hiding: if a receiver calls show() at once, the new notice stays
        // visible instead of being hidden by this handler.
        emit writingOverRequested();
    });
}

void InterruptedSaveNotice::show(const std::optional<InterruptedWrites::Finished> &finished, const QString &fileName)
{
    if (!finished) {
        bar_->hide();
        return;
    }
    // Stored even when empty, so that a path from an earlier notice cannot be sent for this one.
    keptTextPath_ = finished->keptTextPath;
    // The bar is reused, so both buttons are set each time, to shown or to hidden. message() tests
    // the same two conditions, which keeps its words in step with the buttons.
    openKeptText_->setVisible(!keptTextPath_.isEmpty());
    saveOver_->setVisible(finished->leftHalfWritten());
    bar_->setNotice(title(*finished), message(*finished, fileName));
    // Shown without taking the keyboard: typing goes on in the text.
    bar_->show();
}

QString InterruptedSaveNotice::title(const InterruptedWrites::Finished &finished)
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    // Tested before the outcome, so a file still half written gets this title whichever outcome
    // came with it.
    if (finished.leftHalfWritten())
        return tr("Document half written!");
    switch (finished.outcome) {
    case Outcome::completed:
        return tr("Save finished!");
    case Outcome::restored:
        // This outcome covers two cases: a half-written file whose earlier text was put back, and
        // a file the save had not touched yet, where nothing needed putting back.
        return finished.foundHalfWritten ? tr("Earlier text put back!") : tr("Save not finished!");
    case Outcome::keptBoth:
        return tr("Both texts kept!");
    // Leaves the switch for the title below. With no default label, a compiler that checks
    // switches over enums can point out an outcome added later.
    case Outcome::failed:
        break;
    }
    return tr("Save not finished!");
}

QString InterruptedSaveNotice::message(const InterruptedWrites::Finished &finished, const QString &fileName)
{
    // The two additions are independent: a half-written file with a kept text gets both, after the
    // account of what happened.
    QString said = whatWasDone(finished, fileName);
    if (!finished.keptTextPath.isEmpty())
        said += QLatin1Char(' ') + tr("Open Kept Text opens the whole text of that save as a new document.");
    if (finished.leftHalfWritten())
        said += QLatin1Char(' ')
            + tr("Your changes are not saved over the file until you choose Save Over It; a recovery copy keeps them "
                 "meanwhile.");
    return said;
}

QString InterruptedSaveNotice::whatWasDone(const InterruptedWrites::Finished &finished, const QString &fileName)
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    // Another copy's save has its own wording, and of the outcomes just completed is told apart
    // here. The others share the text that leaves the file half written.
    if (finished.byAnotherCopy) {
        if (finished.outcome == Outcome::completed)
            return tr("Another copy of the app ended in the middle of saving “%1” and left the file half written. "
                      "The save was finished now from the copy that app kept for it: the file holds the whole text "
                      "of that save.")
                .arg(fileName);
        // Both values go in with one arg() call, so a file name such as “50%2.txt” is not taken
        // for the place of the error text.
        return tr("Another copy of the app ended in the middle of saving “%1” and left the file half written: the "
                  "text here is not whole. %2 That copy of the app finishes the save when it opens the file again.")
            .arg(fileName, finished.error ? finished.error->localizedDescription : QString());
    }
    switch (finished.outcome) {
    case Outcome::completed:
        if (!finished.foundHalfWritten)
            return tr("The app ended in the middle of saving “%1”, before it changed the file, which still held its "
                      "text from before that save. The save was finished now from the copy kept for it: the file "
                      "holds the whole text of that save.")
                .arg(fileName);
        return tr("The app ended in the middle of saving “%1” and left the file half written. The save was finished "
                  "now from the copy kept for it: the file holds the whole text of that save.")
            .arg(fileName);
    case Outcome::restored:
        if (!finished.foundHalfWritten)
            return tr("The app ended in the middle of saving “%1”, before it changed the file, which holds its text "
                      "from before that save, whole. The copy kept for that save could not be read, so the save could "
                      "not be finished.")
                .arg(fileName);
        return tr("The app ended in the middle of saving “%1” and left the file half written. The copy kept for that "
                  "save could not be read, so the file’s text from before it was put back from its versions.")
            .arg(fileName);
    case Outcome::keptBoth:
        return tr("The app ended in the middle of saving “%1”, and another program changed the file since. Its text "
                  "stays in the file, and the text of that save is kept beside it: choose the one to keep.")
            .arg(fileName);
    case Outcome::failed:
        break;
    }
    // Reached for a failed outcome. Without a half-written file, what failed is keeping the other
    // text beside it; with one, it is finishing the save.
    if (!finished.foundHalfWritten)
        return tr("The app ended in the middle of saving “%1”, and another program changed the file since. Its text "
                  "stays in the file; the text of that save could not be kept beside it: %2")
            .arg(fileName, finished.error ? finished.error->localizedDescription : QString());
    return tr("The app ended in the middle of saving “%1” and left the file half written. It could not be "
              "finished now: %2 Its earlier texts are among its versions.")
        .arg(fileName, finished.error ? finished.error->localizedDescription : QString());
}
