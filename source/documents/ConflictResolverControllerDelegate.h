#pragma once

#include "platform/FileVersions.h"

#include <QUrl>

#include <functional>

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

// Makes the conflict screen for the file, in the sheet presented over the
// presenter, reporting to the delegate (which lives as long as the
// presenter). The shell provides its screen.
using ConflictResolverFactory = std::function<PresentationSheet *(
    const QUrl &fileURL, ConflictResolverControllerDelegate *delegate, QWidget *presenter)>;
