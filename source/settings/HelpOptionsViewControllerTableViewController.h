#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Help and support: the online syntax guide and questions and answers, the
// three built-in documents opened as copies, and a feedback mail. Web pages
// and mail go to the desktop's browser and mail program; only https and
// mailto addresses leave the app.
class HelpOptions : public QObject {
    Q_OBJECT

public:
    enum class BundledDocument { markdownBasics = 0, shortcuts = 1, pluginExamples = 2 };

    // Opens an address with the desktop; false when nothing could open it.
    using URLOpener = std::function<bool(const QUrl &url)>;
    // Closes the settings, then calls the completion.
    using Dismisser = std::function<void(std::function<void()> completion)>;
    // Opens a document in the window the settings belong to.
    using DocumentOpener = std::function<void(const QUrl &url)>;

    explicit HelpOptions(QObject *parent = nullptr);

    static QUrl syntaxGuideURL();
    static QUrl faqURL();
    static QString resourceName(BundledDocument document);

    // The running version, or "no version info" when the build has none.
    static QString appVersion(const std::optional<QString> &version = buildVersion());
    static std::optional<QString> buildVersion();
    // The credit line, then "Version" and the version.
    static QString footerText(const std::optional<QString> &version = buildVersion());
    // A mailto address to the maker with the subject and a body that
    // starts with three empty lines and ends with the app and system.
    static QUrl feedbackMailURL(const std::optional<QString> &version = buildVersion());

    // The opener used by default: the desktop's handler, for https and
    // mailto addresses only.
    static bool openWithDesktop(const QUrl &url);
    void setURLOpener(URLOpener opener) { opener_ = std::move(opener); }
    void setDismisser(Dismisser dismisser) { dismisser_ = std::move(dismisser); }
    void setDocumentOpener(DocumentOpener opener) { documentOpener_ = std::move(opener); }

    bool openSyntaxGuide() const { return open(syntaxGuideURL()); }
    bool openFAQ() const { return open(faqURL()); }
    // False when no mail program took the message; the screen says so.
    bool sendFeedback() const { return open(feedbackMailURL()); }

    // Copies the document into the documents folder under a free name (in
    // the background), closes the settings and opens the copy. Nothing
    // happens for a document the app lacks. The copy's URL goes to done.
    void openBundledDocument(BundledDocument document, std::function<void(std::optional<QUrl> copy)> done = {});

private:
    bool open(const QUrl &url) const;

    URLOpener opener_;
    Dismisser dismisser_;
    DocumentOpener documentOpener_;
};

class HelpOptionsViewControllerTableViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit HelpOptionsViewControllerTableViewController(QWidget *parent = nullptr);

    HelpOptions *model() const { return model_; }
    SettingsRow *syntaxGuideRow() const { return syntaxGuideRow_; }
    SettingsRow *faqRow() const { return faqRow_; }
    SettingsRow *documentRow(HelpOptions::BundledDocument document) const;
    SettingsRow *feedbackRow() const { return feedbackRow_; }
    QLabel *footerLabel() const { return footer_; }

protected:
    void reloadData() override;

private:
    void showNoMailAlert();

    HelpOptions *model_;
    SettingsRow *syntaxGuideRow_;
    SettingsRow *faqRow_;
    QList<SettingsRow *> documentRows_;
    SettingsRow *feedbackRow_;
    QLabel *footer_;
};
