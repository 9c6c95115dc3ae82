/*
 * Gathers the editor's preferences, fonts and style into one value and keeps a cached copy for the
 * GUI thread. A change in the store only marks the copy as stale; the next call to current() reads
 * everything again, so a burst of writes costs one reading.
 */
#include "settings/EditorSettings.h"

#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>

// Reads every field afresh, without the cache. A field added to the struct must be filled here
// too, or it keeps its default.
EditorSettings EditorSettings::read()
{
    EditorSettings settings;
    settings.lineWidth = Preferences::lineWidth();
    settings.lineHeight = Preferences::lineHeight();
    settings.paragraphSpacingFactor = Preferences::paragraphSpacingFactor();
    settings.firstLineIndent = Preferences::firstLineIndent();
    settings.tabWidth = Preferences::tabWidth();
    settings.indentWidth = Preferences::indentWidth();
    settings.insertTabsForIndent = Preferences::insertTabsForIndent();
    settings.indentByTabKey = Preferences::indentByTabKey();
    settings.syntaxHighlight = Preferences::syntaxHighlight();
    settings.displayInlineImages = Preferences::displayInlineImages();
    settings.imageLineNumberHeight = Preferences::imageLineNumberHeight();
    settings.focusModeEnabled = Preferences::focusModeEnabled();
    settings.focusMode = Preferences::focusMode();
    settings.listAutoNumberingDisabled = Preferences::listAutoNumberingDisabled();
    settings.spellChecking = Preferences::spellChecking();
    settings.smartQuotes = Preferences::smartQuotes();
    settings.smartDashes = Preferences::smartDashes();
    settings.textSize = FontManager::currentFontSize();
    settings.textFont = FontManager::currentFont();
    settings.codeFont = FontManager::codeBlockFont();
    settings.style = ThemeManager::currentStyle();
    return settings;
}

// The reference is to one shared snapshot that a later call may overwrite in place: copy it to
// compare old settings with new.
const EditorSettings &EditorSettings::current()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static EditorSettings snapshot;
    static QPointer<UserDefaults> watchedStore;
    static QMetaObject::Connection watch;
    static std::atomic<bool> stale{true};

    UserDefaults *store = &UserDefaults::standard();
    // The pointer turns null when the watched store is destroyed, so a new store is noticed even
    // at the same address.
    if (!watchedStore || watchedStore != store) {
        QObject::disconnect(watch);
        // Writes may come from any thread; the flag is read here.
        watch = QObject::connect(
            store, &UserDefaults::didChange, store, [] { stale = true; }, Qt::DirectConnection);
        watchedStore = store;
        stale = true;
    }
    // The flag is cleared before reading: a write arriving during read() sets it again and the
    // next call rereads. Clearing it afterwards would lose that write.
    if (stale.exchange(false))
        snapshot = read();
    return snapshot;
}
