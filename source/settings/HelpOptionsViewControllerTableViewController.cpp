/*
 * Builds the help page and carries out what its rows ask for. A row calls the HelpOptions model,
 * which either hands a web or mail address to its opener or copies a bundled document on a
 * background task, has the settings closed and then opens the copy. The page supplies the step
 * that closes the settings, while the opener for documents is set from outside. The footer text
 * and colour are filled in by reloadData, not by the constructor.
 */
#include "settings/HelpOptionsViewControllerTableViewController.h"

#include "platform/BackgroundWork.h"
#include "platform/Bundle.h"
#include "platform/DocumentsFolder.h"
#include "platform/FileSystem.h"
#include "util/Device.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSysInfo>

#ifndef DIDUDUV_WEB_HOST
// The build may define this name itself; the value here applies only when it does not. It must be
// a bare host, since makerPage adds the scheme and the path.
#define DIDUDUV_WEB_HOST "www.divodeduze.com"
#endif
#ifndef DIDUDUV_FEEDBACK_ADDRESS
#define DIDUDUV_FEEDBACK_ADDRESS "feedback@divodeduze.com"
#endif

namespace {

QUrl makerPage(const char *path)
{
    // Setting the parts one by one keeps the host replaceable at build time. The path must begin
    // with a slash, because a URL with a host and a relative path is invalid.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QLatin1String(DIDUDUV_WEB_HOST));
    url.setPath(QLatin1String(path));
    return url;
}

} // namespace

// The desktop opener is in place from the start, so web and mail rows work without any setup. The
// dismisser and the document opener start empty, and openBundledDocument allows for both being
// unset.
HelpOptions::HelpOptions(QObject *parent) : QObject(parent), opener_(&HelpOptions::openWithDesktop) {}

QUrl HelpOptions::syntaxGuideURL() { return makerPage("/diduduv-pro/syntax-guide/"); }
QUrl HelpOptions::faqURL() { return makerPage("/diduduv-pro/diduduv-pro-faq/"); }

QString HelpOptions::resourceName(BundledDocument document)
{
    switch (document) {
    case BundledDocument::markdownBasics:
        return QStringLiteral("Markdown Basics.md");
    case BundledDocument::shortcuts:
        return QStringLiteral("Shortcuts.md");
    case BundledDocument::pluginExamples:
        return QStringLiteral("Markdown Plugin Examples.md");
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so
    // compilers can warn when a new document is added without a name.
    return QString();
}

std::optional<QString> HelpOptions::buildVersion()
{
#ifdef DIDUDUV_SHORT_VERSION
    // QStringLiteral needs the macro to expand to a quoted string literal. An empty one counts as
    // no version and falls through to nullopt.
    const QString version = QStringLiteral(DIDUDUV_SHORT_VERSION);
    if (!version.isEmpty())
        return version;
#endif
    return std::nullopt;
}

QString HelpOptions::appVersion(const std::optional<QString> &version)
{
    return version.value_or(QStringLiteral("no version info"));
}

QString HelpOptions::footerText(const std::optional<QString> &version)
{
    return QStringLiteral("%1\n%2 %3")
        .arg(tr("Diduduv is made by Divodeduze."), tr("Version", "The 'version' word."), appVersion(version));
}

QUrl HelpOptions::feedbackMailURL(const std::optional<QString> &version)
{
    // The desktop's system takes the place of the phone's system version.
    const QString body = QStringLiteral("\n\n\n------------\nApp Version: Diduduv Zod %1\nDevice: %2, %3\n")
                             .arg(appVersion(version), Device::platform(), QSysInfo::prettyProductName());
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(DIDUDUV_FEEDBACK_ADDRESS));
    // Encoding keeps spaces, line breaks and ampersands inside their own field: a raw & in the
    // body would start a new field. "Diduduv Zod" becomes "Diduduv%20Zod".
    auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Both texts go in through one arg call, which fills the markers in a single pass, so percent
    // signs in the encoded texts are not taken for place markers.
    url.setQuery(
        QStringLiteral("subject=%1&body=%2").arg(encoded(QStringLiteral("Diduduv Zod - Feedback")), encoded(body)));
    return url;
}

bool HelpOptions::openWithDesktop(const QUrl &url)
{
    // Any other scheme, such as file, is refused before the desktop is asked, and the caller gets
    // false just as when no program could open the address.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return false;
    return QDesktopServices::openUrl(url);
}

// The scheme test is in the default opener, so one set through setURLOpener decides for itself
// which valid addresses it takes.
bool HelpOptions::open(const QUrl &url) const { return url.isValid() && opener_ && opener_(url); }

void HelpOptions::openBundledDocument(BundledDocument document, std::function<void(std::optional<QUrl>)> done)
{
    const std::optional<QString> resource = Bundle::pathForResource(resourceName(document));
    const QString folder = DocumentsFolder::path().value_or(QString());
    // Checked before any work starts, so in this case the settings stay open and done is called
    // before this method returns.
    if (!resource || folder.isEmpty()) {
        if (done)
            done(std::nullopt);
        return;
    }
    // The settings can be closed while the copy runs. The guarded pointer turns null when this
    // object is destroyed, and the background step captures only values, so it never touches the
    // object.
    QPointer<HelpOptions> self(this);
    runInBackground(
        [resource = *resource, folder]() -> std::optional<QUrl> {
            QDir().mkpath(folder);
            // The free name keeps an earlier copy, perhaps edited by the user, from being the
            // target: opening the same document twice gives two files.
            const QString path = QDir(folder).filePath(FileSystem::freeName(QFileInfo(resource).fileName(), folder));
            // Resources are read-only; the copy is the user's to edit.
            if (QFile::copy(resource, path))
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return QUrl::fromLocalFile(path);
        },
        [self, done](std::optional<QUrl> copy) {
            // If the model is gone by now, nothing is opened, but done still receives the result.
            if (!self || !copy) {
                if (done)
                    done(copy);
                return;
            }
            // Taken out of the model first, because closing the settings may destroy the page and
            // the model it owns. The closure then needs nothing from either.
            DocumentOpener opener = self->documentOpener_;
            auto openCopy = [opener, copy] {
                if (opener)
                    opener(*copy);
            };
            if (self->dismisser_)
                self->dismisser_(openCopy);
            else
                openCopy();
            if (done)
                done(copy);
        });
}

HelpOptionsViewControllerTableViewController::HelpOptionsViewControllerTableViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Help"), parent),
      model_(new HelpOptions(this))
{
    SettingsSection *online = addSection(tr("Online"));
    syntaxGuideRow_ = addNavigationRow(online, tr("Syntax Guide"), [this] { model_->openSyntaxGuide(); });
    faqRow_ = addNavigationRow(online, tr("Questions and Answers"), [this] { model_->openFAQ(); });

    SettingsSection *documents = addSection(tr("Documents"));
    const std::pair<HelpOptions::BundledDocument, QString> entries[] = {
        {HelpOptions::BundledDocument::markdownBasics, tr("Markdown Basics")},
        {HelpOptions::BundledDocument::shortcuts, tr("Shortcuts")},
        {HelpOptions::BundledDocument::pluginExamples, tr("Markdown Plugin Examples")}};
    for (const auto &[document, title] : entries) {
        // The init-capture copies the value because C++17 does not let a lambda capture a
        // structured binding by name. Rows are appended in enumeration order, which documentRow
        // relies on.
        documentRows_ << addNavigationRow(documents, title, [this, d = document] { model_->openBundledDocument(d); });
    }

    // The store page and the system settings page have no counterpart on
    // this desktop; their rows are left out.
    SettingsSection *support = addSection(tr("Support"));
    feedbackRow_ = addNavigationRow(support, tr("Send Feedback"), [this] {
        if (!model_->sendFeedback())
            showNoMailAlert();
    });

    footer_ = support->footerLabel();
    footer_->setAlignment(Qt::AlignHCenter);
    model_->setDismisser([this](std::function<void()> completion) {
        dismissController();
        completion();
    });
}

SettingsRow *HelpOptionsViewControllerTableViewController::documentRow(HelpOptions::BundledDocument document) const
{
    // The enumeration value is the index into the list, so its numbers and the order of entries in
    // the constructor must stay in step. An index outside the list gives a null row.
    return documentRows_.value(static_cast<int>(document));
}

void HelpOptionsViewControllerTableViewController::reloadData()
{
    // The footer belongs to the support section, which the constructor adds last. A section added
    // after it would receive this text instead, while the colour below would still go to footer_.
    sections().last()->setFooterText(HelpOptions::footerText());
    // The credit line is quieter than the other footers.
    QPalette palette = footer_->palette();
    // Starts from the current theme's text colour on each reload, so the fading to 30 percent does
    // not build up and follows a changed theme.
    QColor faded = colors().text;
    faded.setAlphaF(0.3);
    palette.setColor(QPalette::WindowText, faded);
    footer_->setPalette(palette);
}

void HelpOptionsViewControllerTableViewController::showNoMailAlert()
{
    QMessageBox *alert =
        Alerts::alertViewWithTitle(tr("No mail accounts found.", "AlertView title."),
                                   tr("Add a new account in System Settings and try again.", "AlertView title."), this);
    // The alert is shown with open(), which returns at once, so no code here waits to delete it;
    // it deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
