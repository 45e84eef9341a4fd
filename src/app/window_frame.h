#pragma once

#include <QRect>

class QWidget;

namespace tarsimo::app {

// The outer frame of the top-level `window`, the window manager's decoration
// included. Qt reads the decoration's extents only when the window is configured,
// and a window manager can set them after the last configure of a newly mapped
// window: Qt then takes the frame for the inside until the window next moves. Where
// Qt's frame is the inside, the window manager's _NET_FRAME_EXTENTS tells; where it
// has none (no window manager, another platform), Qt's frame stands.
QRect WindowFrame(const QWidget& window);

}  // namespace tarsimo::app
