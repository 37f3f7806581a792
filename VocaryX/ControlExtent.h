// What the three controls of the component share about their looks.
#pragma once

namespace VocaryX {

// The size a control takes when a form places it, in pixels (the picture it shows at design time).
inline constexpr int kControlExtent = 28;

} // namespace VocaryX
