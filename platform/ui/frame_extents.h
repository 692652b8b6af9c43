#pragma once

#include <QMargins>

class QWindow;

// The frame the window manager will draw around `window`, in device pixels, asked for before the
// window is first mapped so that it can be placed by its outer edges from the start. Nothing
// where the window is not an X11 one or no window manager says (none running, or one that does
// not answer such a request).
QMargins FrameExtentsBeforeMapping(QWindow *window);
