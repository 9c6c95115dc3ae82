#pragma once

#include <QUrl>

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
