#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The preview themes: "Auto" (follow the editor theme) and the five themes.
class PreviewThemeChoices : public QObject {
    Q_OBJECT

public:
    static constexpr int rowCount = 6;

    explicit PreviewThemeChoices(QObject *parent = nullptr);

    static QString title(int row);
    // The stored choice's row; none for a stored value outside 0..5.
    static std::optional<int> checkedRow();
    // Stores and announces "PreviewThemeDidChange" only a change.
    bool select(int row);

signals:
    // "PreviewThemeDidChange" from anywhere.
    void reloaded();
    // The choice was stored; the page restyles at once.
    void themeSelected();
};

class PreviewThemeOptionViewController : public PreviewSettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit PreviewThemeOptionViewController(QWidget *parent = nullptr);

    PreviewThemeChoices *model() const { return model_; }
    QList<SettingsRow *> rows() const { return rows_; }

protected:
    void reloadData() override;

private:
    PreviewThemeChoices *model_;
    QList<SettingsRow *> rows_;
};
