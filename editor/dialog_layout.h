#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/bound_item.h"
#include "editor/dialog_arg.h"
#include "editor/dialog_template_writer.h"

// Turns a layout string and its arguments into a dialog template.
//
// Read left to right: a count and '(' open a row of equal columns, a span
// and '<' open a cell of the row, '>' ends it and ')' ends the row; '[' with
// a title argument opens a group box that ']' closes; control letters place
// controls top to bottom in the current cell, each taking its arguments:
//   s text, style                      static text
//   b text, style, id                  push button
//   r text, style, int*                radio button
//   h text, style, int*                check box
//   i label, lstyle, estyle, width, int*, format, min, max      integer edit
//   d label, lstyle, estyle, width, double*, format, min, max   double edit
//   e label, lstyle, estyle, width, char* buffer, size          text edit
//   c label, lstyle, width, choices, int*                       drop-down list
//   t label, lstyle, format, pstyle, width, int64*              date and time
//   x style, height, uint32* colour                             colour button
//   a height, id                       area the caller draws
//   g gap                              indents the rest of the cell
//   v gap                              moves down
// Positions are dialog units. Labels and bound controls are numbered from
// FIRST_CONTROL_ID in layout order, colour buttons from FIRST_COLOR_ID;
// buttons and drawn areas carry the caller's id (below 200 closes the dialog).

constexpr int FIRST_CONTROL_ID = 200;
constexpr int FIRST_COLOR_ID = 0xEF01;

// The dialog's own style: WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME,
// DS_SETFONT, DS_CENTER.
constexpr std::uint32_t PROPERTY_DIALOG_STYLE = 0x80C808C0;

struct DialogLayoutS {
    bool valid = false;
    DialogTemplateWriterC templ;
    int itemCount = 0;
    int width = 0;   // of the dialog, dialog units
    int height = 0;
    std::vector<BoundItemS> items;
    // Every control but static texts: those that show a tooltip.
    std::vector<int> toolIds;
};

// Builds the template; `valid` is false for a layout that breaks the rules,
// whose arguments run out or have the wrong kind, whose positions do not fit
// a template, or that would not fit the template block.
void buildDialogLayout(const char* title, int width, int minimumHeight, const char* layout,
                       std::span<const DialogArgC> args, DialogLayoutS& out);
