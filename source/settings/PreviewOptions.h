#pragma once

#include <QList>
#include <QString>

#include <optional>

// The preview's appearance choices, each stored by its raw value: the
// preview theme, the body text alignment and the heading alignment (the
// font is PreviewFont). Creation from a raw value gives none outside the
// cases.

// kPreviewThemePrefKey: 0 follows the editor theme, 1..5 are the editor
// themes 0..4.
class PreviewTheme {
public:
    static constexpr int followEditor = 0;

    static std::optional<PreviewTheme> fromRawValue(qint64 rawValue);
    static QList<PreviewTheme> allCases();

    int rawValue() const { return value_; }
    QString title() const;

    friend bool operator==(PreviewTheme a, PreviewTheme b) { return a.value_ == b.value_; }

private:
    explicit PreviewTheme(int value) : value_(value) {}
    int value_;
};

// kPreviewTextAlignmentPrefKey.
class PreviewTextAlignment {
public:
    enum Value : int { justify = 0, left = 1, center = 2, right = 3 };

    constexpr PreviewTextAlignment(Value value = justify) : value_(value) {}
    static std::optional<PreviewTextAlignment> fromRawValue(qint64 rawValue);
    static QList<PreviewTextAlignment> allCases();
    // The stored choice; justify when the stored number is not a case.
    static PreviewTextAlignment current();

    int rawValue() const { return value_; }
    QString title() const;
    QString cssValue() const;
    QString iconName() const;

    friend bool operator==(PreviewTextAlignment a, PreviewTextAlignment b) { return a.value_ == b.value_; }

private:
    Value value_;
};

// kPreviewHeaderAlignmentPrefKey.
class HeadingAlignment {
public:
    enum Value : int { left = 0, center = 1, right = 2 };

    constexpr HeadingAlignment(Value value = left) : value_(value) {}
    static std::optional<HeadingAlignment> fromRawValue(qint64 rawValue);
    static QList<HeadingAlignment> allCases();
    // The stored choice; left when the stored number is not a case.
    static HeadingAlignment current();

    int rawValue() const { return value_; }
    QString title() const;
    QString cssValue() const;
    QString iconName() const;

    friend bool operator==(HeadingAlignment a, HeadingAlignment b) { return a.value_ == b.value_; }

private:
    Value value_;
};
