#pragma once
// Qt sets the C locale from the desktop when its application starts.

namespace platform::ui {

// Puts the C locale's numbers back to the C form once Qt's application exists, so that what the
// libraries write and read through printf and strtod (FFmpeg's options among them) keeps its
// point; the desktop's other categories stay.
void use_c_numbers();

}  // namespace platform::ui
