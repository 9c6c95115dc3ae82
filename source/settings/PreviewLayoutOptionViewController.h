#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class NumberStepper;

// The preview's font name and size, and the alignment of its headings
// (rows 0 left, 1 center, 2 right).
class PreviewLayoutOptions : public QObject {
    Q_OBJECT

public:
    static constexpr int alignmentCount = 3;

    explicit PreviewLayoutOptions(QObject *parent = nullptr);

    static QString alignmentTitle(int row);
    // The stored alignment's row; none for a stored value outside 0..2.
    static std::optional<int> checkedAlignmentRow();
    // Stores and announces "PreviewOptionDidChange" only a change.
    bool selectAlignment(int row);
    // Stores the size clamped to 10..40; returns the clamped size.
    float setFontSize(double size);

signals:
    // "PreviewOptionDidChange" from anywhere.
    void rowsChanged();
};

class PreviewLayoutOptionViewController : public PreviewSettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit PreviewLayoutOptionViewController(QWidget *parent = nullptr);

    PreviewLayoutOptions *model() const { return model_; }
    SettingsRow *fontNameRow() const { return fontNameRow_; }
    NumberStepper *fontSizeStepper() const { return fontSizeStepper_; }
    QList<SettingsRow *> alignmentRows() const { return alignmentRows_; }

protected:
    void reloadData() override;

private:
    PreviewLayoutOptions *model_;
    SettingsRow *fontNameRow_;
    NumberStepper *fontSizeStepper_;
    QList<SettingsRow *> alignmentRows_;
};
