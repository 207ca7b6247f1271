#pragma once
// The look of the program's controls: the desktop's own style, except in how it reads the few
// picture files it draws from. Reading a picture file the usual way loads every image reader
// plug-in installed (JPEG and GIF with their libraries), to ask each whether it reads that file;
// a client that shows no such picture before it is logged on keeps them out of its memory. The
// icon every menu bar is given for the button it shows when its menus do not fit (an arrow) is
// read when first drawn; the picture of a group box's frame is read by the reader of its format.
// A frame's line runs through the middle of its caption, as the layouts of the windows expect
// (they place a frame's first controls just below the caption).
namespace quilm {

// Once, before the first window is made; later calls do nothing.
void UseProgramStyle();

}  // namespace quilm
