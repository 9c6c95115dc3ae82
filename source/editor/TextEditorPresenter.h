#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// The screen that presented the editor (the document browser), as the
// editor asks it to take the editor off the screen or to start a new
// document.
class TextEditorPresenter {
public:
    virtual ~TextEditorPresenter() = default;

    // The presenter's own screen, under the editor: what is said after the
    // editor went shows there.
    virtual QWidget *presentingScreen() = 0;
    // Takes the editor off the screen (animated); the completion runs once
    // it is gone.
    virtual void dismissTextEditor(std::function<void()> completion) = 0;
    // Creates a new document in the folder of the neighbour and opens it.
    virtual void createNewDocumentNextToNeighbourURL(const QUrl &neighbourURL) = 0;
    // Opens the document at the URL in the editor's place; the editor's
    // document is saved and closed first.
    virtual void openDocumentInPlace(const QUrl &url) = 0;
};
