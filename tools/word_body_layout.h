// The Word body's layout as a module of the converter: the body font is
// measured in Qt's font database, which only a Word body needs, so the
// converter loads the module for a Word body alone and its other runs start
// without Qt.
#pragma once

#include "docx_writer.h"

struct word_body_layout;

extern "C" {
// Starts a graphical program without a screen and measures the app's default
// body font on the default page, as the app's Word export lays out its body:
// sets the settings' page, advances and picture reader. None when it cannot.
word_body_layout *word_body_layout_open(docx_settings *settings);
// Ends what open started; the settings' advances are no longer to be used.
void word_body_layout_close(word_body_layout *layout);
}

using word_body_layout_open_function = decltype(&word_body_layout_open);
using word_body_layout_close_function = decltype(&word_body_layout_close);

// The module's file, beside the converter's.
inline constexpr char word_body_layout_module[] = "diduduv-convert-word-layout.so";
