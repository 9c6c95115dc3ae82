#pragma once

#include "settings/SettingsColors.h"
#include "settings/ThemeManager.h"
#include "widgets/SettingsControls.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// The themed base of every settings page: a scrolling list of sections
// painted in the colours of one theme's editor style, rows and the controls
// directly in them included. It stores no setting; the page that derives
// from it reads and writes its own.
//
// The settings window shows one page at a time and calls viewWillAppear
// each time a page comes into view; a page opens another one with
// pushViewController.
class SettingsAppearanceViewController : public QWidget {
    Q_OBJECT

public:
    explicit SettingsAppearanceViewController(const QString &title, QWidget *parent = nullptr);

    QString title() const { return title_; }

    SettingsSection *addSection(const QString &header = {});
    // A row that opens another page (or a web page): selectable, with a
    // chevron, calling the action when chosen.
    SettingsRow *addNavigationRow(SettingsSection *section, const QString &title, std::function<void()> action);
    QList<SettingsSection *> sections() const { return sections_; }
    // Where the keyboard goes as the page comes into view: the first stop
    // of its lists (settingsListStops); none for a page without one.
    QWidget *firstKeyboardStop() const;

    // The style the page shows: the current editor theme's.
    virtual ThemeManager::Style pageStyle() const { return ThemeManager::currentStyle(); }

    // Restyles the whole page, every row included.
    virtual void updateAppearance(const TextEditorStyle &style);
    // Restyles one row: its labels and the controls directly in it.
    virtual void updateCellAppearance(SettingsRow *row, const TextEditorStyle &style);
    // The colours painted last.
    const SettingsColors &colors() const { return colors_; }

    // Restyles with pageStyle and reads the shown values from the store.
    virtual void viewWillAppear();

    void pushViewController(SettingsAppearanceViewController *page);
    void dismissController();

signals:
    void pushRequested(SettingsAppearanceViewController *page);
    void dismissRequested();
    // The page was restyled; the window paints its bar to match.
    void appearanceChanged();

protected:
    // Reads every value the page shows from the store again.
    virtual void reloadData() {}

private:
    QString title_;
    QScrollArea *scrollArea_;
    QWidget *content_;
    QVBoxLayout *sectionsLayout_;
    QList<SettingsSection *> sections_;
    SettingsColors colors_;
};

// The base of the preview's settings pages: painted in the preview theme's
// colours, whatever the editor theme is.
class PreviewSettingsAppearanceViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    using SettingsAppearanceViewController::SettingsAppearanceViewController;

    ThemeManager::Style pageStyle() const override { return ThemeManager::previewStyle(); }
};
