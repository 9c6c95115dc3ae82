#pragma once

#include <QString>
#include <QUrl>

// Content types of files, named by the platform's type identifiers and
// decided from the file's name alone (nothing is read).
namespace ContentType {

inline constexpr char item[] = "public.item";
inline constexpr char text[] = "public.text";
inline constexpr char plainText[] = "public.plain-text";
inline constexpr char html[] = "public.html";
inline constexpr char xml[] = "public.xml";
inline constexpr char sourceCode[] = "public.source-code";
inline constexpr char image[] = "public.image";
inline constexpr char pdf[] = "com.adobe.pdf";
inline constexpr char folder[] = "public.folder";
// The conventional Markdown type, which conforms to plain text.
inline constexpr char markdown[] = "net.daringfireball.markdown";

// Whether the file's type is known and conforms to the identifier.
bool conformsTo(const QUrl &url, const QString &identifier);

} // namespace ContentType
