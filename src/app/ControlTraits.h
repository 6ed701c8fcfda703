// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a row of the window's control table (Form1Controls.h) may say after
// its caption, and the steps that apply a row to its control.

#include <QColor>
#include <QPixmap>
#include <QSize>

class QWidget;
class TForm1;

namespace form1 {

enum FontStyle { Regular, Bold, BoldItalic };

// A font as the design gives it: family (widgets/DesignFont.h), pixel size,
// style and the colour the text is painted in.
struct Lettering {
    const char *family = nullptr; // none: the window's olive Arial 11 px
    int pixelSize = 0;
    FontStyle style = Regular;
    QColor colour{};
};

struct Range {
    int min = 0, max = 0; // equal: none given
};

// A control's properties that differ from a fresh control's, given by name
// in a row. Designated initializers follow the order declared here.
struct ControlTraits {
    Lettering font{};
    QColor background{};                 // filled behind the control; none: the panel shows through
    QColor face{};                       // a drawn panel's or button's own colour
    QColor lamp{};                       // an LED button's lamp, fixed when the button is made
    QPixmap (*picture)(QSize) = nullptr; // drawn to an image control's size
    bool checked = false;
    bool disabled = false;
    bool hidden = false;
    Range range{}; // a scroll bar's or a meter's range,
    int start = 0; // and its position at opening
    const char *hint = nullptr;
    const char *name = nullptr;         // what the control is for, as a screen reader names it
    const char *key = nullptr;          // the keys that do the same, named in its tool tip
    void (TForm1::*click)() = nullptr;  // a button's click
    void (TForm1::*change)() = nullptr; // a scroll bar's or a display's change
};

// The system palette's button shadow (its dark shade), the colour of the
// lower panels. Qt has no application-workspace role, so the upper panels
// keep that classic value (instrument::AppWorkspace).
QColor systemButtonShadow();

// Sets the caption, if given, then the place on the parent. A width or
// height of 0 is the natural size for the caption in the font the control
// has now, which is the window's: the table's fonts are applied afterwards.
void placeControl(QWidget *w, int x, int y, int width, int height, const char *caption);

// Font and text colour, background, face, state, range, hint and picture.
void styleControl(QWidget *w, const ControlTraits &t);

// A width or height of 0 measured again once the row's font is on: the
// control grows (or shrinks) to its caption in its own font, its place kept.
void sizeToCaption(QWidget *w, int width, int height);

// The accessible name and the keys named in the tool tip, in the language
// chosen (Language.h); again after a change of language.
void nameControl(QWidget *w, const ControlTraits &t);

// After a change of language: the caption and the hint, where they still
// show the table's text, and the name and keys, in the language now chosen.
void translateControl(QWidget *w, int width, int height, const char *caption,
                      const ControlTraits &t);

// Connects the click or change handler, if given.
void connectControl(TForm1 *form, QWidget *w, const ControlTraits &t);

// A caption wider than its control gets a smaller font rather than being
// cut; wrapped buttons, box-only check boxes and word-wrapped labels look
// after themselves.
void fitCaption(QWidget *w);

} // namespace form1
