#pragma once

#include "platform/Error.h"
#include "platform/FileVersions.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ConflictResolverViewController;
class PresentationSheet;
class QWidget;

// What the editor answers for the conflict screen. Both members may be
// left as they are: the screen then does nothing on Done or Cancel.
class ConflictResolverControllerDelegate {
public:
    virtual ~ConflictResolverControllerDelegate() = default;
    // The user confirmed the version; the screen is still shown.
    virtual void conflictResolverControllerDidChooseVersion(ConflictResolverViewController *, const FileVersion &) {}
    // The user cancelled; the screen is still shown.
    virtual void conflictResolverControllerCanceled(ConflictResolverViewController *) {}
};

// What the conflict screen is told of a conflict over the text in the
// editor (another program changed the file while the writer typed), beside
// what the version store lists.
struct ConflictInEditor {
    // The writer may be typing as the screen appears: until they turn to
    // it, the keys they type go on into the text.
    bool overEditorText = false;
    // Why no version holds the other program's text (the file's), or the
    // text in the editor; none when one does. The screen says so plainly,
    // and lists the text in the editor itself when no version holds it.
    OptionalError otherSideNotKept;
    OptionalError textNotKept;
    // The beginning of the text in the editor, and when the conflict came.
    QString textExcerpt;
    std::optional<QDateTime> found;
    // The folder where a text that no version holds is saved, when that is
    // not beside the document (its folder takes no new files, or its disk
    // is full: keptTextsDiskFull); empty when it is. That folder may take
    // no file either (keptTextsFolderRefuses; its disk full:
    // keptTextsFolderFull): no file can hold such a text then.
    QString keptTextsFolder;
    bool keptTextsDiskFull = false;
    bool keptTextsFolderRefuses = false;
    bool keptTextsFolderFull = false;
    // Sets the four above as the disks are now (off the GUI thread): the
    // screen looks again as it shows and while it shows, so that what it
    // says of a file for a text follows the disks (room that came back).
    std::function<void(ConflictInEditor &)> lookAtKeptTextsPlaces;
    // Sets the two sides' failures above as the document knows them now
    // (on the GUI thread): a side that no version could hold is kept once
    // the app's data folder takes files again, which the screen then says.
    std::function<void(ConflictInEditor &)> lookAtSidesKept;
};

// Makes the conflict screen for the file, in the sheet presented over the
// presenter, reporting to the delegate (which lives as long as the
// presenter). The shell provides its screen.
using ConflictResolverFactory =
    std::function<PresentationSheet *(const QUrl &fileURL, ConflictResolverControllerDelegate *delegate,
                                      QWidget *presenter, const ConflictInEditor &conflict)>;
