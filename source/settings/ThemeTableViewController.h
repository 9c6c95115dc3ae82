#pragma once

#include "platform/Appearance.h"
#include "settings/SettingsAppearanceViewController.h"
#include "settings/ThemeType.h"
#include "util/TimerClock.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The editor themes to choose from. A pick becomes the current theme and
// is remembered for the desktop's appearance at that moment (light or
// dark), so the theme follows the appearance later on; "ThemeDidChange"
// follows 0.2 seconds after the pick, once the list has restyled itself.
class ThemeList : public QObject {
    Q_OBJECT

public:
    using AppearanceProvider = std::function<InterfaceStyle()>;
    enum class Badge { none, light, dark };

    static constexpr int themeDidChangeDelay = 200; // milliseconds

    explicit ThemeList(AppearanceProvider appearance = systemInterfaceStyle, QObject *parent = nullptr);

    int rowCount() const { return themesCount; }
    QString title(int row) const;
    // The current theme's row; a stored number outside 0..4 gives Light's.
    int selectedRow() const;
    // A sun on the light pick and a moon on the dark one, only while both
    // are stored and differ.
    Badge badge(int row) const;
    static QString footer();

    // A round swatch of the theme's shades, 32 by 32 points.
    static QImage swatch(ThemeType theme);

    // Makes the row's theme the current one; false (nothing stored or
    // posted) for the row already chosen or a row outside the list.
    bool pick(int row);

    // The clock of the announcement's delay (tests drive one by hand);
    // none: Qt's timers.
    void setClock(TimerClock *clock) { clock_ = clock ? clock : &TimerClock::system(); }

signals:
    // The rows show other values ("ThemeDidChange" from anywhere).
    void rowsChanged();
    // The pick is stored; the screen restyles itself at once.
    void themePicked(int theme);

private:
    AppearanceProvider appearance_;
    TimerClock *clock_ = &TimerClock::system();
};

// The theme list page: each theme with its swatch, the checkmark on the
// current one and the sun and moon badges of the appearance picks.
class ThemeTableViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit ThemeTableViewController(ThemeList::AppearanceProvider appearance = systemInterfaceStyle,
                                      QWidget *parent = nullptr);

    ThemeList *model() const { return model_; }
    QList<SettingsRow *> rows() const { return rows_; }

protected:
    void reloadData() override;

private:
    ThemeList *model_;
    QList<SettingsRow *> rows_;
};
