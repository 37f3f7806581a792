// The bitmap resources of the run-time component: the design-time pictures (28 by 28 pixels) and toolbox
// pictures (16 by 15 pixels) of its three controls, each a BMP file of 16 colours, drawn at build time by
// tools/draw-control-pictures. The library hands them out by resource number through DllGetResource.
#pragma once

#include <span>

namespace VocaryX {

// The BMP bytes of a resource; empty for a number the library has no picture under.
std::span<const unsigned char> controlPicture(int resource);

} // namespace VocaryX
