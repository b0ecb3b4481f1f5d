#pragma once

// The windows of the program are laid out in twips for a small dialog font of 8 points; the
// desktop's larger default would cut captions and list entries. Called once, before the first
// window is made.
void applyProgramFont();
