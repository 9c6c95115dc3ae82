#pragma once

#include <QString>

#include <optional>
#include <system_error>

// Domains of the errors that file operations report.
namespace ErrorDomain {
// Errors the app creates for its own file conditions.
inline constexpr char posix[] = "NSPOSIXErrorDomain";
// Errors of the file system and of text reading, with the codes below.
inline constexpr char cocoa[] = "NSCocoaErrorDomain";
} // namespace ErrorDomain

// Codes of file-system errors in the cocoa domain. Their numbers are the
// ones the app's message table is keyed by.
namespace FileErrorCode {
inline constexpr int noSuchFile = 4;
inline constexpr int readUnknown = 256;
inline constexpr int readNoPermission = 257;
inline constexpr int readInvalidFileName = 258;
inline constexpr int readCorruptFile = 259;
inline constexpr int readUnknownStringEncoding = 264;
inline constexpr int writeUnknown = 512;
inline constexpr int writeNoPermission = 513;
inline constexpr int writeInvalidFileName = 514;
inline constexpr int writeFileExists = 516;
inline constexpr int writeOutOfSpace = 640;
inline constexpr int writeVolumeReadOnly = 642;
} // namespace FileErrorCode

// A failure as callers see it: a domain, a code and a sentence for the user.
struct Error {
    QString domain;
    int code = 0;
    QString localizedDescription;

    static Error posix(int code, const QString &description = QString());

    // The file-system error of a reading or a writing operation on the file.
    enum class Access { reading, writing };
    static Error fromSystem(std::error_code error, Access access, const QString &fileName);

    bool operator==(const Error &) const = default;
};

using OptionalError = std::optional<Error>;
