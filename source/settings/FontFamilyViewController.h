#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QLineEdit;
class QListWidget;

// The choices of the text font or of the code font: five built-in fonts
// (types 0..4) and a custom family (type 5) taken from the installed ones,
// which stays on offer once picked.
class FontFamilyList : public QObject {
    Q_OBJECT

public:
    enum class Kind { text, code };
    static constexpr int builtInCount = 5;
    static constexpr int customType = 5;

    explicit FontFamilyList(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return kind_; }
    qint64 fontType() const;
    std::optional<QString> customFamily() const;
    // The custom row is on offer while a family name is stored.
    bool customRowShown() const { return customFamily().has_value(); }

    QString builtInTitle(int row) const;
    QString customTitle() const;
    // The font of the type, at the size, to show a sample in.
    QFont sampleFont(qint64 type, float size) const;

    // The checked built-in row: the type when it is 0..4.
    std::optional<int> checkedBuiltInRow() const;
    bool customRowChecked() const { return fontType() == customType; }

    // Each stores and announces ("FontDidChange") only a change.
    bool selectBuiltIn(int row);
    bool selectCustom();
    // Stores the family as the custom font and chooses it; an empty name
    // (a pick without a family) stores nothing.
    bool pickFamily(const QString &family);

signals:
    // "FontDidChange" from anywhere.
    void checkmarksChanged();

private:
    void storeType(qint64 type);
    void storeFamily(const QString &family);

    Kind kind_;
};

// The installed font families, one row each in its own face, with a filter:
// families only, since the choice is a family (sizes are set elsewhere).
class FontFamilyPicker : public QDialog {
    Q_OBJECT

public:
    explicit FontFamilyPicker(const QString &current, QWidget *parent = nullptr);

    // The families the desktop offers, without its private ones.
    static QStringList families();

    QString selectedFamily() const;
    QLineEdit *filterField() const { return filter_; }
    QListWidget *list() const { return list_; }

private:
    void applyFilter(const QString &text);

    QLineEdit *filter_;
    QListWidget *list_;
};

// The text font page or the code font page.
class FontFamilyViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit FontFamilyViewController(FontFamilyList::Kind kind = FontFamilyList::Kind::text,
                                      QWidget *parent = nullptr);

    FontFamilyList *model() const { return model_; }
    QList<SettingsRow *> builtInRows() const { return builtInRows_; }
    SettingsRow *pickerRow() const { return pickerRow_; }
    SettingsRow *customRow() const { return customRow_; }

    // Offers the installed families; a pick becomes the custom font.
    void showFontPicker();
    // The picker shown, for tests.
    FontFamilyPicker *fontPicker() const { return picker_; }

protected:
    void reloadData() override;

private:
    FontFamilyList *model_;
    QList<SettingsRow *> builtInRows_;
    SettingsRow *pickerRow_;
    SettingsRow *customRow_;
    QPointer<FontFamilyPicker> picker_;
};

class CodeFontFamilyViewController : public FontFamilyViewController {
    Q_OBJECT

public:
    explicit CodeFontFamilyViewController(QWidget *parent = nullptr)
        : FontFamilyViewController(FontFamilyList::Kind::code, parent)
    {
    }
};
