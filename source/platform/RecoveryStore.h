#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Copies of text that exists nowhere else yet, kept under the app's data
// folder ("Recovery", private to the user) and offered back at the next
// launch. While the app runs, a document has one copy, its latest text, of
// one of two kinds:
//  - unsavable: text that could not be saved where it belongs (a failed
//    save, a document whose file was deleted), kept until it is saved;
//  - unsaved: what the user typed since the last save, kept a moment after
//    typing and removed by the next save. It outlives the run only when the
//    app did not quit (it was killed or crashed).
// At launch the copies of the runs that ended are set aside from the
// documents they belonged to (a new copy of the same document never
// replaces them), and those worth it are offered; unsaved copies of a run
// that quit are gone by then. A copy set aside stays, through any number of later runs
// and crashes, until the user opens it or its text is found, byte for byte,
// somewhere else the user finds it: in the document's file, among its
// versions, or in a newer copy of the same document (so copies of one text
// do not pile up). A launch that cannot set a copy aside (its disk is full)
// leaves it where it is, offers it all the same, and leaves the next launch
// to set it aside. Every copy is written whole or not at all (a temporary
// file beside it, flushed to the disk, then renamed), readable by the user
// alone. When the data folder takes no copy (full, read-only), copies go
// to the first place outside it that takes them (fallbackPlaces), where
// the next launch finds them too.
//
// Everything here touches the file system: call it on a pool thread, except
// keepsCopies, nextTicket and the session calls at launch and quit.
namespace RecoveryStore {

// unsaved and unsavable as above; interruptedSave: the text of a save that
// a run of the app ended in the middle of, whose document is not known
// (the journal's note of it cannot be read), kept as a copy of an earlier
// run with no document.
enum class Kind { unsaved, unsavable, interruptedSave };

struct RecoveredText {
    // Where the text belonged; empty when that is not known.
    QString documentPath;
    // Where the copy is.
    QString contentsPath;
    QDateTime date;
    Kind kind = Kind::unsavable;
    // Kept by an earlier run of the app.
    bool fromEarlierRun = false;
    // What is known of the copy's text against the file's (which differs):
    // nothing more (the file was not written since the copy was kept); the
    // file holds text this app saved after the copy was kept, so the copy
    // is the older text; or the file was written after the copy was kept,
    // but what it holds is not known to be newer (another program, or a
    // save that changed no byte before it was cut off).
    enum class AgainstFile { differs, olderThanFile, fileWrittenSince };
    AgainstFile againstFile = AgainstFile::differs;
    // The app's data folder the copy was kept for; empty when not known
    // (kept by an earlier version). Outside the data folder, where runs
    // on other data folders (another home, another XDG_DATA_HOME) keep
    // theirs too, a copy is that data folder's alone until it is known to
    // be gone: its name leads to nothing in a folder that is there, on the
    // disk it was on (dataFolderDevice, when known). A data folder that
    // cannot be seen now (its disk not mounted, a mount of another session,
    // a folder on its way that cannot be entered) keeps its copies.
    QString dataFolder;
    std::optional<quint64> dataFolderDevice;
    // A data folder that could not be made (a folder on its way read-only,
    // its disk full) is known by the nearest folder on its way that was
    // there (whose disk dataFolderDevice is then): it is gone only once
    // that folder is. Empty when the data folder was there.
    QString dataFolderNearest;
};

// Off until the app turns it on at launch, so that programs and tests that
// do not want a store have none.
bool keepsCopies();
void setKeepsCopies(bool keeps);

// Requests about one document's copy may run in any order on the pool: each
// takes a ticket when it is asked for (on the GUI thread), and a request is
// carried out only when no request with a later ticket was carried out
// before it. So an older text never replaces a newer one, and a save never
// removes the copy of what was typed after it.
quint64 nextTicket();

// Why no copy can be kept at all (the store is off, or there is no data
// folder); none when copies can be kept.
OptionalError unavailable();

// The places copies go to when the data folder takes none, in the order
// they are tried: a folder of the user's own beside the app's data
// ("~/.local/state/Diduduv/Recovery"), made private to the user (0700) and
// used only while it is a folder of the user's alone, never a link to one;
// then one in /var/tmp, one in the temporary folder and, last, one in
// memory (/dev/shm, which has room when every disk is full). Anyone may
// make names in those three, so each is a template
// ("/dev/shm/diduduv-recovery-UID-XXXXXX"): a place is a folder made from
// it as mkdtemp makes one (a new name no one could make first, 0700, the
// user's own), found again by later runs by its name, owner and mode alone;
// a name of that form or of the fixed name earlier versions used
// ("diduduv-recovery-UID") that is not a folder of the user's alone is never
// entered, so no other user can take a place away. Runs on other data
// folders of the user (another home) find the same places: each copy names
// the data folder it was kept for, and is that one's until that is known
// to be gone (RecoveredText::dataFolder). The environment variable names
// others instead (":" between them, a template ending in XXXXXX; set but
// empty, there are none). Whichever they are, a place whose copies outlive
// a restart is tried before one whose copies do not, and memory last
// (lifetimeOf), whatever this system keeps on which disk. Copies of earlier
// runs kept in any of them, or in an earlier version's fixed place of the
// user's own, move into the data folder as soon as it takes copies again;
// a place they leave empty goes.
inline constexpr char fallbacksVariable[] = "DIDUDUV_RECOVERY_FALLBACKS";
QStringList fallbackPlaces();
// How long copies kept in a folder last: on a disk, until someone removes
// them; in a folder the system empties at every start (/tmp, which Debian
// empties at boot and many systems keep in memory, or any folder of a file
// system in memory), until the computer restarts; in memory the system
// empties at a logout too (/dev/shm, the session's runtime folder), until
// the user logs out or the computer restarts.
enum class Lifetime { lasting, untilRestart, untilLogout };
Lifetime lifetimeOf(const QString &folder);
// Where this run's copies go while the data folder refuses them: where the
// last one went, or, before the first, the place the launch found taking
// files; none when they go to the data folder.
std::optional<QString> fallbackInUse();
// How long the copies last there (lasting when they go to the data folder).
Lifetime fallbackLifetime();

// Keeps the bytes as this run's copy of the document, replacing the one before:
// written and synced to the disk, in the data folder or else in a fallback
// folder, or the error tells why not (and is told to the user once per run,
// AppDataProblems, as is a data folder that refuses copies kept elsewhere).
// A ticket of 0 takes the next one.
OptionalError keep(const QString &documentPath, const QByteArray &bytes, Kind kind = Kind::unsavable,
                   quint64 ticket = 0);
// Keeps the text of a save of an unknown document, made at the date, as a
// copy of an earlier run (offered at this launch, unless a copy of a
// document holds the same text); nothing when the copy of such a save
// holds that text already.
OptionalError keepInterruptedSave(const QByteArray &bytes, const QDateTime &date);
// Keeps the text of the document, made at the date, as a copy of an
// earlier run (offered at this launch): a text of that run that is kept
// nowhere else (a save it did not finish). Nothing when a copy of the
// document from an earlier run holds that text already.
OptionalError keepEarlierText(const QString &documentPath, const QByteArray &bytes, const QDateTime &date);
// The text of a copy kept whose SHA-1 is the digest; none when no copy
// holds it.
std::optional<QByteArray> textWithDigest(const QByteArray &digest);
// The save whose text has the digest was finished in its document's file:
// the copies of that text that named no document go (it is in the file).
void forgetInterruptedSave(const QByteArray &digest);
// The text is saved: the document's copy of this run goes.
void discard(const QString &documentPath, quint64 ticket = 0);
// Every copy kept, oldest first.
QList<RecoveredText> list();
void remove(const RecoveredText &copy);

// The app's run, for the app's own launch and quit: begun before the first
// window (true when a run before did not quit), ended when the app quits
// with every document saved or kept. Each run keeps its own copies and its
// own marker, held while it lives: several runs may share the data folder
// (a home used by two logins), and what one finds or does at its launch
// and quit never touches another's that is under way. A store that cannot
// be written at the beginning is told to the user (AppDataProblems).
bool beginSession();
void endSession();

// At launch, off the GUI thread, once the run began: whether the data
// folder takes a copy now (a full disk takes the run's marker, which holds
// no byte, but no copy). When it does not, the place outside it where
// copies go meanwhile is found, or why there is none, and told with its
// failure (AppDataProblems) before any typing needs a copy.
void checkWhereCopiesGo();

// Writes again, after the store could not be written: the run's marker
// when its beginning could not make it, else a probe of the folder. Its
// outcome is told as the store's (AppDataProblems).
OptionalError writeAgain();

// A recovered text is about to be written as a new document at the path:
// should the run end in the middle of the write, a later launch removes the
// temporary file it leaves beside the document.
void beginWritingDocument(const QString &documentPath);
// That write is over (written, or failed and cleaned up after itself).
void endWritingDocument(const QString &documentPath);
// Removes what writes of recovered texts left beside their documents when
// their runs ended in the middle of them (killed, crashed). At launch.
void removeLeftoversOfDocumentWrites();

// The copies of earlier runs to offer the user now, newest first. Those
// whose text is kept elsewhere (the file, a version, a newer copy of the
// same document) are removed.
QList<RecoveredText> copiesToOffer();

} // namespace RecoveryStore
