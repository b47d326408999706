#pragma once

class QLineEdit;

namespace vistrelle {

// Keeps the text of `field`, a field of fixed height, whole: where the style's frame and
// padding leave less than a line of the field's font inside (Adwaita's do in the window's
// 19-pixel fields), the text may reach into the padding rather than be cut at the bottom.
// Follows the field's style and font as they change; where the line fits, nothing changes.
void KeepTextWhole(QLineEdit* field);

} // namespace vistrelle
