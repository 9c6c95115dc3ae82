/*
 * Holds the configured snippet source and a keyboard switch in process-wide state, with one mutex
 * guarding both so that calls may come from several threads.
 */
#include "platform/SnippetService.h"

#include <QMutex>

namespace {

struct ServiceState {
    QMutex mutex;
    std::shared_ptr<SnippetSource> source;
    bool customKeyboardExpansion = true;
};

ServiceState &state()
{
    static ServiceState service;
    return service;
}

} // namespace

namespace SnippetService {

bool isCompanionAppInstalled() { return source() != nullptr; }

std::shared_ptr<SnippetSource> source()
{
    QMutexLocker locker(&state().mutex);
    // Copied under the lock, the shared pointer keeps the source alive for the caller even after
    // setSource replaces it.
    return state().source;
}

void setSource(std::shared_ptr<SnippetSource> source)
{
    QMutexLocker locker(&state().mutex);
    state().source = std::move(source);
}

bool snippetsAreShared() { return false; }

bool customKeyboardExpansionEnabled()
{
    QMutexLocker locker(&state().mutex);
    return state().customKeyboardExpansion;
}

void setCustomKeyboardExpansionEnabled(bool enabled)
{
    QMutexLocker locker(&state().mutex);
    state().customKeyboardExpansion = enabled;
}

} // namespace SnippetService
