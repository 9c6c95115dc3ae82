#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;
class QPushButton;

// The typing options of the editor (spell checking, capitals, corrections,
// smart dashes and quotes) and snippet expansion; only those the editor
// honours are offered. They post no notification
// of their own: the editor follows the store's change signal.
class EditingOptions : public QObject {
    Q_OBJECT

public:
    // The switches by the tags they have always carried.
    enum class Switch {
        spellChecking = 1,
        autocapitalization = 2,
        autocorrection = 3,
        snippetService = 10,
        smartDashes = 100,
        smartQuotes = 200,
    };

    explicit EditingOptions(QObject *parent = nullptr);

    // The stored state of the switch with the tag; none for another tag.
    static std::optional<bool> switchState(int tag);
    // Stores a change of a known switch; false for an unknown tag or an
    // unchanged state.
    bool setSwitch(int tag, bool on);

    // Snippet expansion needs a snippet source, which this desktop has none
    // of: its rows are not offered.
    static bool snippetServiceAvailable() { return false; }
    // Spell checking, capitals and corrections as the user types: the
    // editor has none of them, so their rows are not offered. Smart dashes
    // and quotes the editor makes itself.
    static bool keyboardCorrectionsAvailable() { return false; }
    static bool refreshButtonEnabled();
    // "Updated: just now" while snippet expansion is on and a fetch date is
    // stored; none otherwise.
    static std::optional<QString> snippetFooter(const QDateTime &now = QDateTime::currentDateTime());
    // Asks the editor to fetch the snippets ("SnippetServiceGetSnippetsNotification")
    // and stores the moment.
    void refreshSnippets(const QDateTime &now = QDateTime::currentDateTime());

signals:
    // The store changed, anywhere in the app.
    void changed();
};

class EditingOptionsViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit EditingOptionsViewController(QWidget *parent = nullptr);

    EditingOptions *model() const { return model_; }
    QCheckBox *switchWithTag(EditingOptions::Switch tag) const { return switches_.value(static_cast<int>(tag)); }
    QPushButton *refreshSnippetsButton() const { return refreshSnippetsButton_; }
    SettingsSection *snippetSection() const { return snippetSection_; }

protected:
    void reloadData() override;

private:
    EditingOptions *model_;
    QMap<int, QCheckBox *> switches_;
    QPushButton *refreshSnippetsButton_;
    SettingsSection *snippetSection_;
};

// The page of the settings that are not about the text's looks: it leads
// on to indentation and typing.
class AdvancedOptionsViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    enum class Destination { structure, editing };

    explicit AdvancedOptionsViewController(QWidget *parent = nullptr);

    SettingsRow *row(Destination destination) const;

signals:
    void destinationRequested(AdvancedOptionsViewController::Destination destination);

private:
    SettingsRow *structureRow_;
    SettingsRow *editingRow_;
};
