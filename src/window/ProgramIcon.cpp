#include "window/ProgramIcon.h"

#include <array>

// The resources live in a static library; nothing would pull them in otherwise.
static void InitIconResources() {
    Q_INIT_RESOURCE(vistrelle_icons);
}

namespace vistrelle {

QIcon ProgramIcon() {
    InitIconResources();
    // The drawing itself, and the same drawing rendered at the usual sizes for a Qt without
    // its SVG plugin.
    QIcon icon(QStringLiteral(":/icons/vistrelle.svg"));
    for (const int size : std::array{16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/vistrelle.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace vistrelle
