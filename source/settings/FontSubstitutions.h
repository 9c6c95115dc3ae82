#pragma once

// The open families that stand in for the families the settings and style
// sheets name where those are not installed, given to Qt's font matching
// once. Apart from the font manager so that a program that only lays out
// text (the converter's Word tables) resolves families as the app does.
namespace FontSubstitutions {
void install();
} // namespace FontSubstitutions
