#pragma once

#include <QString>

#include <system_error>
#include <variant>

// The desktop's trash, as the freedesktop.org trash is laid out: an item
// goes to the trash of its own file system, so that it is renamed, never
// copied. That is the user's home trash ($XDG_DATA_HOME/Trash, made when it
// is missing) for the file system that holds it; for another file system,
// the trash at that file system's top: $topdir/.Trash/$uid when the
// administrator made a sticky $topdir/.Trash, else $topdir/.Trash-$uid.
// The item's record (where it came from, when it went) is made in the
// trash's info folder first, under a name no other item takes. Where no
// trash can be had the item stays where it is: nothing is ever made in the
// current folder or anywhere else.
//
// The calls block: run them on a pool thread.
namespace Trash {

struct Item {
    QString originalPath;
    // The item in the trash's files folder, and its record.
    QString trashedPath;
    QString infoPath;
};

// Moves the item into its trash (made as far as needed); an error when no
// trash can be had or the move fails, the item left where it was.
std::variant<Item, std::error_code> moveToTrash(const QString &path);
// Puts the item back where it came from (never over something that is there
// now) and removes its record.
std::error_code putBack(const Item &item);

} // namespace Trash
