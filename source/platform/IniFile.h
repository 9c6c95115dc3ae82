#pragma once

#include <QByteArray>
#include <QVariantMap>

// The text of the settings file, in the INI format QSettings reads and
// writes: the keys outside a group under "[General]", "group/key" under
// "[group]", escaped keys, quoted and escaped values, lists joined by ", ",
// and the "@" forms of byte arrays, dates and other typed values. The app
// writes the file itself (QSettings' own write replaces the file with what
// a full disk let through) and reads it here, so that what it reads is the
// file as it is now.
namespace IniFile {

// The settings the text holds, each value as QSettings gives it back: a
// text (numbers and flags too), a list of texts, or the typed value of an
// "@" form.
QVariantMap parse(const QByteArray &text);

// The text of a file holding the settings, as QSettings writes it.
QByteArray serialize(const QVariantMap &values);

} // namespace IniFile
