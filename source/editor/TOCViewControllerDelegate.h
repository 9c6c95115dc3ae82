#pragma once

#include <QtGlobal>

// What the "Go to" menu asks of the editor when the user chooses a row.
class TOCViewControllerDelegate {
public:
    virtual ~TOCViewControllerDelegate() = default;
    // Brings the character position into view; a negative position means
    // none, and nothing happens.
    virtual void scrollTextViewToPosition(qsizetype position) = 0;
};
