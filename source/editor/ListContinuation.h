#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// What a Return typed on a Markdown list, quote or indented line does: the
// next line starts with the same indentation and marker (the number one
// higher, a task box emptied), and Return on an empty item ends the list.
namespace ListContinuation {

struct Result {
    enum class Kind {
        lineBreak,    // not a list line: an ordinary line break
        endList,      // an empty item: the marker goes
        continueList, // the break and then `prefix`
    };
    Kind kind = Kind::lineBreak;
    QString prefix;
};

// The continuation of the line (its text without the line end) for a Return
// with the caret `caret` code units from the line's start.
Result forLine(QStringView line, qsizetype caret);

// The prefix of the next item after the matched prefix of a line.
QString nextPrefix(const QString &prefix);

} // namespace ListContinuation

// Task boxes and the links of the text.
namespace TaskBox {

// The scheme of the links the highlighter sets on a task box's inside.
inline constexpr char linkScheme[] = "taskmark";

// The new inside of a box: an empty box (one space) is checked, anything
// else is cleared.
QString toggled(const QString &inside);

} // namespace TaskBox

namespace EditorLinks {

// Only web and mail links leave the app, and only after the user agreed.
bool opensOutsideAfterQuestion(const QUrl &url);

} // namespace EditorLinks
