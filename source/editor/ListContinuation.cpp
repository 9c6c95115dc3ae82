#include "editor/ListContinuation.h"

#include <QRegularExpression>

namespace {

// Indentation (up to 24 blanks or 1 to 6 tabs), an optional marker (a bullet,
// a quote or a number of up to three digits), exactly one blank and an
// optional task box: a blank or an x between brackets that no link's second
// part follows. "\s" counts every Unicode blank, as the pattern always
// has.
const QRegularExpression &listPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(\\s{0,24}|\\t{1,6})(\\*|-|\u2013|\\+|>|\u2022|(\\d{1,3}\\.))?\\s{1}(\\[[ xX]\\](?![\\[(:])\\s?)?"),
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &taskBoxPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[[ xX]\\](?![\\[(:])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The number the prefix starts with after its blanks; 0 without digits.
long long leadingNumber(const QString &prefix)
{
    qsizetype index = 0;
    while (index < prefix.size() && prefix.at(index).isSpace())
        ++index;
    long long value = 0;
    for (; index < prefix.size() && prefix.at(index) >= u'0' && prefix.at(index) <= u'9'; ++index)
        value = value * 10 + (prefix.at(index).unicode() - u'0');
    return value;
}

} // namespace

namespace ListContinuation {

QString nextPrefix(const QString &prefix)
{
    QString next = prefix;
    const QRegularExpressionMatch box = taskBoxPattern().match(next);
    if (box.hasMatch())
        return next.replace(box.capturedStart(), box.capturedLength(), QStringLiteral("[ ]"));
    if (const long long number = leadingNumber(prefix); number >= 1)
        return next.replace(QStringLiteral("%1.").arg(number), QStringLiteral("%1.").arg(number + 1));
    return next;
}

Result forLine(QStringView line, qsizetype caret)
{
    if (!listPattern().isValid())
        return {};
    const QRegularExpressionMatch match = listPattern().match(line);
    if (!match.hasMatch())
        return {};
    // Return inside the indentation or the marker is an ordinary break.
    if (caret >= match.capturedStart() && caret < match.capturedEnd())
        return {};
    if (match.capturedLength() == line.size())
        return {Result::Kind::endList, QString()};
    return {Result::Kind::continueList, nextPrefix(match.captured())};
}

} // namespace ListContinuation

namespace TaskBox {

QString toggled(const QString &inside)
{
    return inside == QLatin1String(" ") ? QStringLiteral("x") : QStringLiteral(" ");
}

} // namespace TaskBox

namespace EditorLinks {

bool opensOutsideAfterQuestion(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace EditorLinks
