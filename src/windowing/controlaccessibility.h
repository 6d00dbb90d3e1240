#pragma once

namespace windowing {

// What assistive technology is told about the windowless controls: a flat
// picture button is a button that can be pressed, a picture control a
// graphic. Idempotent; the controls install it when the first is made.
void InstallControlAccessibility();

} // namespace windowing
