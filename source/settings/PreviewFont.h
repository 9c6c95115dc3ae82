#pragma once

#include <QList>
#include <QString>

#include <optional>

// The preview's body font choice, stored by its raw value under
// kPreviewFontTypePrefKey.
class PreviewFont {
public:
    enum Value : int {
        defaultFont = 0,
        avenirNext = 1,
        helveticaNeue = 2,
        optima = 3,
        seravek = 4,
        system = 5,
        athelas = 6,
        georgia = 7,
        iowan = 8,
        newYork = 9,
        palatino = 10,
        menlo = 11,
        courier = 12,
        courierNew = 13,
        systemMono = 14,
        // A second default: same names, family and group as 0, offered nowhere.
        defaultFontAlias = 15,
    };

    // The groups of the font picker: 0 the default, 1 sans-serif and system,
    // 2 serif, 3 monospaced, 4 none.
    struct Typeface {
        static constexpr int count = 4; // groups the picker shows
        static QList<PreviewFont> fonts(int typeface);
    };

    constexpr PreviewFont(Value value = defaultFont) : value_(value) {}

    // 0..15; anything else gives no font.
    static std::optional<PreviewFont> fromRawValue(qint64 rawValue);
    static QList<PreviewFont> allCases();
    // The stored choice; 0 when the stored number is not a font.
    static PreviewFont current();

    int rawValue() const { return value_; }
    QString displayName() const;
    // The style-sheet family; the default asks FontManager for the family
    // that stands for the editor font.
    QString cssFontFamily() const;
    int typeface() const;

    friend bool operator==(PreviewFont a, PreviewFont b) { return a.value_ == b.value_; }

private:
    Value value_;
};
