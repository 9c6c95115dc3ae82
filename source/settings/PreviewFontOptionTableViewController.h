#pragma once

#include "settings/PreviewFont.h"
#include "settings/SettingsAppearanceViewController.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

// The preview fonts by typeface: the default (the editor's family), sans
// serif and system, serif, monospaced.
class PreviewFontChoices : public QObject {
    Q_OBJECT

public:
    struct IndexPath {
        int section;
        int row;
        friend bool operator==(const IndexPath &, const IndexPath &) = default;
    };

    explicit PreviewFontChoices(QObject *parent = nullptr);

    static int sectionCount() { return PreviewFont::Typeface::count; }
    static int rowCount(int section) { return static_cast<int>(PreviewFont::Typeface::fonts(section).size()); }
    static QString sectionTitle(int section);
    static PreviewFont font(IndexPath path);
    // Each font shown in its own face: "System", "System Mono" and "New
    // York" in the desktop's general, fixed and serif faces, the others by
    // family (the default by the editor's), the label font where the family
    // is not installed.
    static QFont sampleFont(PreviewFont font, float size, const QFont &labelFont);
    // The stored font's place; a font missing from its typeface's list
    // gives row 0.
    static IndexPath currentIndexPath();

    // Stores and announces "PreviewOptionDidChange" only a change.
    bool select(IndexPath path);

signals:
    // "PreviewOptionDidChange" from anywhere.
    void reloaded();
};

class PreviewFontOptionTableViewController : public PreviewSettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit PreviewFontOptionTableViewController(QWidget *parent = nullptr);

    PreviewFontChoices *model() const { return model_; }
    SettingsRow *cell(PreviewFontChoices::IndexPath path) const;

protected:
    void reloadData() override;

private:
    PreviewFontChoices *model_;
    QList<QList<SettingsRow *>> cells_;
};
