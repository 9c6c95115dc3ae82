#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QObject>
#include <QString>

class NumberStepper;
class QCheckBox;
class QLineEdit;
class SegmentedControl;

// The preview's script plug-ins: code highlighting, Mermaid diagrams,
// MathJax (with equation numbering, the side of the tags and a scale) and
// flowcharts (with the words of a decision's yes and no branches).
class PreviewPlugins : public QObject {
    Q_OBJECT

public:
    enum class Switch { mathjax, flowchart, mermaid, mathAutoNumbering, highlight };
    enum class Word { yes, no };

    static constexpr int flowLabelLimit = 20; // the longest flowchart word, in characters
    static constexpr double minMathScaleValue = 1.0;
    static constexpr double maxMathScaleValue = 1.5;

    explicit PreviewPlugins(QObject *parent = nullptr);

    static bool switchState(Switch which);
    // Sections 0 highlight.js, 1 Mermaid, 2 MathJax (with its three option
    // rows while it is on), 3 flowcharts (with the two words while on).
    static int rowCount(int section);
    // 0 left, 1 right (the stored number; any other selects no segment).
    static qint64 mathTagsSide();
    // The stored scale within 1.0..1.5 (never written reads 1.0).
    static double mathScaleStepperValue();
    // "1.3".
    static QString scaleText(double scale);
    // The stored word; empty when none is stored.
    static QString word(Word which);
    // Whether a field may go from the text before to the text after: up to
    // 20 characters, or not longer than before (deleting always works).
    static bool shouldChangeCharacters(const QString &before, const QString &after);

    // Each stores and announces "PreviewOptionDidChange" only a change.
    bool setSwitch(Switch which, bool on);
    bool setMathTagsSide(int side);
    bool setMathScale(double scale);
    // A word over 20 characters stores nothing; an empty one is stored
    // (the flowcharts then show no word).
    bool setWord(Word which, const QString &text);

signals:
    // "PreviewOptionDidChange" from anywhere.
    void reloaded();
};

class PreviewPluginsViewController : public PreviewSettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit PreviewPluginsViewController(QWidget *parent = nullptr);

    PreviewPlugins *model() const { return model_; }
    QCheckBox *switchFor(PreviewPlugins::Switch which) const { return switches_[static_cast<int>(which)]; }
    SegmentedControl *mathFormulaSideControl() const { return mathFormulaSideControl_; }
    NumberStepper *mathScaleStepper() const { return mathScaleStepper_; }
    QLineEdit *wordField(PreviewPlugins::Word which) const
    {
        return which == PreviewPlugins::Word::yes ? flowYesTextField_ : flowNoTextField_;
    }

protected:
    void reloadData() override;

private:
    QLineEdit *addWordField(SettingsSection *section, const QString &title, PreviewPlugins::Word which);

    PreviewPlugins *model_;
    QCheckBox *switches_[5];
    SegmentedControl *mathFormulaSideControl_;
    NumberStepper *mathScaleStepper_;
    QLineEdit *flowYesTextField_;
    QLineEdit *flowNoTextField_;
    SettingsSection *sections_[4];
};
