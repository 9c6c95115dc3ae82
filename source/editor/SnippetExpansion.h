#pragma once

#include "editor/TextViewDelegate.h"
#include "platform/SnippetService.h"

#include <QPointer>
#include <QString>

class TextView;
class QWidget;

// What the snippet service asks of the screen whose text area it fills.
class SnippetFillDelegate {
public:
    virtual ~SnippetFillDelegate() = default;
    // The identifier of the text area, or empty for a view that is none.
    virtual QString identifierForTextArea(const QWidget *view) = 0;
    virtual bool prepareForFillSwitch(const QString &identifier) = 0;
    // Focuses the identified text area with the caret at the offset (left
    // where it is when the offset lies outside the text); none for an
    // unknown identifier.
    virtual QWidget *makeIdentifiedTextObjectFirstResponder(const QString &identifier, bool fillWasCanceled,
                                                            qsizetype cursorPosition) = 0;
};

// The snippet service's controller of one editor. It stands between the
// text view and the editor: every call of the text view reaches the editor
// unchanged, and after a change it replaces an abbreviation typed just
// before the caret with its snippet (plain text only). Callback URLs are
// taken only as the answer to a request it made and has not seen answered.
class SnippetServiceController : public SnippetServiceDelegate, public TextViewDelegate {
public:
    static constexpr char textAreaIdentifier[] = "mainTextView";
    static constexpr char clientApplicationName[] = "Diduduv Zod";

    explicit SnippetServiceController(TextView *textView);

    void setNextDelegate(TextViewDelegate *next) { next_ = next; }
    TextViewDelegate *nextDelegate() const { return next_; }
    void setFillDelegate(SnippetFillDelegate *fill) { fill_ = fill; }
    SnippetFillDelegate *fillDelegate() const { return fill_; }
    void setExpandPlainTextOnly(bool plain) { plainTextOnly_ = plain; }
    void setFillCompletedScheme(const QString &scheme) { fillScheme_ = scheme; }
    void setGetSnippetsScheme(const QString &scheme) { getSnippetsScheme_ = scheme; }
    void setClientAppName(const QString &name) { clientAppName_ = name; }
    QString clientAppName() const { return clientAppName_; }

    // Asks the service's source for the user's snippets.
    void getSnippets();
    bool isRequestOutstanding() const { return !outstandingRequest_.isEmpty(); }
    QString outstandingRequest() const { return outstandingRequest_; }
    qsizetype snippetCount() const { return snippets_.size(); }

    // SnippetServiceDelegate
    void handleGetSnippetsCallbackURL(const QUrl &url) override;
    void handleFillCallbackURL(const QUrl &url) override;

    // TextViewDelegate: passed on to the next delegate.
    bool textViewShouldBeginEditing() override;
    void textViewDidBeginEditing() override;
    bool textViewShouldEndEditing() override;
    void textViewDidEndEditing() override;
    bool shouldChangeText(TextRange range, const QString &replacement) override;
    void textViewDidChange() override;
    void textViewDidChangeSelection() override;
    bool shouldInteractWithURL(const QUrl &url, TextRange range) override;

private:
    void takeSnippets();
    void expandBeforeCaret();

    QPointer<TextView> textView_;
    TextViewDelegate *next_ = nullptr;
    SnippetFillDelegate *fill_ = nullptr;
    bool plainTextOnly_ = true;
    QString fillScheme_;
    QString getSnippetsScheme_;
    QString clientAppName_;
    QString outstandingRequest_;
    QList<Snippet> snippets_;
    bool expanding_ = false;
};
