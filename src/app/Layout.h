#pragma once

// The grid of the page area: two columns and two rows of frames of the size of one grid cell
// (WL by HL twips), spread over a page area W1 by H1 twips. dx and dy are the margins, x2 and
// y2 the left and top of the second column and row; each has its lower bound applied.
struct PageGrid
{
    long dx = 0;
    long dy = 0;
    long x2 = 0;
    long y2 = 0;
};

PageGrid pageGrid(int W1, int H1, int WL, int HL);
