#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class Document;
class QWidget;

// What the user sees of a document's text that could not be saved where it
// belongs: the "Document error!" alert as soon as a save fails, the notice
// that another program deleted the file, and, before a window holding such
// text closes, the offer to save it elsewhere. Meanwhile the document keeps
// the text in the recovery store. Every editor screen owns one for its
// document; it shows its alerts over the host widget.
class UnsavedTextGuard : public QObject {
    Q_OBJECT

public:
    explicit UnsavedTextGuard(QWidget *host);

    Document *document() const { return document_; }
    void setDocument(Document *document);

    // Before the window closes, or the editor goes back to the browser:
    // saves unsaved changes and, when the text
    // cannot be saved where it belongs, asks whether to save it elsewhere,
    // keep the window open, or close keeping the recovery copy. The decision
    // is true when the window may close.
    void requestClose(std::function<void(bool mayClose)> decision);
    // Asks the user for a place and saves the text there; the document then
    // belongs to that file. The completion tells whether it was saved.
    void saveElsewhere(std::function<void(bool saved)> completion = {});

    // The alert shown now, if any (for tests and screenshots).
    QMessageBox *visibleAlert() const { return alert_; }

signals:
    // The document now belongs to the file the user chose.
    void documentSavedElsewhere(const QUrl &url);

private:
    void documentStateChanged();
    void fileDeletedChanged(bool deleted);
    void showAlert(QMessageBox *alert);
    // An alert that tells what happened and offers "Save Elsewhere…".
    void showNotice(const QString &name, const QString &title, const QString &message);
    void askBeforeClosing(std::function<void(bool)> decision);

    QPointer<QWidget> host_;
    QPointer<Document> document_;
    bool savingErrorShown_ = false;
    QPointer<QMessageBox> alert_;
};
