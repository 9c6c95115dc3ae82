#pragma once

#include <QString>

// The diagnostic log call, made at notable points with the call site's
// message, file, function and line. It writes nothing.
class Log {
public:
    Log(const QString &message, const char *file, const char *function, int line)
    {
        Q_UNUSED(message);
        Q_UNUSED(file);
        Q_UNUSED(function);
        Q_UNUSED(line);
    }
};

#define DIDUDUV_LOG(message) Log((message), __FILE__, __func__, __LINE__)
