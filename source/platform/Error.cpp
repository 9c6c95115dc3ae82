/*
 * Builds the error values that callers receive, either from a POSIX code or from a system error
 * met while reading or writing a file. For a file, the access picks the fallback code, the
 * sentence and often the code itself, so one system error can give two codes. The system's own
 * message stays in the text even when the code is an unknown one.
 */
#include "platform/Error.h"

#include <QCoreApplication>

#include <cerrno>

Error Error::posix(int code, const QString &description)
{
    // Without a description of its own an error reads as the platform's
    // generic one.
    const QString text = description.isEmpty()
        ? QCoreApplication::translate("Error", "The operation couldn’t be completed. (%1 error %2.)")
              .arg(QString::fromLatin1(ErrorDomain::posix))
              .arg(code)
        : description;
    return Error{QString::fromLatin1(ErrorDomain::posix), code, text};
}

Error Error::fromSystem(std::error_code error, Access access, const QString &fileName)
{
    const bool reading = access == Access::reading;
    int code = reading ? FileErrorCode::readUnknown : FileErrorCode::writeUnknown;
    // Only in these two categories is the value compared with errno numbers; an error of another
    // category keeps the unknown code.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT:
        case ENOTDIR:
            code = FileErrorCode::noSuchFile;
            break;
        case EACCES:
        case EPERM:
            code = reading ? FileErrorCode::readNoPermission : FileErrorCode::writeNoPermission;
            break;
        case EROFS:
            // Reading has no code for a read-only volume, so EROFS gives 257 when reading and 642
            // when writing.
            code = reading ? FileErrorCode::readNoPermission : FileErrorCode::writeVolumeReadOnly;
            break;
        case EEXIST:
        case ENOTEMPTY:
            code = FileErrorCode::writeFileExists;
            break;
        case ENAMETOOLONG:
        case EINVAL:
            code = reading ? FileErrorCode::readInvalidFileName : FileErrorCode::writeInvalidFileName;
            break;
        case ENOSPC:
        case EDQUOT:
            code = FileErrorCode::writeOutOfSpace;
            break;
        default:
            break;
        }
    }
    const QString reason = QString::fromLocal8Bit(error.message());
    // Both places are filled by one arg call, so a file name that itself contains "%2" is left as
    // it is.
    const QString description = reading
        ? QCoreApplication::translate("Error", "The file “%1” couldn’t be read: %2.").arg(fileName, reason)
        : QCoreApplication::translate("Error", "The file “%1” couldn’t be written: %2.").arg(fileName, reason);
    return Error{QString::fromLatin1(ErrorDomain::cocoa), code, description};
}
