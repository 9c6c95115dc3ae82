#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// The snippet-expansion service's controller of one editor. The service
// calls the app back through two URL schemes; the scene hands such URLs to
// the controller of the editor in front, which accepts only answers to a
// request of its own.
class SnippetServiceDelegate {
public:
    static constexpr char getSnippetsScheme[] = "snippetservicezadivudide-get-snippets-xc";
    static constexpr char fillScheme[] = "snippetservicezadivudide-fill-xc";

    virtual ~SnippetServiceDelegate() = default;
    virtual void handleGetSnippetsCallbackURL(const QUrl &url) = 0;
    virtual void handleFillCallbackURL(const QUrl &url) = 0;
};

// One snippet: typing the abbreviation replaces it with the text.
struct Snippet {
    QString abbreviation;
    QString text;
};

// Where the service takes the user's snippets from. The desktop has no
// snippet service with a companion app: the app configures a source, and
// until it does the service counts as absent and expands nothing.
class SnippetSource {
public:
    virtual ~SnippetSource() = default;
    // Asks for the snippets. A source that answers later calls the app back
    // with a get-snippets URL carrying the request ("?request=<id>").
    virtual void requestSnippets(const QString &requestIdentifier) = 0;
    // The snippets as they were last delivered.
    virtual QList<Snippet> snippets() const = 0;
    // Whether the answer came with the request (no callback follows).
    virtual bool answersAtOnce() const = 0;
};

// The service's class-level calls.
namespace SnippetService {

// The service counts as present while a source is configured.
bool isCompanionAppInstalled();
std::shared_ptr<SnippetSource> source();
void setSource(std::shared_ptr<SnippetSource> source);

// Whether the snippets are shared with the service already, so that no
// fetch is needed when expansion starts. The stand-in never shares them.
bool snippetsAreShared();

// Expansion inside the service's own keyboard; the desktop has none, the
// switch is only kept.
bool customKeyboardExpansionEnabled();
void setCustomKeyboardExpansionEnabled(bool enabled);

} // namespace SnippetService
