#!/usr/bin/env bash
# Runs the shell's user flows in real windows on a virtual X display and
# keeps a picture of each screen they reach (the browser with its file
# commands and locations, the conflict screen, the versions and their
# preview, the bars and questions about text that could not be saved, with
# and without a recovery copy, the bar of a home folder that refuses the
# app's own files, the offer of text typed before the app was killed and of
# two copies of one name, the title naming the document on screen with its
# text holding the keyboard, the conflict screen of one of two apps that
# typed into one file at once, the bars of a save the last run left half
# done, the offer of copies put off with "Later" across crashes, the bar of
# a save whose note could not be read, another copy's half-written file met
# on opening and in a conflict, the bar of a journal folder that refuses
# writes, a file not read as plain UTF-8, a read-only file, a file on a
# disk unmounted meanwhile, the conflict screen of a data folder that keeps
# no versions and the one that came while the writer typed, a half-written
# file kept from being saved over with the text of its save offered, the
# bar of a save whose text could not be kept yet, the bars of recovery
# copies kept outside a data folder that refuses them, the bar of a save
# whose text is gone, the alert of a text kept in a conflict that could not
# be saved, the launch bars saying where typing is kept on full disks or
# that it cannot be, the conflict screen where no file can hold a text,
# the alert of the writer's text set aside with the versions, the bar of a
# save whose offered text went, the alert of a named pipe given as a
# document, the bar of a UTF-16 file with two bad units of one kind, the
# launch bar of a save whose offered text another program removed between
# two launches, the conflict screen shown again once the disk has room, a
# text in an encoding the app does not read, the conflict screen once the
# full disk of the app's data has room again);
# checks that none is blank.
# Usage: shell_screenshots_test.sh APP_SHELL_TEST OUTPUT_FOLDER
set -euo pipefail
tests=$1
output=$2
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session
mkdir -p "$output"
rm -f "$output"/*.png
export DIDUDUV_SCREENSHOT_DIR="$output" QT_QPA_PLATFORM=xcb
bash "$x_display" --screen 1280x800x24 "$tests" -maxwarnings 0 \
  failedSaveIsShownAndKeepsTheWindow fullDiskKeepsTheFileAndTheText unsavedTextOfferedAtTheNextLaunch \
  deletedDocumentKeepsItsText outsideChangeWithUnsavedEdits earlierVersionSavedAsANewDocument browserFileCommands \
  browserLocationsBeyondTheDocumentsFolder typingOfferedAfterTheAppIsKilled titleAndKeyboardFollowTheDocumentOnScreen \
  fullHomeDiskPromisesNoCopyAndKeepsTheWindow homeThatRefusesWritesIsToldOncePerLaunch recoveryOfferTellsCopiesApart \
  twoAppsTypingIntoOneFile \
  saveCutOffInPlaceIsFinishedAtTheNextLaunch copyPutOffWithLaterSurvivesTheNextCrash \
  cutShortJournalMarkKeepsTheSavedText anotherCopysHalfWrittenFileIsNeverTakenAsWhole \
  journalFolderThatRefusesWritesIsNamed fileNotReadAsPlainUTF8IsToldAndKeepsItsBytes readOnlyFileIsToldWhenItOpens \
  unmountedDiskIsToldOutOfReach outsideWriteWhileNoVersionCanBeKeptIsAConflict \
  keysTypedAsTheConflictScreenAppearsGoToTheText halfWrittenFileOfALaterVersionsSaveIsHeld \
  launchThatCannotKeepASavesTextSaysSo endedByTheDesktopWhileTheTextCannotBeSaved \
  "halfWrittenFileStaysHeldWhateverBecameOfItsSavesText:its journal's copy removed before the launch" \
  "halfWrittenFileStaysHeldWhateverBecameOfItsSavesText:its copy removed after a launch" \
  chosenTextThatCannotBeSavedIsToldWhereItIs \
  logoutWithEveryDiskFullAndTheSharedPlacesTaken \
  conflictWhereNoFileCanHoldATextSaysSo writersTextSetAsideWithTheVersionsIsTold conflictOnAFullDiskIsKeptOnceItHasRoom \
  offerOfASavesTextThatGoesIsToldAndItsKeysTypeNothing openFailureShowsAnAlert \
  "typingIntoAFileHoldingBytesKeepsEveryOtherByte:utf-16 with two lone surrogates"
names="saving-error quit-with-unsaved-text file-deleted recovery-offer conflict versions-browser version-preview
  browser-trash-undo browser-file-menu browser-locations recovery-after-kill title-and-keyboard home-refuses-writes
  recovery-offer-two-copies conflict-two-writers
  save-finished earlier-text-put-back recovery-offer-after-later interrupted-save-of-an-unknown-document
  another-copys-save-finished another-copys-save-half-written conflict-after-another-copys-save-finished
  conflict-with-a-half-written-file journal-folder-refuses-writes interrupted-save-of-an-unknown-document-finished
  stray-byte-notice read-only-notice conflict-without-versions conflict-while-typing
  half-written-file-with-its-kept-text recovery-copies-kept-outside-the-data-folder interrupted-save-whose-text-is-gone
  chosen-text-not-saved writers-text-kept-with-the-versions interrupted-save-whose-offer-went named-pipe-not-a-document
  utf16-bad-units-of-one-kind-notice interrupted-save-whose-copy-went-between-launches not-utf8-notice"
# Only where the machine lets the test mount a small file system (to fill or unmount).
for name in full-disk full-home-disk quit-without-recovery-copy file-out-of-reach \
  interrupted-save-whose-text-cannot-be-kept conflict-on-a-full-disk launch-says-typing-is-kept-in-memory \
  launch-where-no-place-keeps-typing conflict-where-no-file-can-hold-a-text folder-takes-no-new-files-versions-kept \
  conflict-shown-again-with-room conflict-kept-once-the-disk-has-room; do
  if [ -e "$output/$name.png" ]; then names="$names $name"; fi
done
for name in $names; do
  picture="$output/$name.png"
  [ -s "$picture" ] || { echo "no screenshot $name" >&2; exit 1; }
  colours=$(identify -format '%k' "$picture")
  [ "$colours" -gt 16 ] || { echo "$name is blank ($colours colours)" >&2; exit 1; }
done
echo "shell screenshots ok: $output"
