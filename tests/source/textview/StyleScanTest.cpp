/*
 * Checks the scans of StyleScan against regular expressions on random texts. Both sides are
 * brought to the same form, a list of ranges, so one comparison covers place, length and order.
 * The expressions are the reference: a scan changed on purpose needs its pattern changed with it.
 */
#include "textview/StyleScan.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Ranges = QList<TextRange>;

// What a pattern finds in the text: its first match (anchored at the start
// when asked), or all of them, as the styling rules read them before.
Ranges matchesOf(const QRegularExpression &pattern, QStringView text, bool all, bool anchored = false)
{
    Ranges found;
    if (all) {
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                found.append(TextRange{match.capturedStart(), match.capturedLength()});
        }
        return found;
    }
    const QRegularExpressionMatch match =
        pattern.match(text, 0, QRegularExpression::NormalMatch,
                      anchored ? QRegularExpression::AnchorAtOffsetMatchOption : QRegularExpression::NoMatchOption);
    // No match gives one range {0, 0}, not an empty list, so a scan must report "nothing found" as
    // {0, 0} to compare equal.
    found.append(match.hasMatch() ? TextRange{match.capturedStart(), match.capturedLength()} : TextRange{0, 0});
    return found;
}

template <typename Scan> Ranges scanned(Scan scan, QStringView text)
{
    Ranges found;
    scan(text, [&](TextRange range) { found.append(range); });
    return found;
}

} // namespace

class StyleScanTest : public QObject {
    Q_OBJECT

private slots:
    // Each scan finds what the pattern it stands for finds, on texts made
    // of the characters that matter to them (and some that do not: letters
    // beyond ASCII, a character of two code units, line ends of both kinds).
    void scansFindWhatThePatternsFind()
    {
        static const QStringList pieces{
            QStringLiteral("<"),  QStringLiteral(">"),      QStringLiteral("/"),    QStringLiteral("'"),
            QStringLiteral("\""), QStringLiteral("\\"),     QStringLiteral("%"),    QStringLiteral(" "),
            QStringLiteral("\t"), QStringLiteral("\n"),     QStringLiteral("\r"),   QStringLiteral("\v"),
            QStringLiteral("-"),  QStringLiteral(":"),      QStringLiteral("_"),    QStringLiteral("a"),
            QStringLiteral("Z"),  QStringLiteral("9"),      QStringLiteral("="),    QStringLiteral("é"),
            QStringLiteral("😀"),  QStringLiteral("\u00A0"), QStringLiteral("<!--"), QStringLiteral("-->"),
        };
        // The star lets this match nothing, which gives {0, 0} as a failed match does; "> >a"
        // gives {0, 3}.
        const QRegularExpression quotePrefix(QStringLiteral("(( )|>)*"));
        const QRegularExpression whitespaceRun(QStringLiteral("\\s+"));
        const QRegularExpression codeIndent(QStringLiteral("(( )|\t)+"));
        // No pattern sets UseUnicodePropertiesOption, so \w and \s know ASCII only: "é" ends a
        // word and U+00A0 is no space.
        const QRegularExpression tagName(QStringLiteral("\\w+"));
        const QRegularExpression command(QStringLiteral("\\\\\\w+"));
        // A percent sign right after a backslash opens no comment: "a\%b %c" gives {5, 2}.
        const QRegularExpression comment(QStringLiteral("(?<!\\\\)%.*$"), QRegularExpression::MultilineOption);
        // Only ">" ends a tag, so "<<a>" is one range {0, 4}, and "<>" is none.
        const QRegularExpression tag(QStringLiteral("<[^>]+>"));
        // The lookahead can match nothing, so it turns no name away; the range holds the space and
        // the name but not the "=": " a=" gives {0, 2}.
        const QRegularExpression attribute(QStringLiteral("\\s[\\w\\-:]+(?=\\s*=?)"));
        // A quote that is never closed is passed over and the search goes on behind it: '"a" gives
        // {1, 3}.
        const QRegularExpression value(QStringLiteral("'[^']*'|\"[^\"]*\""));
        const auto run = [](auto belongs) {
            return [belongs](QStringView text) { return Ranges{StyleScan::runAt(text, belongs)}; };
        };

        // The fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(17);
        for (int round = 0; round < 5000; ++round) {
            QString text;
            for (int count = int(random.bounded(24)); count > 0; --count)
                text += pieces[qsizetype(random.bounded(int(pieces.size())))];
            // Percent-encoded, so that line ends and tabs can be read in a failure message.
            const QByteArray shown = text.toUtf8().toPercentEncoding();
            QCOMPARE(run([](QChar c) { return c == u' ' || c == u'>'; })(text),
                     matchesOf(quotePrefix, text, false, true));
            QCOMPARE(run(StyleScan::isSpace)(text), matchesOf(whitespaceRun, text, false, true));
            QCOMPARE(run([](QChar c) { return c == u' ' || c == u'\t'; })(text),
                     matchesOf(codeIndent, text, false, true));
            QCOMPARE(run(StyleScan::isWordCharacter)(text), matchesOf(tagName, text, false, true));
            QVERIFY2(Ranges{StyleScan::firstCommand(text)} == matchesOf(command, text, false), shown);
            // The template argument is spelled out because a function template's bare name gives
            // scanned() no type to deduce.
            QVERIFY2(scanned(StyleScan::forEachComment<std::function<void(TextRange)>>, text)
                         == matchesOf(comment, text, true),
                     shown);
            QVERIFY2(scanned(StyleScan::forEachTag<std::function<void(TextRange)>>, text) == matchesOf(tag, text, true),
                     shown);
            QVERIFY2(scanned(StyleScan::forEachAttribute<std::function<void(TextRange)>>, text)
                         == matchesOf(attribute, text, true),
                     shown);
            QVERIFY2(scanned(StyleScan::forEachQuoted<std::function<void(TextRange)>>, text)
                         == matchesOf(value, text, true),
                     shown);
        }
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(StyleScanTest)
#include "StyleScanTest.moc"
