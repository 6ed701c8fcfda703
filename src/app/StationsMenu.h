// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Stations menu, beside the Port menu:
//
// - "Store tuned station…": the receiver frequency tuned now, with a name,
//   into a memory of the station table; its button shows it at once, as
//   "Program Channels" would show that record.
// - "Clear memory…": a memory back to empty (its button reads "0").
// - "Save station list": the table to the list file it was loaded from, or
//   to a file the user names, in the list format the load reads, keeping
//   the previous file as "<name>~".
// - "Import…" and "Export…": Gqrx bookmarks and CHIRP CSV files
//   (stations/Bookmarks.h) into the memories and out of them, with the
//   report the command line gives.
// - "Tune at start": when checked, the next start sends the tuning the
//   window comes back with once the port is open (app/RememberedWindow.h).
//
// A right click on a memory button offers the first three for that memory.

class QAction;
class QMenu;
class QMenuBar;
class TForm1;

// Puts the menu into the bar before `before`, and the context menu on each
// memory button.
QMenu *CreateStationsMenu(TForm1 *form, QMenuBar *bar, QAction *before);

// The context menu of a memory button, shown at once; it goes when closed.
QMenu *ShowMemoryMenu(TForm1 *form, int channel);
