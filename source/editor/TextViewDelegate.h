#pragma once

#include "util/TextRange.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>

class TextView;

// What the text view asks of the screen around it while the user writes.
// The editor screen answers it, or a controller that sits in between and
// passes on what it does not consume (the snippet service).
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    virtual bool textViewShouldBeginEditing() = 0;
    virtual void textViewDidBeginEditing() = 0;
    virtual bool textViewShouldEndEditing() = 0;
    virtual void textViewDidEndEditing() = 0;
    // The user is about to replace the range with the text (typed line
    // breaks and typed characters are asked); false keeps the text as it
    // is.
    virtual bool shouldChangeText(TextRange range, const QString &replacement) = 0;
    // The characters changed (not their styling).
    virtual void textViewDidChange() = 0;
    virtual void textViewDidChangeSelection() = 0;
    // The user clicked a link; true when the click was taken care of.
    virtual bool shouldInteractWithURL(const QUrl &url, TextRange range) = 0;
};

// Turns the text view's events into the delegate's calls: focus into
// editing begun and ended, Return and typed characters into changes asked
// for, changes of the characters and of the selection, and clicks on links
// (a task box with a plain click, other links with Ctrl held, as links in
// an editable text are followed on the desktop).
class TextViewEvents : public QObject {
    Q_OBJECT

public:
    // The screen takes the keyboard when editing may not begin.
    TextViewEvents(TextView *textView, QWidget *screen);

    TextViewDelegate *delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate *delegate) { delegate_ = delegate; }

    // Changes made while the object lives are the editor's own (a text
    // loaded from the file), not the user's.
    class ProgrammaticChange {
    public:
        explicit ProgrammaticChange(TextViewEvents &events) : events_(events) { ++events_.programmatic_; }
        ~ProgrammaticChange() { --events_.programmatic_; }

    private:
        TextViewEvents &events_;
    };

    // Whether the text view is where the user types now; a window in the
    // background or a menu open over it does not end the editing.
    bool isEditing() const { return editing_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(class QKeyEvent *event);
    bool handleClick(const QPoint &point, Qt::KeyboardModifiers modifiers);
    void beginEditing();
    void endEditing();

    QPointer<TextView> textView_;
    TextViewDelegate *delegate_ = nullptr;
    int programmatic_ = 0;
    // The text view's count of changes as last reported.
    quint64 seenTextChanges_ = 0;
    bool editing_ = false;
    QPoint pressPoint_;
    bool pressed_ = false;
};
